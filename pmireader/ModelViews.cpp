// Model views as product views of usage modelView (camera, view port, display control,
// validation and general attributes), their members, and the content of view sets,
// design groups, containers and model-view lists.

#include <cmath>
#include <cstdio>

#include "frame/Casts.h"
#include "frame/SharedFunctions.h"
#include "frame/TextConversions.h"
#include "pmireader/PartPMI.h"
#include "pmireader/ReferenceServices.h"
#include "pmireader/ValidationTables.h"
#include "reader/JTReader.h"
#include "reader/ReaderServices.h"

namespace morvane {

using norix_api::String;
using norix_api::Vector;

namespace {

// Codes compared with getEntityType of a PMI reference's end. They must agree with the literal
// codes used beside them further down, such as 99 in the member loop and the ranges 43 to 50 and
// 101 to 102.
constexpr int kModelViewType = 98;
constexpr int kDesignGroupType = 31;
constexpr int kContainerType = 100;
constexpr int kNodeType = 55;
// Reason codes of model-view members: hidden (a suppressed annotation), and an
// annotation the view does not show.
constexpr int kHiddenMember = 100;
// The same number space as the reason that getPMIAssociation hands back, not an entity type. 100
// therefore means one thing as a reason and another as kContainerType.
constexpr int kInvisibleAnnotation = 257;

// The path a default model view of another node may carry and still count.
const char* const kDefaultOfItsOwnNode = "$$NGID<chain>=\"JT_PROP_NAME\"\\0\\0\\0:\\0\\0";

String Text(const TvxString& text)
{
    String out;
    ToNorixString(text, out, false);
    return out;
}

// A toolkit colour text "0x00bbggrr" as red, green, blue and alpha; false for any other.
bool ParseColour(const TvxString& text, norix_api::Array<double>& rgba)
{
    // The fields are read in the order blue, green, red. "0x000000ff" gives blue 0, green 0, red
    // 255, which becomes {1, 0, 0, 1}. The two digits after "0x" are matched literally, so text
    // with anything but 00 there is refused, and rgba is left as it was on refusal.
    unsigned blue = 0, green = 0, red = 0;
    if (std::sscanf(Text(text).ToUtf8().c_str(), "0x00%02x%02x%02x", &blue, &green, &red) != 3) return false;
    rgba.Clear();
    for (double c : {red / 255.0, green / 255.0, blue / 255.0, 1.0}) rgba.Append(c);
    return true;
}

// Takes its argument by value, so the caller's vector keeps its length.
// ConvertModelViewToProductView relies on that when it goes on using direction after normalising
// it.
Vector Normalised(Vector v)
{
    v.Normalise();
    return v;
}

// The up vector of a camera from its eye direction and up angle, eye and target.
Vector UpVector(const Vector& direction, double angle, const Vector& eye, const Vector& target)
{
    // Two directions are in play: d runs from target to eye, while the quaternion turns about the
    // eye direction as given. The reference axis chosen below is tested against both before it is
    // turned.
    const Vector d = Normalised(eye - target);
    double q[4];
    AxisAngleToQuaternion(q, direction, angle);
    norix_api::Transf rotation;
    QuaternionToTransf(q, rotation);
    const Vector a = Normalised(direction);
    Vector u(0, 1, 0);
    // The distance between two unit vectors is near 0 when they are parallel and near 2 when they
    // are opposite. The start axis (0, 1, 0) is swapped for a Z axis when the rotation axis lies
    // along it, since turning a vector about itself would ignore the angle. An axis of (0, -1, 0)
    // gives distance 2 and so picks (0, 0, 1).
    if (double l = (u - a).Length(); l * l < 1e-5) u = Vector(0, 0, -1);
    else if (l > 1.99999) u = Vector(0, 0, 1);
    // The same test against the line of sight, with the X axis as the way out. It runs after the
    // first test because it must judge the axis that test settled on.
    if (double l = (u - d).Length(); l * l < 1e-5) u = Vector(-1, 0, 0);
    else if (l > 1.99999) u = Vector(1, 0, 0);
    Vector v = rotation.TransformDirection(u);
    // Components below 1e-6 are rounding left by the rotation and are cleared, so that an
    // axis-aligned up vector comes out exact and the zero-length test on the cross product can
    // succeed.
    for (double* c : {&v.x, &v.y, &v.z})
        if (std::fabs(*c) > 0 && std::fabs(*c) < 1e-6) *c = 0;
    v.Normalise();
    const Vector f = eye - target;
    // A zero cross product means the up vector lies along the line of sight and has no part across
    // it, so any perpendicular has to serve.
    if (const Vector c = v.Cross(f); c.Length() == 0) {
        const double p[3] = {eye.x, eye.y, eye.z}, r[3] = {target.x, target.y, target.z};
        PerpendicularUnitVector(p, r, v);
    } else {
        // f x (v x f) is the part of v perpendicular to the line of sight, scaled by the squared
        // length of f. With f = (0, 0, 10) and v = (0, 0.6, 0.8), the inner product is (6, 0, 0)
        // and the outer one (0, 60, 0), which normalises to (0, 1, 0).
        v = Normalised(f.Cross(c));
    }
    return Normalised(v);
}

// Appends the index to the list of the key, made on first use.
void AppendTo(norix_api::Map<int, norix_api::Array<int>*>& map, int key, int index)
{
    // The lists are held by pointer and belong to whoever built the map. ConvertModelViewContent
    // deletes the ones it collected once it is done.
    JTReader::AddToIntListMap(map, key, index);
}

}  // namespace

// Converts the model views of one node. Each is registered in the lookup maps and attached to the
// product definition before its members are read. ConvertModelViewContent and ConvertModelViewList
// later find the results through byModelView and pmi.modelViewById, so this has to run before
// them.
Result& JTReader::ConvertModelView(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                                   ModelViewAssociations& associations, ProductViewsByName& byName,
                                   ProductViewsByModelView& byModelView)
{
    auto* unit = TvxCast<TvxUnitHierarchy>(node);
    if (!unit || !view || !productDef) return out;
    int defaultId = -1;
    if (TvxPMIReference reference; unit->getDefaultModelView(reference)) {
        defaultId = reference.getEntityId();
        TvxHierarchy* target = nullptr;
        ResolveReference(reference, node, target, referenceMap.As<TvxReferenceMap>());
        TvxString path;
        reference.getPath(path);
        // Entity ids are compared without their node further down, so a default that resolves to
        // another node must be dropped here. Otherwise a view of this node that happens to have
        // the same id would be marked as default. The one path text above is exempt.
        if (target != node && PlainText(path) != kDefaultOfItsOwnNode) defaultId = -1;
    }
    const int modelViewClass = TvxPMIModelView::classTypeID();
    for (int i = 0; i < unit->numPMIEntities(modelViewClass); ++i) {
        auto* modelView = TvxCast<TvxPMIModelView>(unit->getPMIEntity(modelViewClass, i));
        if (!modelView || !modelView->isOfType(modelViewClass)) continue;
        int id = -1;
        modelView->getId(id);
        // Registered before conversion, so an id can be present here while the view has no entry
        // in byModelView. ConvertModelViewContent checks both maps for that reason.
        if (id != -1) pmi.modelViewById.Insert(id, modelView);
        TvxString rawName;
        modelView->getName(rawName);
        // The key of byName is the name as read, with its quotes, and empty for an unnamed view.
        // The name set on the product view can differ from it, being stripped or generated.
        const String name = Text(rawName);

        // A second model view of a name is converted too: it is found by its model
        // view, and the name keeps leading to the first.
        norix60::ProductView* productView = nullptr;
        ConvertModelViewToProductView(modelView, productView);
        if (!productView) continue;
        if (defaultId != -1 && id == defaultId) productView->SetDefault(true);
        AddPMIApplicationRef(productView, modelView);
        // This must be the first occurrence of the product view: ConvertModelViewMembers and
        // ConvertModelViewContent take occurrence 0 as the root that stands for the whole part.
        if (norix60::Occurrence* root = productView->AddOccurrence()) {
            root->SetPartURI(view);
            productView->AddRootRef(root);
        }
        productDef->AddProductView(productView);
        byModelView.Insert(modelView, productView);
        if (!byName.Contains(name)) byName.Insert(name, productView);
        // Comes last because the members look up the root occurrence and compare the product
        // view's tree root with that of a section, which needs the view already in its place.
        ConvertModelViewMembers(out, node, modelView, productView, associations);
    }
    return out;
}

// Builds the product view from the model view's own data, leaving out its members. The object is
// made without a parent and handed back through the reference, and the caller attaches it. View
// control and display control are added to the product definition instead, and the view refers to
// them.
Result JTReader::ConvertModelViewToProductView(TvxPMIModelView* modelView, norix60::ProductView*& productView)
{
    productView = new norix60::ProductView(nullptr);
    if (!productView) return {};
    ++modelViewCounter;
    norix60::ProductView* pv = productView;

    TvxString rawName;
    modelView->getName(rawName);
    String name = Text(rawName);
    // The counter rises for named views as well, so a generated name gives the position in the
    // run: if the first two views have names and the third has none, the third becomes
    // "modelView3".
    if (name.IsEmpty()) name = String::Format("modelView%d", modelViewCounter);
    else if (name.Length() >= 2 && name.StartsWith("\"") && name.EndsWith("\""))
        name = name.SubString(1, name.Length() - 2);
    pv->SetName(name);

    // Validation output needs both the option and an open group to put the properties in. The text
    // representation below is set on the view itself and needs the option alone.
    const bool validation = pmiValidation && currentValidationGroup;
    // A view is taken as perspective unless the property says exactly "Orthographic". The aspect
    // ratio matters just for the orthographic window with reverseOrthographic set.
    bool orthographic = false;
    double aspect = 1.0;
    for (int i = 0; i < modelView->numProperties(); ++i) {
        TvxString key, value;
        if (!modelView->getAttrProperty(i, key, value) || key.isEmpty() || value.isEmpty()) continue;
        const String keyText = PlainText(key);
        if (keyText == "ModelViewCameraType") {
            if (PlainText(value) == "Orthographic") orthographic = true;
        } else if (validation && keyText.StartsWith("CAD_PMI")) {
            if (norix60::Property* property = CreateValidationProperty(pv, key))
                SetValidationValue(pv, property, value);
        } else if (keyText == "AspectRatio") {
            // A value that does not start with a number puts the ratio back to 1.0, also when an
            // earlier property had set another.
            if (std::sscanf(PlainText(value).ToUtf8().c_str(), "%lf", &aspect) != 1) aspect = 1.0;
        }
    }

    // Scales positions and lengths to the output unit. It is applied as values are written, so the
    // geometry below is worked out in the model view's own unit, and directions and up vectors are
    // left unscaled.
    const double s = CurrentUnitScale();
    if (pmiValidation) {
        if (validation)
            for (const ValidationCountRow& row : ModelViewValidationCounts) {
                // A count the model view does not have is skipped rather than written as 0, which
                // would read as a real count of nothing.
                int count = 0;
                if (!modelView->getValidationCount(row.code, count)) continue;
                auto* property = new norix60::ValidationCount(nullptr);
                if (!property) continue;
                property->SetValue(count);
                property->SetCount(row.kind);
                AddPropertyToGroup(currentValidationGroup, property, pv);
            }
        if (TvxString text; modelView->getValidationString(text)) pv->SetStringRep(Text(text));
        for (int i = 0; validation && i < modelView->numValidationOrigins(0); ++i) {
            double x = 0, y = 0, z = 0;
            if (!modelView->getValidationOrigin(0, i, x, y, z)) continue;
            auto* origin = new norix60::ValidationOrigin(nullptr);
            if (!origin) continue;
            origin->SetValidation(norix60::eValidationEnumAssociated);
            origin->SetOrigin(x * s, y * s, z * s);
            AddPropertyToGroup(currentValidationGroup, origin, pv);
        }
        // The map is made with the first readable point, so a view without points gets no empty
        // map. It goes into the group after the loop, once it is filled.
        norix60::ValidationPointMap* points = nullptr;
        for (int i = 0; validation && i < modelView->numValidationPoints(); ++i) {
            double from[3] = {}, to[3] = {};
            if (!modelView->getValidationPoint(i, from[0], from[1], from[2], to[0], to[1], to[2])) continue;
            if (!points && !(points = new norix60::ValidationPointMap(nullptr))) break;
            if (norix60::ValidationPoint* point = points->AddPoint()) {
                point->SetFrom(from[0] * s, from[1] * s, from[2] * s);
                point->SetTo(to[0] * s, to[1] * s, to[2] * s);
            }
        }
        if (points) AddPropertyToGroup(currentValidationGroup, points, pv);
    }

    // Null without a product definition. Everything that uses the control or the port below tests
    // for that, and the view then goes without a camera.
    norix60::ViewControl* control = productDef ? productDef->AddViewControl() : nullptr;
    double dx = 0, dy = 0, dz = 0, angle = 0;
    Vector eye, target;
    modelView->getEyeDirection(dx, dy, dz, angle);
    modelView->getEyePosition(eye.x, eye.y, eye.z);
    modelView->getTargetPoint(target.x, target.y, target.z);
    const Vector direction(dx, dy, dz);
    const Vector up = UpVector(direction, angle, eye, target);
    // Stays null for a perspective camera, which has no window here. The background colours below
    // make a port of their own in that case.
    norix60::ViewPort* port = nullptr;
    if (control && !orthographic) {
        if (norix60::Perspective* perspective = control->AddPerspective()) {
            perspective->SetViewTo(target * s);
            perspective->SetViewFrom(eye * s);
            perspective->SetViewVertical(up);
        }
    } else if (control) {
        if (norix60::Orthographic* o = control->AddOrthographic()) {
            o->SetViewTo(target * s);
            o->SetViewVertical(up);
            o->SetViewDirection(Normalised(direction));
        }
        port = control->AddViewPort();
        const double d = (eye - target).Length();
        norix_api::Array<double> high, low;
        if (!reverseOrthographic) {
            // A square window centred on zero whose half side is the eye distance times the
            // tangent. That tangent is about 0.2493, so a distance of 100 gives corners at about
            // 24.9 and -24.9 before scaling. The aspect ratio plays no part.
            const double h = double(std::tan(0.2443461f)) * d;
            high = {h * s, h * s};
            low = {-h * s, -h * s};
        } else {
            // Here height is the full height, not half: for a distance of 100 it is about 0.5317 *
            // 120 = 63.8, and an aspect ratio of 1.5 makes the width 95.7. The halves are taken
            // when the corners are formed.
            const double height = std::tan(0.48869218677282333) * (d * 1.2);
            const double width = height * aspect;
            const Vector a = Normalised(direction);
            const Vector right = Normalised(up.Cross(-a));
            // Read row by row, the matrix has the camera's right, up and backward axes as columns
            // and no translation. Its inverse turns a model point into coordinates along those
            // axes, measured from the model origin.
            const double m[16] = {right.x, up.x, -a.x, 0, right.y, up.y, -a.y, 0, right.z, up.z, -a.z, 0, 0, 0, 0, 1};
            norix_api::Transf camera, inverse;
            camera.FromMatrix4x4(m);
            camera.Inverse(inverse);
            // The window is centred on the target in camera axes rather than on zero, so a target
            // away from the model origin shifts both corners by the same amount.
            const Vector p = inverse.TransformPoint(target);
            high = {(p.x + width * 0.5) * s, (p.y + height * 0.5) * s};
            low = {(p.x - width * 0.5) * s, (p.y - height * 0.5) * s};
        }
        if (port) {
            port->SetViewPortHigh(high);
            port->SetViewPortLow(low);
        }
    }
    pv->SetUsage(norix60::eProductViewUsageType(String("modelView")));
    if (control) pv->SetViewControlRef(control);

    if (TvxString corners[4]; modelView->getBackgroundColour(corners[0], corners[1], corners[2], corners[3])) {
        // A perspective view gets its port at this point, carrying colours but no window corners.
        // An orthographic view reuses the port made above.
        if (!port && control) port = control->AddViewPort();
        norix_api::Array<double> rgba;
        // The corners arrive as bottom left, bottom right, top left, top right. Each is parsed by
        // itself, so an unreadable colour leaves out its own corner and the others are still set.
        if (port && ParseColour(corners[0], rgba)) port->SetBottomLeftBackgroundColour(rgba);
        if (port && ParseColour(corners[1], rgba)) port->SetBottomRightBackgroundColour(rgba);
        if (port && ParseColour(corners[2], rgba)) port->SetTopLeftBackgroundColour(rgba);
        if (port && ParseColour(corners[3], rgba)) port->SetTopRightBackgroundColour(rgba);
    }

    // The display control is made on the first setting that needs one.
    norix60::DisplayControl* display = nullptr;
    // Returns null without a product definition, so each caller tests the result. The view's
    // reference is set at the moment of creation, which keeps a view with no such setting free of
    // an empty display control.
    auto displayControl = [&]() -> norix60::DisplayControl* {
        if (!display && productDef && (display = productDef->AddDisplayControl())) pv->SetDisplayControlRef(display);
        return display;
    };
    // Styles 5 and -1 count as not set and make no display control. Styles 0 to 4 index the table,
    // so 1 is shaded with edges. Another number still makes the display control but leaves its
    // drawing style alone.
    if (int style = -1; modelView->getStyle(style) && style != 5 && style != -1)
        if (norix60::DisplayControl* dc = displayControl()) {
            // The order of the entries is the mapping from style number to drawing style, so an
            // entry must not be moved.
            static const norix60::eDrawingStyleTypeValue kStyles[] = {
                norix60::eDrawingStyleTypeShaded, norix60::eDrawingStyleTypeShadedWithEdges,
                norix60::eDrawingStyleTypeHidden, norix60::eDrawingStyleTypeHiddenMarked,
                norix60::eDrawingStyleTypeWireframe};
            if (style >= 0 && style < 5) dc->SetDrawingStyle(kStyles[style]);
        }
    if (int shading = -1; modelView->getShadingStyle(shading) && shading == 1)
        if (norix60::DisplayControl* dc = displayControl()) dc->SetShadingStyle(norix60::eShadingStyleTypeSmooth);
    if (int bits = 0; modelView->getViewBehavior(bits))
        if (norix60::DisplayControl* dc = displayControl())
            if (norix60::ModelViewBehaviour* behaviour = dc->AddModelViewBehaviour()) {
                // Each flag is one bit of the behaviour value, and all seven are written once the
                // value is present. 37 is 32 + 4 + 1: apply the camera, apply PMI visibility and
                // hide other PMI are true, and the other four are false.
                behaviour->SetApplyCamera((bits & 1) != 0);
                behaviour->SetApplyPartVisibility((bits & 2) != 0);
                behaviour->SetApplyPMIVisibility((bits & 4) != 0);
                behaviour->SetHideOtherPMI((bits & 32) != 0);
                behaviour->SetHideOtherParts((bits & 8) != 0);
                behaviour->SetShowOtherParts((bits & 16) != 0);
                behaviour->SetWholeModelScope((bits & 64) != 0);
            }
    for (int i = 0; i < modelView->numGeneralAttributes(); ++i) ConvertGeneralAttribute(modelView, i, pv);
    if (int exploded = 0; modelView->getExploded(exploded)) pv->SetExploded(exploded != 0);
    // Just an explicit 0 is written. A view without the setting, or with another value, leaves the
    // product view's own default in force.
    if (int reorientation = 1; modelView->getTextReorientation(reorientation) && reorientation == 0)
        pv->SetTextReorientation(false);
    if (TvxString colour; true) {
        int fromBody = 0;
        if (modelView->getEdgeColour(colour, fromBody))
            if (norix60::DisplayControl* dc = displayControl()) {
                norix_api::Array<double> rgba;
                // The flag takes precedence: when edges take their colour from the body, the
                // colour text is not looked at.
                if (fromBody) dc->SetEdgeColourFromBody(true);
                else if (ParseColour(colour, rgba)) dc->SetEdgeColour(rgba);
            }
    }
    if (int hidden = -1; modelView->getHiddenStyle(hidden) && hidden != 0)
        if (norix60::DisplayControl* dc = displayControl()) {
            // 2 is dashed and 1 is the hidden colour, whose value comes from the separate setting
            // below. Another non-zero value makes the display control without a hidden style.
            if (hidden == 2) dc->SetHiddenStyle(norix60::eHiddenStyleEnumDashed);
            else if (hidden == 1) dc->SetHiddenStyle(norix60::eHiddenStyleEnumHiddenColour);
        }
    if (TvxString colour; modelView->getHiddenColour(colour))
        if (norix60::DisplayControl* dc = displayControl()) {
            norix_api::Array<double> rgba;
            if (ParseColour(colour, rgba)) dc->SetHiddenColour(rgba);
        }
    return {};
}

namespace {

// The type names of members in other files.
const char* MemberTypeName(int type)
{
    // These names go into the text of links to members in other files, so changing one changes the
    // link written. A code that is not listed gives null, and the caller writes "UnknownType(n)"
    // instead.
    static const struct {
        int code;
        const char* name;
    } kNames[] = {{19, "CoordinateSystem"}, {20, "Dimension"},   {26, "Line"},
                  {28, "Plane"},            {29, "RefPoint"},    {34, "DatumFeatureSymbol"},
                  {35, "DatumTarget"},      {36, "FeatureControlFrame"}, {37, "Locator"},
                  {38, "LineWeld"},         {39, "MeasurementPoint"},    {40, "Note"},
                  {41, "SurfaceFinish"},    {42, "SpotWeld"},    {99, "PMI"},
                  {55, "Part"}};
    for (const auto& entry : kNames)
        if (entry.code == type) return entry.name;
    return nullptr;
}

// The first property of the class in the usage's property group, or null.
template <class T>
T* FindProperty(norix60::StructureUsage* usage)
{
    // A null usage and a usage without a property group both give null, so callers can pass on an
    // occurrence they failed to make.
    norix60::PropertyGroup* group = usage ? usage->GetPropertyGroup() : nullptr;
    if (!group) return nullptr;
    for (norix60::Property* property : group->GetProperties())
        if (auto* found = NxCast<T>(property)) return found;
    return nullptr;
}

// The property of the class of the usage, made in its property group when it has none.
template <class T>
T* FindOrAddProperty(norix60::StructureUsage* usage)
{
    if (!usage) return nullptr;
    // Reusing the property means a second setting overwrites the first, instead of leaving two
    // visibility properties with opposite values on one occurrence.
    if (T* found = FindProperty<T>(usage)) return found;
    norix60::PropertyGroup* group = usage->GetPropertyGroup();
    if (!group) group = usage->AddPropertyGroup();
    // The new property takes the group as its parent on construction, so no separate call adds it.
    return group ? new T(group) : nullptr;
}

}  // namespace

// Goes through the associations listed under the view's id, takes the end that is not the view as
// the member, finds the node or file it lives in, and branches on its entity type. Design groups
// are just noted for ConvertModelViewContent. Containers, parts and annotations become occurrences
// of the product view or links from it.
Result& JTReader::ConvertModelViewMembers(Result& out, TvxHierarchy* node, TvxPMIModelView* modelView,
                                          norix60::ProductView* productView,
                                          const ModelViewAssociations& associations)
{
    auto* unit = TvxCast<TvxUnitHierarchy>(node);
    if (!unit || !modelView || !productView) return out;
    int viewId = -1;
    modelView->getId(viewId);
    norix_api::Array<int>* const* indices = associations.Find(viewId);
    if (!indices || !*indices) return out;
    norix60::Occurrence* root = productView->NumberOfOccurrences() > 0 ? productView->GetOccurrence(0) : nullptr;
    int nodeId = -1;
    node->getId(nodeId);
    const bool resolveMembers = surrogateAssembly != 1 && IsSurrogateAssembly(node);
    auto* references = referenceMap.As<TvxReferenceMap>();

    // Holds the annotations already shown, while partOccurrences lets several associations about
    // one part share an occurrence. Parts are not skipped on a second mention, since one
    // association can move a part and another hide it.
    norix_api::Map<PMITracker, int> handled;
    norix_api::Map<String, norix60::Occurrence*> partOccurrences;
    norix60::Visibility* rootVisibility = nullptr;
    // The cached pointer also tells whether the root's visibility has been decided through this
    // function, which the part branch tests before it sets true.
    auto rootVisible = [&](bool value) {
        if (!rootVisibility) rootVisibility = FindOrAddProperty<norix60::Visibility>(root);
        if (rootVisibility) rootVisibility->SetValue(value);
    };

    for (int index : **indices) {
        int reason = -1;
        TvxPMIReference first, second;
        if (!unit->getPMIAssociation(index, reason, first, second, references)) continue;
        // The model view's end: this node's, or one without links.
        auto isView = [&](const TvxPMIReference& end) {
            // Ids can repeat between nodes, so an end with the right id and type whose last link
            // leads to another node is not this view.
            return end.getEntityId() == viewId && end.getEntityType() == kModelViewType &&
                   (end.numLinks() == 0 || end.getLastLinkNode() == node);
        };
        TvxPMIReference member;
        if (isView(first)) member = second;
        else if (isView(second)) member = first;
        else continue;

        const PartTransformInfo* partTransform = nullptr;
        if (member.getEntityType() == 99 && partTransformById)
            if (PartTransformInfo** found = partTransformById->Find(member.getEntityId()); found && *found) {
                partTransform = *found;
                // An entity of type 99 with an entry in the table is replaced by the part it
                // moves. This must happen before links, path and type are read, as they then
                // describe the part. The stored type need not be 55, which is why the part branch
                // also tests partTransform.
                member = partTransform->reference;
            }
        TvxHierarchy* lastNode = nullptr;
        if (member.numLinks() > 0) {
            if (resolveMembers) ResolveReference(member, node, lastNode, references);
            else lastNode = member.getLastLinkNode();
        }
        TvxString rawPath;
        member.getPath(rawPath);
        const int entityId = member.getEntityId(), entityType = member.getEntityType();
        String memberUri;
        if (!lastNode && rawPath.isEmpty()) {
            // With neither a linked node nor a path, the member belongs to the view's own node.
            lastNode = node;
        } else if (!lastNode) {
            const String path = Text(rawPath);
            norix60::ExternalReference* external = nullptr;
            // One external reference per path is kept in the reader, so members of the same file,
            // from this view or another, share it.
            if (norix60::ExternalReference** known = externalReferenceByName.Find(path)) {
                external = *known;
            } else if ((external = new norix60::ExternalReference(document))) {
                external->SetNGID(path);
                externalReferenceByName.Insert(path, external);
            }
            if (!external) continue;
            const char* typeName = MemberTypeName(entityType);
            // For a dimension with id 12 and an external reference whose id is "id5", the text
            // below is #PLMXML(PLMXML-doc/id=id5/NGID-doc/JT-doc/Dimension[@ID='12']).
            const String type = typeName ? String(typeName) : String::Format("UnknownType(%d)", entityType);
            // The text names the reference by its id: it takes one now.
            memberUri = String::Format("#PLMXML(PLMXML-doc/id=%s/NGID-doc/JT-doc/%s[@ID='%d'])",
                                       external->EnsureId().ToUtf8().c_str(), type.ToUtf8().c_str(), entityId);
        }
        int lastNodeId = -1;
        if (lastNode) lastNode->getId(lastNodeId);
        // The member's node is named first where it is not the view's own; a root node
        // has no id, and its members below keep their path all the same.
        auto addNodeInstance = [&](norix60::Occurrence* occurrence) {
            // Equal ids count as the same node just when they are real. Two nodes without an id
            // both give -1, and without that test a member of one would lose its path in the
            // other.
            if (!lastNode || lastNode == node || (nodeId != -1 && nodeId == lastNodeId)) return;
            if (norix60::Instance** instance = instanceByNode.Find(lastNode); instance && *instance)
                occurrence->AddInstanceURI(*instance);
        };

        if (entityType == kDesignGroupType) {
            TvxPMIEntity* folder = nullptr;
            if (!pmi.pmiEntityById.Get(entityId, folder) || !folder) continue;
            if (int folderId = -1; folder->getId(folderId) && folderId != entityId) {
                out.AddError(521, Result::kDefaultSeverity, "Design Group ID mismatch.");
                continue;
            }
            norix_api::Array<norix60::ProductView*>* listed = pmi.productViewsByDesignGroup.Find(folder);
            // The lookup is repeated after the insert because the list to append to is the one
            // stored in the map. ConvertModelViewContent reads it to place the group in the views
            // that named it, so members must be converted before design groups.
            if (!listed) {
                pmi.productViewsByDesignGroup.Insert(folder, {});
                listed = pmi.productViewsByDesignGroup.Find(folder);
            }
            if (listed) listed->Append(productView);
        } else if (entityType == kContainerType) {
            if (!pmiContainers || !lastNode) continue;
            TvxHierarchy* containerNode = lastNode;
            // A container belongs to the node an instance refers to, so the instance is followed
            // first. Two instances of one node then lead to the same group.
            if (auto* instance = TvxCast<TvxInstance>(lastNode)) containerNode = instance->getInstancedNode();
            auto* containerUnit = TvxCast<TvxUnitHierarchy>(containerNode);
            if (!containerUnit) continue;
            norix60::GDEInstanceGroup* group = nullptr;
            // The node's address and the container's id form the key. ConvertModelViewContent
            // stores groups under the same format, so both places must change together.
            const String key = String::Format("%p_%d", static_cast<void*>(containerNode), entityId);
            if (!pmi.instanceGroupByName.Get(key, group) || !group) {
                const int containerClass = TvxPMIContainer::classTypeID();
                int containerId = -1;
                for (int e = 0; !group && e < containerUnit->numPMIEntities(containerClass); ++e)
                    if (TvxPMIEntity* container = containerUnit->getPMIEntity(containerClass, e);
                        container && container->getId(containerId) && containerId == entityId)
                        ConvertPMIContainer(out, container, group);
            }
            if (!group) continue;
            norix60::Occurrence* occurrence = root;
            // The root takes the first group. Once it has an instance, or if it stands for no
            // part, a new occurrence is added, so each group gets an occurrence to itself.
            // ConvertModelViewContent follows the same rule.
            if (!occurrence || !occurrence->HasPartURI() || occurrence->NumberOfInstanceURIs() > 0)
                occurrence = productView->AddOccurrence();
            if (occurrence) occurrence->AddInstanceURI(group);
        } else if (entityType == kNodeType || partTransform) {
            norix_api::Array<norix_api::Object*> instances;
            norix_api::Object* representation = nullptr;
            // A part in another file is not expected to resolve to an object here; its link text
            // is enough to carry on.
            if (!FindReferencedObject(member, instances, representation) && memberUri.IsEmpty()) continue;
            norix60::Occurrence* occurrence = nullptr;
            if (!memberUri.IsEmpty()) {
                // A part in another file named twice (moved, and hidden) is one occurrence.
                if (!partOccurrences.Get(memberUri, occurrence) && (occurrence = productView->AddOccurrence())) {
                    occurrence->AddInstanceURI(memberUri);
                    partOccurrences.Insert(memberUri, occurrence);
                }
            } else if (member.numLinks() == 0) {
                // A part named without links is the view's own node, which the root occurrence
                // already stands for.
                occurrence = root;
            } else {
                // Objects the read made have no id until something refers to them: the
                // path is known by the objects themselves.
                String key;
                for (norix_api::Object* instance : instances)
                    key += String::Format("%p/", static_cast<void*>(instance));
                // The representation is part of the key, so the same chain of instances with two
                // representations gives two occurrences.
                if (representation) key += String::Format("%p", static_cast<void*>(representation));
                if (!partOccurrences.Get(key, occurrence) && (occurrence = productView->AddOccurrence())) {
                    for (norix_api::Object* instance : instances) occurrence->AddInstanceURI(instance);
                    if (representation) occurrence->AddRepresentationURI(representation);
                    partOccurrences.Insert(key, occurrence);
                }
            }
            if (!occurrence) continue;
            if (partTransform) {
                AddOccurrenceTransform(node, partTransform, occurrence);
                // A moved part is made visible unless its occurrence already has a visibility. If
                // the same part is also hidden, it ends hidden in either order: a false set
                // earlier is kept here, and one set later overwrites this true.
                if (!FindProperty<norix60::Visibility>(occurrence))
                    if (auto* visibility = FindOrAddProperty<norix60::Visibility>(occurrence)) visibility->SetValue(true);
                if (!rootVisibility) rootVisible(true);
            } else if (reason == kHiddenMember) {
                if (auto* visibility = FindOrAddProperty<norix60::Visibility>(occurrence)) visibility->SetValue(false);
            } else {
                // A part listed as shown turns the root's visibility off. The moved-part branch
                // sets the root to true just while nothing has been decided, so one moved and one
                // shown part leave it false whichever comes first.
                rootVisible(false);
            }
        } else if ((entityType >= 43 && entityType <= 50) || entityType == 52 || entityType == kModelViewType ||
                   entityType == 101 || entityType == 102) {
            // These members add nothing to the view. Apart from model views, they are codes that
            // ConvertModelViewContent treats as geometry when a group refers to them.
            continue;
        } else {
            PMITracker key{lastNode, entityId, entityType};
            if (handled.Contains(key)) continue;
            handled.Insert(key, 1);
            // The duplicate test above uses the instance, the lookup below the node it refers to.
            // With annotation 12 in a node that has instances A and B, both (A, 12) and (B, 12)
            // pass as new and both find the one converted annotation, so it is shown once for each
            // instance.
            if (auto* instance = TvxCast<TvxInstance>(lastNode); instance && instance->getInstancedNode())
                key.node = instance->getInstancedNode();
            norix60::Ann3DInstance* annotation = nullptr;
            norix60::Section* section = nullptr;
            norix_api::Object* geometry = nullptr;
            if (pmi.instanceByTracker.Get(key, annotation) && annotation) {
                auto* occurrence = new norix60::Ann3DOccurrence(productView);
                if (!occurrence) continue;
                // Called before the annotation is added, so the instance path reads from the node
                // down to the annotation.
                addNodeInstance(occurrence);
                if (reason == kHiddenMember) {
                    // The two reasons are kept apart in the output: a hidden member gets a
                    // suppression property, an annotation the view does not show gets a visibility
                    // of false, and other reasons add no property.
                    if (auto* suppression = FindOrAddProperty<norix60::Suppression>(occurrence))
                        suppression->SetValue(true);
                } else if (reason == kInvisibleAnnotation) {
                    if (auto* visibility = FindOrAddProperty<norix60::Visibility>(occurrence))
                        visibility->SetValue(false);
                }
                occurrence->AddInstanceURI(annotation);
                // A composite frame read as separate frames shows each of them.
                if (const auto* followers = pmi.childInstancesByInstance.Find(annotation))
                    for (norix60::Ann3DInstance* child : *followers)
                        if (auto* shown = child ? new norix60::Ann3DOccurrence(productView) : nullptr) {
                            addNodeInstance(shown);
                            shown->AddInstanceURI(child);
                        }
            } else if (pmi.sectionByTracker.Get(key, section) && section) {
                // A section that hangs in another tree is moved under the root of the product
                // view, so that the view and the section it refers to end up in the same tree.
                if (norix_api::Object* owner = productView->GetRoot(); owner && section->GetRoot() != owner)
                    section->SetOwner(owner);
                productView->SetSectionURI(section);
            } else if (pmi.geometryByTracker.Get(key, geometry) && geometry) {
                if (norix60::Occurrence* occurrence = productView->AddOccurrence()) {
                    occurrence->AddGeometryURI(geometry);
                    addNodeInstance(occurrence);
                }
            } else if (!memberUri.IsEmpty()) {
                // Reached when none of the maps knows the member. One in another file is linked by
                // its text; one without a path is left out.
                if (auto* occurrence = new norix60::Ann3DOccurrence(productView)) occurrence->AddInstanceURI(memberUri);
            }
        }
    }
    return out;
}

// Gives an occurrence the placement of a moved part. A transform that is not relative has the
// placement of the node's own instance taken out first, because the occurrence is written relative
// to it.
void JTReader::AddOccurrenceTransform(TvxHierarchy* node, const PartTransformInfo* partTransform,
                                      norix60::Occurrence* occurrence)
{
    if (!occurrence || !partTransform || (!partTransform->relative && !node)) return;
    norix_api::Transf start;  // the identity
    // Start stays the identity for a relative transform, for a node without an instance and for an
    // instance without a readable transform, and the part's transform is then used as it is.
    if (norix60::Instance** instance = partTransform->relative ? nullptr : instanceByNode.Find(node);
        instance && *instance)
        if (norix60::Transform* own = (*instance)->GetTransform()) {
            norix_api::Transf content;
            if (own->GetContent(content).Ok()) content.Inverse(start);
        }
    norix60::Transform* converted = nullptr;
    // The result of the conversion is not passed on. A failure shows as a null or unreadable
    // transform, and the occurrence is then left unplaced.
    Result ignored;
    ConvertNodeTransform(ignored, node, partTransform->transform.As<TvxTransform>(), &converted);
    norix_api::Transf content;
    if (!converted || !converted->GetContent(content).Ok()) return;
    // With the instance shifted by (10, 0, 0) and the part's transform a shift of (15, 0, 0),
    // start is a shift of (-10, 0, 0) and the occurrence gets (5, 0, 0).
    if (norix60::Transform* transform = occurrence->AddTransform()) transform->SetContent(start * content);
}

void JTReader::CollectModelViewReferences(ModelViewAssociations& map, TvxHierarchy* node, int entityType)
{
    auto* unit = TvxCast<TvxUnitHierarchy>(node);
    if (!unit) return;
    auto* references = referenceMap.As<TvxReferenceMap>();
    for (int i = 0; i < unit->numPMIAssociations(); ++i) {
        int kind = 0;
        TvxPMIReference first, second;
        if (!unit->getPMIAssociation(i, kind, first, second, references)) continue;
        // The map holds positions in the node's association list, not ids, so it is valid for this
        // node alone. They are added in ascending order, and ConvertModelViewContent depends on
        // that order for its first-association test and for the order of views in a folder.
        if (first.getEntityType() == entityType) AppendTo(map, first.getEntityId(), i);
    }
}

// Converts the grouping entities of one class. Associations that lead to model views fill a
// folder; the others fill an instance group. It needs the product views made by ConvertModelView
// and the lists noted by ConvertModelViewMembers, and leaves the folders that ConvertModelViewList
// looks up.
Result& JTReader::ConvertModelViewContent(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                                          ProductViewsByName&, ProductViewsByModelView& byModelView, int classCode)
{
    auto* unit = TvxCast<TvxUnitHierarchy>(node);
    if (!unit || !view) return out;
    const bool containers = classCode == TvxPMIContainer::classTypeID();
    ModelViewAssociations associations;
    CollectModelViewReferences(associations, node, containers ? kContainerType : kDesignGroupType);
    auto* references = referenceMap.As<TvxReferenceMap>();
    for (int e = 0; e < unit->numPMIEntities(classCode); ++e) {
        TvxPMIEntity* entity = unit->getPMIEntity(classCode, e);
        // Grouping entities are known by themselves: two without a name, or of one name
        // in two nodes, never meet.
        if (!entity || pmi.folderByEntity.Contains(entity)) continue;
        int id = -1;
        entity->getId(id);
        norix_api::Array<int>** indices = associations.Find(id);
        // An entity that starts no association produces neither a folder nor a group.
        if (!indices || !*indices) continue;
        TvxString rawName;
        entity->getName(rawName);
        norix60::Folder* folder = nullptr;
        norix60::GDEInstanceGroup* group = nullptr;
        norix_api::Array<ReferenceTargets> targets;
        for (size_t j = 0; j < (*indices)->Count(); ++j) {
            int reason = 0;
            TvxPMIReference first, second;
            if (!unit->getPMIAssociation((**indices)[j], reason, first, second, references)) continue;
            const int targetType = second.getEntityType();
            if (targetType == kModelViewType) {
                // 73 adds the view at the end of the folder and 74 puts it at the front; other
                // reasons are passed over.
                if (reason != 73 && reason != 74) continue;
                TvxPMIModelView* modelView = nullptr;
                norix60::ProductView* productView = nullptr;
                if (!pmi.modelViewById.Get(second.getEntityId(), modelView) ||
                    !byModelView.Get(modelView, productView))
                    continue;
                // Made with the first view that was really converted, so a set whose views are all
                // missing leaves no empty folder.
                if (!folder) {
                    folder = new norix60::Folder(document);
                    if (!folder) continue;
                    if (!rawName.isEmpty()) folder->SetName(Text(rawName));
                    folder->SetSubType("viewSet");
                    if (auto* associated = new norix60::AssociatedFolder(view)) associated->SetFolderURI(folder);
                    // ConvertModelViewList finds view sets through this map, and the test at the
                    // top of the loop uses it to avoid converting an entity twice.
                    pmi.folderByEntity.Insert(entity, folder);
                }
                if (reason == 73) {
                    out.Merge(folder->AddFolderContentURI(productView));
                } else {
                    // Put first: the content read, written again after it.
                    norix_api::Array<norix_api::Object*> content;
                    // The content must be read out before it is removed. With A and B in the
                    // folder and C to go first, the list is saved as A, B, then cleared, and
                    // written again as C, A, B.
                    for (size_t k = 0; k < folder->NumberOfFolderContentURIs(); ++k)
                        content.Append(folder->ResolveFolderContentURI(k));
                    folder->RemoveFolderContentURIs();
                    out.Merge(folder->AddFolderContentURI(productView));
                    for (norix_api::Object* o : content)
                        if (o) folder->AddFolderContentURI(o);
                }
                continue;
            }
            if (!group) ConvertPMIContainer(out, entity, group);
            if (!group) continue;
            if (targetType == kDesignGroupType && reason == 73) {
                TvxPMIEntity* inner = nullptr;
                norix60::GDEInstanceGroup* innerGroup = nullptr;
                // A design group inside another becomes an instance that refers to the inner
                // group, so its content is not copied into the outer one. A design group with a
                // reason other than 73 goes on to the geometry branch.
                if (pmi.pmiEntityById.Get(second.getEntityId(), inner)) ConvertPMIContainer(out, inner, innerGroup);
                if (innerGroup)
                    if (norix60::GDEInstance* instance = group->AddGdeInstance())
                        out.Merge(instance->SetInstancedURI(innerGroup));
                continue;
            }
            // The first association alone decides this for the whole group. The preferences object
            // is made once, added to the document and shared by each group that needs it.
            if (j == 0 && reason == 19) {
                if (!designGroupDisplayPreferences &&
                    (designGroupDisplayPreferences = new norix60::DisplayPreferences(nullptr))) {
                    designGroupDisplayPreferences->SetDisplayGeometry(false);
                    document->AddElement(designGroupDisplayPreferences);
                }
                if (designGroupDisplayPreferences) group->AddPropertyURI(designGroupDisplayPreferences);
            }
            const bool geometry = targetType == kDesignGroupType || (targetType >= 43 && targetType <= 50) ||
                                  targetType == 52 || targetType == 55 || targetType == kContainerType ||
                                  targetType == 101 || targetType == 102;
            if (geometry) {
                if (norix60::GDEInstance* instance = group->AddGdeInstance())
                    ConvertReference(entity, targets, instance, node, second, reason, 0);
                continue;
            }
            TvxHierarchy* targetNode = nullptr;
            GetLastLinkNode(second, node, targetNode);
            norix60::Ann3DInstance* annotation = nullptr;
            // The same three-part key that ConvertModelViewMembers uses for annotations. One that
            // was not converted is left out of the group.
            if (!pmi.instanceByTracker.Get(PMITracker{targetNode, second.getEntityId(), targetType}, annotation) ||
                !annotation)
                continue;
            // The group gets an instance of its own that shares the display and the instanced
            // object, so the converted annotation keeps its place and its parent.
            if (auto* copy = new norix60::Ann3DInstance(nullptr)) {
                if (norix_api::Object* display = annotation->ResolveDisplayURI()) copy->SetDisplayURI(display);
                if (norix_api::Object* instanced = annotation->ResolveInstancedURI()) copy->SetInstancedURI(instanced);
                out.Merge(group->AddGdeInstance(copy));
            }
        }
        if (!folder && group && !containers) {
            view->AddGdeInstanceURI(group);
            // These are the views that named the design group while their members were read. The
            // group exists just now, so the links from those views are made here.
            if (const norix_api::Array<norix60::ProductView*>* listed = pmi.productViewsByDesignGroup.Find(entity))
                for (norix60::ProductView* productView : *listed) {
                    norix60::Occurrence* occurrence =
                        productView->NumberOfOccurrences() > 0 ? productView->GetOccurrence(0) : nullptr;
                    if (!occurrence || !occurrence->HasPartURI() || occurrence->NumberOfInstanceURIs() > 0)
                        occurrence = productView->AddOccurrence();
                    if (occurrence) occurrence->AddInstanceURI(group);
                }
        } else if (containers && group) {
            view->AddGdeInstanceURI(group);
            // Stored under the key that ConvertModelViewMembers builds from the container's node
            // and id, so a view that names the container finds this group and need not convert it
            // again.
            pmi.instanceGroupByName.Insert(String::Format("%p_%d", static_cast<void*>(node), id), group);
        }
    }
    // Frees the lists that CollectModelViewReferences made; the map holds bare pointers.
    for (auto e : associations) delete e.value;
    return out;
}

// Turns each model-view list of the node into a list object in the document, tied to the revision
// view through an associated folder. Its members are links to product views and view-set folders
// that already exist, so ConvertModelView and ConvertModelViewContent have to run first.
Result& JTReader::ConvertModelViewList(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                                       ProductViewsByModelView& byModelView)
{
    auto* unit = TvxCast<TvxUnitHierarchy>(node);
    if (!unit || !view) return out;
    for (int i = 0; i < unit->numModelViewLists(); ++i) {
        TvxPMIModelViewList* list = unit->getModelViewList(i);
        if (!list) continue;
        const int count = list->numMembers();
        // A list without members is dropped here, before anything is added to the document for it.
        if (count == 0) continue;
        auto* target = new norix60::ModelViewList(document);
        if (!target) continue;
        if (auto* associated = new norix60::AssociatedFolder(view)) associated->SetFolderURI(target);
        if (TvxString name; list->getName(name) && !name.isEmpty()) target->SetName(Text(name));
        if (int current = 0; list->getCurrent(current) && current) target->SetCurrent(true);
        for (int m = 0; m < count; ++m) {
            TvxPMIEntity* member = list->getMember(m);
            if (!member) continue;
            norix60::Folder* folder = nullptr;
            norix60::ProductView* productView = nullptr;
            if (member->isOfType(TvxPMIViewSet::classTypeID())) {
                // A view set that got no folder, because none of its views was converted, is left
                // out of the list. A model view without a product view is left out in the same way
                // below.
                if (pmi.folderByEntity.Get(member, folder)) target->AddFolderContentURI(folder);
            } else if (auto* modelView = TvxCast<TvxPMIModelView>(member);
                       modelView && byModelView.Get(modelView, productView)) {
                target->AddFolderContentURI(productView);
            }
        }
    }
    return out;
}

}  // namespace morvane
