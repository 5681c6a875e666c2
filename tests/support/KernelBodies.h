#pragma once

// Kernel bodies in tests: a session of the test's own for making them, and short
// descriptions of bodies, their faces, edges and attributes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "gxkernel/gx.h"
#include "gxkernel/testing.h"
#include "jtcore/JtFrustrum.h"
#include "norix_api/Handle.h"

namespace testsupport {

// The host's message reporters, as the adapter's configuration takes them.
using morvane_test_reporter = void (*)(const char* text);

// A fresh kernel session whose file callbacks are the JT core library's, so that the
// toolkit can save the bodies made in it.
inline void StartTestKernel()
{
    GX_TEST_reset();
    GX_SESSION_frustrum_t record{};
    JtFrustrumStore::fill(record);
    ASSERT_EQ(GX_TEST_start_host_session(&record, nullptr), 0);
}

inline int BodyTag(const norix_api::Handle& h)
{
    return static_cast<int>(reinterpret_cast<std::uintptr_t>(h.GetData()));
}

template <class F>
std::vector<int> KernelList(F ask)
{
    int n = 0;
    int* tags = nullptr;
    if (ask(&n, &tags) != 0) return {};
    std::vector<int> out(tags, tags + n);
    GX_MEMORY_free(tags);
    return out;
}

inline std::vector<int> Faces(int body)
{
    return KernelList([body](int* n, int** t) { return GX_BODY_ask_faces(body, n, t); });
}

inline std::vector<int> Edges(int body)
{
    return KernelList([body](int* n, int** t) { return GX_BODY_ask_edges(body, n, t); });
}

// The facets of a body's mesh faces.
inline int Facets(int body)
{
    int total = 0;
    for (int face : Faces(body)) {
        GX_SURF_t surface = 0;
        GX_CLASS_t cls = 0;
        int n = 0;
        if (GX_FACE_ask_surf(face, &surface) == 0 && GX_ENTITY_ask_class(surface, &cls) == 0 &&
            cls == GX_CLASS_mesh && GX_MESH_ask_n_mfacets(surface, &n) == 0)
            total += n;
    }
    return total;
}

inline std::string Number(double v, const char* format = "%.9g")
{
    if (v > -1e-12 && v < 1e-12) v = 0;
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, format, v);
    return buffer;
}

// The values of the entity's first attribute of the named definition: numbers
// comma-separated, texts as they are, fields separated by "/"; "" when it has none.
inline std::string Attribute(int entity, const char* definitionName)
{
    GX_ATTDEF_t definition = 0;
    GX_ATTRIB_t attribute = 0;
    if (GX_ATTDEF_find(definitionName, &definition) != 0 || !definition ||
        GX_ENTITY_ask_first_attrib(entity, definition, &attribute) != 0 || !attribute)
        return "";
    std::string out;
    for (int field = 0;; ++field) {
        int n = 0;
        if (GX_ATTRIB_ask_n_values(attribute, field, &n) != 0) break;
        if (field) out += "/";
        char* text = nullptr;
        if (GX_ATTRIB_ask_string(attribute, field, &text) == 0) {
            out += text ? text : "";
            GX_MEMORY_free(text);
            continue;
        }
        for (int i = 0; i < n; ++i) {
            int iv = 0;
            double dv = 0;
            if (i) out += ",";
            if (GX_ATTRIB_ask_nth_int(attribute, field, i, &iv) == 0) out += std::to_string(iv);
            else if (GX_ATTRIB_ask_nth_double(attribute, field, i, &dv) == 0) out += Number(dv, "%.6g");
        }
    }
    return out;
}

// "type faces=N edges=M" (and "points=N" for point bodies), or "gone" for a tag that is
// no body.
inline std::string KernelBody(int body)
{
    GX_logical_t is = 0;
    GX_CLASS_t cls = 0;
    int type = 0;
    if (GX_ENTITY_is(body, &is) != 0 || !is || GX_ENTITY_ask_class(body, &cls) != 0 || cls != GX_CLASS_body ||
        GX_BODY_ask_type(body, &type) != 0)
        return "gone";
    static const char* const kTypes[] = {"solid", "sheet", "point", "wire", "general", "empty"};
    std::string out = type >= 5601 && type <= 5606 ? kTypes[type - 5601] : std::to_string(type);
    if (type == GX_BODY_type_point) {
        auto vertices = KernelList([body](int* n, int** t) { return GX_BODY_ask_vertices(body, n, t); });
        auto geoms = KernelList([body](int* n, int** t) { return GX_PART_ask_geoms(body, n, t); });
        return out + " points=" + std::to_string(vertices.size() + geoms.size());
    }
    size_t faces = Faces(body).size(), edges = Edges(body).size();
    if (faces) out += " faces=" + std::to_string(faces);
    if (edges) out += " edges=" + std::to_string(edges);
    return out;
}

// The smallest box around the positions of a body's mesh facets, "x,y,z..x,y,z".
inline std::string Bounds(int body)
{
    struct Box {
        double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    } box;
    auto take = [](GX_MFACET_t facet, void* data, int* status) {
        auto* b = static_cast<Box*>(data);
        GX_VECTOR_t corners[3];
        if (GX_MFACET_ask_positions(facet, corners) == 0)
            for (const GX_VECTOR_t& p : corners)
                for (int c = 0; c < 3; ++c) {
                    b->lo[c] = std::min(b->lo[c], p.coord[c]);
                    b->hi[c] = std::max(b->hi[c], p.coord[c]);
                }
        *status = GX_MESH_facets_continue;
    };
    for (int face : Faces(body)) {
        GX_SURF_t surface = 0;
        if (GX_FACE_ask_surf(face, &surface) == 0) GX_MESH_do_for_all_mfacets(surface, take, &box);
    }
    std::string out;
    for (int c = 0; c < 3; ++c) out += (c ? "," : "") + Number(box.lo[c], "%.6g");
    out += "..";
    for (int c = 0; c < 3; ++c) out += (c ? "," : "") + Number(box.hi[c], "%.6g");
    return out;
}

// One line for each face of the body: its facets and the attributes the reader writes.
inline std::string FaceLines(int body)
{
    std::string out;
    for (int face : Faces(body)) {
        GX_SURF_t surface = 0;
        int n = 0;
        GX_FACE_ask_surf(face, &surface);
        GX_MESH_ask_n_mfacets(surface, &n);
        out += "face facets=" + std::to_string(n);
        for (const char* name : {"TRANSLATOR/FGID", "QDM/TYSA_COLOUR", "QDM/TYSA_TRANSLUCENCY"}) {
            std::string value = Attribute(face, name);
            if (!value.empty()) out += std::string(" ") + name + "=" + value;
        }
        out += "\n";
    }
    return out;
}

// One line for each edge of the body: its curve's class and span, polylines' closure,
// and the attributes the reader writes.
inline std::string EdgeLines(int body)
{
    std::string out;
    for (int edge : Edges(body)) {
        GX_CURVE_t curve = 0;
        GX_CLASS_t cls = 0;
        GX_INTERVAL_t span{};
        GX_EDGE_ask_curve(edge, &curve);
        GX_ENTITY_ask_class(curve, &cls);
        GX_EDGE_find_interval(edge, &span);
        switch (cls) {
        case GX_CLASS_line: out += "line"; break;
        case GX_CLASS_circle: out += "circle"; break;
        case GX_CLASS_ellipse: out += "ellipse"; break;
        case GX_CLASS_bcurve: out += "bcurve"; break;
        case GX_CLASS_pline: {
            GX_PLINE_sf_t sf{};
            GX_PLINE_ask(curve, &sf);
            out += "pline points=" + std::to_string(sf.n_positions) + (sf.is_closed ? " closed" : "");
            GX_MEMORY_free(sf.positions);
            break;
        }
        default: out += std::to_string(cls);
        }
        out += " span=" + Number(span.value[1] - span.value[0], "%.2g");
        for (const char* name : {"XT_ENTITY_ID", "QDM/TYSA_COLOUR", "TRANSLATOR/DRAW_STYLE", "TRANSLATOR/VISIBILITY"}) {
            std::string value = Attribute(edge, name);
            if (!value.empty()) out += std::string(" ") + name + "=" + value;
        }
        out += "\n";
    }
    return out;
}

}  // namespace testsupport
