// Tri-strip sets into kernel mesh bodies: the facet supply, the repair and split of the
// mesh, the bodies kept, their colours and face groups, and the sewing of one shape's
// bodies in a kernel partition of the shape's own.

#include "reader/MeshBodies.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "frame/OptionTable.h"
#include "frame/SharedFunctions.h"
#include "jtcore/JtException.h"
#include "norix_api/Exception.h"
#include "reader/JTReader.h"
#include "reader/KernelGeometry.h"

namespace morvane {

using norix_api::Array;

namespace {

constexpr const char* kConversionFailed = "MRV Conversion of TvxTristripSet failed";

// The set a face group's strips belong to, or the set itself.
TvxShape* OwningSet(TvxEntity* entity)
{
    // Null for an entity that is neither a face group nor a shape, and for a null group set.
    // Callers test for it.
    if (auto* group = TvxCast<TvxTessGroup>(entity)) return group->getSet();
    return TvxCast<TvxShape>(entity);
}

// The number of blocks FacetCallback will supply, one per strip. Zero for an unknown entity ends
// the supply at once.
int StripCount(TvxEntity* entity)
{
    if (auto* group = TvxCast<TvxTessGroup>(entity)) return group->numPrimitives();
    if (auto* set = TvxCast<TvxShape>(entity)) return set->numPrimitives();
    return 0;
}

// The strip of the owning set that block i of the entity stands for; -1 when none.
int SetStripIndex(TvxEntity* entity, int i)
{
    // A set's blocks are its own strips, so i is returned as it is. A face group counts its strips
    // from 0 and asks the toolkit where each lies in the set: its strip 0 may be strip 12 of the
    // set.
    auto* group = TvxCast<TvxTessGroup>(entity);
    if (!group) return i;
    int setIndex = -1;
    return group->getPrimitiveIndex(i, setIndex) ? setIndex : -1;
}

// Toolkit arrays, given back to the toolkit at the end of their scope.
struct ToolkitFloats {
    float* data = nullptr;
    int count = 0;
    ToolkitFloats() = default;
    // Copying is barred because two objects would give the same array back twice.
    ToolkitFloats(const ToolkitFloats&) = delete;
    ToolkitFloats& operator=(const ToolkitFloats&) = delete;
    ~ToolkitFloats() { TvxEntityFactory::deleteMemory(data); }
};

// Sets the pointers to null after freeing, so a second call on the same block does no harm.
void ReleaseBlockArrays(FacetBlock* block)
{
    delete[] block->positions;
    delete[] block->normals;
    delete[] block->indices;
    block->positions = block->normals = nullptr;
    block->indices = nullptr;
}

// Takes the number of floats, not of points: 10 vertices need 30. Returns null when memory runs
// out instead of throwing, and the caller frees the array with delete[].
double* ToDoubles(const float* from, int values, double scale)
{
    auto* out = new (std::nothrow) double[size_t(values)];
    if (out)
        for (int i = 0; i < values; ++i) out[i] = double(from[i]) * scale;
    return out;
}

// The set's strip indices, in strip order; false when the toolkit gives none.
bool StripIndices(TvxShape* set, int strip, int& count, int*& indices)
{
    count = 0;
    indices = nullptr;
    // A strip of -1 from SetStripIndex is refused here before the toolkit is asked. The caller
    // gives the index array back with deleteMemory.
    return strip >= 0 && set->getPrimitiveIndices(strip, count, indices) && (count == 0 || indices);
}

}  // namespace

// ---- the facet supply ----

void FacetCallback(void* data, GX_MESH_facet_data_t* record, int* status)
{
    // The kernel calls this until the status says stop, and each call hands over one strip as one
    // block. For three strips blockIndex runs 0, 1, 2: the first two calls answer continue, the
    // third answers stop. Every stop or abort that has a context sets blockIndex back to 0, so
    // that the same context can serve the next set or face group.
    auto* context = static_cast<MeshConversionContext*>(data);
    if (!context || !record) {
        *status = GX_MESH_facets_stop;
        return;
    }
    int count = StripCount(context->entity.Get());
    if (count <= 0) {
        context->blockIndex = 0;
        *status = GX_MESH_facets_stop;
        return;
    }
    auto* block = new (std::nothrow) FacetBlock{};
    if (!block) {
        context->blockIndex = 0;
        *status = GX_MESH_facets_abort;
        return;
    }
    // The tag lets FreeFacetData recognise the block as one made here before it casts and deletes
    // it.
    record->tag = kFacetBlockTag;
    record->data = block;
    // Vertices travel only with the first block. ExtractVertices has to run before the first
    // ExtractStripIndices, because it fills the vertex map in the context by which the indices of
    // all blocks are translated.
    if (context->blockIndex == 0) {
        block->first_block = true;
        ExtractVertices(context, block);
    }
    ExtractStripIndices(context, context->blockIndex, block);
    ++context->blockIndex;
    *status = GX_MESH_facets_continue;
    if (context->blockIndex >= count) {
        context->blockIndex = 0;
        *status = GX_MESH_facets_stop;
    }
}

// Handed to the kernel in the creation options to release what FacetCallback allocated. Records
// with another tag or without data are left alone, and data is cleared so that a repeated call
// does nothing.
void FreeFacetData(GX_MESH_facet_data_t* record)
{
    if (!record || record->tag != kFacetBlockTag || !record->data) return;
    auto* block = static_cast<FacetBlock*>(record->data);
    ReleaseBlockArrays(block);
    delete block;
    record->data = nullptr;
}

// Fills the block's positions and normals for the current entity and leaves the translation of its
// indices in the context. On failure the block keeps no vertices, and the callback still goes on.
void ExtractVertices(MeshConversionContext* context, FacetBlock* block)
{
    TvxEntity* entity = context->entity.Get();
    TvxShape* set = OwningSet(entity);
    // Each face group sends only the vertices its own strips use.
    context->vertexSubset.Clear();
    // Both containers still hold the previous entity's vertices, and stale entries would translate
    // the new strips wrongly. They are emptied even when no set is found.
    context->subsetPosition.clear();
    if (!set) return;
    try {
        auto* group = TvxCast<TvxTessGroup>(entity);
        // A subset is gathered only for a group with fewer strips than its set. A group with as
        // many strips takes the set's whole vertex list, and its indices need no translation.
        if (group && group->numPrimitives() > 0 && group->numPrimitives() != set->numPrimitives()) {
            for (int k = 0; k < group->numPrimitives(); ++k) {
                int count = 0;
                int* indices = nullptr;
                if (!StripIndices(set, SetStripIndex(group, k), count, indices)) continue;
                // Each vertex is listed once, at its first use. Strip indices 7, 3, 7, 9 give the
                // subset 7, 3, 9 and the positions 7 to 0, 3 to 1 and 9 to 2; the second 7 is
                // refused by emplace and not appended.
                for (int i = 0; i < count; ++i)
                    if (context->subsetPosition.emplace(indices[i], int(context->vertexSubset.Count())).second)
                        context->vertexSubset.Append(indices[i]);
                TvxEntityFactory::deleteMemory(indices);
            }
        }
        ToolkitFloats positions, normals, colours, texture;
        // An empty subset stands for the whole set, here and in ExtractStripIndices. The two must
        // agree, or the indices would point into another vertex list.
        int answered = context->vertexSubset.IsEmpty()
                           ? set->getVertices(positions.data, positions.count, normals.data, normals.count,
                                              colours.data, colours.count, texture.data, texture.count)
                           : set->getVertices(context->vertexSubset.Data(), int(context->vertexSubset.Count()),
                                              positions.data, positions.count, normals.data, normals.count,
                                              colours.data, colours.count, texture.data, texture.count);
        if (!answered || positions.count <= 0 || !positions.data) return;
        // Three values per vertex, scaled into the units set up by ConvertTristrips. n_vertices is
        // written only after the allocation succeeded, so the count never promises an array that
        // is missing.
        block->positions = ToDoubles(positions.data, positions.count * 3, context->scale);
        if (!block->positions) return;
        block->n_vertices = positions.count;
        // Normals are passed on only when there is one per vertex. They are directions, hence the
        // scale of 1.
        if (normals.count == positions.count && normals.data) block->normals = ToDoubles(normals.data, normals.count * 3, 1.0);
    } catch (const Jt::StdException&) {
        // Takes back what was filled in, so that the kernel sees an empty block and the toolkit's
        // exception does not travel through the kernel's call.
        block->n_vertices = 0;
        delete[] block->positions;
        delete[] block->normals;
        block->positions = block->normals = nullptr;
    }
}

// Writes one strip's indices as positions in the vertex list sent with the first block. A strip
// without indices leaves the block without them, and the supply goes on with the next strip.
void ExtractStripIndices(MeshConversionContext* context, int stripBlockIndex, FacetBlock* block)
{
    TvxEntity* entity = context->entity.Get();
    TvxShape* set = OwningSet(entity);
    if (!set) return;
    try {
        int count = 0;
        int* indices = nullptr;
        if (!StripIndices(set, SetStripIndex(entity, stripBlockIndex), count, indices) || count <= 0) {
            TvxEntityFactory::deleteMemory(indices);
            return;
        }
        block->indices = new (std::nothrow) int[size_t(count)];
        if (block->indices) {
            block->n_indices = count;
            for (int i = 0; i < count; ++i) {
                if (context->vertexSubset.IsEmpty()) {
                    block->indices[i] = indices[i];
                } else {
                    // With the subset 7, 3, 9 a strip 9, 7, 3 becomes 2, 0, 1. An index that is
                    // not in the subset becomes -1.
                    auto at = context->subsetPosition.find(indices[i]);
                    block->indices[i] = at == context->subsetPosition.end() ? -1 : at->second;
                }
            }
        }
        // The toolkit's array is given back whether or not the copy could be allocated.
        TvxEntityFactory::deleteMemory(indices);
    } catch (const Jt::StdException&) {
        block->n_indices = 0;
        delete[] block->indices;
        block->indices = nullptr;
    }
}

// ---- choices among meshes and bodies ----

std::vector<int> MeshesToKeep(const std::vector<int>& facetCounts)
{
    // Returns indices into facetCounts, the largest mesh first and then those with more than a
    // twentieth of its facets, in input order. Counts of 1000, 40, 60 and -1 give a limit of 50
    // and keep 0 and 2. A negative count marks a mesh that could not be counted and is left out;
    // if all are negative the result is empty.
    std::vector<int> kept;
    int largest = -1;
    // The strict comparison lets the first of several equally large meshes win.
    for (size_t i = 0; i < facetCounts.size(); ++i)
        if (facetCounts[i] >= 0 && (largest < 0 || facetCounts[i] > facetCounts[size_t(largest)])) largest = int(i);
    if (largest < 0) return kept;
    kept.push_back(largest);
    const double least = 0.05 * facetCounts[size_t(largest)];
    for (size_t i = 0; i < facetCounts.size(); ++i)
        if (int(i) != largest && facetCounts[i] >= 0 && facetCounts[i] > least) kept.push_back(int(i));
    return kept;
}

// Gives one flag per amount. Up to three bodies, each with a positive amount is kept. With more
// than three, and a largest amount above 1e-9, a body goes only if it is tiny both in itself and
// against the largest: of 2.0, 3.0, 1e-8 and 5e-10 only the last is dropped.
std::vector<bool> BodiesToKeep(const std::vector<double>& amounts, int made)
{
    // Starts at zero, so the -1 of a body that could not be measured does not count as the
    // largest.
    double largest = 0.0;
    for (double a : amounts) largest = std::max(largest, a);
    std::vector<bool> keep(amounts.size(), false);
    const bool many = largest > 1e-9 && made > 3;
    for (size_t i = 0; i < amounts.size(); ++i) {
        double a = amounts[i];
        if (a < 0) continue;  // left out
        keep[i] = many ? !(a <= 1e-9 && a <= 1e-4 * largest) : a > 0;
    }
    return keep;
}

// ---- one set or face group into mesh bodies ----

namespace {

// The kernel's facet-geometry setting comes back on every way out.
struct FacetGeometryScope {
    // Holds the session's setting from before the change. It is written back only if it could be
    // read, as known tells.
    int saved = 0;
    bool known = false;
    FacetGeometryScope()
    {
        // Must come before the new setting, or the destructor would restore the mesh setting
        // itself.
        known = GX_SESSION_ask_facet_geometry(&saved) == GX_ERROR_no_errors;
        GX_SESSION_set_facet_geometry(GX_facet_geometry_mesh);
    }
    ~FacetGeometryScope()
    {
        if (known) GX_SESSION_set_facet_geometry(saved);
    }
};

// The meshes to make bodies of, after the repair of the one made.
std::vector<GX_MESH_t> ChooseMeshes(GX_MESH_t made)
{
    // Repairs and splits the mesh in one call. When the call fails, yields nothing or leaves
    // defects, the caller gets the mesh it passed in, so bodies are still attempted from it.
    GX_MESH_fix_defects_o_t options{2,     false, 1e-8, false, 1e-8, false, 1e-8, false, 1e-8, GX_MESH_repair_yes,
                                    GX_MESH_split_yes, GX_MESH_orient_keep, 0.2, GX_MESH_report_counts};
    int status = 0;
    int count = 0;
    GX_MESH_t* meshes = nullptr;
    GX_MESH_defect_t* defects = nullptr;
    GX_ERROR_code_t code = GX_MESH_fix_defects(made, &options, &status, &count, &meshes, &defects);
    KernelArray<GX_MESH_t> meshArray;
    KernelArray<GX_MESH_defect_t> defectArray;
    // The kernel's arrays are handed over only after a successful call. The tags are copied into a
    // vector below, so the result does not depend on these arrays.
    if (code == GX_ERROR_no_errors) {
        *meshArray.Out() = meshes;
        *defectArray.Out() = defects;
    }
    // Summed over all resulting meshes: a single remaining defect in one of them discards the
    // whole repair.
    long defectTotal = 0;
    if (code == GX_ERROR_no_errors && defects)
        for (int i = 0; i < count; ++i) defectTotal += defects[i].n_defects;
    if (code != GX_ERROR_no_errors || status == GX_MESH_fix_failed || count == 0 || !meshes || defectTotal > 0)
        return {made};

    std::vector<GX_MESH_t> chosen(meshes, meshes + count);
    // Only the pieces of a split are filtered by size. A piece whose facets cannot be counted
    // enters as -1, which MeshesToKeep leaves out.
    if (status == GX_MESH_fix_split || status == GX_MESH_fix_split_repaired) {
        std::vector<int> facets;
        for (GX_MESH_t m : chosen) {
            int n = 0;
            facets.push_back(GX_MESH_ask_n_mfacets(m, &n) == GX_ERROR_no_errors ? n : -1);
        }
        std::vector<GX_MESH_t> kept;
        for (int i : MeshesToKeep(facets)) kept.push_back(chosen[size_t(i)]);
        chosen.swap(kept);
    }
    return chosen;
}

// The amount of a body, -1 when it cannot be measured.
double BodyAmount(GX_BODY_t body)
{
    // Asks for the amount alone, with sheets measured by area. The result feeds BodiesToKeep,
    // where a negative value means leave out.
    GX_TOPOL_eval_mass_props_o_t options{5,     GX_mass_amount_yes, GX_mass_mass_no,    GX_mass_c_of_g_no,
                                         false, false,              0.0,                GX_mass_bound_none,
                                         GX_mass_bound_none,        0,                  nullptr,
                                         GX_mass_sheet_area};
    double amount = 0.0, mass = 0.0;
    GX_VECTOR_t centre{};
    GX_ERROR_code_t code = GX_TOPOL_eval_mass_props(1, &body, 0.0, &options, &amount, &mass, &centre);
    // The sign is dropped because BodiesToKeep would take a negative amount for a failed
    // measurement.
    if (code == GX_ERROR_no_errors || code == 82) return std::fabs(amount);
    // Small but above the 1e-9 limit of BodiesToKeep, so a body with undefined mass properties is
    // kept, however many bodies there are.
    if (code == GX_ERROR_mass_props_undefined) return 1e-8;
    return -1.0;
}

}  // namespace

// Converts the entity the caller has put in the context, a whole set or one face group, and
// appends the bodies. The path runs from FacetCallback through one mesh, its repair and split, to
// the bodies worth keeping and their colour. Errors go into the result and no exception leaves the
// method.
Result JTReaderInternal::TristripsToMeshBodies(MeshConversionContext* context, Array<int>& bodies)
{
    Result result;
    FacetGeometryScope facetGeometry;
    try {
        GX_MESH_create_from_facets_o_t options{2, FreeFacetData, GX_MESH_data_strip_blocks};
        GX_MESH_t mesh = 0;
        if (GX_MESH_create_from_facets(FacetCallback, context, &options, &mesh) != GX_ERROR_no_errors) {
            result.AddError(2, 3, kConversionFailed);
            return result;
        }
        // A mesh that yields no bodies is reported and the others still convert. Amounts are
        // compared only among the bodies of one mesh, so a small mesh is not judged by its larger
        // neighbour.
        for (GX_MESH_t chosen : ChooseMeshes(mesh)) {
            GX_MESH_make_bodies_o_t make{1, 4.0, false, GX_BODY_type_solid};
            KernelArray<GX_BODY_t> made;
            if (GX_MESH_make_bodies(chosen, &make, &made.count, made.Out()) != GX_ERROR_no_errors) {
                result.AddError(2, 3, kConversionFailed);
                continue;
            }
            std::vector<double> amounts;
            for (int i = 0; i < made.count; ++i) amounts.push_back(BodyAmount(made.data[i]));
            std::vector<bool> keep = BodiesToKeep(amounts, made.count);
            for (int i = 0; i < made.count; ++i) {
                GX_logical_t isEntity = 0;
                // Only tags the kernel confirms as existing entities are passed on.
                if (keep[size_t(i)] && GX_ENTITY_is(made.data[i], &isEntity) == GX_ERROR_no_errors && isEntity)
                    bodies.Append(made.data[i]);
            }
        }
        // Done before sewing, while the bodies still belong to a single set or face group and so
        // have one colour.
        ColourFaces(context, bodies);
    } catch (...) {
        result.AddError(2, 3, kConversionFailed);
    }
    return result;
}

// A set without a material or without a diffuse colour leaves its bodies uncoloured, without an
// error. For a face group the colour comes from the set that owns it.
void JTReaderInternal::ColourFaces(MeshConversionContext* context, const Array<int>& bodies)
{
    TvxShape* owner = OwningSet(context->entity.Get());
    if (!owner) return;
    const int materials = owner->numAttribs(TvxMaterial::classTypeID());
    TvxAttrib* attribute = nullptr;
    // When the set has several materials, the last one decides.
    if (materials < 1 || !owner->getAttrib(materials - 1, attribute, TvxMaterial::classTypeID())) return;
    float rgba[4];
    if (!DiffuseColour(TvxCast<TvxMaterial>(attribute), rgba)) return;
    const double colour[3] = {rgba[0], rgba[1], rgba[2]};
    // The kernel attribute counts the other way from alpha: an alpha of 0.25 becomes a
    // translucency of 0.75.
    const double translucency[1] = {1.0 - double(rgba[3])};

    // A definition the session does not have stays 0, and only that attribute is skipped.
    GX_ATTDEF_t colourDefinition = 0, translucencyDefinition = 0;
    GX_ATTDEF_find("QDM/TYSA_COLOUR", &colourDefinition);
    GX_ATTDEF_find("QDM/TYSA_TRANSLUCENCY", &translucencyDefinition);
    for (int body : bodies) {
        KernelArray<GX_FACE_t> faces;
        if (GX_BODY_ask_faces(body, &faces.count, faces.Out()) != GX_ERROR_no_errors) continue;
        for (int f = 0; f < faces.count; ++f) {
            if (colourDefinition) SetDoublesAttribute(faces.data[f], colourDefinition, 3, colour);
            if (translucencyDefinition) SetDoublesAttribute(faces.data[f], translucencyDefinition, 1, translucency);
        }
    }
}

// ---- one shape's sets ----

Result& JTReaderInternal::ConvertTristrips(Result& out, int faceGroups, const Array<TvxEntity*>& tristripSets,
                                           Array<int>& bodies)
{
    // The toolkit's association and the loop below work on an entity list, so the sets are
    // collected in one first. This is done before the partition is touched, so the return on
    // failure has nothing to restore.
    TvxEntityRef list(TvxEntityFactory::createEntityList(0));
    auto* sets = list.As<TvxEntityList>();
    if (!sets) return Report(out, 4, __FILE__, __LINE__);
    for (TvxEntity* set : tristripSets) sets->add(set);

    MeshConversionContext context;
    Result ignored;
    // The outcome of the unit lookup is not merged, so a failure there does not reach the caller.
    GetUnitScale(ignored, currentUnits, &context.scale);

    // The bodies live in a partition of their own, current only while they are made.
    GX_PARTITION_t partition = 0;
    // Each step runs only if the one before it succeeded. previousPartition is set last, after the
    // switch worked, so its value tells the end of this method whether there is a partition to go
    // back to. A failure here adds no error, and the conversion goes on.
    if (GX_PARTITION_create_empty(&partition) == GX_ERROR_no_errors) {
        context.partition = partition;
        GX_PMARK_t mark = 0, initial = 0, preceding = 0;
        if (GX_PARTITION_set_type(partition, GX_PARTITION_type_light) == GX_ERROR_no_errors &&
            GX_PARTITION_make_pmark(partition, &mark) == GX_ERROR_no_errors) {
            context.pmark = mark;
            bool ok = GX_PARTITION_ask_initial_pmark(partition, &initial) == GX_ERROR_no_errors &&
                      GX_PMARK_ask_preceding(mark, &preceding) == GX_ERROR_no_errors;
            // If the new mark turns out to be the partition's initial one, with none before it, a
            // second mark is made and used in its place.
            if (ok && preceding == 0 && mark == initial) {
                ok = GX_PARTITION_make_pmark(partition, &mark) == GX_ERROR_no_errors;
                if (ok) {
                    context.pmark = mark;
                    ok = GX_PMARK_ask_preceding(mark, &preceding) == GX_ERROR_no_errors;
                }
            }
            GX_PARTITION_t current = 0;
            if (ok && GX_SESSION_ask_curr_partition(&current) == GX_ERROR_no_errors && current != partition &&
                GX_PARTITION_set_current(partition) == GX_ERROR_no_errors)
                context.previousPartition = current;
        }
    }

    TvxEntityRef associationRef(TvxEntityFactory::createTessAssociation());
    auto* association = associationRef.As<TvxTessAssociation>();
    // Face groups are converted only if asked for and if the toolkit could build the association.
    // Otherwise each set is converted as a whole.
    if (faceGroups && association && association->build(sets) == 1) {
        out.Merge(ConvertFaceGroups(&context, association, bodies));
    } else {
        Array<int> all;
        for (int i = 0; i < sets->count(); ++i) {
            // The entity has to be in the context before the call, since FacetCallback reads its
            // strips from there.
            context.entity = (*sets)[i];
            Array<int> setBodies;
            out.Merge(TristripsToMeshBodies(&context, setBodies));
            all.Append(setBodies);
        }
        // Sewing waits until the bodies of all sets are together, so that edges can be joined
        // across sets.
        out.Merge(SewBodies(&context, all, bodies));
    }

    // The bodies stay in their own partition; only the session's current partition is put back.
    if (context.partition && context.previousPartition) GX_PARTITION_set_current(context.previousPartition);
    context.entity = nullptr;
    return out;
}

// Makes bodies group by group and sews them at the end. While a group's bodies are still apart,
// each of their faces is marked with the group's index, so a face can be traced to its group after
// the sewing: faces of the third group carry 2.
Result JTReaderInternal::ConvertFaceGroups(MeshConversionContext* context, TvxTessAssociation* association,
                                           Array<int>& bodies)
{
    Result result;
    Array<int> all;
    const int groups = association->numFaceGroups();
    for (int i = 0; i < groups; ++i) {
        context->entity = association->getFaceGroup(i);
        Array<int> groupBodies;
        result.Merge(TristripsToMeshBodies(context, groupBodies));
        // Without the attribute definition the bodies are made all the same, just unmarked.
        if (GX_ATTDEF_t fgid = GetFgidAttdef()) {
            for (int body : groupBodies) {
                KernelArray<GX_FACE_t> faces;
                if (GX_BODY_ask_faces(body, &faces.count, faces.Out()) != GX_ERROR_no_errors) continue;
                for (int f = 0; f < faces.count; ++f) SetIntAttribute(faces.data[f], fgid, i);
            }
        }
        all.Append(groupBodies);
    }
    result.Merge(SewBodies(context, all, bodies));
    return result;
}

// Joins bodies along shared edges. No input gives no output and a single body is passed through
// untouched; only two or more reach the kernel. The outcome is either the sewn result or, after a
// failure, the input bodies as they were.
Result JTReaderInternal::SewBodies(MeshConversionContext* context, const Array<int>& input, Array<int>& output)
{
    Result result;
    if (input.IsEmpty()) return result;
    if (input.Count() == 1) {
        output.Append(input[0]);
        return result;
    }
    // This mark lies after the making and colouring of the bodies, so going back to it undoes the
    // sewing but not that work.
    GX_PARTITION_advance_pmark_o_t advance{1};
    GX_PMARK_t mark = 0;
    if (GX_PARTITION_advance_pmark(context->partition, &advance, &mark) == GX_ERROR_no_errors) context->pmark = mark;

    GX_BODY_sew_bodies_o_t options{8,
                                   false,
                                   true,
                                   true,
                                   GX_sew_type_shared_edges,
                                   GX_sew_faces_keep,
                                   1,
                                   nullptr,
                                   GX_sew_result_bodies,
                                   GX_sew_check_yes,
                                   GX_sew_orient_keep,
                                   GX_sew_tolerant_no};
    KernelArray<GX_BODY_t> sewn, unsewn;
    KernelArray<GX_BODY_sew_problem_t> problems;
    GX_ERROR_code_t code = GX_BODY_sew_bodies(int(input.Count()), input.Data(), 1e-10, &options, &sewn.count,
                                              sewn.Out(), &unsewn.count, unsewn.Out(), &problems.count,
                                              problems.Out());
    // Bodies that found no partner belong to the result too. If three of five bodies join into one
    // and two stay apart, the output holds three.
    if (code != GX_ERROR_sew_failed && sewn.count + unsewn.count > 0) {
        for (int i = 0; i < sewn.count; ++i) output.Append(sewn.data[i]);
        for (int i = 0; i < unsewn.count; ++i) output.Append(unsewn.data[i]);
        return result;
    }

    // Back to the state before sewing: the bodies reach the caller unsewn.
    GX_PMARK_goto_o_t back{6, true, 0, nullptr, true, true, true, 0, nullptr, GX_PMARK_goto_standard};
    KernelArray<GX_ENTITY_t> added, changed, removed;
    // A return to the mark is reported with a lower code than one that fails. In the first case
    // the input bodies that are still entities are output, in the second none are.
    if (GX_PMARK_goto_2(context->pmark, &back, &added.count, added.Out(), &changed.count, changed.Out(),
                        &removed.count, removed.Out()) == GX_ERROR_no_errors) {
        result.AddError(2, 2, "MRV Conversion of TvxTristripSet: sew bodies error occured");
        GX_ERROR_clear_last();
        for (int body : input) {
            GX_logical_t isEntity = 0;
            if (GX_ENTITY_is(body, &isEntity) == GX_ERROR_no_errors && isEntity) output.Append(body);
        }
    } else {
        result.AddError(2, 3, "MRV Conversion of TvxTristripSet: sew bodies error occured ");
    }
    return result;
}

// ---- topological meshes ----

Result& JTReaderInternal::GenerateTopomesh(Result& out, TvxPart* part, TvxEntityRef& meshes, int lod)
{
    // Cleared first, so a caller sees an empty reference when the option is off, the part is null
    // or nothing is generated.
    meshes = nullptr;
    const ConfigOption* option = FindOption(options, norix_api::String("adapters/JT/import/GenerateTopomesh"));
    if (!part || !option || option->GetEnum() != 1) return out;

    // The stored set of the level, or the last one for a level past them.
    TvxEntityRef params;
    const int stored = part->numTessParams();
    // The level is clamped to the stored range: with three sets, level 5 takes index 2 and level
    // -1 takes index 0.
    if (stored > 0) params = part->getTessParams(std::min(std::max(lod, 0), stored - 1));
    // Used when the part stores no parameters and also when the stored set comes back null, so the
    // generation below has parameters to work with.
    if (!params) params = TvxEntityFactory::createTessParams(40.0f, 0.02f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0, TvxString());
    auto* parameters = params.As<TvxTessParams>();

    int count = 0;
    part->getXTBodyCount(count);
    TvxEntityList* made = nullptr;
    // Without XT bodies the part's B-rep is needed as the source, and a part that has neither
    // generates nothing.
    if (count == 0) {
        if (part->getBrep()) part->generateTopoMeshes(made, parameters, 0);
    } else {
        try {
            // An exception of the norix_api kind ends only the generation: out gets no error and
            // meshes takes whatever made holds by then.
            part->generateTopoMeshes(made, parameters, 1);
        } catch (const norix_api::Exception&) {
        }
    }
    meshes = made;
    return out;
}

}  // namespace morvane
