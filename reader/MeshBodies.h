#pragma once

// Kernel mesh bodies from JT tessellation: the kernel pulls the strips of a tri-strip
// set (or of one of its face groups) block by block through a facet-supply callback.

#include <vector>

#include <absl/container/flat_hash_map.h>

#include "frame/HeldJt.h"
#include "gxkernel/gx.h"
#include "norix_api/Array.h"

namespace morvane {

// The state of the conversions of one shape's tri-strip sets.
struct MeshConversionContext {
    TvxEntityRef entity;  // the TvxTriStripSet or TvxTessGroup being converted
    int blockIndex = 0;   // the strip the callback delivers next; 0 between conversions
    GX_PARTITION_t partition = 0;
    GX_PARTITION_t previousPartition = 0;
    GX_PMARK_t pmark = 0;
    double scale = 1.0;  // metres per JT length unit
    // Vertices of the owning set that a face group's strips use, in first-use order;
    // empty for a plain set and for a group of all the set's strips.
    norix_api::Array<int> vertexSubset;
    absl::flat_hash_map<int, int> subsetPosition;  // vertex index to its place in vertexSubset
};

// The kernel's strip block: the first one carries the vertices (metres).
using FacetBlock = GX_MESH_strip_block_t;

// The tag of the system's blocks in the kernel's facet records.
constexpr int kFacetBlockTag = GX_MESH_strip_block_tag;

// The facet supply: one strip a call; status continue while more follow, stop with
// the last strip (or when there is nothing to deliver).
void FacetCallback(void* context, GX_MESH_facet_data_t* record, int* status);
// Releases a block the callback delivered.
void FreeFacetData(GX_MESH_facet_data_t* record);
// The vertices of the first block (and the face group's vertex subset).
void ExtractVertices(MeshConversionContext* context, FacetBlock* block);
// The vertex indices of strip block stripBlockIndex.
void ExtractStripIndices(MeshConversionContext* context, int stripBlockIndex, FacetBlock* block);

// The meshes kept of a split: the one with the most facets (the first of equals),
// then in order each other with more than 5% of its facets; counts below 0 could not
// be read and take no part.
std::vector<int> MeshesToKeep(const std::vector<int>& facetCounts);
// Which bodies of one mesh stay, by their amounts (volume or area; negative for a
// body left out); made counts every body the mesh gave.
std::vector<bool> BodiesToKeep(const std::vector<double>& amounts, int made);

}  // namespace morvane
