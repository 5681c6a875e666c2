// The design features of a part view onto its JT node: the descriptions of each view,
// their grouping, the dispatch by class, and what every feature has in common
// (identity, properties, general attributes, associated geometry, the label and
// polylines of an attached user-defined symbol).

#include <cstdio>

#include "frame/OptionTable.h"
#include "frame/SharedFunctions.h"
#include "pmiwriter/JTPMIWriter.h"
#include "writer/FeatureSupport.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Object;
using norix_api::Result;
using norix_api::String;

// Looks the view up in a map from part view to its feature descriptions, which the first call with
// a view builds for the whole document. Descriptions added to the document after that call are not
// found.
Result JTWriter::GetFeatureDescriptions(norix60::ProductRevisionView* view,
                                        Array<norix60::FeatureDescriptions*>*& out)
{
    Result r;
    if (!view) return r;
    if (!featureDescriptionsByPRV) {
        // The document is searched once per write: an empty map says it has none.
        featureDescriptionsByPRV = new Map<norix60::ProductRevisionView*, Array<norix60::FeatureDescriptions*>*>();
        Array<Object*> all;
        if (documentRoot && documentRoot->Is(norix60::norixClassDocument))
            all = documentRoot->GetElementsByClass("FeatureDescriptions");
        for (Object* e : all) {
            // The elements were picked by class name, so the class is checked again before the
            // cast.
            if (!e || !e->Is(norix60::norixClassFeatureDescriptions)) continue;
            auto* descriptions = static_cast<norix60::FeatureDescriptions*>(e);
            norix_api::Handle owner;
            // Descriptions count for a view only when their owner resolves to an object that is a
            // part view; those with another owner or none are left out of the map.
            if (!descriptions->ResolveOwnerURI(owner).Ok() || !owner.IsObject() || !owner.GetObject() ||
                !owner.GetObject()->Is(norix60::norixClassProductRevisionView))
                continue;
            AppendToListOf(*featureDescriptionsByPRV, static_cast<norix60::ProductRevisionView*>(owner.GetObject()),
                           descriptions);
        }
    }
    featureDescriptionsByPRV->Get(view, out);
    return r;
}

// Decides between two forms. Descriptions with an id in their application references become a
// feature group on the node; without one, their features are attached to the node directly.
Result JTWriter::ConvertFeatureGroup(norix60::FeatureDescriptions* descriptions, TvxUnitHierarchy* node)
{
    Result r;
    if (!descriptions || !node) return r;
    int id = -1;
    if (descriptions->NumberOfApplicationRefs() > 0 && GetApplicationRefId(descriptions, id)) {
        // The pointer holds the group for the length of the call, so a group that turns out empty
        // and is not attached goes away on return.
        TvxEntityPtr<TvxFeature> group(TvxEntityFactory::createFeature(TvxFeatureGroup::classTypeID()));
        if (!group || !group->isOfType(TvxFeatureGroup::classTypeID())) return r;
        return ConvertNestedFeatureGroup(descriptions, static_cast<TvxFeatureGroup*>(group.get()), node);
    }
    TvxEntityPtr<TvxEntityList> list(TvxEntityFactory::createEntityList(0));
    if (!list) return r;
    r.Merge(ConvertFeatureDescriptions(descriptions, list.get(), node));
    for (int i = 0; i < list->count(); ++i) node->addFeature(static_cast<TvxFeature*>((*list)[i]));
    return r;
}

// Fills the given group with the identity, common data and features of the descriptions. The
// features are first converted into a separate list, because only its count tells whether the
// group is worth attaching.
Result JTWriter::ConvertNestedFeatureGroup(norix60::FeatureDescriptions* descriptions, TvxFeatureGroup* group,
                                           TvxUnitHierarchy* node)
{
    Result r;
    if (!descriptions || !group || !node) return r;
    int id = -1;
    if (GetApplicationRefId(descriptions, id)) group->setId(id);
    // A group passes no references, so ConvertFeatureCommon adds neither associated geometry nor a
    // symbol to it.
    ReferenceList none;
    r.Merge(ConvertFeatureCommon(descriptions, group, node, none));
    Array<norix60::Property*> properties;
    // The properties come from what was registered for these descriptions; without an entry the
    // list stays empty and no layer or suppression is set.
    if (Array<norix60::Property*>* const* registered = validationPropertiesByOwner.Find(descriptions))
        properties = **registered;
    ConvertLayerSuppression(properties, group);

    TvxEntityPtr<TvxEntityList> list(TvxEntityFactory::createEntityList(0));
    if (!list) return r;
    r.Merge(ConvertFeatureDescriptions(descriptions, list.get(), node));
    // An empty group is not attached.
    if (list->count() == 0) return r;
    node->addFeature(group);
    for (int i = 0; i < list->count(); ++i) group->addFeature(static_cast<TvxFeature*>((*list)[i]));
    return r;
}

namespace {

bool InCodes(int code, int low, int high) { return code >= low && code <= high; }

}  // namespace

// Converts the features kind by kind into the list: threads and holes, continuous joins, discrete
// joins, datums, surface additions. That sequence, not the one in the document, is the order the
// callers attach them in. An error is merged into the result and the loops go on, so one bad
// feature does not keep the others out.
Result JTWriter::ConvertFeatureDescriptions(norix60::FeatureDescriptions* descriptions, TvxEntityList* list,
                                            TvxUnitHierarchy* node)
{
    Result r;
    if (!descriptions || !list) return r;
    // A converter that made nothing leaves the pointer empty, and such a feature is left out of
    // the list.
    auto append = [list](const TvxEntityPtr<TvxFeature>& feature) {
        if (feature) list->add(feature.get());
    };

    for (norix60::Feature* f : descriptions->GetFeatures()) {
        if (!f) continue;
        TvxEntityPtr<TvxFeature> feature;
        ReferenceList references;
        // The threaded class is tested first, so a feature that answers to both classes is
        // converted as a threaded one. Features of neither class are skipped without an error.
        if (f->Is(norix60::norixClassThreadedFeature))
            r.Merge(ConvertThreadedFeature(static_cast<norix60::ThreadedFeature*>(f), feature, node, references));
        else if (f->Is(norix60::norixClassHoleFeature))
            r.Merge(ConvertHoleFeature(static_cast<norix60::HoleFeature*>(f), feature, node, references));
        else
            continue;
        if (!feature) continue;
        // The class converter has gathered the references it did not use itself; here they become
        // associated geometry or a symbol.
        r.Merge(ConvertGenericFeature(f, feature.get(), node, references));
        append(feature);
    }

    for (norix60::ContinuousJoinDesignFeature* f : descriptions->GetContinuousJoinDesignFeatures()) {
        if (!f) continue;
        TvxEntityPtr<TvxFeature> feature;
        r.Merge(ConvertContinuousJoin(f, feature, node));
        append(feature);
    }

    // Discrete joins are converted only when there is a node; the other kinds are passed on even
    // without one.
    if (node) {
        for (norix60::DiscreteJoinDesignFeature* f : descriptions->GetDiscreteJoinDesignFeatures()) {
            if (!f) continue;
            TvxEntityPtr<TvxFeature> feature;
            if (f->Is(norix60::norixClassResistanceWeldDesignFeature)) {
                r.Merge(ConvertResistanceWeld(static_cast<norix60::ResistanceWeldDesignFeature*>(f), feature));
            } else {
                // A subtype text that is not in the table leaves the code at 0, which lies outside
                // the accepted codes and so gives a plain discrete join.
                int code = 0;
                GetFeatureSubtype(f, code);
                // Codes 12 to 18 run from DiscreteJoin to WeldStud and 20 is JointMark; a subtype
                // "Rivet" gives 16. Code 19, ResistanceWeld, is left out, as those welds are told
                // by their class above.
                if (InCodes(code, 12, 18) || code == 20)
                    feature = TvxEntityFactory::createFeature(static_cast<TvxFeature::SubType>(code));
                else
                    feature = TvxEntityFactory::createFeature(TvxDiscreteJoinFeature::classTypeID());
            }
            // The type is checked before the cast. Resistance welds pass through here too, so they
            // get the data common to discrete joins after their own.
            if (feature && feature->isOfSubType(TvxDiscreteJoinFeature::classTypeID()))
                r.Merge(ConvertDiscreteJoin(f, static_cast<TvxDiscreteJoinFeature*>(feature.get()), node));
            append(feature);
        }
    }

    for (norix60::DatumDesignFeature* f : descriptions->GetDatumDesignFeatures()) {
        if (!f) continue;
        int code = 0;
        GetFeatureSubtype(f, code);
        // Codes 8 to 10 are Datum, PinDatum and SurfaceDatum. With another subtype, such as
        // MeasurementLocator with 11, the feature becomes a plain datum.
        TvxEntityPtr<TvxFeature> feature(
            InCodes(code, 8, 10) ? TvxEntityFactory::createFeature(static_cast<TvxFeature::SubType>(code))
                                 : TvxEntityFactory::createFeature(TvxDatumFeature::classTypeID()));
        if (feature && feature->isOfSubType(TvxDatumFeature::classTypeID()))
            r.Merge(ConvertDatumFeature(f, static_cast<TvxDatumFeature*>(feature.get()), node));
        append(feature);
    }

    for (norix60::SurfaceAddDesignFeature* f : descriptions->GetSurfaceAddDesignFeatures()) {
        if (!f) continue;
        TvxEntityPtr<TvxFeature> feature;
        r.Merge(ConvertSurfaceAdd(f, feature, node));
        append(feature);
    }
    return r;
}

// Gives the position of the object's subtype text in the table. The comparison is exact, and
// without a match code keeps the value the caller set, so callers have to initialise it.
void JTWriter::GetFeatureSubtype(norix60::Managed* object, int& code)
{
    if (!object) return;
    // The order is part of the meaning: callers cast the index to the toolkit's subtype and test
    // it against fixed ranges. An entry inserted in the middle would shift the codes after it.
    static const char* const kTexts[] = {
        "Threaded",     "Hole",           "ContinuousJoin", "AdhesiveBead",     "ArcWeld",        "FilletWeld",
        "GrooveWeld",   "PlugSlotWeld",   "Datum",          "PinDatum",         "SurfaceDatum",   "MeasurementLocator",
        "DiscreteJoin", "AdhesiveDollop", "ArcSpotWeld",    "MechanicalClinch", "Rivet",          "WeldNut",
        "WeldStud",     "ResistanceWeld", "JointMark",      "AdhesiveFill",     "SurfaceWeld",    "Group"};
    String text = object->GetSubType();
    for (int i = 0; i < static_cast<int>(std::size(kTexts)); ++i)
        if (text == String(kTexts[i])) {
            code = i;
            return;
        }
}

namespace {

// The feature's id from the object's application reference, then its layer and
// suppression from the object's properties.
void ConvertIdAndLayers(JTWriter& writer, Object* object, TvxFeature* feature)
{
    int id = -1;
    // Without an application reference id the feature keeps the id the toolkit gave it.
    if (writer.GetApplicationRefId(object, id)) feature->setId(id);
    norix_api::Array<norix60::Property*> properties;
    writer.CollectProperties(object, true, false, true, properties);
    writer.ConvertLayerSuppression(properties, feature);
}

}  // namespace

// Handles what threads and holes share after their own converter has run. The editable and
// suppressed flags are set only when the model states them, so the toolkit's defaults stand
// otherwise.
Result JTWriter::ConvertGenericFeature(norix60::Feature* object, TvxFeature* feature, TvxUnitHierarchy* node,
                                       ReferenceList& references)
{
    Result r;
    if (!object || !feature) return r;
    if (object->HasEditable()) feature->setEditable(object->GetEditable() ? 1 : 0);
    if (object->HasSuppressed()) feature->setSuppressed(object->GetSuppressed() ? 1 : 0);
    // This comes after the suppressed flag was set above, so a Suppression property of the object
    // overrides the object's own flag.
    ConvertIdAndLayers(*this, object, feature);
    r.Merge(ConvertFeatureCommon(object, feature, node, references));
    return r;
}

// The counterpart of ConvertGenericFeature for design features: a revision and a textual id take
// the place of the editable and suppressed flags, and the common part is the same.
Result JTWriter::ConvertFeatureIdentity(norix60::DesignFeature* object, TvxFeature* feature, TvxUnitHierarchy* node,
                                        ReferenceList& references)
{
    Result r;
    if (!object || !feature) return r;
    ConvertIdAndLayers(*this, object, feature);
    if (object->HasRevision()) feature->setRevision(TvxText(object->GetRevision()));
    if (object->HasDesignFeatureId()) feature->setStringId(TvxText(object->GetDesignFeatureId()));
    r.Merge(ConvertFeatureCommon(object, feature, node, references));
    return r;
}

// Goes through the properties in order. With several Suppression entries the last one decides,
// while each Layer entry adds a property of its own.
void JTWriter::ConvertLayerSuppression(const Array<norix60::Property*>& properties, TvxFeature* feature)
{
    if (!feature) return;
    for (norix60::Property* p : properties) {
        if (!p) continue;
        if (p->Is(norix60::norixClassSuppression)) {
            feature->setSuppressed(static_cast<norix60::Suppression*>(p)->GetValue() ? 1 : 0);
        } else if (p->Is(norix60::norixClassLayer)) {
            char text[16];
            // The longest 32-bit value, -2147483648, takes 11 characters and the terminator, so 16
            // are enough.
            std::snprintf(text, sizeof text, "%d", static_cast<norix60::Layer*>(p)->GetValue());
            feature->addProperty("LAYER", text, 1);
        }
    }
}

namespace {

// The unit vector of v, or fallback with the error when v is too short to have a
// direction.
norix_api::Vector PlaneAxis(norix_api::Vector v, const norix_api::Vector& fallback, const char* message, Result& r)
{
    // A vector this short cannot be normalised to a usable direction. A zero X axis, for example,
    // is reported and replaced by (1, 0, 0), and the conversion goes on.
    if (v.Length() <= 1e-10) {
        r.AddError(1, 2, message);
        return fallback;
    }
    v.Normalise();
    return v;
}

using features::Put;

}  // namespace

// Writes what features and groups have in common: name, description, user data as properties,
// general attributes, and then the references. A reference that is not an implementation becomes
// associated geometry; an implementation one leads to an annotation instance, whose symbol gives
// the label and whose display gives the plane and the curves.
Result JTWriter::ConvertFeatureCommon(norix60::DescriptionObject* object, TvxFeature* feature, TvxUnitHierarchy* node,
                                      ReferenceList& references)
{
    Result r;
    if (!object || !feature) return r;
    if (object->HasName()) feature->setName(TvxText(object->GetName()));
    if (object->HasDescription()) feature->setDescription(TvxText(object->GetDescription()));

    String hiddenMarker;
    if (const ConfigOption* o = options ? FindOption(options, "adapters/JT/general/HiddenPropertyString") : nullptr)
        hiddenMarker = o->GetString();
    // A missing option and an empty one both end in this default, so a user data attribute with an
    // empty type is not taken for hidden.
    if (hiddenMarker.IsEmpty()) hiddenMarker = "Hidden_Metadata";

    int generalIndex = 0;
    for (norix60::Attribute* a : object->GetAttributes()) {
        if (!a) continue;
        if (a->Is(norix60::norixClassUserData)) {
            auto* data = static_cast<norix60::UserData*>(a);
            // User data of type SubType is not written as properties.
            if (data->GetType() == String("SubType")) continue;
            // The hidden flag is decided by the type of the whole attribute, so its values are
            // either all hidden or all visible.
            int hidden = data->GetType() == hiddenMarker ? 1 : 0;
            for (norix60::UserValue* v : data->GetUserValues())
                if (v) feature->addProperty(TvxText(v->GetTitle()), TvxText(v->GetValue()), hidden);
        } else if (a->Is(norix60::norixClassGeneralAttribute)) {
            // Just the general attributes advance the index; user data in between does not count.
            r.Merge(ConvertGeneralAttribute(generalIndex++, static_cast<norix60::GeneralAttribute*>(a), feature));
        }
    }

    int nodeId = -1;
    if (node) node->getId(nodeId);
    // The counters are those of the PMI writer itself, passed by address, so ids given out while
    // resolving a reference continue its numbering. Without a PMI writer both are null.
    int* groupCounter = pmiWriter ? &pmiWriter->nextGroupId : nullptr;
    int* entityCounter = pmiWriter ? &pmiWriter->nextEntityId : nullptr;
    // Lengths are scaled from the current units: the label origin, the text height and the curves.
    // The axes of the label are directions and stay as they are.
    const double scale = features::ScaleOf(currentUnits);
    for (norix60::GDEReference* reference : references) {
        if (!reference) continue;
        if (reference->GetType() != norix60::eGDERelationshipTypeImplementation) {
            TvxPMIReference resolved;
            ResolveGDEReference(reference, resolved, 1, node, groupCounter, entityCounter, nodeId);
            TvxString path;
            resolved.getPath(path);
            feature->addAssociatedGeometry(resolved.getEntityId(), resolved.getEntityType(), path);
            continue;
        }
        Object* target = reference->ResolveTargetURI();
        if (!target || !target->Is(norix60::norixClassAnn3DInstance)) continue;
        auto* instance = static_cast<norix60::Ann3DInstance*>(target);
        Object* displayObject = instance->ResolveDisplayURI();
        Object* symbolObject = instance->ResolveInstancedURI();
        // Both halves are needed: the symbol holds the text, the display holds the plane and the
        // geometry. If either is missing or of another class, the reference is passed over without
        // an error.
        if (!displayObject || !displayObject->Is(norix60::norixClassUserDefinedSymbolDisplay) || !symbolObject ||
            !symbolObject->Is(norix60::norixClassUserDefinedSymbol))
            continue;
        auto* display = static_cast<norix60::UserDefinedSymbolDisplay*>(displayObject);
        auto* symbol = static_cast<norix60::UserDefinedSymbol*>(symbolObject);

        // The label: the first text of the symbol, on the display plane.
        String text;
        if (symbol->NumberOfUserDefinedSymbolTexts() > 0) {
            // Surplus texts and items are reported, but the first one is still used.
            if (symbol->NumberOfUserDefinedSymbolTexts() > 1)
                r.AddError(1, 2, "Should not have more than 1 UDSText elements");
            norix60::Ann3DUserDefinedSymbolText* symbolText = symbol->GetUserDefinedSymbolText(0);
            norix60::Ann3DText* first = symbolText ? symbolText->GetText(0) : nullptr;
            if (first && first->NumberOfItems() > 0) {
                if (first->NumberOfItems() > 1) r.AddError(1, 2, "Should not have more than 1 TextItems");
                if (norix60::Ann3DTextItem* item = first->GetItem(0)) item->GetContent(text);
            }
        }
        if (!text.IsEmpty()) {
            norix_api::Vector origin, xAxis, yAxis, zAxis;
            if (norix60::Plane* plane = display->GetDisplayPlane()) {
                origin = plane->GetOrigin();
                xAxis = PlaneAxis(plane->GetXAxis(), norix_api::Vector(1, 0, 0),
                                  "Inapropriate Vector of Display Plane X Axis found.", r);
                zAxis = PlaneAxis(plane->GetZAxis(), norix_api::Vector(0, 0, 1),
                                  "Inapropriate Vector of Display Plane Z Axis found.", r);
                // Y is Z cross X, which makes the frame right-handed: (0, 0, 1) cross (1, 0, 0)
                // gives (0, 1, 0). The Y axis of the plane itself is not read.
                yAxis = zAxis.Cross(xAxis);
            }
            double o[3], x[3], y[3];
            Put(origin * scale, o);
            Put(xAxis, x);
            Put(yAxis, y);
            feature->setLabelParameters(TvxText(text), o, x, y, display->GetParallelToScreen() ? 1 : 0,
                                        display->GetTextHeight() * scale);
        }

        // The polylines of the display's curves.
        Array<double> coordinates;
        // The leading 0 is the start of the first line, so n lines have n + 1 offsets. All curves
        // of the display's geometries go into one set of lists.
        Array<int> offsets{0};
        int total = 0;
        Array<int> widths, styles;
        int widthGiven = 0, styleGiven = 0;
        Array<float> colours;
        bool coloured = false;
        for (norix60::ConstructionGeometry* geometry : display->GetGeometries()) {
            if (!geometry) continue;
            for (norix60::Curve* curve : geometry->GetCurves()) {
                if (!curve) continue;
                if (curve->Is(norix60::norixClassLine))
                    r.Merge(SampleLine(scale, static_cast<norix60::Line*>(curve), coordinates, offsets, total));
                else if (curve->Is(norix60::norixClassPolyLine))
                    r.Merge(SamplePolyLine(scale, static_cast<norix60::PolyLine*>(curve), coordinates, offsets, total));
                else if (curve->Is(norix60::norixClassCircle))
                    r.Merge(SampleCircle(scale, static_cast<norix60::Circle*>(curve), coordinates, offsets, total));
                else if (curve->Is(norix60::norixClassBSplineCurve))
                    r.Merge(SampleBSplineCurve(scale, static_cast<norix60::BSplineCurve*>(curve), coordinates,
                                               offsets, total));
                else if (curve->Is(norix60::norixClassEllipse))
                    r.Merge(SampleEllipse(scale, static_cast<norix60::Ellipse*>(curve), coordinates, offsets, total));
                else
                    r.AddError(6, 2, "Unsupported Curve type found for Feature processing.");
                if (curve->HasColour()) {
                    Array<double> colour = curve->GetColour();
                    // Exactly four values are appended for a coloured curve: three given values
                    // get a fourth of 0, and values beyond the fourth are dropped. A curve without
                    // colour appends nothing here.
                    for (size_t i = 0; i < 4; ++i)
                        colours.Append(i < colour.Count() ? static_cast<float>(colour[i]) : 0.0f);
                    coloured = true;
                }
                GetLineDisplay(curve, widths, widthGiven, styles, styleGiven, 2, 0, true);
            }
        }
        Array<float> points;
        // Sampling works in doubles and the toolkit takes floats, so the values are narrowed once
        // at the end.
        points.Reserve(coordinates.Count());
        for (double c : coordinates) points.Append(static_cast<float>(c));
        size_t lines = offsets.Count() - 1;
        // Widths, styles and colours are matched to the lines by position alone, so each list is
        // passed only when its count fits. Three lines of which two are coloured give 8 colour
        // values instead of 12, and then no colours are passed at all. The same happens when a
        // curve contributed a colour but no line.
        const int* w = widthGiven && widths.Count() == lines ? widths.Data() : nullptr;
        const int* s = styleGiven && styles.Count() == lines ? styles.Data() : nullptr;
        const float* c = coloured && colours.Count() == 4 * lines ? colours.Data() : nullptr;
        // Without a single point the feature gets no polyline data.
        if (!offsets.IsEmpty() && !points.IsEmpty())
            feature->setPolylineData(static_cast<int>(offsets.Count()), offsets.Data(),
                                     static_cast<int>(points.Count()), points.Data(), w, s, 4, c);
    }
    return r;
}

void JTWriter::MeasureEnumName(norix60::eMeasureEnum measure, int& code)
{
    // The toolkit numbers the measures as the model lists them, from Length on.
    int value = measure.GetValue();
    // Length gives 0 and the measure after it 1; a value outside the range gives -1, which stands
    // for no measure. This holds only while the model and the toolkit list the measures in the
    // same order.
    code = value >= norix60::eMeasureEnumLength && value <= norix60::eMeasureEnumMagneticFluxDensity
               ? value - norix60::eMeasureEnumLength
               : -1;
}

namespace {

// Spelled out case by case, so the codes do not depend on the numbering of the model's
// enumeration. A type not listed is passed on as a string.
int DataTypeCode(norix60::eUserValueDataTypeValue type)
{
    switch (type) {
    case norix60::eUserValueDataTypeInt: return 0;
    case norix60::eUserValueDataTypeInts: return 1;
    case norix60::eUserValueDataTypeReal: return 2;
    case norix60::eUserValueDataTypeReals: return 3;
    case norix60::eUserValueDataTypeBoolean: return 4;
    case norix60::eUserValueDataTypeBooleans: return 5;
    case norix60::eUserValueDataTypeString: return 6;
    case norix60::eUserValueDataTypeReference: return 7;
    case norix60::eUserValueDataTypeEnum: return 8;
    case norix60::eUserValueDataTypeList: return 9;
    case norix60::eUserValueDataTypeDateTime: return 10;
    case norix60::eUserValueDataTypeNone: return 11;
    default: return 6;
    }
}

}  // namespace

// Adds one attribute, and the values of its list if it has one, to a PMI entity or a feature. An
// attribute without a name is skipped. The index is the caller's count of general attributes on
// this target and tells the toolkit which attribute the list values belong to.
Result JTWriter::ConvertGeneralAttribute(int index, norix60::GeneralAttribute* attribute, TvxEntity* target)
{
    Result r;
    if (!attribute || !target || !attribute->HasName()) return r;
    TvxString name = TvxText(attribute->GetName());
    TvxString value = TvxText(attribute->GetValue());
    TvxString category = TvxText(attribute->GetCategory());
    String unitText;
    // A unit that does not resolve to a Unit object leaves the text empty, and the attribute is
    // written all the same.
    if (Object* unit = attribute->ResolveUnitURI(); unit && unit->Is(norix60::norixClassUnit))
        UnitString(static_cast<norix60::Unit*>(unit), unitText);
    TvxString unit = TvxText(unitText);
    int editable = attribute->GetEditable() ? 1 : 0;
    int measure = -1;
    MeasureEnumName(attribute->GetDimensionality(), measure);
    norix60::eUserValueDataTypeValue type = attribute->GetType();
    norix60::UserList* list = attribute->GetValueList();
    // For a list the type of its elements is what counts: a list of reals is passed with code 2,
    // not 9. Code 9 remains when the type says list but there is no value list.
    if (type == norix60::eUserValueDataTypeList && list) type = list->GetType();
    int dataType = DataTypeCode(type);

    // The PMI kinds share the general attributes of every PMI entity.
    TvxPMIGenericEntity* pmi = nullptr;
    TvxFeature* feature = nullptr;
    // The casts below are valid only for the classes tested here. For another kind of target
    // nothing is written and the result carries no error.
    if (target->isOfSubType(TvxPMIAnnotation::classTypeID()) ||
        target->isOfSubType(TvxPMIReferenceGeometry::classTypeID()) ||
        target->isOfType(TvxPMIModelView::classTypeID()))
        pmi = static_cast<TvxPMIGenericEntity*>(target);
    else if (target->isOfSubType(TvxFeature::classTypeID()))
        feature = static_cast<TvxFeature*>(target);
    else
        return r;
    if (pmi) pmi->addGeneralAttribute(name, value, unit, category, measure, dataType, editable, 0);
    else feature->addGeneralAttribute(name, value, unit, category, measure, dataType, editable);
    if (!list) return r;
    // The list values follow the attribute itself, because they refer to it by index. Each is sent
    // as text, whatever the data type code says.
    for (norix60::UserListElement* element : list->GetItems()) {
        if (!element) continue;
        TvxString item = TvxText(element->GetValue());
        if (pmi) pmi->addGeneralAttributeListValue(index, item, 0);
        else feature->addGeneralAttributeListValue(index, item);
    }
    return r;
}

}  // namespace morvane
