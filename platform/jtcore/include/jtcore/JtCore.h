#pragma once

// The JT core library's objects: reference-counted nodes, attributes and properties of
// the JT files the toolkit wrote (opened as partitions), the topology meshes of their
// tri-strip sets and the texture-space mappings that compute texture coordinates.
// Classes are listed in jtcore/tables/Classes.h.
//
// Matrices are 16 doubles, row by row, acting on row vectors (p' = p * M): a
// translation stands in the last row.

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "jtcore/JtException.h"
#include "jtcore/JtString.h"
#include "jtcore/tables/Classes.h"

namespace JtClass {
enum Id : int {
#define JT_CLASS_ENUM(Id, Name, Base, Code) k##Id,
    JT_CORE_CLASSES(JT_CLASS_ENUM)
#undef JT_CLASS_ENUM
        kCount
};
JT_API const char* name(int id);
JT_API bool derivesFrom(int id, int ancestor);
// The class standing for a toolkit type code, -1 for none.
JT_API int forToolkitCode(int code);
}  // namespace JtClass

namespace Jt {
// Objects come from the library's own allocator.
class JT_API AllocHooked {
public:
    static void* operator new(std::size_t size);
    static void operator delete(void* p) noexcept;
};
}  // namespace Jt

#define JT_CLASS(Id) \
    int classId() const override { return JtClass::k##Id; }

class JT_API JtObject : public Jt::AllocHooked {
public:
    JtObject(const JtObject&) = delete;
    JtObject& operator=(const JtObject&) = delete;
    virtual ~JtObject();
    virtual int classId() const { return JtClass::kObject; }
    bool isOfType(int id) const { return classId() == id; }
    bool isOfSubType(int id) const { return JtClass::derivesFrom(classId(), id); }
    const char* className() const { return JtClass::name(classId()); }
    // A new object has no reference: the first holder takes one; unref deletes at zero.
    void ref() const { refs_.fetch_add(1, std::memory_order_relaxed); }
    void unref() const;
    int refCount() const { return refs_.load(std::memory_order_relaxed); }

protected:
    JtObject() = default;

private:
    mutable std::atomic<int> refs_{0};
};

// An owning pointer to a JT core object.
template <class T>
class JtRef {
public:
    JtRef() = default;
    explicit JtRef(T* p) : p_(p) { if (p_) p_->ref(); }
    JtRef(const JtRef& o) : JtRef(o.p_) {}
    JtRef(JtRef&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    template <class U>
    JtRef(const JtRef<U>& o) : JtRef(static_cast<T*>(o.get())) {}  // NOLINT(google-explicit-constructor)
    ~JtRef() { reset(); }
    JtRef& operator=(JtRef o) noexcept
    {
        std::swap(p_, o.p_);
        return *this;
    }
    void reset()
    {
        if (p_) p_->unref();
        p_ = nullptr;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

// ---------------------------------------------------------------- properties

class JT_API JtPropAtom : public JtObject {
public:
    virtual bool isString() const { return false; }
};

class JT_API JtStringPropAtom : public JtPropAtom {
public:
    explicit JtStringPropAtom(const JtString& value) : value_(value) {}
    bool isString() const override { return true; }
    const JtString& value() const { return value_; }

private:
    JtString value_;
};

class JT_API JtPropBase : public JtObject {
public:
    JT_CLASS(PropBase)
    // Sets the property of the key (replacing one of the same key).
    void setProp(const JtStringPropAtom& key, JtRef<JtPropAtom> value);
    // The value of the key; false when there is none.
    bool propValue(const JtStringPropAtom& key, JtRef<JtPropAtom>& value) const;

private:
    std::vector<std::pair<std::u16string, JtRef<JtPropAtom>>> props_;
};

class JT_API JtAttribute : public JtPropBase {
public:
    JT_CLASS(Attribute)
};

class JT_API JtMaterial : public JtAttribute {
public:
    JT_CLASS(Material)
};

namespace Jt {
class JT_API TexImage : public JtAttribute {
public:
    JT_CLASS(TexImage)
};
}  // namespace Jt

// ---------------------------------------------------------------- topology

// Vertex records: a position, and per record a normal, a colour (three floats) and
// texture coordinates of each channel (two floats) when the pool has them.
struct JT_API JtVtxRecPool {
    std::vector<float> coords;
    std::vector<float> normals;
    std::vector<float> colours;
    std::vector<std::vector<float>> texCoords;  // by channel; empty: none
    int numRecs() const { return static_cast<int>(coords.size() / 3); }
    // Appends a copy of each record, in order.
    void duplicate(const std::vector<int>& records);
};

class JT_API JtTopoMesh : public JtObject {
public:
    JT_CLASS(TopoMesh)
    int numVtxRecs() const { return pool_ ? pool_->numRecs() : 0; }
    JtVtxRecPool& vtxRecPool() { return *pool_; }
    const JtVtxRecPool& vtxRecPool() const { return *pool_; }
    const std::shared_ptr<JtVtxRecPool>& sharedPool() const { return pool_; }

protected:
    explicit JtTopoMesh(std::shared_ptr<JtVtxRecPool> pool) : pool_(std::move(pool)) {}
    std::shared_ptr<JtVtxRecPool> pool_;
};

// Strips of vertex-record indices, each with an id (the face it belongs to).
class JT_API JtTriStripTopoMesh : public JtTopoMesh {
public:
    JT_CLASS(TriStripTopoMesh)
    explicit JtTriStripTopoMesh(std::shared_ptr<JtVtxRecPool> pool = std::make_shared<JtVtxRecPool>())
        : JtTopoMesh(std::move(pool))
    {
    }
    int numStrips() const { return static_cast<int>(ids_.size()); }
    // Corners of strip k: stripIndices()[stripStart(k) .. stripStart(k + 1)).
    int stripStart(int k) const { return starts_[size_t(k)]; }
    int stripId(int k) const { return ids_[size_t(k)]; }
    const std::vector<int>& stripIndices() const { return indices_; }
    void addStrip(const int* indices, int count, int id);
    void clearStrips();
    void setPool(std::shared_ptr<JtVtxRecPool> pool) { pool_ = std::move(pool); }

private:
    std::vector<int> starts_{0}, indices_, ids_;
};

// Polygons of vertex-record indices, each with an id.
class JT_API JtPolygonTopoMesh : public JtTopoMesh {
public:
    JT_CLASS(PolygonTopoMesh)
    explicit JtPolygonTopoMesh(std::shared_ptr<JtVtxRecPool> pool = std::make_shared<JtVtxRecPool>())
        : JtTopoMesh(std::move(pool))
    {
    }
    // The triangles of the strips, over the same records, in order; each keeps the
    // winding of its strip and the strip's id.
    explicit JtPolygonTopoMesh(const JtTriStripTopoMesh& strips);
    int numPolygons() const { return static_cast<int>(ids_.size()); }
    int polygonStart(int k) const { return starts_[size_t(k)]; }
    int polygonEnd(int k) const { return starts_[size_t(k) + 1]; }
    int polygonId(int k) const { return ids_[size_t(k)]; }
    std::vector<int>& cornerIndices() { return corners_; }
    const std::vector<int>& cornerIndices() const { return corners_; }
    void addPolygon(const int* indices, int count, int id);

private:
    std::vector<int> starts_{0}, corners_, ids_;
};

// Rebuilds strips from polygons: polygons are fanned into triangles, and a triangle
// continues the strip before it when it shares that strip's last edge with the
// strip's winding and has the same id.
class JT_API JtTriStripperEngine {
public:
    static void apply(JtTriStripTopoMesh& target, const JtPolygonTopoMesh& source);
};

// ---------------------------------------------------------------- nodes

class JT_API JtNode : public JtPropBase {
public:
    JT_CLASS(Node)
    int numChildren() const { return static_cast<int>(children_.size()); }
    JtNode* child(int index) const;
    void addChild(JtNode* child);
    void removeChildren() { children_.clear(); }
    int numAttributes() const { return static_cast<int>(attributes_.size()); }
    JtAttribute* attribute(int index) const;
    void addAttribute(JtAttribute* attribute);
    // The box of the geometry at and below the node (minimum x, y, z, maximum x, y, z);
    // compute: measure it afresh, else the box measured last. An empty box has the
    // minimum 3.4e38 and the maximum -3.4e38.
    void bBox(bool compute, float box[6]);
    // What the partition codec made the node from.
    const void* source() const { return source_; }
    void setSource(const void* source) { source_ = source; }

protected:
    virtual void extendBox(float box[6]) const;

private:
    std::vector<JtRef<JtNode>> children_;
    std::vector<JtRef<JtAttribute>> attributes_;
    float box_[6] = {3.4e38f, 3.4e38f, 3.4e38f, -3.4e38f, -3.4e38f, -3.4e38f};
    const void* source_ = nullptr;
};

class JT_API JtGroupNode : public JtNode {
public:
    JT_CLASS(GroupNode)
};

class JT_API OrbPartNode : public JtGroupNode {
public:
    JT_CLASS(PartNode)
};

class JT_API JtInstanceNode : public JtNode {
public:
    JT_CLASS(InstanceNode)
};

// A shape: its vertex positions give its box.
class JT_API JtShapeNode : public JtNode {
public:
    JT_CLASS(ShapeNode)
    std::vector<float>& vertices() { return vertices_; }

protected:
    void extendBox(float box[6]) const override;

private:
    std::vector<float> vertices_;
};

// A tri-strip set. Its flag word holds the bindings of its vertex data: bits 0-3
// normals, 4-7 colours, 8-11 texture coordinates (0: none).
class JT_API JtTriStripSet : public JtShapeNode {
public:
    JT_CLASS(TriStripSet)
    enum : unsigned { kNormalBits = 0x00f, kColourBits = 0x0f0, kTextureBits = 0xf00 };
    unsigned flags() const { return flags_; }
    void setFlags(unsigned flags) { flags_ = flags; }
    // The set's topology; whoever takes it may change it, and the set is then saved
    // with it.
    JtTriStripTopoMesh* topoMesh();
    void setTopoMesh(JtTriStripTopoMesh* mesh) { mesh_ = JtRef<JtTriStripTopoMesh>(mesh); }
    bool topoMeshTaken() const { return taken_; }

protected:
    void extendBox(float box[6]) const override;

private:
    unsigned flags_ = 0;
    JtRef<JtTriStripTopoMesh> mesh_;
    bool taken_ = false;
};

// ---------------------------------------------------------------- texture spaces

namespace Jt {

// Maps vertex positions into texture space. genTexCoords takes the positions by the
// given matrix, then by the inverse of the mapping matrix (which places the texture
// space in the model), lets the mapping make (u, w) of each, and last takes (u, w, 0, 1)
// by the texture matrix.
class JT_API TexSpaceObject : public JtObject {
public:
    JT_CLASS(TexSpaceObject)
    // 0 world, 1 the node's, 2 the shape's own coordinates (the ones in the file).
    void setMappingCoordSystem(int system);
    int mappingCoordSystem() const { return coordSystem_; }
    void setMappingMatrix(const double matrix[16]);
    void setTextureMatrix(const double matrix[16]);
    const double* mappingMatrix() const { return mapping_; }
    const double* textureMatrix() const { return texture_; }
    // Computes and stores the coordinates of the channel (0 to 7) of the mesh's records;
    // a null mesh, another channel or a mapping matrix without inverse throw.
    void genTexCoords(const double matrix[16], JtTopoMesh* mesh, int channel);
    // 1 plane, 2 cylinder, 3 sphere, 4 tri-planar.
    virtual int MappingTypeCode() const = 0;
    // A new reference to this object (null for null).
    virtual JtRef<TexSpaceObject> SharedSelf();
    virtual void _serializeJT108virtual(std::vector<char>& out) const { _serializeJT108(out); }
    virtual bool _deserializeJT108virtual(const std::vector<char>& in, size_t& at) { return _deserializeJT108(in, at); }
    // The coordinate system and both matrices.
    void _serializeJT108(std::vector<char>& out) const;
    bool _deserializeJT108(const std::vector<char>& in, size_t& at);

    // Helpers for the mappings.
    static void multiply(const double a[16], const double b[16], double out[16]);
    // false for a matrix without inverse.
    static bool invert(const double m[16], double out[16]);

protected:
    TexSpaceObject();
    // Writes (u, w) of every record to the channel, from the positions taken by matrix.
    virtual void _compTexCoords(JtTopoMesh* mesh, const double matrix[16], int channel) = 0;
    // Appends copies of the records to the pool (their coordinates of the channel too).
    static void _splitVtxRecs(JtVtxRecPool& pool, const std::vector<int>& records, int channel);
    // Two coordinates per record of the pool; another count throws.
    static void _setTexCoords(JtVtxRecPool& pool, const std::vector<float>& coords, int channel);

private:
    int coordSystem_ = 0;
    double mapping_[16];
    double texture_[16];
};

// Projects each record along the axis its normal is closest to (z without normals).
class JT_API MappingTriPlanar : public TexSpaceObject {
public:
    JT_CLASS(MappingTriPlanar)
    MappingTriPlanar() = default;
    int MappingTypeCode() const override { return 4; }
    // The positions of the mesh's records taken by the matrix: x, y, z per record.
    static std::vector<float> s_transVtxCoords(const JtTopoMesh& mesh, const double matrix[16]);
    // The axis (0 x, 1 y, 2 z) the normal of the polygon of corners [begin, end) is
    // closest to.
    static int s_findProjectAxis(const std::vector<float>& coords, const std::vector<int>& corners, int begin,
                                 int end);
    static void s_compTriNormal(const std::vector<float>& coords, int a, int b, int c, float normal[3]);
    // The normal of a polygon; normal comes in as the answer for a degenerate one.
    static void s_compPolyNormal(const std::vector<float>& coords, const std::vector<int>& corners, int begin, int end,
                                 float normal[3]);

protected:
    void _compTexCoords(JtTopoMesh* mesh, const double matrix[16], int channel) override;
};

// (u, w) = (x, y).
class JT_API MappingPlane : public TexSpaceObject {
public:
    JT_CLASS(MappingPlane)
    int MappingTypeCode() const override { return 1; }

protected:
    void _compTexCoords(JtTopoMesh* mesh, const double matrix[16], int channel) override;
};

// (u, w) = (longitude / 2 pi, colatitude / pi) around the origin, the longitude from
// the x axis in [0, 2 pi), the colatitude from the z axis.
class JT_API MappingSphere : public TexSpaceObject {
public:
    JT_CLASS(MappingSphere)
    int MappingTypeCode() const override { return 3; }

protected:
    void _compTexCoords(JtTopoMesh* mesh, const double matrix[16], int channel) override;
};

// (u, w) = (longitude / 2 pi, z) around the z axis.
class JT_API MappingCylinder : public TexSpaceObject {
public:
    JT_CLASS(MappingCylinder)
    int MappingTypeCode() const override { return 2; }

protected:
    void _compTexCoords(JtTopoMesh* mesh, const double matrix[16], int channel) override;
};

}  // namespace Jt

// ---------------------------------------------------------------- partitions

class JT_API JtFSStorageLocation : public JtObject {
public:
    // Backslashes separate as slashes do.
    JtFSStorageLocation(const JtString& directory, const JtString& fileName);
    const std::string& path() const { return path_; }
    const std::string& directory() const { return directory_; }
    const std::string& fileName() const { return fileName_; }

private:
    std::string directory_, fileName_, path_;
};

// An opened JT file: its root node is the partition's child.
class JT_API JtPartition : public JtNode {
public:
    JT_CLASS(Partition)
    // Opens the file of the location (the files it refers to read as nothing); null
    // when it cannot be read. The partition comes with a reference for the caller.
    static JtPartition* openPartition(JtFSStorageLocation* location);
    // Reads the partition again with every file it refers to (recursive: and theirs).
    static void openAllPartitions(JtPartition* partition, bool recursive);
    // Writes every file of the partition back; throws when that fails.
    static void saveAllPartitions(JtPartition* partition);
    // Lets the files go without saving.
    static void close(JtPartition* partition);

    const std::string& path() const { return path_; }
    const std::string& directory() const { return directory_; }
    const std::string& fileName() const { return fileName_; }
    bool allOpened() const { return all_; }
    // What the codec keeps of the opened files.
    std::shared_ptr<void> codecState;

    JtPartition() = default;

private:
    void load(bool all);
    std::string path_, directory_, fileName_;
    bool all_ = false;
};

// Reads and writes the files behind partitions; the JT toolkit installs its own when
// it is loaded, so that both libraries read one file format.
class JT_API JtPartitionCodec {
public:
    virtual ~JtPartitionCodec();
    // Reads the file at path (with the files it refers to when all is set) and adds
    // its root node to the partition; false with a text on failure.
    virtual bool load(JtPartition& partition, bool all, std::string& error) = 0;
    // Writes the partition's files again with what changed in its nodes.
    virtual bool save(JtPartition& partition, std::string& error) = 0;
};

// Null takes the codec away.
JT_API void JtInstallPartitionCodec(JtPartitionCodec* codec);
