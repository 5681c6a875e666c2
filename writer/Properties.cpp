// Metadata and typed properties of PLM XML objects onto their JT nodes: user data as
// node properties, and the physical properties, units, sort orders and layers of
// property groups.

#include <cstdio>

#include "frame/MessageHandler.h"
#include "frame/OptionTable.h"
#include "frame/SharedFunctions.h"
#include "frame/TextConversions.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Object;
using norix_api::Result;
using norix_api::String;

namespace {

// The user values whose value names the node instead of being a property.
int ReferenceIdKind(const String& title)
{
    // Asked of every user value: the texts are made once.
    static const String kTitles[] = {"__PLM_BV_UID",     "__CAD_ITEM_UID", "__PLM_INST_TH_UID",
                                     "__CAD_INST_UID",   "JT_PROP_NAME",   "__PLM_CLONE_STABLE_INST_UID",
                                     "__PLM_SUBSET_CSID", "__PLM_MODELELEMENT_CSID"};
    // The bound repeats the length of kTitles, so a title added there needs the 8 raised with it.
    // The result is the index plus one, so that 0 is free to mean "an ordinary value":
    // "__PLM_BV_UID" gives 1 and "JT_PROP_NAME", at index 4, gives 5. The order of the table is
    // therefore part of what setReferenceId receives, and reordering the texts changes the kinds.
    for (int i = 0; i < 8; ++i)
        if (title == kTitles[i]) return i + 1;
    return 0;
}

// The text is taken by value because PrepareExportText works on it in place. ConvertUserValue goes
// on comparing and reporting the title it passed in, which must stay as it was read.
TvxString Prepared(String text)
{
    PrepareExportText(text);
    return TvxText(text);
}

// The record Write leaves on a root Part; a later write must not take it for metadata.
bool IsWritersFileNameRecord(Object* owner, norix60::UserData* data)
{
    // Both conditions count: user data of this name on an owner that is not a Part is still
    // exported as metadata.
    static const String kName("Jt File Name");
    return owner->Is(norix60::norixClassPart) && data->GetName() == kName;
}

// Without a message handler the warning is dropped and the conversion goes on.
void Warn(const std::string& text)
{
    if (MessageHandler* handler = GetMessageHandler()) handler->Warning("MRV_STATIC_STRING", text.c_str());
}

}  // namespace

// Turns one user value into at most one property. A null out with a good result is a normal
// outcome: the value was filtered, became a reference id of the node, or has a type or date that
// gives no property. Callers must therefore test out, not only the result.
Result JTWriter::ConvertUserValue(norix60::UserValue* userValue, TvxProperty*& out, TvxHierarchy* node)
{
    out = nullptr;
    if (!userValue) return Result();
    const String title = userValue->GetTitle();
    // The filter comes before the reference id test, so a filtered title does not reach
    // setReferenceId either.
    if (!PassesMetadataFilter(title)) return Result();
    const String value = userValue->GetValue();
    // A reference id title is used up here even when node is null; it does not fall through to
    // become a property.
    if (int kind = ReferenceIdKind(title)) {
        if (node) node->setReferenceId(kind, Prepared(value));
        return Result();
    }
    const TvxString key = Prepared(title);
    static const String kSubnode("SUBNODE"), kOne("1"), kSurrogate("JT_SURROGATE_ASM");
    // Both title and value must match: "SUBNODE" with "1" is marked, while "SUBNODE" with "0" is
    // converted like any other value.
    const bool subnode = title == kSubnode && value == kOne;
    // The surrogate title alone is enough to make arg1 0, whatever its value. Unlike the subnode
    // mark it still goes through the type switch below, so a typed surrogate value keeps its type.
    const int arg1 = subnode || title == kSurrogate ? 0 : 1;
    const int arg2 = 1;
    auto asText = [&] { out = TvxEntityFactory::createProperty(key, TvxText(value), arg1, arg2); };
    // The subnode mark leaves before the type is looked at, so it is written as text even if the
    // value is declared an integer.
    if (subnode) {
        asText();
        return Result();
    }
    // A number that does not read as one keeps its text rather than becoming a value
    // nobody wrote.
    auto unreadable = [&](const char* kind) {
        Warn("User value " + title.ToUtf8() + " = \"" + value.ToUtf8() + "\" is not " + kind +
             "; it is written as text");
        asText();
    };
    // A value without a type is a text, as the schema has it.
    const norix60::eUserValueDataType type =
        userValue->HasType() ? userValue->GetType() : norix60::eUserValueDataType(norix60::eUserValueDataTypeString);
    switch (type) {
    case norix60::eUserValueDataTypeInt: {
        int32_t number = 0;
        // An empty value is no reading error: it becomes an empty text property without a warning.
        // Only a value that is not empty and that ScanInt rejects is reported.
        if (value.IsEmpty()) asText();
        else if (ScanInt(value, number)) out = TvxEntityFactory::createProperty(key, static_cast<int>(number), arg1, arg2);
        else unreadable("an integer");
        break;
    }
    case norix60::eUserValueDataTypeString:
        asText();
        break;
    case norix60::eUserValueDataTypeReal: {
        float number = 0;
        if (value.IsEmpty()) asText();
        else if (ScanFloat(value, number)) out = TvxEntityFactory::createProperty(key, number, arg1, arg2);
        else unreadable("a number");
        break;
    }
    case norix60::eUserValueDataTypeDateTime: {
        short year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
        std::string text = value.ToUtf8();
        // All six numbers must be read; with fewer, out stays null and no property is made. The
        // scan stops after the seconds, so what follows them, such as a closing Z, does not make
        // it fail.
        if (std::sscanf(text.c_str(), "%hd-%hd-%hdT%hd:%hd:%hd", &year, &month, &day, &hour, &minute, &second) != 6)
            break;
        // The month is passed counting from 0, so "03" in the text goes in as 2, while year and
        // day are unchanged. The last argument is 1 only when the text ends in "Z".
        out = TvxEntityFactory::createProperty(key, year, static_cast<short>(month - 1), day, hour, minute, second,
                                               arg1, arg2, value.EndsWith("Z") ? 1 : 0);
        break;
    }
    default:
        break;
    }
    return Result();
}

// Appends the properties of one user data block to out, which is not cleared, so several blocks
// can gather in one list. Values that yield no property leave no gap or null entry in it.
Result JTWriter::ConvertUserData(norix60::UserData* userData, Array<TvxProperty*>& out, TvxHierarchy* node)
{
    Result r;
    if (!userData) return r;
    const String& hidden = nodeOptions.hiddenPropertyString;
    // One state holds for the whole block: 2 when its type equals the configured hidden type,
    // otherwise 0. An empty setting is ruled out first, since it would otherwise match each block
    // whose type is empty and hide it. ConvertUseAttributes later builds on these two numbers.
    const int state = !hidden.IsEmpty() && hidden == userData->GetType() ? 2 : 0;
    for (norix60::UserValue* v : userData->GetUserValues()) {
        TvxProperty* property = nullptr;
        r.Merge(ConvertUserValue(v, property, node));
        if (property) {
            property->setState(state);
            out.Append(property);
        }
        if (!r.Ok()) break;
    }
    return r;
}

// Chooses by the kind of object how far to look for attributes. A use goes through
// ConvertUseAttributes, which calls back here for the object below it, so a chain from occurrence
// to instance to part is walked one step at a time. The list is cleared on entry, so a caller that
// wants to keep what it has must pass another one.
Result JTWriter::ConvertAttributes(Object* object, Array<TvxProperty*>& properties, TvxHierarchy* node)
{
    properties.Clear();
    if (!object) return Result();
    const unsigned char facts = FactsOf(object);
    const auto kind = static_cast<UseKind>(facts & 3);
    // A part (every use's last stop) has only attributes of its own.
    if (kind == UseKind::Part) return ConvertOwnAttributes(object, properties, node);
    // Only objects marked as attribute owners go further. This stands after the Part case, so a
    // part is read without the mark.
    if (!(facts & kAttribOwner)) return Result();
    if (kind == UseKind::Instance)
        return ConvertUseAttributes(object, GetUsagePart(static_cast<norix60::StructureUsage*>(object)), properties, node);
    if (kind == UseKind::Occurrence) {
        auto* occurrence = static_cast<norix60::Occurrence*>(object);
        Object* below = GetOccurrenceInstance(occurrence);
        // An occurrence of a part without an instance between them takes the part's.
        if (!below) below = GetOccurrencePart(occurrence);
        return ConvertUseAttributes(object, below, properties, node);
    }
    return ConvertOwnAttributes(object, properties, node);
}

// Adds to the list without clearing it; ConvertAttributes and ConvertUseAttributes have emptied it
// before they call. A failure ends the walk, and properties made up to then stay in the list.
Result JTWriter::ConvertOwnAttributes(Object* object, Array<TvxProperty*>& properties, TvxHierarchy* node)
{
    Result r;
    // The user data among the object's attributes (its elements), in their order, as the
    // model finds them: it keeps a list of them in a large object, so that a view used many
    // times is not walked again each time.
    for (size_t i = 0;; ++i) {
        // The index counts user data elements only, not elements of other classes, and null marks
        // the end. Skipping the writer's own record still advances it.
        Object* e = object->FindElement(norix60::norixClassUserData, i);
        if (!e) break;
        auto* data = static_cast<norix60::UserData*>(e);
        if (IsWritersFileNameRecord(object, data)) continue;
        r.Merge(ConvertUserData(data, properties, node));
        if (!r.Ok()) return r;
    }
    return r;
}

// Joins the attributes of a use with those of what it uses, its own first. If its own fail,
// nothing below is read.
Result JTWriter::ConvertUseAttributes(Object* use, Object* below, Array<TvxProperty*>& properties, TvxHierarchy* node)
{
    properties.Clear();
    Result r = ConvertOwnAttributes(use, properties, node);
    if (!r.Ok()) return r;
    // Only the use's own properties are in the list at this point, and their states are raised by
    // one: 0 becomes 1, and the hidden 2 becomes 3. This must come before the lower ones are
    // appended. With an instance above a part, the instance's properties end as 1 or 3 while the
    // part's stay 0 or 2.
    for (TvxProperty* p : properties) {
        int state = 0;
        p->getState(state);
        if (state == 0 || state == 2) p->setState(state + 1);
    }
    // A second list is needed because ConvertAttributes clears the one it is given; passing
    // properties itself would lose the use's own.
    Array<TvxProperty*> next;
    MergeReported(r, ConvertAttributes(below, next, node));
    for (TvxProperty* p : next) properties.Append(p);
    return r;
}

// Files the property under each owner that its URIs resolve to; owners that do not resolve are
// passed over. CollectProperties reads this index, so owners have to be registered before their
// properties are collected.
void JTWriter::RegisterPropertyOwners(norix60::Property* property, bool onlyAnnotationAndViewOwners)
{
    if (!property) return;
    for (size_t i = 0; i < property->NumberOfOwnerURIs(); ++i) {
        Object* owner = property->ResolveOwnerURI(i);
        if (!owner) continue;
        if (onlyAnnotationAndViewOwners && !owner->Is(norix60::norixClassPart) &&
            !owner->Is(norix60::norixClassProductView) && !owner->Is(norix60::norixClassAnn3DInstance) &&
            !owner->Is(norix60::norixClassAnn3DDisplay) && !owner->Is(norix60::norixClassAnnotation3D))
            continue;
        AppendToListOf(validationPropertiesByOwner, owner, property);
    }
}

// Gathers properties from up to three places in a fixed order: those registered for the object,
// then its groups, then its references. The order matters to ConvertPropertyGroup, where the first
// usable mass unit and the last centre of mass win. The list is appended to, not cleared.
void JTWriter::CollectProperties(Object* object, bool propertyGroup, bool determinedGroup, bool propertyRefs,
                                 Array<norix60::Property*>& out) const
{
    if (!object) return;
    if (Array<norix60::Property*>* const* registered = validationPropertiesByOwner.Find(object))
        for (norix60::Property* p : **registered) out.Append(p);
    if (propertyGroup || determinedGroup) {
        // A group that is not wanted counts as seen from the start, so the walk over the elements
        // ends as soon as the wanted ones are found. Only the first group of each kind is read.
        bool groupSeen = !propertyGroup, determinedSeen = !determinedGroup;
        for (size_t i = 0; i < object->NumberOfElements() && !(groupSeen && determinedSeen); ++i) {
            Object* e = object->GetElement(i);
            if (!groupSeen && e->Is(norix60::norixClassPropertyGroup)) {
                groupSeen = true;
                for (norix60::Property* p : static_cast<norix60::PropertyGroup*>(e)->GetProperties()) out.Append(p);
            } else if (!determinedSeen && e->Is(norix60::norixClassDeterminedPropertyGroup)) {
                determinedSeen = true;
                for (norix60::Property* p : static_cast<norix60::DeterminedPropertyGroup*>(e)->GetProperties())
                    out.Append(p);
            }
        }
    }
    static const String kPropertyRefs("propertyRefs");  // asked of every usage: made once
    if (propertyRefs && object->HasAttributeValue(kPropertyRefs)) {
        Array<norix_api::Handle> refs;
        object->ResolveAttributeValue(kPropertyRefs, refs);
        for (const norix_api::Handle& h : refs) {
            // A reference may name a property that a group or the owner index has already
            // supplied; the Contains test keeps it from being converted twice. Targets that are
            // missing or of another class are skipped.
            Object* target = h.GetObject();
            if (target && target->Is(norix60::norixClassProperty) &&
                !out.Contains(static_cast<norix60::Property*>(target)))
                out.Append(static_cast<norix60::Property*>(target));
        }
    }
}

namespace {

// Null covers three cases alike: no value, a URI that leads nowhere, and a target that is not a
// unit. Callers need only one test.
norix60::Unit* ResolveUnit(norix60::ValueWithUnit* value)
{
    Object* unit = value ? value->ResolveUnitURI() : nullptr;
    return unit && unit->Is(norix60::norixClassUnit) ? static_cast<norix60::Unit*>(unit) : nullptr;
}

}  // namespace

// Applies the collected properties to the node in one pass, except for the centre of mass, which
// waits until the end. Layers and sort order work on the node as given; the physical values need a
// unit node.
Result JTWriter::ConvertPropertyGroup(Object* object, TvxHierarchy* node)
{
    Result r;
    Array<norix60::Property*> properties;
    CollectProperties(object, true, true, true, properties);
    // A null unitNode does not end the work: layers and sort order are still handled, and the
    // length unit still reaches currentUnits and unitsByPRV.
    auto* unitNode = node && node->isOfSubType(TvxUnitHierarchy::classTypeID()) ? static_cast<TvxUnitHierarchy*>(node)
                                                                                : nullptr;
    bool massUnitsSet = false;
    // A unit that yields code 0 leaves massUnitsSet false, so a later mass or density may still
    // supply one. Once a code is found the callers stop asking, so the first usable unit wins.
    auto setMassUnits = [&](norix60::Unit* unit) {
        int code = 0;
        MassUnitName(unit, code);
        if (code == 0) return;
        if (unitNode) unitNode->setMassUnits(code);
        massUnitsSet = true;
    };
    // Values come unscaled, as the property gives them.
    auto valueOf = [](norix60::Property* p, norix60::ValueWithUnit*& out) {
        out = nullptr;
        if (p->Is(norix60::norixClassMassProperty)) out = static_cast<norix60::MassProperty*>(p)->GetValueWithUnit();
        else if (p->Is(norix60::norixClassVolume)) out = static_cast<norix60::Volume*>(p)->GetValueWithUnit();
        else if (p->Is(norix60::norixClassSurfaceArea)) out = static_cast<norix60::SurfaceArea*>(p)->GetValueWithUnit();
        else if (p->Is(norix60::norixClassDensity)) out = static_cast<norix60::Density*>(p)->GetValueWithUnit();
        else if (p->Is(norix60::norixClassMaterialThickness))
            out = static_cast<norix60::MaterialThickness*>(p)->GetValueWithUnit();
        else if (p->Is(norix60::norixClassModulusOfElasticity))
            out = static_cast<norix60::ModulusOfElasticity*>(p)->GetValueWithUnit();
        return out != nullptr;
    };
    norix60::CentreOfMass* centre = nullptr;  // the last one, once the node's units are known
    int centreAsserted = 0;
    for (norix60::Property* p : properties) {
        // Layers are handled before the determination test, so they apply whatever their
        // determination is.
        if (p->Is(norix60::norixClassLayer)) {
            AssignLayer(static_cast<norix60::Layer*>(p), node, -1);
            continue;
        }
        if (p->Is(norix60::norixClassLayerVisibility)) {
            ConvertLayerVisibility(static_cast<norix60::LayerVisibility*>(p), node);
            continue;
        }
        // Only undetermined and asserted properties go on. The asserted flag then travels with
        // mass, volume, area, density and centre, while units and sort order are taken from
        // undetermined properties alone.
        const norix60::ePropertyDeterminationEnum determination = p->GetDetermination();
        if (determination != norix60::ePropertyDeterminationEnumUnknown &&
            determination != norix60::ePropertyDeterminationEnumAsserted)
            continue;
        const int asserted = determination == norix60::ePropertyDeterminationEnumAsserted ? 1 : 0;
        if (!asserted) {
            if (p->Is(norix60::norixClassDisplayPreferences) && !exportUnits) {
                norix_api::Handle unit;
                r = static_cast<norix60::DisplayPreferences*>(p)->ResolveUnitURI(unit);
                Object* target = unit.GetObject();
                if (target && target->Is(norix60::norixClassUnit)) {
                    int code = 0;
                    LengthUnitName(static_cast<norix60::Unit*>(target), code);
                    if (unitNode) unitNode->setUnits(code);
                    currentUnits = code;
                    unitsByPRV.Insert(object, code);
                }
            } else if (p->Is(norix60::norixClassDefaultSortOrder)) {
                auto* order = static_cast<norix60::DefaultSortOrder*>(p);
                norix60::eSortOrderEnum sort = order->GetSortOrder();
                // The default order sets nothing on the node. Otherwise the first number is 2 for
                // alphanumeric and 1 for the rest, and the second is 1 for ascending and 2 for
                // descending: a descending alphanumeric order goes in as 2, 2.
                if (sort != norix60::eSortOrderEnumDefault && node)
                    node->setDefaultSortOrder(sort == norix60::eSortOrderEnumAlphanumeric ? 2 : 1,
                                              order->GetAscending() ? 1 : 2);
            }
        }
        norix60::ValueWithUnit* value = nullptr;
        if (p->Is(norix60::norixClassCentreOfMass)) {
            centre = static_cast<norix60::CentreOfMass*>(p);
            centreAsserted = asserted;
            continue;
        }
        if (p->Is(norix60::norixClassInertia)) {
            auto* inertia = static_cast<norix60::Inertia*>(p);
            Array<double> v = inertia->GetValue();
            // The six values are reordered to 0, 3, 5 and then 1, 2, 4: in an upper triangle
            // stored by rows, the diagonal sits at 0, 3 and 5. The count test protects the
            // indexing, and an inertia without a unit is left out.
            if (!asserted && v.Count() >= 6 && inertia->HasUnitURI() && unitNode)
                unitNode->setInertia(v[0], v[3], v[5], v[1], v[2], v[4]);
            continue;
        }
        if (!valueOf(p, value) || !unitNode) continue;
        const double number = value->GetValue();
        if (p->Is(norix60::norixClassMassProperty)) {
            unitNode->setMass(number, asserted);
            // The mass unit is taken only from a unit of exactly one element, a kilogram or a
            // general unit. A compound unit still gives its number to setMass but does not decide
            // the node's mass unit.
            if (norix60::Unit* unit = massUnitsSet ? nullptr : ResolveUnit(value);
                unit && unit->NumberOfElements() == 1 &&
                (unit->NumberOfKilograms() == 1 || unit->NumberOfGeneralUnits() == 1))
                setMassUnits(unit);
        } else if (p->Is(norix60::norixClassVolume)) {
            unitNode->setVolume(number, asserted);
        } else if (p->Is(norix60::norixClassSurfaceArea)) {
            unitNode->setSurfaceArea(number, asserted);
        } else if (p->Is(norix60::norixClassDensity)) {
            unitNode->setDensity(number, asserted);
            if (norix60::Unit* unit = massUnitsSet ? nullptr : ResolveUnit(value); unit && UnitToJtUnits(unit))
                setMassUnits(unit);
        } else if (asserted) {
            continue;
        } else if (p->Is(norix60::norixClassMaterialThickness)) {
            unitNode->setMaterialThickness(number);
        } else if (p->Is(norix60::norixClassModulusOfElasticity)) {
            unitNode->setModulusOfElasticity(number);
        }
    }
    // Done after the loop because display preferences that come later in the list may still set
    // the node's length unit. If several centres are present, the last one is used.
    if (centre && unitNode) {
        // A centre with a length unit (the reader's are in metres) goes into the node's
        // units; one without is taken as given.
        norix_api::Vector c = centre->GetValue();
        Object* unit = centre->ResolveUnitURI();
        int from = 0, to = 0;
        if (unit && unit->Is(norix60::norixClassUnit)) LengthUnitName(static_cast<norix60::Unit*>(unit), from);
        // Scaling needs both units known; if either is 0 the centre goes in unchanged. The factors
        // are units per metre: with 1 for metres and 1000 for millimetres, 0.25 metres becomes
        // 0.25 * (1000 / 1) = 250.
        if (from != 0 && unitNode->getUnits(to) && to != 0) {
            double perMetreFrom = 1, perMetreTo = 1;
            UnitScale(from, perMetreFrom);
            UnitScale(to, perMetreTo);
            c = c * (perMetreTo / perMetreFrom);
        }
        unitNode->setCentreOfMass(c.x, c.y, c.z, centreAsserted);
    }
    return r;
}

}  // namespace morvane
