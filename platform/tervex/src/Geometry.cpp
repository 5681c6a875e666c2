// Curves, B-rep topology, shapes, face groups and primitive sets.

#include <cstring>
#include <map>

#include "Attribs.h"
#include "jtcore/JtException.h"
#include "tervex/Tvx.h"

// ---- TvxXYZCurve ----

int TvxXYZCurve::setKnotVector(const double* knots)
{
    // The array comes without a length, so degree and number of control points must be set first;
    // they alone say how much is read from it.
    if (!knots || !fDegree.isSet() || !fNumControlPoints.isSet() || TVX_REFUSED("setKnotVector")) return 0;
    // A curve of degree 3 with 4 control points has 4 + 3 + 1 = 8 knots. The limit below keeps a
    // wild count from causing a huge read.
    long n = long(fNumControlPoints.value()) + fDegree.value() + 1;
    if (n <= 0 || n > (1L << 24)) return 0;
    fKnots.value().assign(knots, knots + n);
    fKnots.mark(true);
    return 1;
}

int TvxXYZCurve::setControlPoints(const double* points, int dimension)
{
    // Points are packed with 3 or 4 values each, and their number must have been set beforehand. A
    // number of 0 is accepted and stores an empty list.
    if (!points || (dimension != 3 && dimension != 4) || !fNumControlPoints.isSet() || fNumControlPoints.value() < 0 ||
        TVX_REFUSED("setControlPoints"))
        return 0;
    fControlPoints.value().assign(points, points + size_t(fNumControlPoints.value()) * size_t(dimension));
    fControlPoints.mark(true);
    // Stored along with the points because getNurbsData checks the list's length against it.
    setDimension(dimension);
    return 1;
}

int TvxXYZCurve::getNurbsData(int& degree, int& numControlPoints, double*& controlPoints, double*& knots,
                              int& dimension) const
{
    controlPoints = knots = nullptr;
    if (!fDegree.isSet() || !fControlPoints.isSet() || !fKnots.isSet() || TVX_REFUSED("getNurbsData")) return 0;
    // The fields of a loaded curve come from the file one by one.
    long n = fNumControlPoints.value(), d = fDegree.value(), dim = fDimension.value();
    // The sizes must agree before anything is handed out: 4 points of dimension 3 and degree 3
    // need exactly 12 coordinates and 8 knots. On failure both pointers stay null and the other
    // outputs are untouched.
    if (n < 1 || d < 1 || (dim != 3 && dim != 4) || fControlPoints.value().size() != size_t(n * dim) ||
        fKnots.value().size() != size_t(n + d + 1))
        return 0;
    degree = fDegree.value();
    numControlPoints = fNumControlPoints.value();
    dimension = fDimension.value();
    controlPoints = tvx_detail::CopyOut(fControlPoints.value());
    knots = tvx_detail::CopyOut(fKnots.value());
    return 1;
}

// ---- TvxEdge ----

int TvxEdge::setLineStyle(int style, int widthCode, float width)
{
    if (TVX_REFUSED("setLineStyle")) return 0;
    fLineStyle.value() = TvxLineStyle{style, widthCode, width};
    fLineStyle.mark(true);
    return 1;
}

int TvxEdge::getLineStyle(int& style, int& widthCode, float& width) const
{
    // An edge whose style was never set returns 0 and leaves the outputs as they were.
    if (!fLineStyle.isSet() || TVX_REFUSED("getLineStyle")) return 0;
    std::tie(style, widthCode, width) = fLineStyle.value();
    return 1;
}

int TvxEdge::getNurbsCurve(TvxXYZCurve*& curve) const
{
    // The cast gives null both for a missing curve and for one of another class, so callers get 0
    // in either case.
    curve = dynamic_cast<TvxXYZCurve*>(fCurve.value().get());
    return curve && !TVX_REFUSED("getNurbsCurve");
}

// ---- TvxBrep ----

namespace {

// Every topological entity of the B-rep in a fixed order.
template <class Visit>
void WalkBrep(const TvxBrep& brep, Visit&& visit)
{
    // Depth first, parents before children, with the wires last. An edge comes right after each
    // coedge that refers to it, so one used by two coedges is visited twice. Indexes given to
    // TvxBrep::getEntity depend on this order; changing it renumbers the entities.
    for (int r = 0; r < brep.numRegions(); ++r) {
        TvxRegion* region = brep.getRegion(r);
        visit(region);
        for (int s = 0; s < region->numShells(); ++s) {
            TvxShell* shell = region->getShell(s);
            visit(shell);
            for (int f = 0; f < shell->numFaces(); ++f) {
                TvxFace* face = shell->getFace(f);
                visit(face);
                for (int l = 0; l < face->numLoops(); ++l) {
                    TvxLoop* loop = face->getLoop(l);
                    visit(loop);
                    for (int c = 0; c < loop->numCoEdges(); ++c) {
                        TvxCoEdge* coedge = loop->getCoEdge(c);
                        visit(coedge);
                        if (coedge->getEdge()) visit(coedge->getEdge());
                    }
                }
            }
        }
    }
    for (int w = 0; w < brep.numWires(); ++w) visit(brep.getWire(w));
}

}  // namespace

int TvxBrep::numEntities(int type) const
{
    int n = 0;
    // Takes the same walk and the same test as getEntity, so the indexes valid there run from 0 to
    // this count less one.
    WalkBrep(*this, [&](TvxEntity* e) { n += e && e->isOfSubType(type); });
    return n;
}

TvxEntity* TvxBrep::getEntity(int type, int index) const
{
    TvxEntity* found = nullptr;
    if (index < 0) return nullptr;
    WalkBrep(*this, [&](TvxEntity* e) {
        // The index drops only on a match, because the tests before it cut the expression short.
        // For index 2 the matches see 2, 1 and 0, and the third is taken. The walk itself runs on
        // to the end, with found shielding the result.
        if (!found && e && e->isOfSubType(type) && index-- == 0) found = e;
    });
    return found;
}

// ---- TvxShape ----

int TvxShape::addPrimitive(const float* vertices, int numVertices, const float* normals, int numNormals,
                           const float* colours, int numColours, const float* texCoords, int numTexCoords, int id)
{
    if (!vertices || numVertices <= 0 || TVX_REFUSED("addPrimitive")) return 0;
    // One colour for a whole strip is that of each of its vertices.
    std::vector<float> stripColour;
    // The local vector has to outlive the appends below, since colours points into it from here
    // on.
    if (colours && numColours == 1 && numVertices > 1) {
        for (int i = 0; i < numVertices; ++i) stripColour.insert(stripColour.end(), colours, colours + 3);
        colours = stripColour.data();
        numColours = numVertices;
    }
    // An optional array must be absent or cover every vertex. Once a strip is stored, later ones
    // must bring the same arrays: after a strip with normals, one without is refused. This is what
    // lets getPrimitive cut all the arrays with the same strip offsets.
    auto consistent = [&](const float* data, int count, const std::vector<float>& held) {
        if (count != 0 && (count != numVertices || !data)) return false;
        // A set has an array for every strip or for none.
        return fStripStarts.value().size() <= 1 || (held.empty() == (count == 0));
    };
    // All checks come before the first append, so a refused strip leaves the shape unchanged.
    if (!consistent(normals, numNormals, fNormals.value()) || !consistent(colours, numColours, fColours.value()) ||
        !consistent(texCoords, numTexCoords, fTexCoords.value()))
        return 0;
    auto append = [](std::vector<float>& to, const float* from, size_t n) { to.insert(to.end(), from, from + n); };
    // The list opens with 0 and then gains the end of each strip, so it holds one entry more than
    // there are strips. Strips of 4 and 3 vertices give 0, 4, 7.
    if (fStripStarts.value().empty()) fStripStarts.value().push_back(0);
    append(fVertices.value(), vertices, size_t(numVertices) * 3);
    if (numNormals) append(fNormals.value(), normals, size_t(numNormals) * 3);
    if (numColours) append(fColours.value(), colours, size_t(numColours) * 3);
    if (numTexCoords) append(fTexCoords.value(), texCoords, size_t(numTexCoords) * 2);
    fStripStarts.value().push_back(fStripStarts.value().back() + numVertices);
    fStripIds.value().push_back(id);
    fVertices.mark(true);
    fStripStarts.mark(true);
    fStripIds.mark(true);
    // The optional fields are marked only if they hold data.
    fNormals.mark(!fNormals.value().empty());
    fColours.mark(!fColours.value().empty());
    fTexCoords.mark(!fTexCoords.value().empty());
    return 1;
}

int TvxShape::clearPrimitives()
{
    // Replaces the fields as a whole instead of only emptying their lists. The bindings stay as
    // they are.
    for (auto* data : {&fVertices, &fNormals, &fColours, &fTexCoords}) *data = {};
    fStripStarts = {};
    fStripIds = {};
    return 1;
}

int TvxShape::numPrimitives() const
{
    // The empty case is handled apart because a size of 0 less one would wrap around.
    return fStripStarts.value().empty() ? 0 : static_cast<int>(fStripStarts.value().size() - 1);
}

namespace {

float* CopyRange(const std::vector<float>& from, size_t begin, size_t count)
{
    // Also gives null for a range that runs past the end, which is how an absent optional array,
    // being empty, yields nothing.
    if (count == 0 || begin + count > from.size()) return nullptr;
    auto* p = static_cast<float*>(tvx_detail::Allocate(count * sizeof(float)));
    if (p) std::memcpy(p, from.data() + begin, count * sizeof(float));
    return p;
}

// The listed items of width values each, in list order; false for an index outside.
bool CopyListed(const std::vector<float>& from, size_t width, const int* indices, int count, float*& out, int& n)
{
    out = nullptr;
    n = 0;
    // An empty source counts as success with no output, so a shape without normals or colours does
    // not make the whole request fail.
    if (from.empty() || count <= 0) return true;
    auto* p = static_cast<float*>(tvx_detail::Allocate(size_t(count) * width * sizeof(float)));
    if (!p) return false;
    for (int i = 0; i < count; ++i) {
        // Indexes count items, not floats: 9 floats of width 3 allow 0 to 2.
        if (indices[i] < 0 || size_t(indices[i]) >= from.size() / width) {
            // The buffer is given back before failing, and out is still null at this point, so the
            // caller has nothing to release for this array.
            TvxEntityFactory::deleteMemory(p);
            return false;
        }
        std::memcpy(p + size_t(i) * width, from.data() + size_t(indices[i]) * width, width * sizeof(float));
    }
    out = p;
    n = count;
    return true;
}

}  // namespace

// The vertices of strip index; false when the strip offsets of a loaded shape do not
// fit its vertex list.
bool TvxShape::stripRange(int index, size_t& first, size_t& count) const
{
    if (index < 0 || index >= numPrimitives()) return false;
    int32_t a = fStripStarts.value()[size_t(index)], b = fStripStarts.value()[size_t(index) + 1];
    // With offsets 0, 4, 7 and index 1 the strip starts at vertex 4 and has 3 vertices. The
    // outputs are written only when the range fits.
    if (a < 0 || b < a || size_t(b) > fVertices.value().size() / 3) return false;
    first = size_t(a);
    count = size_t(b - a);
    return true;
}

int TvxShape::getPrimitive(int index, float*& vertices, int& numVertices, float*& normals, int& numNormals,
                           float*& colours, int& numColours, float*& texCoords, int& numTexCoords) const
{
    vertices = normals = colours = texCoords = nullptr;
    numVertices = numNormals = numColours = numTexCoords = 0;
    size_t first = 0, n = 0;
    if (!stripRange(index, first, n) || TVX_REFUSED("getPrimitive")) return 0;
    // Only the vertices are required. An optional array that is missing or too short leaves null
    // and a count of 0, and the call still returns 1. A strip without vertices returns 0.
    vertices = CopyRange(fVertices.value(), first * 3, n * 3);
    numVertices = vertices ? int(n) : 0;
    if ((normals = CopyRange(fNormals.value(), first * 3, n * 3))) numNormals = int(n);
    if ((colours = CopyRange(fColours.value(), first * 3, n * 3))) numColours = int(n);
    // Texture coordinates take 2 floats per vertex where the other arrays take 3, so the same
    // strip has a different offset here.
    if ((texCoords = CopyRange(fTexCoords.value(), first * 2, n * 2))) numTexCoords = int(n);
    return vertices != nullptr;
}

int TvxShape::getPrimitiveId(int index, int& id) const
{
    // The id list is tested on its own, as its length need not match the offsets. On failure id
    // keeps its old value.
    if (index < 0 || index >= numPrimitives() || size_t(index) >= fStripIds.value().size()) return 0;
    id = fStripIds.value()[size_t(index)];
    return 1;
}

int TvxShape::getPrimitiveIndices(int index, int& count, int*& indices) const
{
    count = 0;
    indices = nullptr;
    // An index out of range throws here, while getPrimitive returns 0 for it. Offsets that do not
    // fit the vertices return 0 in both.
    if (index < 0 || index >= numPrimitives()) throw Jt::StdException(Jt::StdException::kBadIndex, "no such strip");
    size_t first = 0, n = 0;
    if (!stripRange(index, first, n) || TVX_REFUSED("getPrimitiveIndices")) return 0;
    indices = static_cast<int*>(tvx_detail::Allocate(sizeof(int) * n));
    // A null pointer is a failure only if there was something to allocate; an empty strip succeeds
    // with a count of 0.
    if (n && !indices) return 0;
    count = int(n);
    // The vertices of a strip lie side by side, so offsets 0, 4, 7 give strip 1 the indices 4, 5,
    // 6.
    for (int i = 0; i < count; ++i) indices[i] = int(first) + i;
    return 1;
}

int TvxShape::getVertices(float*& vertices, int& numVertices, float*& normals, int& numNormals, float*& colours,
                          int& numColours, float*& texCoords, int& numTexCoords, int texChannel) const
{
    vertices = normals = colours = texCoords = nullptr;
    numVertices = numNormals = numColours = numTexCoords = 0;
    // Channels 0 to 7 are accepted, but data comes only with channel 0. The others return 1 with
    // null texture coordinates and a count of 0.
    if (texChannel < 0 || texChannel > 7) throw Jt::StdException(Jt::StdException::kBadIndex, "no such texture channel");
    if (TVX_REFUSED("getVertices")) return 0;
    vertices = tvx_detail::CopyOut(fVertices.value());
    numVertices = static_cast<int>(fVertices.value().size() / 3);
    normals = tvx_detail::CopyOut(fNormals.value());
    numNormals = static_cast<int>(fNormals.value().size() / 3);
    colours = tvx_detail::CopyOut(fColours.value());
    numColours = static_cast<int>(fColours.value().size() / 3);
    if (texChannel == 0) {
        texCoords = tvx_detail::CopyOut(fTexCoords.value());
        numTexCoords = static_cast<int>(fTexCoords.value().size() / 2);
    }
    return 1;
}

int TvxShape::getVertices(const int* indices, int count, float*& vertices, int& numVertices, float*& normals,
                          int& numNormals, float*& colours, int& numColours, float*& texCoords, int& numTexCoords,
                          int texChannel) const
{
    vertices = normals = colours = texCoords = nullptr;
    numVertices = numNormals = numColours = numTexCoords = 0;
    if (texChannel < 0 || texChannel > 7) throw Jt::StdException(Jt::StdException::kBadIndex, "no such texture channel");
    if ((count > 0 && !indices) || TVX_REFUSED("getVertices")) return 0;
    // Stops at the first array that fails. A repeated index is allowed and copies its vertex
    // again.
    bool ok = CopyListed(fVertices.value(), 3, indices, count, vertices, numVertices) &&
              CopyListed(fNormals.value(), 3, indices, count, normals, numNormals) &&
              CopyListed(fColours.value(), 3, indices, count, colours, numColours) &&
              (texChannel != 0 || CopyListed(fTexCoords.value(), 2, indices, count, texCoords, numTexCoords));
    if (ok) return 1;
    // All or nothing: arrays copied before the failure are released, and the outputs are then
    // cleared so that the caller is not left with dangling pointers.
    for (float* p : {vertices, normals, colours, texCoords}) TvxEntityFactory::deleteMemory(p);
    vertices = normals = colours = texCoords = nullptr;
    numVertices = numNormals = numColours = numTexCoords = 0;
    return 0;
}

int TvxShape::getMaterial(TvxMaterial*& material) const
{
    // A refused call and a shape without a material look alike to the caller: null and 0.
    material = TVX_REFUSED("getMaterial") ? nullptr : TvxLastMaterial(fAttribs.value());
    return material != nullptr;
}

int TvxShape::setBindings(int normal, int colour, int texture)
{
    fBindings.value() = TvxInt3{normal, colour, texture};
    fBindings.mark(true);
    return 1;
}

int TvxShape::getBindings(int& normal, int& colour, int& texture) const
{
    // Does not ask whether bindings were ever set; the stored triple is returned with 1 either
    // way.
    normal = fBindings.value()[0];
    colour = fBindings.value()[1];
    texture = fBindings.value()[2];
    return 1;
}

TVX_ATTRIB_OWNER_IMPL(TvxShape)

int TvxLineStripSet::setLineStyle(int style, float width)
{
    if (TVX_REFUSED("setLineStyle")) return 0;
    fLineStyle.value() = TvxStyleWidth{style, width};
    fLineStyle.mark(true);
    return 1;
}

int TvxLineStripSet::getLineStyle(int& style, float& width) const
{
    if (!fLineStyle.isSet() || TVX_REFUSED("getLineStyle")) return 0;
    std::tie(style, width) = fLineStyle.value();
    return 1;
}

// ---- Face groups ----

int TvxTessGroup::getPrimitiveIndex(int k, int& setIndex) const
{
    // Here k is a place in this group's list, while setIndex is the strip's number within the set.
    if (k < 0 || k >= numPrimitives()) return 0;
    setIndex = fStrips.value()[size_t(k)];
    return 1;
}

TvxShape* TvxTessGroup::getShape() const { return getSet(); }

int TvxTessGroup::addPrimitiveIndex(int setIndex)
{
    // Only negative numbers are refused. Neither the set's strip count nor a repeat is checked.
    if (setIndex < 0) return 0;
    fStrips.value().push_back(setIndex);
    fStrips.mark(true);
    return 1;
}

int TvxTessGroup::clearPrimitiveIndices()
{
    fStrips.value().clear();
    // An emptied list also loses its mark, undoing what addPrimitiveIndex set.
    fStrips.mark(false);
    return 1;
}

int TvxTessAssociation::build(TvxEntityList* sets)
{
    if (!sets || TVX_REFUSED("build")) return 0;
    int built = 0;
    for (int i = 0; i < sets->count(); ++i) {
        auto* set = dynamic_cast<TvxTriStripSet*>((*sets)[i]);
        // Entries of other classes are skipped without failing. The result is 1 as soon as the
        // list held one triangle strip set, even one without strips.
        if (!set) continue;
        ++built;
        // One face group per strip id, in the order the ids first appear.
        std::map<int, TvxTessGroup*> byId;
        // Strips with ids 7, 7, 3 give a group 7 with strips 0 and 1 and a group 3 with strip 2.
        // The map is made afresh for each set, so the same id in two sets gives two groups.
        for (int s = 0; s < set->numPrimitives(); ++s) {
            // The 0 stands when the strip has no stored id, which puts such strips together in
            // group 0.
            int id = 0;
            set->getPrimitiveId(s, id);
            // The reference points at the map's own entry, null for a new id, so creating the
            // group below also records it.
            TvxTessGroup*& group = byId[id];
            if (!group) {
                group = TvxEntityFactory::create<TvxTessGroup>();
                // Groups added before this point stay in the association.
                if (!group) return 0;
                group->setSet(set);
                group->setGroupId(id);
                addFaceGroup(group);
            }
            group->addPrimitiveIndex(s);
        }
    }
    return built > 0;
}

TvxTessGroup* TvxTessAssociation::getItem(int index, int& ok) const
{
    TvxTessGroup* group = getFaceGroup(index);
    ok = group != nullptr;
    return group;
}

int TvxTessAssociation::apply(TvxUnitHierarchy* target)
{
    // Only a part can take the association; any other target, or null, returns 0. Each call
    // appends an entry, so applying twice lists it twice.
    auto* part = dynamic_cast<TvxPart*>(target);
    if (!part || TVX_REFUSED("apply")) return 0;
    part->fTessAssociations.value().emplace_back(this);
    part->fTessAssociations.mark(true);
    return 1;
}

// ---- Primitive sets ----

int TvxPrimitiveSet::addPrimitive(int count, const float* parameters)
{
    if (count <= 0 || !parameters || TVX_REFUSED("addPrimitive")) return 0;
    // Each primitive keeps a parameter list of its own, so lengths may differ within a set.
    fPrimitives.value().emplace_back(parameters, parameters + count);
    fPrimitives.mark(true);
    return 1;
}

int TvxPrimitiveSet::getPrimitive(int index, int& count, float*& parameters) const
{
    count = 0;
    parameters = nullptr;
    // The outputs are already cleared here, so a bad index leaves null and a count of 0.
    if (index < 0 || index >= numPrimitives() || TVX_REFUSED("getPrimitive")) return 0;
    parameters = tvx_detail::CopyOut(fPrimitives.value()[size_t(index)]);
    count = static_cast<int>(fPrimitives.value()[size_t(index)].size());
    return 1;
}

TVX_ATTRIB_OWNER_IMPL(TvxPrimitiveSet)
