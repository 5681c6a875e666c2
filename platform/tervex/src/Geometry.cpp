// Curves, B-rep topology, shapes, face groups and primitive sets.

#include <cstring>
#include <map>

#include "Attribs.h"
#include "jtcore/JtException.h"
#include "tervex/Tvx.h"

// ---- TvxXYZCurve ----

int TvxXYZCurve::setKnotVector(const double* knots)
{
    if (!knots || !fDegree.set || !fNumControlPoints.set || TVX_REFUSED("setKnotVector")) return 0;
    long n = long(fNumControlPoints.value) + fDegree.value + 1;
    if (n <= 0 || n > (1L << 24)) return 0;
    fKnots.value.assign(knots, knots + n);
    fKnots.set = true;
    return 1;
}

int TvxXYZCurve::setControlPoints(const double* points, int dimension)
{
    if (!points || (dimension != 3 && dimension != 4) || !fNumControlPoints.set || fNumControlPoints.value < 0 ||
        TVX_REFUSED("setControlPoints"))
        return 0;
    fControlPoints.value.assign(points, points + size_t(fNumControlPoints.value) * size_t(dimension));
    fControlPoints.set = true;
    setDimension(dimension);
    return 1;
}

int TvxXYZCurve::getNurbsData(int& degree, int& numControlPoints, double*& controlPoints, double*& knots,
                              int& dimension) const
{
    controlPoints = knots = nullptr;
    if (!fDegree.set || !fControlPoints.set || !fKnots.set || TVX_REFUSED("getNurbsData")) return 0;
    degree = fDegree.value;
    numControlPoints = fNumControlPoints.value;
    dimension = fDimension.value;
    controlPoints = tvx_detail::CopyOut(fControlPoints.value);
    knots = tvx_detail::CopyOut(fKnots.value);
    return 1;
}

// ---- TvxEdge ----

int TvxEdge::setLineStyle(int style, int widthCode, float width)
{
    if (TVX_REFUSED("setLineStyle")) return 0;
    fLineStyle.value = TvxLineStyle{style, widthCode, width};
    fLineStyle.set = true;
    return 1;
}

int TvxEdge::getLineStyle(int& style, int& widthCode, float& width) const
{
    if (!fLineStyle.set || TVX_REFUSED("getLineStyle")) return 0;
    std::tie(style, widthCode, width) = fLineStyle.value;
    return 1;
}

int TvxEdge::getNurbsCurve(TvxXYZCurve*& curve) const
{
    curve = dynamic_cast<TvxXYZCurve*>(fCurve.value.get());
    return curve && !TVX_REFUSED("getNurbsCurve");
}

// ---- TvxBrep ----

namespace {

// Every topological entity of the B-rep in a fixed order.
template <class Visit>
void WalkBrep(const TvxBrep& brep, Visit&& visit)
{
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
    WalkBrep(*this, [&](TvxEntity* e) { n += e && e->isOfSubType(type); });
    return n;
}

TvxEntity* TvxBrep::getEntity(int type, int index) const
{
    TvxEntity* found = nullptr;
    if (index < 0) return nullptr;
    WalkBrep(*this, [&](TvxEntity* e) {
        if (!found && e && e->isOfSubType(type) && index-- == 0) found = e;
    });
    return found;
}

// ---- TvxShape ----

int TvxShape::addPrimitive(const float* vertices, int numVertices, const float* normals, int numNormals,
                           const float* colours, int numColours, const float* texCoords, int numTexCoords, int id)
{
    if (!vertices || numVertices <= 0 || TVX_REFUSED("addPrimitive")) return 0;
    auto consistent = [&](const float* data, int count, const std::vector<float>& held) {
        if (count != 0 && (count != numVertices || !data)) return false;
        // A set has an array for every strip or for none.
        return fStripStarts.value.size() <= 1 || (held.empty() == (count == 0));
    };
    if (!consistent(normals, numNormals, fNormals.value) || !consistent(colours, numColours, fColours.value) ||
        !consistent(texCoords, numTexCoords, fTexCoords.value))
        return 0;
    auto append = [](std::vector<float>& to, const float* from, size_t n) { to.insert(to.end(), from, from + n); };
    if (fStripStarts.value.empty()) fStripStarts.value.push_back(0);
    append(fVertices.value, vertices, size_t(numVertices) * 3);
    if (numNormals) append(fNormals.value, normals, size_t(numNormals) * 3);
    if (numColours) append(fColours.value, colours, size_t(numColours) * 3);
    if (numTexCoords) append(fTexCoords.value, texCoords, size_t(numTexCoords) * 2);
    fStripStarts.value.push_back(fStripStarts.value.back() + numVertices);
    fStripIds.value.push_back(id);
    fVertices.set = fStripStarts.set = fStripIds.set = true;
    fNormals.set = !fNormals.value.empty();
    fColours.set = !fColours.value.empty();
    fTexCoords.set = !fTexCoords.value.empty();
    return 1;
}

int TvxShape::clearPrimitives()
{
    for (auto* data : {&fVertices, &fNormals, &fColours, &fTexCoords}) {
        data->value.clear();
        data->set = false;
    }
    fStripStarts.value.clear();
    fStripIds.value.clear();
    fStripStarts.set = fStripIds.set = false;
    return 1;
}

int TvxShape::numPrimitives() const
{
    return fStripStarts.value.empty() ? 0 : static_cast<int>(fStripStarts.value.size() - 1);
}

namespace {

float* CopyRange(const std::vector<float>& from, size_t begin, size_t count)
{
    if (count == 0 || begin + count > from.size()) return nullptr;
    auto* p = static_cast<float*>(tvx_detail::Allocate(count * sizeof(float)));
    if (p) std::memcpy(p, from.data() + begin, count * sizeof(float));
    return p;
}

}  // namespace

int TvxShape::getPrimitive(int index, float*& vertices, int& numVertices, float*& normals, int& numNormals,
                           float*& colours, int& numColours, float*& texCoords, int& numTexCoords) const
{
    vertices = normals = colours = texCoords = nullptr;
    numVertices = numNormals = numColours = numTexCoords = 0;
    if (index < 0 || index >= numPrimitives() || TVX_REFUSED("getPrimitive")) return 0;
    size_t first = size_t(fStripStarts.value[size_t(index)]);
    size_t n = size_t(fStripStarts.value[size_t(index) + 1]) - first;
    vertices = CopyRange(fVertices.value, first * 3, n * 3);
    numVertices = vertices ? int(n) : 0;
    if ((normals = CopyRange(fNormals.value, first * 3, n * 3))) numNormals = int(n);
    if ((colours = CopyRange(fColours.value, first * 3, n * 3))) numColours = int(n);
    if ((texCoords = CopyRange(fTexCoords.value, first * 2, n * 2))) numTexCoords = int(n);
    return vertices != nullptr;
}

int TvxShape::getPrimitiveId(int index, int& id) const
{
    if (index < 0 || index >= numPrimitives()) return 0;
    id = fStripIds.value[size_t(index)];
    return 1;
}

int TvxShape::getPrimitiveIndices(int index, int& count, int*& indices) const
{
    count = 0;
    indices = nullptr;
    if (index < 0 || index >= numPrimitives()) throw Jt::StdException(Jt::StdException::kBadIndex, "no such strip");
    if (TVX_REFUSED("getPrimitiveIndices")) return 0;
    int first = fStripStarts.value[size_t(index)];
    count = fStripStarts.value[size_t(index) + 1] - first;
    indices = static_cast<int*>(tvx_detail::Allocate(sizeof(int) * size_t(count)));
    if (!indices) {
        count = 0;
        return 0;
    }
    for (int i = 0; i < count; ++i) indices[i] = first + i;
    return 1;
}

int TvxShape::getVertices(float*& vertices, int& numVertices, float*& normals, int& numNormals, float*& colours,
                          int& numColours, float*& texCoords, int& numTexCoords, int texChannel) const
{
    vertices = normals = colours = texCoords = nullptr;
    numVertices = numNormals = numColours = numTexCoords = 0;
    if (texChannel < 0 || texChannel > 7) throw Jt::StdException(Jt::StdException::kBadIndex, "no such texture channel");
    if (TVX_REFUSED("getVertices")) return 0;
    vertices = tvx_detail::CopyOut(fVertices.value);
    numVertices = static_cast<int>(fVertices.value.size() / 3);
    normals = tvx_detail::CopyOut(fNormals.value);
    numNormals = static_cast<int>(fNormals.value.size() / 3);
    colours = tvx_detail::CopyOut(fColours.value);
    numColours = static_cast<int>(fColours.value.size() / 3);
    if (texChannel == 0) {
        texCoords = tvx_detail::CopyOut(fTexCoords.value);
        numTexCoords = static_cast<int>(fTexCoords.value.size() / 2);
    }
    return 1;
}

int TvxShape::getMaterial(TvxMaterial*& material) const
{
    material = TVX_REFUSED("getMaterial") ? nullptr : TvxLastMaterial(fAttribs.value);
    return material != nullptr;
}

int TvxShape::setBindings(int normal, int colour, int texture)
{
    fBindings.value = TvxInt3{normal, colour, texture};
    fBindings.set = true;
    return 1;
}

int TvxShape::getBindings(int& normal, int& colour, int& texture) const
{
    normal = fBindings.value[0];
    colour = fBindings.value[1];
    texture = fBindings.value[2];
    return 1;
}

TVX_ATTRIB_OWNER_IMPL(TvxShape)

int TvxLineStripSet::setLineStyle(int style, float width)
{
    if (TVX_REFUSED("setLineStyle")) return 0;
    fLineStyle.value = TvxStyleWidth{style, width};
    fLineStyle.set = true;
    return 1;
}

int TvxLineStripSet::getLineStyle(int& style, float& width) const
{
    if (!fLineStyle.set || TVX_REFUSED("getLineStyle")) return 0;
    std::tie(style, width) = fLineStyle.value;
    return 1;
}

// ---- Face groups ----

int TvxTessGroup::getPrimitiveIndex(int k, int& setIndex) const
{
    if (k < 0 || k >= numPrimitives()) return 0;
    setIndex = fStrips.value[size_t(k)];
    return 1;
}

TvxShape* TvxTessGroup::getShape() const { return getSet(); }

int TvxTessGroup::addPrimitiveIndex(int setIndex)
{
    if (setIndex < 0) return 0;
    fStrips.value.push_back(setIndex);
    fStrips.set = true;
    return 1;
}

int TvxTessGroup::clearPrimitiveIndices()
{
    fStrips.value.clear();
    fStrips.set = false;
    return 1;
}

int TvxTessAssociation::build(TvxEntityList* sets)
{
    if (!sets || TVX_REFUSED("build")) return 0;
    int built = 0;
    for (int i = 0; i < sets->count(); ++i) {
        auto* set = dynamic_cast<TvxTriStripSet*>((*sets)[i]);
        if (!set) continue;
        ++built;
        // One face group per strip id, in the order the ids first appear.
        std::map<int, TvxTessGroup*> byId;
        for (int s = 0; s < set->numPrimitives(); ++s) {
            int id = 0;
            set->getPrimitiveId(s, id);
            TvxTessGroup*& group = byId[id];
            if (!group) {
                group = TvxEntityFactory::create<TvxTessGroup>();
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
    auto* part = dynamic_cast<TvxPart*>(target);
    if (!part || TVX_REFUSED("apply")) return 0;
    part->fTessAssociations.value.emplace_back(this);
    part->fTessAssociations.set = true;
    return 1;
}

// ---- Primitive sets ----

int TvxPrimitiveSet::addPrimitive(int count, const float* parameters)
{
    if (count <= 0 || !parameters || TVX_REFUSED("addPrimitive")) return 0;
    fPrimitives.value.emplace_back(parameters, parameters + count);
    fPrimitives.set = true;
    return 1;
}

int TvxPrimitiveSet::getPrimitive(int index, int& count, float*& parameters) const
{
    count = 0;
    parameters = nullptr;
    if (index < 0 || index >= numPrimitives() || TVX_REFUSED("getPrimitive")) return 0;
    parameters = tvx_detail::CopyOut(fPrimitives.value[size_t(index)]);
    count = static_cast<int>(fPrimitives.value[size_t(index)].size());
    return 1;
}

TVX_ATTRIB_OWNER_IMPL(TvxPrimitiveSet)
