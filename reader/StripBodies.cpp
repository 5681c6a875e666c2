// Line strips into one kernel wire body of polylines, and point sets into one kernel
// body of points, with their colours and line styles.

#include <cmath>
#include <new>
#include <vector>

#include "norix_api/Exception.h"
#include "reader/JTReader.h"
#include "reader/KernelGeometry.h"

namespace morvane {

using norix_api::Array;

namespace {

// The positions of one strip, given back to the toolkit at the end of its scope.
struct StripData {
    // All four pointers start as null, so after a failed getPrimitive call the destructor meets
    // null pointers and not random values.
    float* positions = nullptr;
    float* normals = nullptr;
    float* colours = nullptr;
    float* texture = nullptr;
    int count = 0, normalCount = 0, colourCount = 0, textureCount = 0;
    // The object exists whether or not the read succeeds, so the destructor runs for a failed
    // strip too. The caller learns the outcome through ok and must test it before it reads
    // positions.
    StripData(TvxShape* set, int strip, bool& ok)
    {
        ok = set->getPrimitive(strip, positions, count, normals, normalCount, colours, colourCount, texture,
                               textureCount) != 0 &&
             positions && count > 0;
    }
    // A copy would hand the same four arrays to deleteMemory a second time.
    StripData(const StripData&) = delete;
    StripData& operator=(const StripData&) = delete;
    ~StripData()
    {
        for (float* p : {positions, normals, colours, texture}) TvxEntityFactory::deleteMemory(p);
    }
};

}  // namespace

// Each usable strip becomes one polyline, and all polylines together become one wire body. The
// kernel then tells which polyline each new edge came from, and that index leads back to the line
// strip set whose colour and line style the edge takes.
Result& JTReaderInternal::ConvertLineStrips(Result& out, const Array<TvxEntity*>& lineStripSets, Array<int>& bodies)
{
    const double scale = CurrentUnitScale();

    std::vector<int> polylines;
    // Runs parallel to polylines: setOf[i] is the source of polylines[i]. Both grow together and
    // only after the kernel made the curve, so skipped strips do not shift the indices.
    std::vector<TvxLineStripSet*> setOf;
    for (TvxEntity* entity : lineStripSets) {
        auto* set = TvxCast<TvxLineStripSet>(entity);
        for (int k = 0; set && k < set->numPrimitives(); ++k) {
            bool ok = false;
            StripData strip(set, k, ok);
            if (!ok || strip.count < 2) continue;
            std::vector<GX_VECTOR_t> positions(size_t(strip.count));
            // Coordinates lie packed as x, y, z: point 2 reads floats 6, 7 and 8.
            for (int p = 0; p < strip.count; ++p)
                for (int c = 0; c < 3; ++c) positions[size_t(p)].coord[c] = double(strip.positions[3 * p + c]) * scale;
            // The strip counts as closed when its first and last points agree within 1e-8 on each
            // axis, measured after scaling.
            bool closed = true;
            for (int c = 0; c < 3; ++c)
                if (std::fabs(positions.front().coord[c] - positions.back().coord[c]) > 1e-8) closed = false;
            GX_PLINE_t pline = 0;
            if (GX_PLINE_create(strip.count, positions.data(), closed, 0.0, &pline) == GX_ERROR_no_errors && pline) {
                polylines.push_back(pline);
                setOf.push_back(set);
            }
        }
    }
    // Input without a usable strip is no error: out goes back as it came and bodies gains nothing.
    if (polylines.empty()) return out;

    int body = 0, newEdgeCount = 0, status = 0;
    KernelArray<int> edgeIndex, newEdges;
    MakeWireBodyFromCurves(int(polylines.size()), polylines.data(), nullptr, &body, &newEdgeCount, edgeIndex.Out(),
                           newEdges.Out(), &status);
    if (!body) return out;

    GX_ATTDEF_t colourDefinition = 0;
    GX_ATTDEF_find("QDM/TYSA_COLOUR", &colourDefinition);
    for (int k = 0; k < newEdgeCount && edgeIndex.data && newEdges.data; ++k) {
        // Position of the edge's source curve in polylines, and so in setOf. An index outside that
        // range leaves the edge without attributes.
        int j = edgeIndex.data[k];
        if (j < 0 || size_t(j) >= setOf.size()) continue;
        TvxLineStripSet* set = setOf[size_t(j)];
        TvxMaterial* material = nullptr;
        float rgba[4];
        if (set->getMaterial(material) && DiffuseColour(material, rgba)) {
            const double rgb[3] = {rgba[0], rgba[1], rgba[2]};
            SetDoublesAttribute(newEdges.data[k], colourDefinition, 3, rgb);
        }
        int style = 0;
        float width = -1.0f;
        set->getLineStyle(style, width);
        // Style 0 with width 2 gets no attribute. Style 0 with width 3 gets one, and so does style
        // 1 with width 2.
        if (!(style == 0 && std::fabs(double(width) - 2.0) <= 1e-7))
            SetDrawStyleAttribute(newEdges.data[k], LineStyleName(style), width);
    }
    bodies.Append(body);
    return out;
}

Result& JTReaderInternal::ConvertPoints(Result& out, TvxShape* pointSet, int stripCount,
                                        norix60::Representation** representation)
{
    if (!pointSet) return out;
    // The count before any work, so that the cleanup at the end removes just the compound
    // representations added since.
    const size_t compounds = representation && *representation ? (*representation)->NumberOfCompoundReps() : 0;
    try {
        const double scale = CurrentUnitScale();
        GX_BODY_t body = 0;
        std::vector<GX_POINT_t> more;  // added to the body in one call
        for (int i = 0; i < stripCount; ++i) {
            bool ok = false;
            StripData strip(pointSet, i, ok);
            for (int p = 0; ok && p < strip.count; ++p) {
                GX_POINT_sf_t sf{};
                for (int c = 0; c < 3; ++c) sf.position.coord[c] = double(strip.positions[3 * p + c]) * scale;
                GX_POINT_t point = 0;
                // A point the kernel refuses is left out and the others go on.
                if (GX_POINT_create(&sf, &point) != GX_ERROR_no_errors || !point) continue;
                // The first point makes the body and the later ones wait in more: five good points
                // give one body and four entries. If making the body fails, the next point tries
                // again.
                if (body) more.push_back(point);
                else if (GX_POINT_make_minimum_body(point, &body) != GX_ERROR_no_errors) body = 0;
            }
        }
        if (!body) return out;
        if (!more.empty()) GX_PART_add_geoms(body, int(more.size()), more.data());

        TvxAttrib* attribute = nullptr;
        float rgba[4];
        // Only the first material attribute of the set is read; without one the body keeps no
        // colour.
        if (pointSet->numAttribs(TvxMaterial::classTypeID()) >= 1 &&
            pointSet->getAttrib(0, attribute, TvxMaterial::classTypeID()) &&
            DiffuseColour(TvxCast<TvxMaterial>(attribute), rgba)) {
            GX_ATTDEF_t colourDefinition = 0, translucencyDefinition = 0;
            GX_ATTDEF_find("QDM/TYSA_COLOUR_2", &colourDefinition);
            GX_ATTDEF_find("QDM/TYSA_TRANSLUCENCY_2", &translucencyDefinition);
            const double rgb[3] = {rgba[0], rgba[1], rgba[2]};
            // Translucency is the complement of alpha: alpha 0.25 gives 0.75.
            const double translucency = double(1.0f - rgba[3]);
            SetDoublesAttribute(body, colourDefinition, 3, rgb);
            SetDoublesAttribute(body, translucencyDefinition, 1, &translucency);
        }
        // Normal returns leave inside the try block, so the code after the handlers runs only when
        // an exception was caught.
        return AddXTCompoundReps(out, body, representation);
    } catch (const norix_api::Exception& e) {
        // The points are lost: the caller learns it.
        out.Merge(Result(e.GetCode(), e.GetMessage()));
    } catch (...) {
        out.AddError(2, 2, "MRV Conversion of TvxPointSet failed");
    }
    // A compound representation the failure left half made goes; those before it stay.
    if (representation && *representation)
        while ((*representation)->NumberOfCompoundReps() > compounds)
            delete (*representation)->GetCompoundRep(compounds);
    ReportError(out, 1, "ConvertPoints");
    return out;
}

}  // namespace morvane
