// The texture-coordinate pass: the JT files as written are reopened through JT core,
// each textured tri-strip set with a recorded mapping geometry gets its coordinates,
// and the files are saved again.

#include "writer/SurfaceMapping.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace morvane {

using norix_api::Result;
using norix_api::String;

namespace {

// Serves three uses in the walk: the start of the translation matrix, the matrix that takes the
// scale, and the matrix handed to genTexCoords.
const double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// NaN and infinity fail as well as zero and negative values, so Choose can divide by v once it has
// passed.
bool Positive(double v) { return std::isfinite(v) && v > 0; }

// With null problems the reason is dropped, and the false result of the walk alone tells of the
// failure.
void Problem(Result* problems, const String& texture, const std::string& why)
{
    if (problems)
        problems->AddError(524, Result::kDefaultSeverity,
                           "Failed to apply surface mapping for texture \"" + texture.ToUtf8() + "\": " + why);
}

// The texture name of a set: the first texture image whose name has a mapping.
norix60::MappingGeometry* MappingOf(JtNode* set, const MappingsByTexture& mappings, String& name)
{
    // Images without the string property or without a mapping are passed over: with images "a" and
    // "b" and a mapping for "b" alone, the result is that of "b". On a null result name may hold
    // the last name tried and means nothing.
    for (int i = 0; i < set->numAttributes(); ++i) {
        JtAttribute* a = set->attribute(i);
        JtRef<JtPropAtom> value;
        if (!a || !a->isOfSubType(JtClass::kTexImage) || !a->propValue(JtStringPropAtom("JT_PROP_NAME"), value) ||
            !value->isString())
            continue;
        name = String(static_cast<JtStringPropAtom*>(value.get())->value().units());
        if (norix60::MappingGeometry* const* mapping = mappings.Find(name)) return *mapping;
    }
    return nullptr;
}

// The mapping object for the geometry with its scale and offset; null with the reason
// when the geometry cannot be mapped.
JtRef<Jt::TexSpaceObject> Choose(norix60::MappingGeometry* geometry, const float box[6], double scale[3],
                                 double offset[3], std::string& why)
{
    double centre[3];
    // box holds three minima, then three maxima: an axis from 2 to 6 has its centre at 4. A box
    // still at its start values, 3.4e38 and -3.4e38, gives 0, so the origin is the centre.
    for (int a = 0; a < 3; ++a) centre[a] = (double(box[a]) + double(box[a + 3])) / 2;
    const double pi = std::numbers::pi;
    // Each supported case fills both arrays; a refused one leaves them unset, so the caller must
    // test the returned reference before reading them.
    auto set = [&](double s0, double s1, double s2, double o0, double o1, double o2) {
        scale[0] = s0, scale[1] = s1, scale[2] = s2;
        offset[0] = o0, offset[1] = o1, offset[2] = o2;
    };
    // Sizes and angles divide the coordinates: zero or less would give no texture.
    auto refuse = [&why](const char* reason) {
        why = reason;
        return JtRef<Jt::TexSpaceObject>();
    };
    switch (geometry->GetType()) {
    case norix60::eMappingGeometryTypeTriPlanar: {
        // A length of 4 gives a scale of 0.25 and an offset of -2 on each axis.
        const double l = geometry->GetLength();
        if (!Positive(l)) return refuse("its length is not positive");
        set(1 / l, 1 / l, 1 / l, -l / 2, -l / 2, -l / 2);
        return JtRef<Jt::TexSpaceObject>(new MrvMappingCube());
    }
    case norix60::eMappingGeometryTypePlane: {
        // Width 4 and height 2 give scales 0.25 and 0.5 with offsets -2 and -1; the third axis has
        // no size and keeps scale 1.
        const double w = geometry->GetWidth(), h = geometry->GetHeight();
        if (!Positive(w) || !Positive(h)) return refuse("its width or height is not positive");
        set(1 / w, 1 / h, 1, -w / 2, -h / 2, 0.5);
        return JtRef<Jt::TexSpaceObject>(new Jt::MappingPlane());
    }
    case norix60::eMappingGeometryTypeSphere: {
        // The angles are in radians. A full 2 pi by pi gives scale 1 for both; a horizontal angle
        // of pi gives 2.
        const double ah = geometry->GetHorizontalAngle(), av = geometry->GetVerticalAngle();
        if (!Positive(ah) || !Positive(av)) return refuse("its angles are not positive");
        set(2 * pi / ah, pi / av, 1, centre[0], centre[1], centre[2]);
        return JtRef<Jt::TexSpaceObject>(new Jt::MappingSphere());
    }
    case norix60::eMappingGeometryTypeCylinder: {
        // The offset is the box centre in x and y but half a height lower in z: centre 5 and
        // height 4 give 3.
        const double ah = geometry->GetHorizontalAngle(), h = geometry->GetHeight();
        if (!Positive(ah) || !Positive(h)) return refuse("its horizontal angle or height is not positive");
        set(2 * pi / ah, 1 / h, 1, centre[0], centre[1], centre[2] - h / 2);
        return JtRef<Jt::TexSpaceObject>(new Jt::MappingCylinder());
    }
    default:
        return refuse("its mapping type is not supported");
    }
}

}  // namespace

MrvMappingCube::~MrvMappingCube() = default;

// Works in two phases: the loop picks a record and a coordinate pair for each polygon corner
// without touching the mesh, then the records are split, the coordinates set and the corners
// renumbered.
void MrvMappingCube::_compTexCoords(JtTopoMesh* mesh, const double matrix[16], int channel)
{
    if (!mesh) throw Jt::StdException(Jt::StdException::kNullMesh, "JTSurfaceMapping: no mesh");
    const bool strips = mesh->isOfType(JtClass::kTriStripTopoMesh);
    if (!strips && !mesh->isOfType(JtClass::kPolygonTopoMesh)) return;
    const std::vector<float> xyz = s_transVtxCoords(*mesh, matrix);
    JtVtxRecPool& pool = mesh->vtxRecPool();

    // Strips are worked on as polygons over the same records.
    JtRef<JtPolygonTopoMesh> copy;
    JtPolygonTopoMesh* polygons = nullptr;
    if (strips) {
        // The reference keeps the copy alive to the end of the method. Renumbered corners land in
        // this copy and reach the strip mesh through the stripper in the last step.
        copy = JtRef<JtPolygonTopoMesh>(new JtPolygonTopoMesh(*static_cast<JtTriStripTopoMesh*>(mesh)));
        polygons = copy.get();
    } else {
        polygons = static_cast<JtPolygonTopoMesh*>(mesh);
    }

    const int n = mesh->numVtxRecs();
    const std::vector<int>& corners = polygons->cornerIndices();
    // Marks the records already taken by a corner. The first corner keeps the original record;
    // later ones get copies, since one record holds one coordinate pair per channel.
    std::vector<bool> used(size_t(n), false);
    // Sized for the worst case, in which every corner needs a copy; cut down after the loop.
    // Records that no polygon uses keep 0, 0.
    std::vector<float> uv(2 * (size_t(n) + corners.size()));
    std::vector<int> split;
    // New numbers go into this copy, as corners must keep the original ones: they index xyz, which
    // has no entries for split records.
    std::vector<int> cornerCopy = corners;
    int next = n;
    for (int p = 0; p < polygons->numPolygons(); ++p) {
        const int begin = polygons->polygonStart(p), end = polygons->polygonEnd(p);
        const int axis = s_findProjectAxis(xyz, corners, begin, end);
        float normal[3] = {1, 0, 0};
        if (end - begin == 3) s_compTriNormal(xyz, corners[size_t(begin)], corners[size_t(begin + 1)],
                                              corners[size_t(begin + 2)], normal);
        else s_compPolyNormal(xyz, corners, begin, end, normal);
        for (int k = begin; k < end; ++k) {
            const int v = corners[size_t(k)];
            int record = v;
            // With 4 records and triangles 0 1 2 and 0 2 3, the second triangle finds 0 and 2
            // taken: split becomes 0, 2 and its corners become 4, 5, 3. New numbers follow the
            // order of split, so the copies have to be appended in that order.
            if (used[size_t(v)]) {
                split.push_back(v);
                record = next++;
                cornerCopy[size_t(k)] = record;
            } else {
                used[size_t(v)] = true;
            }
            const float* q = &xyz[size_t(v) * 3];
            float u = 0, w = 0;
            // The two axes other than the projection axis give the coordinates. The sign of the
            // normal flips u so that the image is not mirrored when seen from the side the normal
            // points to: a face towards +x takes u = y, one towards -x takes u = -y.
            switch (axis) {
            case 0: u = normal[0] < 0 ? -q[1] : q[1], w = q[2]; break;
            case 1: u = normal[1] > 0 ? -q[0] : q[0], w = q[2]; break;
            default: u = normal[2] < 0 ? -q[0] : q[0], w = q[1]; break;
            }
            uv[size_t(record) * 2] = u;
            uv[size_t(record) * 2 + 1] = w;
        }
    }
    // One pair per record after the split. The split must come before the coordinates are set,
    // because the pairs past the first n belong to the new records.
    uv.resize(2 * (size_t(n) + split.size()));
    _splitVtxRecs(pool, split, channel);
    _setTexCoords(pool, uv, channel);
    polygons->cornerIndices() = cornerCopy;
    if (strips) JtTriStripperEngine::apply(*static_cast<JtTriStripTopoMesh*>(mesh), *polygons);
}

// Each of the first three rows is multiplied by its own scale, while the last row, where
// translations are kept, stays as it is. With the identity and scales 0.25, 0.5, 1 the diagonal
// becomes 0.25, 0.5, 1, 1.
void ComputeMappingMatrix(const double matrix[16], const double scale[3], double out[16])
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[r * 4 + c] = matrix[r * 4 + c] * (r < 3 ? scale[r] : 1.0);
}

bool ApplySurfaceMappingsToNode(JtNode* node, float box[6], const MappingsByTexture& mappings, Result* problems)
{
    if (!node) return true;
    // The box is shared by the whole recursion: the sets below a part read what this call left in
    // it, as centre for spheres and cylinders.
    if (node->isOfSubType(JtClass::kPartNode)) node->bBox(true, box);
    if (node->isOfSubType(JtClass::kTriStripSet) &&
        (static_cast<JtTriStripSet*>(node)->flags() & JtTriStripSet::kTextureBits) != 0) {
        auto* set = static_cast<JtTriStripSet*>(node);
        String texture;
        if (norix60::MappingGeometry* geometry = MappingOf(set, mappings, texture)) {
            double scale[3], offset[3];
            std::string why;
            JtRef<Jt::TexSpaceObject> mapping = Choose(geometry, box, scale, offset, why);
            if (!mapping) {
                Problem(problems, texture, why);
                return false;
            }
            try {
                double translation[16], textureMatrix[16];
                std::copy(kIdentity, kIdentity + 16, translation);
                // Elements 12 to 14 are the last row, so points are treated as row vectors.
                for (int a = 0; a < 3; ++a) translation[12 + a] = offset[a];
                mapping->setMappingCoordSystem(2);
                mapping->setMappingMatrix(translation);
                ComputeMappingMatrix(kIdentity, scale, textureMatrix);
                mapping->setTextureMatrix(textureMatrix);
                mapping->genTexCoords(kIdentity, set->topoMesh(), 0);
            } catch (const std::exception& e) {
                Problem(problems, texture, e.what());
                return false;
            }
        }
    }
    // The first failure ends the whole walk, with sets before it already changed in memory; the
    // caller must then not save.
    for (int i = 0; i < node->numChildren(); ++i)
        if (!ApplySurfaceMappingsToNode(node->child(i), box, mappings, problems)) return false;
    return true;
}

void ApplySurfaceMappings(Result& out, const TvxString& directory, const TvxString& fileName,
                          const MappingsByTexture& mappings)
{
    out = Result();
    // Without mappings the files are not even opened.
    if (mappings.IsEmpty()) return;
    try {
        JtRef<JtFSStorageLocation> location(
            new JtFSStorageLocation(JtString(directory.units().c_str()), JtString(fileName.units().c_str())));
        JtPartition* opened = JtPartition::openPartition(location.get());
        JtRef<JtPartition> partition(opened);
        // openPartition is taken to hand over a reference of its own; dropping it leaves partition
        // as the holder.
        if (opened) opened->unref();
        if (!partition) return;
        JtPartition::openAllPartitions(partition.get(), true);
        // An inverted box, minima above maxima, stands for "no part met yet".
        float box[6] = {3.4e38f, 3.4e38f, 3.4e38f, -3.4e38f, -3.4e38f, -3.4e38f};
        Result problems;
        if (ApplySurfaceMappingsToNode(partition.get(), box, mappings, &problems))
            JtPartition::saveAllPartitions(partition.get());
        else
            JtPartition::close(partition.get());
        // Merged after a failed walk too, so that the error naming the texture reaches the caller.
        out.Merge(problems);
    } catch (const Jt::StdException&) {
        out.AddError(524, Result::kDefaultSeverity, "Failed to post apply surface mapping for textures");
    }
}

}  // namespace morvane
