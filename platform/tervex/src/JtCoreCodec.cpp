// The JT core library's partitions read and write our JT files through the toolkit's
// own reader and writer, so that both libraries see one file format. A read tree is
// kept behind the partition; saving puts the topology of every tri-strip set whose
// mesh was taken back into its toolkit set and writes the files again.

#include <unordered_map>

#include "JtFile.h"
#include "jtcore/JtCore.h"
#include "tervex/Tvx.h"

namespace {

// Carries what a load learns over to a later save. ToolkitCodec::load reads the toolkit tree,
// Builder mirrors it as JT core nodes and notes each tri-strip set and part it meets, and save
// uses these notes in PutBack before it writes the tree. The toolkit pointers in sets and parts
// are plain ones that stay valid because root holds the tree. The JtTriStripSet pointers hold no
// reference either, so those sets must still exist when save walks the pairs.
struct State {
    TvxEntityPtr<TvxHierarchy> root;
    TvxReadReport report;
    std::vector<std::pair<JtTriStripSet*, TvxTriStripSet*>> sets;
    std::vector<TvxPart*> parts;
};

class Builder {
public:
    explicit Builder(State& state) : state_(state) {}

    // Gives the same JtNode for the same entity, so a part instanced twice is built once and also
    // listed once in state_.sets and state_.parts. Null or unsupported entities give an empty
    // reference, which callers skip. The recursion through make ends because the reader refuses
    // entities that hold each other in a circle.
    JtRef<JtNode> node(TvxEntity* entity)
    {
        auto it = made_.find(entity);
        if (it != made_.end()) return it->second;
        JtRef<JtNode> made = make(entity);
        if (made) {
            made->setSource(entity);
            made_[entity] = made;
        }
        return made;
    }

private:
    static void name(JtPropBase& to, const TvxString& text)
    {
        if (!text.isEmpty())
            to.setProp(JtStringPropAtom("JT_PROP_NAME"),
                       JtRef<JtPropAtom>(new JtStringPropAtom(JtString(text.units().c_str()))));
    }

    // Keeps the attributes in order but carries over just their kind and, for texture images,
    // their name. An attribute of another class still gets a plain JtAttribute.
    template <class Owner>
    static void attributes(const Owner& from, JtNode& to)
    {
        for (int i = 0; i < from.numAttribs(); ++i) {
            TvxAttrib* a = nullptr;
            if (!from.getAttrib(i, a) || !a) continue;
            JtRef<JtAttribute> made;
            if (a->isOfSubType(TvxTexImage::classTypeID())) {
                made = JtRef<JtAttribute>(new Jt::TexImage());
                TvxString text;
                if (static_cast<TvxTexImage*>(a)->getName(text)) name(*made, text);
            } else if (a->isOfSubType(TvxMaterial::classTypeID())) {
                made = JtRef<JtAttribute>(new JtMaterial());
            } else {
                made = JtRef<JtAttribute>(new JtAttribute());
            }
            to.addAttribute(made.get());
        }
    }

    JtRef<JtNode> shape(TvxShape* shape)
    {
        if (shape->isOfType(TvxTriStripSet::classTypeID())) {
            auto* from = static_cast<TvxTriStripSet*>(shape);
            JtRef<JtTriStripSet> set(new JtTriStripSet());
            int normal = 0, colour = 0, texture = 0;
            from->getBindings(normal, colour, texture);
            // Four bits for each binding: normals in bits 0 to 3, colours in 4 to 7, texture in 8
            // to 11. Bindings 1, 0 and 2 give 0x201.
            set->setFlags(unsigned(normal & 0xf) | unsigned(colour & 0xf) << 4 | unsigned(texture & 0xf) << 8);
            JtRef<JtTriStripTopoMesh> mesh(new JtTriStripTopoMesh());
            float *v = nullptr, *n = nullptr, *c = nullptr, *t = nullptr;
            int nv = 0, nn = 0, nc = 0, nt = 0;
            if (from->getVertices(v, nv, n, nn, c, nc, t, nt)) {
                JtVtxRecPool& pool = mesh->vtxRecPool();
                pool.coords.assign(v, v + size_t(nv) * 3);
                // Strip indices address all the arrays alike, so an array whose count differs from
                // the vertex count is left out rather than misaligned.
                if (nn == nv) pool.normals.assign(n, n + size_t(nn) * 3);
                if (nc == nv) pool.colours.assign(c, c + size_t(nc) * 3);
                // An empty channel is not added, as PutBack takes the presence of a channel as a
                // sign of texture coordinates.
                if (nt == nv && nt > 0) pool.texCoords.emplace_back(t, t + size_t(nt) * 2);
            }
            for (float* p : {v, n, c, t}) TvxEntityFactory::deleteMemory(p);
            for (int k = 0; k < from->numPrimitives(); ++k) {
                int count = 0, id = 0;
                int* indices = nullptr;
                from->getPrimitiveIndices(k, count, indices);
                from->getPrimitiveId(k, id);
                mesh->addStrip(indices, count, id);
                TvxEntityFactory::deleteMemory(indices);
            }
            set->setTopoMesh(mesh.get());
            attributes(*from, *set);
            // Shapes of other kinds get no such pair, so save leaves their toolkit side as it was
            // read.
            state_.sets.emplace_back(set.get(), from);
            return set;
        }
        JtRef<JtShapeNode> other(new JtShapeNode());
        float *v = nullptr, *n = nullptr, *c = nullptr, *t = nullptr;
        int nv = 0, nn = 0, nc = 0, nt = 0;
        if (shape->getVertices(v, nv, n, nn, c, nc, t, nt)) other->vertices().assign(v, v + size_t(nv) * 3);
        for (float* p : {v, n, c, t}) TvxEntityFactory::deleteMemory(p);
        attributes(*shape, *other);
        return other;
    }

    JtRef<JtNode> make(TvxEntity* entity)
    {
        if (!entity) return {};
        JtRef<JtNode> made;
        // Shapes leave here, with their attributes already added by shape(), because the cast to
        // TvxHierarchy below holds just for parts, assemblies and instances.
        if (entity->isOfSubType(TvxShape::classTypeID())) return shape(static_cast<TvxShape*>(entity));
        if (entity->isOfType(TvxPart::classTypeID())) {
            auto* part = static_cast<TvxPart*>(entity);
            made = JtRef<JtNode>(new OrbPartNode());
            state_.parts.push_back(part);
            // The shapes of all levels of detail become children of the one node, level 0 first:
            // two shapes in level 0 and one in level 1 give three children.
            for (int lod = 0; lod < part->numShapeLODs(); ++lod)
                for (int k = 0; k < part->numShapes(lod); ++k)
                    if (JtRef<JtNode> s = node(part->getShape(lod, k))) made->addChild(s.get());
        } else if (entity->isOfSubType(TvxAssembly::classTypeID())) {
            auto* assembly = static_cast<TvxAssembly*>(entity);
            made = JtRef<JtNode>(new JtGroupNode());
            for (int i = 0; i < assembly->numChildren(); ++i)
                if (JtRef<JtNode> c = node(assembly->getChild(i))) made->addChild(c.get());
        } else if (entity->isOfType(TvxInstance::classTypeID())) {
            made = JtRef<JtNode>(new JtInstanceNode());
            if (JtRef<JtNode> c = node(static_cast<TvxInstance*>(entity)->getInstancedNode())) made->addChild(c.get());
        } else {
            return {};
        }
        auto* hierarchy = static_cast<TvxHierarchy*>(entity);
        TvxString text;
        if (hierarchy->getName(text)) name(*made, text);
        attributes(*hierarchy, *made);
        return made;
    }

    State& state_;
    std::unordered_map<TvxEntity*, JtRef<JtNode>> made_;
};

// The toolkit set takes the strips of the mesh; face groups of the set follow the ids.
void PutBack(JtTriStripSet& from, TvxTriStripSet& to, const std::vector<TvxPart*>& parts)
{
    JtTriStripTopoMesh* mesh = from.topoMesh();
    const JtVtxRecPool& pool = mesh->vtxRecPool();
    // Only the first texture channel goes back, and only with exactly two floats for every record;
    // otherwise uv is null and the strips get no texture coordinates.
    const std::vector<float>* uv = pool.texCoords.empty() || pool.texCoords[0].size() != size_t(pool.numRecs()) * 2
                                       ? nullptr
                                       : &pool.texCoords[0];
    const bool normals = pool.normals.size() == pool.coords.size(), colours = pool.colours.size() == pool.coords.size();
    // Emptied first, so that primitive k of the set is strip k of the mesh; the face groups below
    // rely on this.
    to.clearPrimitives();
    std::vector<float> v, n, c, t;
    for (int k = 0; k < mesh->numStrips(); ++k) {
        v.clear(), n.clear(), c.clear(), t.clear();
        // A strip runs up to the start of the next: with starts 0, 4 and 7, strip 1 takes index
        // places 4, 5 and 6.
        for (int i = mesh->stripStart(k); i < mesh->stripStart(k + 1); ++i) {
            // The toolkit takes each strip with vertices of its own, so a record used by several
            // strips is copied into each. Record 2 lies at floats 6 to 8 of coords; every index
            // must be below pool.numRecs().
            const size_t r = size_t(mesh->stripIndices()[size_t(i)]);
            v.insert(v.end(), &pool.coords[r * 3], &pool.coords[r * 3] + 3);
            if (normals) n.insert(n.end(), &pool.normals[r * 3], &pool.normals[r * 3] + 3);
            if (colours) c.insert(c.end(), &pool.colours[r * 3], &pool.colours[r * 3] + 3);
            if (uv) t.insert(t.end(), &(*uv)[r * 2], &(*uv)[r * 2] + 2);
        }
        const int count = static_cast<int>(v.size() / 3);
        to.addPrimitive(v.data(), count, n.empty() ? nullptr : n.data(), normals ? count : 0,
                        c.empty() ? nullptr : c.data(), colours ? count : 0, t.empty() ? nullptr : t.data(),
                        uv ? count : 0, mesh->stripId(k));
    }
    // The groups hold primitive numbers, which the new strips have made stale. They are found
    // through the parts, by the set they point to.
    for (TvxPart* part : parts)
        for (int a = 0; a < part->numTessAssociations(); ++a)
            if (TvxTessAssociation* association = part->getTessAssociation(a))
                for (int g = 0; g < association->numFaceGroups(); ++g) {
                    TvxTessGroup* group = association->getFaceGroup(g);
                    if (!group || group->getSet() != &to) continue;
                    int id = 0;
                    group->getGroupId(id);
                    // Refilled by id: with strip ids 7, 9 and 7, the group of id 7 gets primitives
                    // 0 and 2. A group whose id no strip carries ends up empty.
                    group->clearPrimitiveIndices();
                    for (int k = 0; k < mesh->numStrips(); ++k)
                        if (mesh->stripId(k) == id) group->addPrimitiveIndex(k);
                }
}

std::string Faults(const std::vector<TvxFaultInfo>& faults)
{
    std::string text;
    for (const TvxFaultInfo& f : faults) text += (text.empty() ? "" : "; ") + f.message;
    return text.empty() ? "the toolkit gave no reason" : text;
}

// Keeps nothing of its own between calls; what belongs to one partition sits in its codecState, so
// one codec serves them all.
class ToolkitCodec : public JtPartitionCodec {
public:
    bool load(JtPartition& partition, bool all, std::string& error) override
    {
        auto state = std::make_shared<State>();
        TvxImportSettings settings;
        // Without all, references to other files are read as null, so the nodes in those files are
        // missing from the tree.
        settings.firstFileOnly = !all;
        settings.report = &state->report;
        std::vector<TvxFaultInfo> faults;
        // The reader hands the root over without a reference; root takes the first one.
        state->root.reset(TvxReadJtFile(partition.path(), settings, faults));
        if (!state->root) {
            error = Faults(faults);
            return false;
        }
        Builder builder(*state);
        JtRef<JtNode> root = builder.node(state->root.get());
        if (root) partition.addChild(root.get());
        // Keeps the toolkit tree alive for as long as the partition holds this state, and with it
        // the entities the nodes name as their source.
        partition.codecState = state;
        return true;
    }

    bool save(JtPartition& partition, std::string& error) override
    {
        auto* state = static_cast<State*>(partition.codecState.get());
        // Only assemblies and parts can be written as a root, so a tree topped by an instance
        // fails here, as does a partition that was never loaded.
        auto* root = state ? dynamic_cast<TvxUnitHierarchy*>(state->root.get()) : nullptr;
        if (!root) {
            error = "the partition holds no node to save";
            return false;
        }
        for (auto& [from, to] : state->sets)
            if (from->topoMeshTaken()) PutBack(*from, *to, state->parts);
        // The files are written as they were read: the root to the entry file, the
        // others by their nodes' file names, in the entry file's JT version.
        TvxExportSettings settings;
        // With one file read, the file names of lower nodes are ignored and everything stays in
        // that file; with three read, nodes go to their own files again.
        settings.singleFile = state->report.files <= 1;
        settings.jtMajor = state->report.jtMajor;
        settings.jtMinor = state->report.jtMinor;
        settings.directory = partition.directory();
        // The root takes the partition's present name, so a partition renamed since its load is
        // written under the new one.
        root->setFileName(TvxString(partition.fileName().c_str()));
        std::vector<TvxFaultInfo> faults;
        if (TvxWriteJtFiles(root, settings, faults)) return true;
        error = Faults(faults);
        return false;
    }
};

// Installed while the toolkit library is loaded.
struct Installer {
    // Constructed before the constructor body installs it and destroyed after the destructor body
    // has removed it, so the installed pointer never outlives the codec.
    ToolkitCodec codec;
    Installer() { JtInstallPartitionCodec(&codec); }
    ~Installer() { JtInstallPartitionCodec(nullptr); }
} gInstaller;

}  // namespace
