// JT core objects: the class table, reference counts, properties, nodes and their
// boxes, topology meshes and the stripper.

#include <algorithm>
#include <cstdlib>
#include <new>

#include "jtcore/JtCore.h"

namespace {

// Answers class questions from one static table, deletes objects when their last reference goes,
// and implements property lists, vertex records, strip and polygon meshes, and the node tree.
// Strips and polygons share a layout: a flat index array plus a start array with one entry more
// than there are pieces, so piece s runs from start s up to start s + 1. Converting between the
// two hands on the vertex pool and rebuilds only the indices. Boxes are gathered by a walk in
// which a node widens the caller's box by its own points and then by its children's.
struct ClassInfo {
    const char* name;
    int base;
    int toolkitCode;
};

// Rows come out in the order of JT_CORE_CLASSES and are looked up by class id, so the ids must
// count the classes in that same order.
const ClassInfo kClasses[] = {
#define JT_CLASS_INFO(Id, Name, Base, Code) {Name, JtClass::k##Base, Code},
    JT_CORE_CLASSES(JT_CLASS_INFO)
#undef JT_CLASS_INFO
};

}  // namespace

const char* JtClass::name(int id) { return id >= 0 && id < kCount ? kClasses[id].name : ""; }

// Climbs the base ids, and a class counts as derived from itself. For PartNode and ancestor Node
// the walk is PartNode, GroupNode, Node, then true.
bool JtClass::derivesFrom(int id, int ancestor)
{
    while (id >= 0 && id < kCount) {
        if (id == ancestor) return true;
        // The root class is its own base; without this test the climb would never end for an
        // unrelated ancestor.
        if (kClasses[id].base == id) return false;
        id = kClasses[id].base;
    }
    return false;
}

// Codes other than -1 occur once in the table, so the first match is the only one.
int JtClass::forToolkitCode(int code)
{
    for (int id = 0; id < kCount; ++id)
        if (kClasses[id].toolkitCode == code) return id;
    return -1;
}

void* Jt::AllocHooked::operator new(std::size_t size)
{
    // malloc may return null for size 0, which would look like a failure, so at least one byte is
    // asked for.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw Jt::StdException(Jt::StdException::kScratch, "no memory for a JT core object");
}

void Jt::AllocHooked::operator delete(void* p) noexcept { std::free(p); }

JtObject::~JtObject() = default;

void JtObject::unref() const
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    // The acquire-release order makes other threads' earlier writes visible before the delete. The
    // caller must not touch the object afterwards.
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

// ---------------------------------------------------------------- properties

void JtPropBase::setProp(const JtStringPropAtom& key, JtRef<JtPropAtom> value)
{
    // Replacing in place keeps one entry per key, which lets propValue stop at its first match.
    for (auto& [k, v] : props_)
        if (k == key.value().units()) {
            v = std::move(value);
            return;
        }
    props_.emplace_back(key.value().units(), std::move(value));
}

bool JtPropBase::propValue(const JtStringPropAtom& key, JtRef<JtPropAtom>& value) const
{
    for (const auto& [k, v] : props_)
        if (k == key.value().units()) {
            value = v;
            // A stored null value reads as absent, though it still overwrites the output; a
            // missing key leaves the output alone.
            return bool(v);
        }
    return false;
}

// ---------------------------------------------------------------- topology

void JtVtxRecPool::duplicate(const std::vector<int>& records)
{
    auto copy = [&records](std::vector<float>& data, size_t width) {
        if (data.empty()) return;
        data.reserve(data.size() + records.size() * width);
        for (int r : records)
            for (size_t k = 0; k < width; ++k) data.push_back(data[size_t(r) * width + k]);
    };
    // All indices are checked before anything is copied, so a bad one leaves the pool unchanged.
    // With 4 records, duplicating {1, 3} appends copies as records 4 and 5; attributes that are
    // empty stay empty.
    for (int r : records)
        if (r < 0 || r >= numRecs()) throw Jt::StdException(Jt::StdException::kBadIndex, "no such vertex record");
    copy(coords, 3);
    copy(normals, 3);
    copy(colours, 3);
    for (auto& channel : texCoords) copy(channel, 2);
}

void JtTriStripTopoMesh::addStrip(const int* indices, int count, int id)
{
    indices_.insert(indices_.end(), indices, indices + count);
    // The end of this strip is the start of the next: strips of 5 and 4 indices added to an empty
    // mesh give starts 0, 5, 9.
    starts_.push_back(static_cast<int>(indices_.size()));
    ids_.push_back(id);
}

void JtTriStripTopoMesh::clearStrips()
{
    // The leading 0 must stay, since it is the start of the first strip.
    starts_.assign(1, 0);
    indices_.clear();
    ids_.clear();
}

JtPolygonTopoMesh::JtPolygonTopoMesh(const JtTriStripTopoMesh& strips) : JtTopoMesh(strips.sharedPool())
{
    const std::vector<int>& index = strips.stripIndices();
    for (int s = 0; s < strips.numStrips(); ++s) {
        const int begin = strips.stripStart(s), end = strips.stripStart(s + 1);
        // A strip of n indices gives n - 2 triangles. Odd ones swap their first two corners to
        // keep the winding: strip 7 8 9 10 becomes (7, 8, 9) and (9, 8, 10).
        for (int k = begin; k + 2 < end; ++k) {
            const bool even = (k - begin) % 2 == 0;
            const int t[3] = {index[size_t(even ? k : k + 1)], index[size_t(even ? k + 1 : k)], index[size_t(k + 2)]};
            addPolygon(t, 3, strips.stripId(s));
        }
    }
}

void JtPolygonTopoMesh::addPolygon(const int* indices, int count, int id)
{
    corners_.insert(corners_.end(), indices, indices + count);
    starts_.push_back(static_cast<int>(corners_.size()));
    ids_.push_back(id);
}

// Greedy: a triangle is only tried against the end of the strip being built, in polygon order,
// with no search for better neighbours. The result therefore depends on the order of the source
// polygons.
void JtTriStripperEngine::apply(JtTriStripTopoMesh& target, const JtPolygonTopoMesh& source)
{
    target.clearStrips();
    target.setPool(source.sharedPool());
    std::vector<int> strip;
    int stripId = 0;
    auto flush = [&] {
        if (strip.size() >= 3) target.addStrip(strip.data(), static_cast<int>(strip.size()), stripId);
        strip.clear();
    };
    const std::vector<int>& corners = source.cornerIndices();
    for (int p = 0; p < source.numPolygons(); ++p) {
        const int begin = source.polygonStart(p), end = source.polygonEnd(p);
        // Fans the polygon from its first corner: 0 1 2 3 gives (0, 1, 2) and (0, 2, 3). Polygons
        // with fewer than three corners give nothing.
        for (int k = begin + 1; k + 1 < end; ++k) {
            const int t[3] = {corners[size_t(begin)], corners[size_t(k)], corners[size_t(k + 1)]};
            bool joined = false;
            // A strip carries a single id, so triangles of different ids cannot share one.
            if (!strip.empty() && stripId == source.polygonId(p)) {
                // The next triangle of a strip is (i, j, x) after an even count of
                // triangles and (j, i, x) after an odd one, (i, j) its last two corners.
                const size_t n = strip.size();
                const bool even = (n - 2) % 2 == 0;
                const int a = even ? strip[n - 2] : strip[n - 1], b = even ? strip[n - 1] : strip[n - 2];
                // Tries the triangle's three rotations, which keep its winding. After strip 0 1 2
                // the wanted edge is 2 to 1, so (2, 1, 3) appends 3, while (0, 2, 3) has no such
                // edge and starts a new strip.
                for (int r = 0; r < 3 && !joined; ++r)
                    if (t[r] == a && t[(r + 1) % 3] == b) {
                        strip.push_back(t[(r + 2) % 3]);
                        joined = true;
                    }
            }
            if (!joined) {
                flush();
                strip.assign(t, t + 3);
                stripId = source.polygonId(p);
            }
        }
    }
    // The last strip is still pending when the polygons run out.
    flush();
}

// ---------------------------------------------------------------- nodes

JtNode* JtNode::child(int index) const
{
    return index >= 0 && index < numChildren() ? children_[size_t(index)].get() : nullptr;
}

void JtNode::addChild(JtNode* child)
{
    if (child) children_.emplace_back(child);
}

JtAttribute* JtNode::attribute(int index) const
{
    return index >= 0 && index < numAttributes() ? attributes_[size_t(index)].get() : nullptr;
}

void JtNode::addAttribute(JtAttribute* attribute)
{
    if (attribute) attributes_.emplace_back(attribute);
}

void JtNode::extendBox(float box[6]) const
{
    for (const auto& c : children_) c->extendBox(box);
}

void JtNode::bBox(bool compute, float box[6])
{
    if (compute) {
        // An inverted box, so that the first point replaces both limits. A node without points
        // hands this inverted box back.
        const float empty[6] = {3.4e38f, 3.4e38f, 3.4e38f, -3.4e38f, -3.4e38f, -3.4e38f};
        std::copy(empty, empty + 6, box_);
        // The walk writes only to the box passed in, so the boxes stored in child nodes are not
        // refreshed.
        extendBox(box_);
    }
    std::copy(box_, box_ + 6, box);
}

namespace {

void Extend(const std::vector<float>& xyz, float box[6])
{
    for (size_t i = 0; i + 2 < xyz.size(); i += 3)
        for (size_t a = 0; a < 3; ++a) {
            box[a] = std::min(box[a], xyz[i + a]);
            box[a + 3] = std::max(box[a + 3], xyz[i + a]);
        }
}

}  // namespace

void JtShapeNode::extendBox(float box[6]) const
{
    Extend(vertices_, box);
    JtNode::extendBox(box);
}

JtTriStripTopoMesh* JtTriStripSet::topoMesh()
{
    if (!mesh_) mesh_ = JtRef<JtTriStripTopoMesh>(new JtTriStripTopoMesh());
    // Set on each call, whether or not the mesh had to be made.
    taken_ = true;
    return mesh_.get();
}

void JtTriStripSet::extendBox(float box[6]) const
{
    if (mesh_) Extend(mesh_->vtxRecPool().coords, box);
    JtShapeNode::extendBox(box);
}
