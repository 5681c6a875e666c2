// Design features of a part: the dispatch by toolkit type, and the data every feature
// carries (application reference, suppression and identity, name, properties with the
// layer, general attributes, associated geometry, label and polylines).

#include <cmath>
#include <cstdlib>

#include "frame/OptionTable.h"
#include "frame/SharedFunctions.h"
#include "frame/TextConversions.h"
#include "pmireader/ReferenceServices.h"
#include "reader/JTReader.h"
#include "reader/ReaderServices.h"

namespace morvane {

using norix_api::String;

namespace {

// Codes start at 2, hence the shift: 2 is "ContinuousJoin", 8 is "Datum" and 23, the last, is
// "Group". A code outside gives null, and the caller then leaves the subtype unset. New texts must
// keep the order and move the upper bound.
const char* SubTypeText(int code)
{
    static const char* const kTexts[] = {
        "ContinuousJoin", "AdhesiveBead",    "ArcWeld",      "FilletWeld",       "GrooveWeld", "PlugSlotWeld",
        "Datum",          "PinDatum",        "SurfaceDatum", "MeasurementLocator", "DiscreteJoin", "AdhesiveDollop",
        "ArcSpotWeld",    "MechanicalClinch", "Rivet",       "WeldNut",          "WeldStud",   "ResistanceWeld",
        "JointMark",      "AdhesiveFill",    "SurfaceWeld",  "Group",
    };
    return code >= 2 && code <= 23 ? kTexts[code - 2] : nullptr;
}

// Codes count from 1, so code 1 is dashed and 15 railway. Codes 6 and 7 both give a centreline,
// and 0 or an unknown code gives a solid line.
norix60::eLineStyleEnumValue PolylineStyle(int code)
{
    using namespace norix60;
    static const eLineStyleEnumValue kStyles[] = {
        eLineStyleEnumDashed,        eLineStyleEnumDotted,           eLineStyleEnumDotDash,
        eLineStyleEnumPhantom,       eLineStyleEnumLongDashed,       eLineStyleEnumCentreline,
        eLineStyleEnumCentreline,    eLineStyleEnumSolid,            eLineStyleEnumLongDashedDotted,
        eLineStyleEnumLongDashedDoubleDotted, eLineStyleEnumLongDashedTripleDotted,
        eLineStyleEnumLongDashedDoubleShortDashed, eLineStyleEnumUndulating, eLineStyleEnumSolidWithZigzags,
        eLineStyleEnumRailway,
    };
    return code >= 1 && code <= 15 ? kStyles[code - 1] : eLineStyleEnumSolid;
}

// Normalises the axis; a degenerate one becomes the fallback with an error (the label
// is still written, so the error does not end the node).
void LabelAxis(Result& out, double axis[3], const double fallback[3], const char* message)
{
    const double length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    // The length is tested before the division, so a zero axis never produces infinities. An axis
    // such as (0,0,2) becomes (0,0,1) without a message.
    if (length <= 1e-10) {
        out.AddError(1, 1, message);
        for (int i = 0; i < 3; ++i) axis[i] = fallback[i];
        return;
    }
    for (int i = 0; i < 3; ++i) axis[i] /= length;
}

// The user data of a feature's visible or hidden properties, made on its first value.
norix60::UserValue* FeatureValue(norix60::UserData*& data, const String& title, const String& value)
{
    // data is a reference to the caller's pointer, so the object made for the first value is found
    // again by the next call. A feature without properties makes none. It has no owner yet;
    // ConvertFeatureDetails attaches it or deletes it.
    if (!data && !(data = new norix60::UserData(nullptr))) return nullptr;
    norix60::UserValue* v = data->AddUserValue();
    if (v) {
        v->SetType(norix60::eUserValueDataTypeString);
        v->SetTitle(title);
        v->SetValue(value);
    }
    return v;
}

// The annotation that shows a feature's label and polylines.
struct FeatureDisplay {
    // The three objects are either all present or all null. The polylines and the label of one
    // feature share the same set.
    norix60::Ann3DInstance* instance = nullptr;
    norix60::UserDefinedSymbol* symbol = nullptr;
    norix60::UserDefinedSymbolDisplay* display = nullptr;

    // May be called more than once: the first call makes the objects, later ones find them and
    // return true. After a failure all three are null again, so a later call starts afresh.
    bool Make(norix60::Document* document)
    {
        if (!instance && !symbol && !display) {
            instance = new norix60::Ann3DInstance(document);
            symbol = new norix60::UserDefinedSymbol(document);
            display = new norix60::UserDefinedSymbolDisplay(document);
        }
        if (instance && symbol && display) return true;
        // Parts of a display that cannot be whole are not left in the document.
        delete instance;
        delete symbol;
        delete display;
        instance = nullptr;
        symbol = nullptr;
        display = nullptr;
        return false;
    }
    bool Made() const { return instance && symbol && display; }
};

}  // namespace

// The exact type id decides the branch, and each static_cast depends on it, so a new case must
// cast to the class its id stands for. Where the target feature is made here, as for the
// continuous join, a null descriptions converts nothing; the other converters receive descriptions
// as it is.
Result& JTReader::ConvertFeature(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                                 norix60::FeatureDescriptions* descriptions, TvxFeature* feature)
{
    if (!feature) return out;
    switch (feature->typeID()) {
        case TvxEntity::kTvxThreadedFeature:
            return ConvertThreadedFeature(out, node, view, descriptions, static_cast<TvxThreadedFeature*>(feature));
        case TvxEntity::kTvxHoleFeature:
            return ConvertHoleFeature(out, node, view, descriptions, static_cast<TvxHoleFeature*>(feature));
        case TvxEntity::kTvxContinuousJoinFeature:
            if (descriptions)
                if (norix60::ContinuousJoinDesignFeature* made = descriptions->AddContinuousJoinDesignFeature())
                    ConvertContinuousJoinFeature(out, node, view, static_cast<TvxContinuousJoinFeature*>(feature), made);
            return out;
        case TvxEntity::kTvxArcWeldFeature:
            return ConvertArcWeldFeature(out, node, view, descriptions, static_cast<TvxArcWeldFeature*>(feature));
        case TvxEntity::kTvxDatumFeature:
            return ConvertDatumFeature(out, node, view, descriptions, static_cast<TvxDatumFeature*>(feature));
        case TvxEntity::kTvxDiscreteJoinFeature:
            if (descriptions)
                if (norix60::DiscreteJoinDesignFeature* made = descriptions->AddDiscreteJoinDesignFeature())
                    ConvertDiscreteJoinFeature(out, node, view, static_cast<TvxDiscreteJoinFeature*>(feature), made);
            return out;
        case TvxEntity::kTvxResistanceWeldFeature:
            return ConvertResistanceWeldFeature(out, node, view, descriptions,
                                                static_cast<TvxResistanceWeldFeature*>(feature));
        case TvxEntity::kTvxSurfaceAddFeature:
            if (descriptions)
                if (norix60::SurfaceAddDesignFeature* made = descriptions->AddSurfaceAddDesignFeature())
                    ConvertSurfaceAddFeature(out, node, view, static_cast<TvxSurfaceAddFeature*>(feature), made);
            return out;
        case TvxEntity::kTvxAdhesiveFillFeature:
            return ConvertAdhesiveFillFeature(out, node, view, descriptions,
                                              static_cast<TvxAdhesiveFillFeature*>(feature));
        case TvxEntity::kTvxSurfaceWeldFeature:
            return ConvertSurfaceWeldFeature(out, node, view, descriptions,
                                             static_cast<TvxSurfaceWeldFeature*>(feature));
        case TvxEntity::kTvxFeatureGroup: {
            if (!descriptions) return out;
            // The members go into the same descriptions, the group's own data onto them.
            auto* group = static_cast<TvxFeatureGroup*>(feature);
            // The call is recursive, so a group inside a group is flattened into the same
            // descriptions. The group's own reference and details come after its members, which
            // puts those of the outermost group last.
            for (int i = 0; i < group->numFeatures(); ++i)
                if (TvxFeature* member = group->getFeature(i)) ConvertFeature(out, node, view, descriptions, member);
            AddFeatureApplicationRef(descriptions, group);
            return ConvertFeatureDetails(out, node, view, group, descriptions);
        }
        default:
            // Other features of the part still convert.
            out.AddError(6, 1, "Unsupported TvxFeature type found");
            return out;
    }
}

// The reference lets an exported object be traced back to its JT feature: id 42 gives the label
// "id=42". A feature that reports no id keeps the starting value and gets "id=-1".
void JTReader::AddFeatureApplicationRef(norix60::DescriptionObject* owner, TvxFeature* feature)
{
    if (!owner || !feature) return;
    norix60::ApplicationRef* ref = owner->AddApplicationRef();
    if (!ref) return;
    int id = -1;
    feature->getId(id);
    ref->SetApplication("Morvane");
    ref->SetLabel(String::Format("id=%d", id));
}

// The shared part for design features: reference, suppression, revision, identity and subtype are
// set here, then ConvertFeatureDetails adds what does not depend on the kind of feature.
// ConvertFeatureFlags is the counterpart for norix60::Feature.
Result& JTReader::ConvertFeatureCommon(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                                       TvxFeature* feature, norix60::DesignFeature* designFeature)
{
    if (!feature || !designFeature) return out;
    AddFeatureApplicationRef(designFeature, feature);
    int suppressed = 0;
    // A suppression property is written whenever the feature reports the state, so "not
    // suppressed" is stated too. ConvertFeatureFlags differs in setting its flag only when it is
    // true.
    if (feature->getSuppressed(suppressed)) {
        // An existing property group is reused, so the suppression joins properties that are
        // already there.
        norix60::PropertyGroup* group = designFeature->GetPropertyGroup();
        if (!group) group = designFeature->AddPropertyGroup();
        if (group)
            if (auto* suppression = new norix60::Suppression(group)) {
                suppression->SetDetermination(norix60::ePropertyDeterminationEnumUnknown);
                suppression->SetValue(suppressed != 0);
            }
    }
    TvxString text;
    if (feature->getRevision(text) && !text.isEmpty()) designFeature->SetRevision(PlainText(text));
    // Cleared so that the revision cannot be taken for the identity if the next getter leaves the
    // text alone.
    text = TvxString();
    if (feature->getStringId(text) && !text.isEmpty()) designFeature->SetDesignFeatureId(PlainText(text));
    int subType = 0;
    if (feature->getSubType(subType))
        if (const char* name = SubTypeText(subType)) designFeature->SetSubType(name);
    return ConvertFeatureDetails(out, node, view, feature, designFeature);
}

// Sets only flags that are reported and true; in all other cases the new feature keeps its
// defaults.
Result& JTReader::ConvertFeatureFlags(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                                      TvxFeature* feature, norix60::Feature* gdeFeature)
{
    if (!feature || !gdeFeature) return out;
    int flag = 0;
    if (feature->getSuppressed(flag) && flag) gdeFeature->SetSuppressed(true);
    // Reset so that the suppressed state does not carry over into the editable one.
    flag = 0;
    if (feature->getEditable(flag) && flag) gdeFeature->SetEditable(true);
    AddFeatureApplicationRef(gdeFeature, feature);
    return ConvertFeatureDetails(out, node, view, feature, gdeFeature);
}

// Common end of the feature conversions here, and of groups, whose owner is the descriptions
// object. Without a node or a view nothing at all is written, not even the name.
Result& JTReader::ConvertFeatureDetails(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                                        TvxFeature* feature, norix60::AttribOwner* owner)
{
    if (!node || !view || !feature || !owner) return out;
    // The owner arrives as a plain attribute owner. Name and description apply only if it is a
    // description object too; properties, attributes and geometry are converted either way.
    auto* described = dynamic_cast<norix60::DescriptionObject*>(owner);
    TvxString text;
    if (described && feature->getName(text) && !text.isEmpty()) described->SetName(PlainText(text));
    text = TvxString();
    if (described && feature->getDescription(text) && !text.isEmpty()) described->SetDescription(PlainText(text));

    norix60::UserData* visible = nullptr;
    norix60::UserData* hidden = nullptr;
    for (int i = 0; i < feature->numProperty(); ++i) {
        TvxString key, value;
        int hiddenFlag = 0;
        if (!feature->getProperty(i, key, value, hiddenFlag)) continue;
        // With layerMapping 0 the LAYER property is an ordinary one, with 2 it is dropped, and
        // with any other value it puts the owner on that layer: "12" leads to layer 12 and no
        // property is written.
        if (key == "LAYER" && layerMapping != 0) {
            if (layerMapping == 2) continue;
            char* digits = value.getString();
            if (digits) {
                // Text that does not begin with a number reads as 0 and so selects layer 0.
                GetOrCreateLayer(std::atoi(digits), owner);
                TvxEntityFactory::deleteMemory(digits);
                // Reached only when the value gave a string; without one the property falls
                // through and is kept as an ordinary value.
                continue;
            }
        }
        // The choice yields the pointer variable itself, not a copy, so FeatureValue can store the
        // object it makes in the right one of the two.
        FeatureValue(hiddenFlag ? hidden : visible, PlainText(key), PlainText(value));
    }
    if (hidden) {
        // A missing option gives the type "Hidden_Metadata", an option set to an empty text gives
        // no type, and any other text is used as the type.
        const ConfigOption* option = FindOption(options, String("adapters/JT/general/HiddenPropertyString"));
        if (!option) hidden->SetType("Hidden_Metadata");
        else if (!option->GetString().IsEmpty()) hidden->SetType(option->GetString());
        owner->AddAttribute(hidden);
        // If the owner did not take the data, nobody else holds it, so it is deleted here. The
        // same check follows for the visible data, the polylines and the label plane.
        if (!hidden->GetOwner()) delete hidden;
    }
    if (visible) {
        visible->SetType("TvxProperties");
        owner->AddAttribute(visible);
        if (!visible->GetOwner()) delete visible;
    }

    for (int i = 0; i < feature->numGeneralAttributes(); ++i) ConvertGeneralAttribute(feature, i, owner);

    norix_api::Array<ReferenceTargets> targets;
    for (int i = 0; i < feature->numAssociatedGeometry(); ++i) {
        int id = -1, type = -1;
        TvxString path;
        if (!feature->getAssociatedGeometry(i, id, type, path)) continue;
        TvxPMIReference reference = ResolvedEntityReference(type, id, path, node);
        ConvertReference(nullptr, targets, owner, node, reference, 10, 0);
    }

    const double scale = CurrentUnitScale();

    // Gathers the errors about label axes and joins them to out in the return statement, after the
    // label and its reference have been written.
    Result labelResult;
    FeatureDisplay shown;
    // The counts and pointers start empty because the release further down runs even if the
    // feature has no polylines.
    int count = 0, coordinateCount = 0, colourSpec = 3;
    int* offsets = nullptr;
    int* widths = nullptr;
    int* styles = nullptr;
    float* points = nullptr;
    float* colours = nullptr;
    // The order matters: the display is made only once there are polylines to show, so features
    // without them add no empty annotation to the document.
    if (feature->getPolylineData(count, offsets, coordinateCount, points, widths, styles, colourSpec, colours) &&
        shown.Make(document)) {
        norix60::ConstructionGeometry* geometry = shown.display->GetGeometry(0);
        // Offsets come from the file: they are kept inside the points it holds.
        const int pointCount = coordinateCount / 3;
        // Colours are used only in rows of three or four numbers per line; with another layout the
        // lines stay without a colour.
        const bool colourRows = colours && (colourSpec == 3 || colourSpec == 4);
        int start = 0;
        // The offsets mark borders, so count of them bound count - 1 lines. Offsets 0, 4, 7 give
        // the points 0 to 3 and 4 to 6. If only 6 points exist, the second line ends at point 5.
        for (int k = 0; offsets && k + 1 < count; ++k) {
            const int end = offsets[k + 1] < pointCount ? offsets[k + 1] : pointCount;
            // An offset that goes back is passed over and start stays where it was, so the next
            // line begins after the last point used.
            if (end < start) continue;
            norix_api::Array<double> xyz;
            for (int p = start; p < end; ++p)
                for (int c = 0; c < 3; ++c) xyz.Append(double(points[3 * p + c]) * scale);
            start = end;
            if (xyz.IsEmpty()) continue;
            // The geometry is made when the first line with points turns up, so empty lines alone
            // do not create one.
            if (!geometry && !(geometry = shown.display->AddGeometry())) break;
            auto* line = new norix60::PolyLine(nullptr);
            if (!line) continue;
            line->SetPoints(xyz);
            line->SetDimension(3);
            norix60::LineDisplay* lineDisplay = nullptr;
            // Style and width share one line display, made when the first of them is needed. A
            // line with neither gets no display and no property group on account of it.
            auto lineDisplayOf = [&]() {
                if (lineDisplay) return lineDisplay;
                norix60::PropertyGroup* group = line->GetPropertyGroup();
                if (!group) group = line->AddPropertyGroup();
                return lineDisplay = group ? new norix60::LineDisplay(group) : nullptr;
            };
            if (styles)
                if (norix60::LineDisplay* d = lineDisplayOf()) d->SetStyle(PolylineStyle(styles[k]));
            // Indexed by line like the styles, so a line skipped above does not shift the values
            // of those after it.
            if (widths)
                if (norix60::LineDisplay* d = lineDisplayOf())
                    if (norix60::LineWidth* width = ConvertLineWidth(double(widths[k]), 0.0, TvxString()))
                        d->SetWidthURI(norix_api::Handle(width));
            if (colourRows) {
                const float* rgb = colours + size_t(k) * size_t(colourSpec);
                line->SetColour(rgb[0], rgb[1], rgb[2], colourSpec == 4 ? double(colours[4 * k + 3]) : 1.0);
            }
            geometry->AddCurve(line);
            if (!line->GetOwner()) delete line;
        }
    }
    // These stand outside the block because the toolkit may have handed over arrays even when the
    // display could not be made.
    TvxEntityFactory::deleteMemory(offsets);
    TvxEntityFactory::deleteMemory(points);
    TvxEntityFactory::deleteMemory(widths);
    TvxEntityFactory::deleteMemory(styles);
    TvxEntityFactory::deleteMemory(colours);

    TvxString labelText;
    double origin[3] = {}, xAxis[3] = {}, yAxis[3] = {};
    int parallel = 0;
    double height = 0;
    // If the polylines already made the display, Make returns true and the label goes onto the
    // same annotation.
    if (feature->getLabelParameters(labelText, origin, xAxis, yAxis, parallel, height) && shown.Make(document)) {
        static const double kX[3] = {1, 0, 0}, kY[3] = {0, 1, 0};
        // Both axes must have unit length before the cross product, since only then does its
        // length measure the angle between them and the 1e-10 test below mean the same for long
        // and short input vectors.
        LabelAxis(labelResult, xAxis, kX, "Inapropriate Vector of Feature Label X Axis found.");
        LabelAxis(labelResult, yAxis, kY, "Inapropriate Vector of Feature Label Y Axis found.");
        double zAxis[3];
        CrossProduct3(xAxis, yAxis, zAxis);
        // Axes along one line span no plane: the label's is taken through the x axis and
        // the y axis of the part (or its z axis, when the x axis is along that).
        auto length = [](const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); };
        if (length(zAxis) <= 1e-10) {
            static const double kZ[3] = {0, 0, 1};
            labelResult.AddError(1, 1, "Parallel Vectors of Feature Label X and Y Axes found.");
            // For x = (1,0,0) the y axis is used and z becomes (0,0,1). For x = (0,1,0) or its
            // opposite that product would be zero, so the z axis is used; (0,1,0) then gives
            // (1,0,0).
            CrossProduct3(xAxis, std::fabs(xAxis[1]) >= 1 - 1e-10 ? kZ : kY, zAxis);
            // The division is sound because the choice above keeps the two vectors apart: the
            // product is at least about 1.4e-5 long.
            ScaleVector3(zAxis, 1 / length(zAxis), zAxis);
        }
        if (norix60::Plane* plane = new norix60::Plane(nullptr)) {
            // The origin takes the unit scale and the axes do not. The plane is given by its x
            // axis and its normal, so a y axis that is not square to x affects only the normal.
            plane->SetOrigin(origin[0] * scale, origin[1] * scale, origin[2] * scale);
            plane->SetXAxis(xAxis[0], xAxis[1], xAxis[2]);
            plane->SetZAxis(zAxis[0], zAxis[1], zAxis[2]);
            shown.display->SetDisplayPlane(plane);
            if (!plane->GetOwner()) delete plane;
        }
        if (norix60::Ann3DUserDefinedSymbolText* symbolText = shown.symbol->AddUserDefinedSymbolText())
            if (norix60::Ann3DText* textElement = symbolText->AddText())
                if (norix60::Ann3DTextItem* item = textElement->AddItem()) item->SetContent(PlainText(labelText));
        shown.display->SetParallelToScreen(parallel != 0);
        // The text height is a length, so it is scaled like the origin.
        shown.display->SetTextHeight(height * scale);
    }

    // True if the polylines, the label or both made a display; a feature with neither gets no
    // reference.
    if (shown.Made()) {
        norix60::GDEReference* reference = nullptr;
        // Only a feature or a design feature is given a reference, each through its own base
        // class, hence the two casts. For another kind of owner reference stays null and the block
        // below is passed over.
        if (owner->Is(norix60::norixClassFeature)) reference = static_cast<norix60::Feature*>(owner)->AddReference();
        else if (owner->Is(norix60::norixClassDesignFeature))
            reference = static_cast<norix60::StructureUsage*>(owner)->AddReference();
        if (reference) {
            // The instance ties the symbol, which holds the text, to the display, which holds the
            // plane and the lines. The feature then refers to the instance alone.
            shown.instance->SetInstancedURI(shown.symbol);
            shown.instance->SetDisplayURI(shown.display);
            reference->SetType(norix60::eGDERelationshipTypeImplementation);
            reference->SetTargetURI(shown.instance);
        }
    }
    return out.Merge(labelResult);
}

}  // namespace morvane
