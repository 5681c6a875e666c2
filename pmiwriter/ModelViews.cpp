// Model views: a product view of usage ModelView as a toolkit model view of the current
// node, with its id, name, default mark, camera, view port, display control, validation
// data and general attributes; and the associations that tie to it what the view shows.

#include <cmath>
#include <cstdlib>
#include <cstdio>

#include "frame/Casts.h"
#include "frame/SharedFunctions.h"
#include "frame/TextConversions.h"
#include "pmireader/ValidationTables.h"
#include "pmiwriter/JTPMIWriter.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Object;
using norix_api::Result;
using norix_api::String;
using norix_api::Vector;

namespace {

// Association kinds of model-view members, and the entity type of a JT node.
constexpr int kShown = 10;
// Used for placed usages whose visibility is zero and for visible annotations that carry a set
// suppression.
constexpr int kHidden = 100;
// Marks an annotation whose own occurrence is invisible. It takes precedence over kHidden, since
// suppression is looked at only for visible occurrences.
constexpr int kInvisibleAnnotation = 257;
constexpr int kNodeType = 55;
// The tie between a part transform and the node it places.
constexpr int kPartTransformTie = 11;

// Points the reference at the entity: its id and CAD type.
void Aim(TvxPMIReference& reference, TvxPMIEntity* entity)
{
    // Id and type are taken as they stand at the call, so the entity must already have its final
    // id; one assigned afterwards would not reach the reference.
    int id = -1, cadType = -1;
    entity->getId(id);
    entity->getCadType(cadType);
    reference.setEntityId(id);
    reference.setEntityType(cadType);
}

// What the text of a member in another file names: the NGID of its external
// reference, its class name and its id text in that file; the text reads
// "#PLMXML(PLMXML-doc/id=<reference>/NGID-doc/JT-doc/<Class>[@ID='<n>'])".
struct ExternalMember {
    // None of the three is empty after a successful read; after a failed one some may already be
    // filled, so the result has to be checked first.
    String ngid, type, id;
};

// Splits the occurrence's first instance URI into steps, resolves the "id=" step in the document
// to an external reference for the NGID, and takes class name and id from the last step. Returns
// false as soon as a needed part is absent.
bool ReadExternalMember(norix60::Occurrence* occurrence, ExternalMember& member)
{
    const String uri = occurrence->GetInstanceURI(0);
    if (!uri.StartsWith("#PLMXML") || uri.Find("NGID-doc") < 0) return false;
    // The steps between the text's parentheses and slashes, none empty.
    norix_api::Array<String> pieces;
    String piece;
    // The index runs one past the end so that a last piece without a closing separator is still
    // stored. "#PLMXML(PLMXML-doc/id=x7/NGID-doc/JT-doc/Node[@ID='12'])" gives six pieces, from
    // "#PLMXML" to "Node[@ID='12']".
    for (size_t i = 0; i <= uri.Length(); ++i) {
        if (i < uri.Length() && uri[i] != u'(' && uri[i] != u'/' && uri[i] != u')') {
            piece += uri[i];
        } else if (!piece.IsEmpty()) {
            pieces.Append(piece);
            piece = String();
        }
    }
    if (pieces.IsEmpty()) return false;
    String id;
    // The first "id=" step with text after it ends the search; a bare "id=" leaves the id empty
    // and the loop goes on.
    for (const String& piece : pieces)
        if (piece.StartsWith("id=") && !(id = piece.SubString(3)).IsEmpty()) break;
    const String& last = pieces[pieces.Count() - 1];
    Object* root = occurrence->GetRoot();
    auto* reference = id.IsEmpty() || !root ? nullptr : NxCast<norix60::ExternalReference>(root->ResolveId(id));
    if (!reference) return false;
    member.ngid = reference->GetNGID();
    const long bracket = last.Find("[");
    member.type = bracket < 0 ? last : last.SubString(0, static_cast<size_t>(bracket));
    // In "Node[@ID='12']" the bracket is at 4, so the type is "Node"; "ID='" is found at 6 and
    // "']" at 12, which leaves 12 - 6 - 4 = 2 characters from position 10, the "12".
    const long from = last.Find("ID='"), to = last.FindLast("']");
    // Keeps the length from going negative before it is cast to an unsigned size. An empty id,
    // where to equals from + 4, passes here and is refused by the final test.
    if (from >= 0 && to >= from + 4)
        member.id = last.SubString(static_cast<size_t>(from) + 4, static_cast<size_t>(to - from - 4));
    return !member.ngid.IsEmpty() && !member.type.IsEmpty() && !member.id.IsEmpty();
}

// A colour of the document model (red, green, blue in 0 to 1, missing components 1)
// as the toolkit's colour text.
String ColourOf(const norix_api::Array<double>& components)
{
    // One component of 0.5 becomes (0.5, 1, 1); components after the third are ignored.
    double rgb[3] = {1.0, 1.0, 1.0};
    for (size_t i = 0; i < 3 && i < components.Count(); ++i) rgb[i] = components[i];
    return ColourText(rgb);
}

// A corner of a view port: its x and y; false unless the attribute holds both.
bool Corner(const norix_api::Array<double>& values, double& x, double& y)
{
    if (values.Count() < 2) return false;
    x = values[0];
    y = values[1];
    return true;
}

// Compares axis by axis, so the tolerance is a box and not a sphere. The caller passes points
// before unit scaling, so 1e-5 is in the document's units.
bool Near(const Vector& a, const Vector& b)
{
    return std::fabs(a.x - b.x) <= 1e-5 && std::fabs(a.y - b.y) <= 1e-5 && std::fabs(a.z - b.z) <= 1e-5;
}

// The view's camera: eye, target, up vector, view direction and, from the view port,
// the distance of the eye from the target.
struct Camera {
    // A vector of zero length counts as not given in the steps that follow. Positions stay in the
    // document's units until ConvertModelView scales them as it writes them.
    Vector eye, target, up, direction;
    double distance = 0;
};

// The view port's distance rule and its background colours.
void ConvertViewPort(norix60::ViewPort* port, TvxPMIModelView* modelView, bool orthographicReverse, Camera& camera)
{
    double highX = 0, highY = 0, lowX = 0, lowY = 0;
    if (port->HasViewPortHigh() && Corner(port->GetViewPortHigh(), highX, highY) &&
        Corner(port->GetViewPortLow(), lowX, lowY)) {
        // The absolute difference makes the result independent of which corner is the higher one.
        // A height of zero gives a distance of zero, which ConvertModelView later replaces by
        // 0.25.
        const double height = std::fabs(lowY - highY);
        if (orthographicReverse) {
            // A height of 10 gives a distance of about 15.67 here and about 20.05 in the other
            // branch. The distance matters only when the view has no eye of its own.
            camera.distance = height / (std::tan(0.48869218677282333) * 1.2);
            // A view port of no height has no aspect.
            if (height > 0) {
                char aspect[32];
                // The text is padded to at least ten characters: a width of 16 and a height of 9
                // give 1.777778 with two leading spaces.
                std::snprintf(aspect, sizeof aspect, "%10.6lf", std::fabs(lowX - highX) / height);
                modelView->addGeneralAttribute("AspectRatio", aspect, TvxString(), TvxString(), -1, 2, 0, 0);
            }
        } else {
            camera.distance = height * 0.5 / double(std::tan(0.24434609711170197f));
        }
    }
    // The background is written with all four corner colours or not at all. Returning here loses
    // nothing else, because the distance and aspect ratio are already done.
    if (!port->HasBottomLeftBackgroundColour() || !port->HasBottomRightBackgroundColour() ||
        !port->HasTopLeftBackgroundColour() || !port->HasTopRightBackgroundColour())
        return;
    // The order is bottom left, bottom right, top left, top right, the same in which
    // setBackgroundColour is given them below.
    norix_api::Array<double> corners[4];
    if (!port->GetBottomLeftBackgroundColour(corners[0]).Ok() ||
        !port->GetBottomRightBackgroundColour(corners[1]).Ok() ||
        !port->GetTopLeftBackgroundColour(corners[2]).Ok() || !port->GetTopRightBackgroundColour(corners[3]).Ok())
        return;
    modelView->setBackgroundColour(TvxText(ColourOf(corners[0])), TvxText(ColourOf(corners[1])),
                                   TvxText(ColourOf(corners[2])), TvxText(ColourOf(corners[3])), 0);
}

// The eye and the view directions of a view matrix (a transform from the model to the
// camera).
void ConvertViewMatrix(norix60::ViewMatrix* matrix, Camera& camera)
{
    norix_api::Transf transform;
    // A matrix that can't be read leaves the camera as the earlier steps filled it.
    if (!matrix->GetContent(transform).Ok()) return;
    double m[16];
    transform.ToMatrix4x4(m);
    // Elements 4 to 6 are the camera's up axis and 8 to 10 its back axis, negated because the view
    // direction runs the other way. An identity matrix gives up (0, 1, 0) and direction (0, 0,
    // -1).
    camera.up = Vector(m[4], m[5], m[6]);
    camera.direction = Vector(-m[8], -m[9], -m[10]);
    double r[16];
    for (int i = 0; i < 16; ++i) r[i] = m[i];
    // Clears the translation so that r holds the rotation alone.
    r[3] = r[7] = r[11] = 0;
    norix_api::Transf rotation, inverse;
    rotation.FromMatrix4x4(r);
    rotation.Inverse(inverse);
    // Taking the rotation out of the transform leaves a pure translation, and its negative is the
    // eye. With no rotation, a translation of (0, 0, -5) puts the eye at (0, 0, 5).
    const norix_api::Transf p = transform * inverse;
    camera.eye = Vector(-p.At(0, 3), -p.At(1, 3), -p.At(2, 3));
}

// Writes the drawing, shading, edge and hidden-line settings and the view behaviour. A style
// without a case here causes no call, so the toolkit view keeps what it had.
void ConvertDisplayControl(norix60::DisplayControl* control, TvxPMIModelView* modelView)
{
    switch (control->GetDrawingStyle()) {
        case norix60::eDrawingStyleTypeShaded: modelView->setStyle(0, 0); break;
        case norix60::eDrawingStyleTypeShadedWithEdges: modelView->setStyle(1, 0); break;
        case norix60::eDrawingStyleTypeHidden: modelView->setStyle(2, 0); break;
        case norix60::eDrawingStyleTypeHiddenMarked: modelView->setStyle(3, 0); break;
        case norix60::eDrawingStyleTypeWireframe: modelView->setStyle(4, 0); break;
        default: break;
    }
    if (control->GetShadingStyle() == norix60::eShadingStyleTypeSmooth) modelView->setShadingStyle(1, 0);
    // Edges coloured from their body win over an explicit edge colour: the colour text is then
    // empty and the flag 1 instead of 0.
    if (control->GetEdgeColourFromBody()) {
        modelView->setEdgeColour(TvxString(), 1, 0);
    } else if (control->HasEdgeColour()) {
        norix_api::Array<double> colour;
        if (control->GetEdgeColour(colour).Ok()) modelView->setEdgeColour(TvxText(ColourOf(colour)), 0, 0);
    }
    switch (control->GetHiddenStyle()) {
        case norix60::eHiddenStyleEnumDashed: modelView->setHiddenStyle(2, 0); break;
        case norix60::eHiddenStyleEnumHiddenColour: modelView->setHiddenStyle(1, 0); break;
        default: break;
    }
    if (control->HasHiddenColour()) {
        norix_api::Array<double> colour;
        if (control->GetHiddenColour(colour).Ok()) modelView->setHiddenColour(TvxText(ColourOf(colour)), 0);
    }
    if (norix60::ModelViewBehaviour* behaviour = control->GetModelViewBehaviour()) {
        // The set starts at 128, so a behaviour with no option on is still written, as 128.
        // Applying the camera and hiding other parts gives 128 + 1 + 8 = 137.
        int bits = 128;
        if (behaviour->GetApplyCamera()) bits |= 1;
        if (behaviour->GetApplyPartVisibility()) bits |= 2;
        if (behaviour->GetApplyPMIVisibility()) bits |= 4;
        if (behaviour->GetHideOtherParts()) bits |= 8;
        if (behaviour->GetShowOtherParts()) bits |= 16;
        if (behaviour->GetHideOtherPMI()) bits |= 32;
        if (behaviour->GetWholeModelScope()) bits |= 64;
        modelView->setViewBehavior(bits, 0);
    }
}

}  // namespace

// Creates the toolkit view on the current node and fills it in order: identity, camera, display
// control, validation data, general attributes. The out pointer is set before the null test, so
// the caller gets null when there is no view or creation fails, and that case adds no error.
Result JTPMIWriterNew::ConvertModelView(norix60::ProductView* view, TvxPMIModelView** modelView)
{
    Result r;
    TvxPMIModelView* mv = view ? TvxCast<TvxPMIModelView>(TvxEntityFactory::createPMI(148, currentNode)) : nullptr;
    if (modelView) *modelView = mv;
    if (!mv) return r;

    // The counter moves on even when an application reference supplies the id. With the counter at
    // 3 and a known id of 40 the view becomes 40, and the next counted one gets 4.
    int id = modelViewCounter++;
    if (int known = -1; modelViewIdNotDefault && view->NumberOfApplicationRefs() > 0 &&
                        writer->GetApplicationRefId(view, known))
        id = known;
    mv->setViewId(id);
    mv->setId(id);
    int cadType = -1;
    mv->getCadType(cadType);
    // The default mark is a reference by id and type, which is why both must be settled before
    // this point.
    if (view->GetDefault() && currentNode) {
        TvxPMIReference self;
        self.setEntityId(id);
        self.setEntityType(cadType);
        currentNode->setDefaultModelView(self);
    }
    if (const String name = view->GetName(); !name.IsEmpty()) {
        TvxString text;
        // A name that can't be converted is replaced by one made from the id, such as
        // "ModelView7"; a view with an empty name gets no name call.
        if (ToTvxStringForExport(name, text, this)) mv->setName(text);
        else mv->setName(TvxText(String::Format("ModelView%d", id)));
    }
    // Keyed by node and view together, since one product view may be converted under several
    // nodes. The entry is made before the camera, so it exists even if the conversion returns
    // early below.
    modelViewByProductView.Insert({currentNode, view}, mv);
    // Applies to positions, that is eye, target and validation points. Directions and angles are
    // left unscaled.
    double scale = 1;
    UnitScale(writer->GetCurrentUnits(), scale);

    Camera camera;
    if (view->HasViewControlRef()) {
        auto* control = NxCast<norix60::ViewControl>(view->ResolveViewControlRef());
        // A reference that doesn't resolve to a view control ends the conversion here, before
        // display control, validation data and attributes. The caller still holds the view created
        // above. A view with no reference at all just goes without a camera.
        if (!control) {
            r.AddError(1, Result::kDefaultSeverity, "ModelView does not have viewControlRef");
            return r;
        }
        if (norix60::ViewPort* port = control->GetViewPort())
            ConvertViewPort(port, mv, orthographicReverse != 0, camera);
        // No eye is read for an orthographic camera; unless a later step supplies one, it is
        // placed from the target and the view port's distance.
        if (norix60::Orthographic* o = control->GetOrthographic()) {
            if (o->HasViewTo()) camera.target = o->GetViewTo();
            if (o->HasViewVertical()) camera.up = o->GetViewVertical();
            if (o->HasViewDirection()) camera.direction = o->GetViewDirection();
            mv->addAttrProperty("ModelViewCameraType", "Orthographic", 0);
        }
        if (norix60::Perspective* p = control->GetPerspective()) {
            if (p->HasViewFrom()) camera.eye = p->GetViewFrom();
            if (p->HasViewTo()) camera.target = p->GetViewTo();
            if (p->HasViewVertical()) camera.up = p->GetViewVertical();
            // Eye and target that coincide define no line of sight, so the camera is reset to
            // stand at (0, 0, 1) with the origin as target. An up vector that was given is kept.
            if ((camera.eye.Length() == 0 && camera.target.Length() == 0) || Near(camera.eye, camera.target)) {
                camera.target = Vector();
                camera.eye = Vector(0, 0, 1);
                if (camera.up.Length() == 0) camera.up = Vector(0, 1, 0);
            } else {
                // Replaces a direction from an orthographic entry. It still has its full length
                // here and is normalised further down.
                camera.direction = camera.target - camera.eye;
            }
            mv->addAttrProperty("ModelViewCameraType", "Perspective", 0);
        }
        // Comes last because a readable matrix replaces the eye, up vector and direction of the
        // steps above; the target stays as they set it.
        if (norix60::ViewMatrix* matrix = control->GetViewMatrix()) ConvertViewMatrix(matrix, camera);

        // The back direction, from the target towards the eye.
        Vector back;
        if (camera.direction.Length() == 0) {
            back = camera.eye - camera.target;
            if (back.Length() == 0) r.AddError(1, Result::kDefaultSeverity, "NULL View Direction");
            else back.Normalise();
            camera.direction = back;
        } else {
            back = -camera.direction;
            back.Normalise();
        }
        // The projection below needs a unit direction. With direction (0, 0, -1) and up (0, 1, 1)
        // the dot product is -1, and what remains across is (0, 1, 0). An up vector parallel to
        // the direction leaves almost nothing and is kept as it was.
        camera.direction.Normalise();
        // The camera's up is what of the vertical stands across the view direction: its
        // angle is measured there, where the reader turns it back.
        if (Vector across = camera.up - camera.direction * camera.up.Dot(camera.direction); across.Length() > 1e-12)
            camera.up = across;
        camera.up.Normalise();
        double upAngle = 0;
        CameraUpAngle(camera.direction, camera.up, upAngle);
        mv->setEyeDirection(camera.direction.x, camera.direction.y, camera.direction.z, upAngle);
        const Vector target = camera.target.Length() == 0 ? Vector() : camera.target * scale;
        mv->setTargetPoint(target.x, target.y, target.z);
        Vector eye = camera.eye;
        if (eye.Length() == 0) {
            // In the camera's axes (right, up, back) the eye stands on the back axis.
            if (camera.distance == 0) camera.distance = 0.25;
            // Built from the unscaled target, because the next step scales the whole eye. With
            // target (1, 0, 0), back (0, 0, 1), distance 2 and scale 1000 this is (1, 0, 2),
            // written as (1000, 0, 2000).
            eye = camera.target + back * camera.distance;
        }
        eye = eye * scale;
        mv->setEyePosition(eye.x, eye.y, eye.z);
    }

    if (auto* control = view->HasDisplayControlRef() ? NxCast<norix60::DisplayControl>(view->ResolveDisplayControlRef())
                                                       : nullptr)
        ConvertDisplayControl(control, mv);

    norix_api::Array<norix60::Property*> properties;
    writer->CollectProperties(view, false, false, false, properties);
    for (norix60::Property* property : properties) {
        // Properties that fail the version check for this node are passed over one by one; the
        // rest are still converted.
        if (!writer->CheckValidationVersion(currentNode, property)) continue;
        if (auto* count = NxCast<norix60::ValidationCount>(property)) {
            int code = 0;
            // Count kinds without an entry in the table are dropped, since there is no code to
            // write them under.
            if (FindValidationCode(ModelViewValidationCounts,
                                   static_cast<norix60::eValidationCountEnumValue>(count->GetCount()), code))
                mv->setValidationCount(code, count->GetValue());
        } else if (auto* origin = NxCast<norix60::ValidationOrigin>(property)) {
            Vector o;
            if (origin->GetValidation() == norix60::eValidationEnumAssociated && origin->GetOrigin(o).Ok())
                mv->addValidationOrigin(0, o.x * scale, o.y * scale, o.z * scale);
        } else if (auto* map = NxCast<norix60::ValidationPointMap>(property)) {
            for (norix60::ValidationPoint* point : map->GetPoints()) {
                Vector from, to;
                // A pair needs both its ends; one that lacks either is skipped and the other pairs
                // of the map are kept.
                if (!point || !point->GetFrom(from).Ok() || !point->GetTo(to).Ok()) continue;
                from = from * scale;
                to = to * scale;
                mv->addValidationPoint(from.x, from.y, from.z, to.x, to.y, to.z);
            }
        }
    }
    if (view->HasStringRep()) mv->addValidationString(TvxText(view->GetStringRep()));
    if (view->HasExploded()) mv->setExploded(view->GetExploded() ? 1 : 0, 0);
    // Written only when the view turns reorientation off, whereas the exploded flag is written for
    // both of its values.
    if (view->HasTextReorientation() && !view->GetTextReorientation()) mv->setTextReorientation(0, 0);
    ConvertGeneralAttributes(view, mv);
    return r;
}

// True when the target accepts associations and the current node is an assembly or a part. The
// node is tested for null before its type is asked.
bool JTPMIWriterNew::TakesAssociations() const
{
    return targetAcceptsAssociations && currentNode &&
           (currentNode->isOfType(TvxAssembly::classTypeID()) || currentNode->isOfType(TvxPart::classTypeID()));
}

// Ties an occurrence to the view in one of three ways: through its representations, directly when
// it has no transform, or through a transform symbol. For a placed, hidden occurrence whose first
// sibling is visible it writes kind 11 from transform to target, 10 from transform to view and 100
// from target to view.
void JTPMIWriterNew::AddOccurrenceAssociation(norix60::StructureUsage* occurrence, TvxUnitHierarchy* node,
                                              TvxPMIReference& target, TvxPMIReference& modelView,
                                              int firstVisibility, double scale)
{
    if (!occurrence || !node) return;
    // The occurrence's placement is a "Part Transform" symbol of the node, tied to the
    // target and shown by the view.
    TvxPMIReference transform;
    const bool placed = occurrence->GetTransform() != nullptr;
    if (placed) MakePartTransformEntity(occurrence->GetTransform(), node, scale, transform);
    const int visibility = GetUsageVisibility(occurrence);
    // For the first occurrence itself this is false, so when it is placed its own visibility is
    // not written separately.
    const bool changed = firstVisibility != visibility;
    const int shown = visibility ? kShown : kHidden;
    // In part authoring the representations stand in for the target. The last argument is 1 under
    // the same condition on which the branches below tie the target itself to the view.
    if (writer->GetPartAuthoringMode() != 0 && occurrence->NumberOfRepresentationURIs() > 0) {
        AddRepresentationReferences(shown, occurrence, &modelView, placed ? &transform : nullptr,
                                    !placed || changed ? 1 : 0);
    } else if (!placed) {
        AddNodeAssociation(node, shown, &target, &modelView);
    } else {
        AddNodeAssociation(node, kPartTransformTie, &transform, &target);
        AddNodeAssociation(node, kShown, &transform, &modelView);
        if (changed) AddNodeAssociation(node, shown, &target, &modelView);
    }
}

// Sorts each occurrence into a kind, builds the link path to the node that holds it, then writes
// the association for that kind. The view must already have its id and the current node must be
// the one it was created on, so ConvertModelView has to run first.
void JTPMIWriterNew::ConvertModelViewAssociations(norix60::ProductView* view, TvxPMIModelView* modelView)
{
    if (!view || !modelView || !currentNode) return;
    TvxPMIReference self;
    Aim(self, modelView);
    double scale = 1;
    UnitScale(writer->GetCurrentUnits(), scale);

    const norix_api::Array<norix60::Occurrence*> occurrences = view->GetOccurrences();
    // A part's visibility is written where it differs from the first occurrence's.
    const int firstVisibility = occurrences.Count() > 0 && occurrences[0] ? GetUsageVisibility(occurrences[0]) : 1;
    for (size_t o = 0; o < occurrences.Count(); ++o) {
        norix60::Occurrence* occurrence = occurrences[o];
        if (!occurrence) continue;
        const size_t count = occurrence->NumberOfInstanceURIs();
        enum { Geometry, Root, External, Group, Annotation, Part } kind;
        // The last URI names the member itself. If it doesn't resolve in this document, the
        // occurrence is treated as a member of another file.
        Object* last = count > 0 ? occurrence->ResolveInstanceURI(count - 1) : nullptr;
        // Tested first because an occurrence that names geometry is handled as geometry whatever
        // its instance path looks like, even an empty one.
        if (occurrence->NumberOfGeometryURIs() > 0) {
            kind = Geometry;
        } else if (count == 0) {
            // An empty path stands for the root only in the first occurrence; later ones are
            // ignored.
            if (o != 0) continue;
            kind = Root;
        } else if (!last) {
            kind = External;
        } else if (NxCast<norix60::GDEInstanceGroup>(last)) {
            kind = Group;
        } else if (NxCast<norix60::Ann3DInstance>(last)) {
            kind = Annotation;
        } else if (IsInstanceOrProductInstance(last)) {
            kind = Part;
        } else {
            continue;
        }

        // The links from the current node down to the node that holds the member.
        TvxPMIReference target;
        // For a part or geometry the whole path leads to nodes; for the others the last URI is the
        // member and makes no link. Three URIs give up to three links for a part and two for an
        // annotation.
        const size_t pathLength = kind == Part || kind == Geometry ? count : count > 0 ? count - 1 : 0;
        TvxHierarchy* lastNode = nullptr;
        size_t resolved = 0;
        for (size_t i = 0; i < pathLength; ++i) {
            TvxHierarchy* node = writer->FindInstanceNode(occurrence->ResolveInstanceURI(i));
            // A step without a node is left out of the path. Only a part insists on a complete
            // path, by comparing resolved with count.
            if (!node) continue;
            // When the first node doesn't hang directly below the current one, the links down to
            // its parent go in first, so that the path starts from the current node.
            if (i == 0 && kind != Part && kind != Root && node->getParent() && node->getParent() != currentNode)
                writer->AddNodePathLinks(currentNode, node->getParent(), target);
            if (TvxReferenceLink* link = target.addLink()) link->setNode(node);
            lastNode = node;
            ++resolved;
        }

        switch (kind) {
            case Geometry: {
                auto* geometry = NxCast<norix60::Geometry>(occurrence->ResolveGeometryURI(0));
                if (!geometry) break;
                if (TvxPMIEntity* entity = nullptr; writer->pmiEntityByGeometry.Get(geometry, entity) && entity) {
                    Aim(target, entity);
                    AddNodeAssociation(currentNode, kShown, &target, &self);
                    break;
                }
                // The geometry's own conversion ties the view to it.
                norix_api::Array<TvxPMIEntity*>* waiting = nullptr;
                // Several views may wait for the same geometry, so an existing list is reused and
                // a new one is made only for the first.
                if (!entitiesByGeometry.Get(geometry, waiting) || !waiting) {
                    waiting = new norix_api::Array<TvxPMIEntity*>();
                    entitiesByGeometry.Insert(geometry, waiting);
                }
                waiting->Append(modelView);
                // The current node may be another by the time the geometry is converted, so the
                // view's node is remembered now. An earlier entry is kept.
                if (!writer->nodeByPmiEntity.Contains(modelView)) writer->nodeByPmiEntity.Insert(modelView, currentNode);
                break;
            }
            case External: {
                // A member in another file: the file's NGID is the path.
                ExternalMember member;
                if (!ReadExternalMember(occurrence, member)) break;
                TvxString path;
                if (!ToTvxStringForExport(member.ngid, path, this)) break;
                target.setPath(path);
                target.setEntityId(std::atoi(member.id.ToUtf8().c_str()));
                target.setEntityType(ReferenceTypeFromName(member.type));
                // A node in another file can have a placement and a visibility of its own; any
                // other entity is simply shown by the view.
                if (target.getEntityType() == kNodeType)
                    AddOccurrenceAssociation(occurrence, currentNode, target, self, firstVisibility, scale);
                else
                    AddNodeAssociation(currentNode, kShown, &target, &self);
                break;
            }
            case Annotation: {
                Object* instanced = static_cast<norix60::StructureUsage*>(last)->ResolveInstancedURI();
                TvxPMIEntity* entity = nullptr;
                if (auto* annotation = NxCast<norix60::Annotation3D>(instanced))
                    writer->pmiEntityByAnnotation.Get(annotation, entity);
                else if (auto* group = NxCast<norix60::Ann3DGroup>(instanced))
                    writer->pmiEntityByAnn3DGroup.Get(group, entity);
                // Annotations and their groups must be converted before this runs: unlike
                // geometry, one without an entity is skipped and not queued.
                if (!entity) break;
                int shown = kShown;
                if (!GetUsageVisibility(occurrence)) {
                    shown = kInvisibleAnnotation;
                } else if (norix60::PropertyGroup* properties = occurrence->GetPropertyGroup()) {
                    for (norix60::Property* property : properties->GetProperties())
                        if (auto* suppression = NxCast<norix60::Suppression>(property)) {
                            if (suppression->GetValue()) shown = kHidden;
                            break;
                        }
                }
                Aim(target, entity);
                AddNodeAssociation(currentNode, shown, &target, &self);
                break;
            }
            case Group: {
                TvxPMIEntity* entity = nullptr;
                // The group is converted on the spot, and the entity it returns is what the view
                // shows.
                ConvertGDEInstanceGroup(static_cast<norix60::GDEInstanceGroup*>(last), &entity, 0, 1);
                if (!entity) break;
                Aim(target, entity);
                AddNodeAssociation(currentNode, kShown, &target, &self);
                break;
            }
            case Part: {
                // With a step unresolved, the last node found could be an ancestor of the part,
                // and the view would be tied to the wrong node.
                if (resolved != count || !lastNode) break;
                int nodeId = -1;
                lastNode->getId(nodeId);
                target.setEntityId(nodeId);
                target.setEntityType(kNodeType);
                AddOccurrenceAssociation(occurrence, currentNode, target, self, firstVisibility, scale);
                break;
            }
            case Root: {
                if (!occurrence->HasPartURI()) break;
                // A hidden root, all of whose further occurrences name geometry, hides the node.
                bool onlyGeometry = !GetUsageVisibility(occurrence);
                // Stops at the first later occurrence that is null or names no geometry. A hidden
                // root with no further occurrences also passes.
                for (size_t later = o + 1; onlyGeometry && later < occurrences.Count(); ++later)
                    onlyGeometry = occurrences[later] && occurrences[later]->NumberOfGeometryURIs() > 0;
                // A root that doesn't hide the node is written only in part authoring and only if
                // it has representations.
                if (!onlyGeometry &&
                    !(writer->GetPartAuthoringMode() != 0 && occurrence->NumberOfRepresentationURIs() > 0))
                    break;
                // The target is the current node itself, so its path stays empty and the id alone
                // identifies it.
                target.setEntityId(currentNodeId);
                target.setEntityType(kNodeType);
                AddOccurrenceAssociation(occurrence, currentNode, target, self, firstVisibility, scale);
                break;
            }
        }
    }
}

}  // namespace morvane
