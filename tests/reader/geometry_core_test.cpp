// The reader's geometry where a whole read cannot show it: the facet supply, the
// choice of meshes and bodies, sewing and its rollback, the kernel partition, the XT
// entity lookup for PMI references, and whether B-rep references lead into XT.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/OptionTable.h"
#include "gxkernel/gx.h"
#include "gxkernel/testing.h"
#include "norix60/Model.h"
#include "reader/JTReader.h"
#include "reader/KernelGeometry.h"
#include "reader/MeshBodies.h"
#include "support/KernelBodies.h"
#include "support/Outcome.h"
#include "tervex/Tvx.h"
#include "tervex/testing.h"

#include "ReaderFixture.h"

namespace {

using morvane::JTReaderInternal;
using morvane::MeshConversionContext;
using norix_api::Array;
using norix_api::Result;
using norix_api::String;

// Each test runs with a fresh kernel session and an initialised Tervex toolkit. The entity
// pointers a test holds as locals are destroyed when its body returns, so they let go of their
// entities before TearDown shuts the toolkit.
class GeometryCore : public readertest::ReaderFixture {
protected:
    void SetUp() override
    {
        // The reset comes before the session start, so that nothing a previous test left in the
        // kernel carries over into this one.
        GX_TEST_reset();
        ASSERT_EQ(GX_SESSION_start(nullptr), 0);
        // The two libraries report success differently: the kernel returns 0, while init must
        // return at least 1.
        ASSERT_GE(TvxEntityFactory::init(), 1);
    }
    void TearDown() override
    {
        // A test that leaves early may not reach its own clearing, and a refusal still set would
        // then make a toolkit call fail in a later test.
        tervex::testing::ClearRefusals();
        TvxEntityFactory::fini();
        GX_TEST_reset();
    }
};

// A set of strips with the vertex counts and ids, each strip's vertices its own:
// vertex v at (v, v % 2, 1), with normals (0, 0, 1).
TvxTriStripSet* Strips(std::initializer_list<std::pair<int, int>> countsAndIds)
{
    TvxTriStripSet* set = TvxEntityFactory::createTriStripSet(1);
    // v runs on across the strips and is not reset, so x names a vertex within the whole set. With
    // counts 3 and 4 the second strip has x from 3 to 6, which lets the expected lines show which
    // vertices were sent.
    int v = 0;
    for (auto [count, id] : countsAndIds) {
        std::vector<float> xyz, normals;
        for (int i = 0; i < count; ++i, ++v) {
            xyz.insert(xyz.end(), {float(v), float(v % 2), 1});
            normals.insert(normals.end(), {0, 0, 1});
        }
        // The id is what the tessellation association groups strips by: strips with equal ids land
        // in the same face group, even when they are not neighbours in the set.
        set->addPrimitive(xyz.data(), count, normals.data(), count, nullptr, 0, nullptr, 0, id);
    }
    return set;
}

// What the callback delivered, one line a block: "first n=vertices x0=... normals"
// and the indices, then the status.
std::vector<std::string> Supply(MeshConversionContext& context, int maxBlocks = 10)
{
    std::vector<std::string> lines;
    // This loop stands in for the kernel, which asks for facets until it is told to stop. The
    // limit ends the loop if the callback never does so, and the surplus lines then fail the
    // comparison.
    for (int i = 0; i < maxBlocks; ++i) {
        // The record starts with null data, so "none" in a line means that the callback itself
        // supplied no block.
        GX_MESH_facet_data_t record{0, nullptr};
        int status = 0;
        morvane::FacetCallback(&context, &record, &status);
        std::string line = record.data ? "" : "none";
        // data is an untyped pointer; the cast holds only for a record tagged as a strip block,
        // which is checked next.
        if (auto* block = static_cast<morvane::FacetBlock*>(record.data)) {
            EXPECT_EQ(record.tag, GX_MESH_strip_block_tag);
            if (block->first_block) {
                line += "first n=" + std::to_string(block->n_vertices);
                // Positions are packed three to a vertex. Printing x alone is enough, because
                // Strips makes x the vertex number, here multiplied by the context's scale.
                for (int v = 0; v < block->n_vertices; ++v) line += " " + testsupport::Number(block->positions[3 * v]);
                line += block->normals ? " normals;" : ";";
            }
            line += " [";
            for (int k = 0; k < block->n_indices; ++k) line += (k ? " " : "") + std::to_string(block->indices[k]);
            line += "]";
        }
        // A status that is neither stop nor continue prints as " ?", which matches no expected
        // line.
        line += status == GX_MESH_facets_stop ? " stop" : status == GX_MESH_facets_continue ? " more" : " ?";
        // The caller releases each block before asking for the next. This also runs for a record
        // without data, and in both cases the pointer must be null afterwards.
        morvane::FreeFacetData(&record);
        EXPECT_EQ(record.data, nullptr);
        lines.push_back(line);
        if (status != GX_MESH_facets_continue) break;
    }
    return lines;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(GeometryCore, TheFacetSupplyDeliversOneStripABlock)
{
    TvxEntityPtr<TvxTriStripSet> empty(TvxEntityFactory::createTriStripSet(1));
    TvxEntityPtr<TvxTriStripSet> one(Strips({{3, 0}}));
    TvxEntityPtr<TvxTriStripSet> three(Strips({{3, 0}, {4, 0}, {3, 0}}));
    MeshConversionContext context;
    // With this scale, vertex 1 at x = 1 must arrive as 0.001. The face group test leaves the
    // scale alone and gets the coordinates unchanged.
    context.scale = 0.001;

    context.entity = empty.get();
    EXPECT_EQ(Supply(context), Lines{"none stop"});
    context.entity = one.get();
    EXPECT_EQ(Supply(context), Lines{"first n=3 0 0.001 0.002 normals; [0 1 2] stop"});
    // Only the first block carries the vertices; the context is ready again afterwards.
    context.entity = three.get();
    // Indices count through the whole set and do not restart with a strip: lengths 3, 4 and 3 give
    // 0 to 2, 3 to 6 and 7 to 9, all pointing into the ten vertices of the first block.
    const Lines expected{"first n=10 0 0.001 0.002 0.003 0.004 0.005 0.006 0.007 0.008 0.009 normals; [0 1 2] more",
                         " [3 4 5 6] more", " [7 8 9] stop"};
    EXPECT_EQ(Supply(context), expected);
    // The index returns to 0 with the last block. Without that, a second pass over the same
    // context would start past the end instead of giving the same three lines.
    EXPECT_EQ(context.blockIndex, 0);
    EXPECT_EQ(Supply(context), expected);
}

TEST_F(GeometryCore, AFaceGroupSendsTheVerticesOfItsOwnStrips)
{
    // The set's vertices are 0 to 2, 3 to 6 and 7 to 9. Ids 0, 1, 0 put the first and last strip
    // into one group, so that group's vertices are not contiguous in the set.
    TvxEntityPtr<TvxTriStripSet> set(Strips({{3, 0}, {4, 1}, {3, 0}}));
    TvxEntityPtr<TvxEntityList> list(TvxEntityFactory::createEntityList(0));
    list->add(set.get());
    TvxEntityPtr<TvxTessAssociation> association(TvxEntityFactory::createTessAssociation());
    ASSERT_EQ(association->build(list.get()), 1);
    ASSERT_EQ(association->numFaceGroups(), 2);

    // Strips 0 and 2, then strip 1: indices refer to the group's own vertex list, which
    // holds nothing of the groups before it.
    MeshConversionContext context;
    context.entity = association->getFaceGroup(0);
    // Vertices 7, 8 and 9 of the set become 3, 4 and 5 in the group's list, so the second strip's
    // indices are renumbered. The extra parentheses keep the macro from splitting its arguments at
    // the commas within the braces.
    EXPECT_EQ(Supply(context), (Lines{"first n=6 0 1 2 7 8 9 normals; [0 1 2] more", " [3 4 5] stop"}));
    // The same context now serves another group. Its four vertices must be numbered from 0 again,
    // so the list built for group 0 may not linger.
    context.entity = association->getFaceGroup(1);
    EXPECT_EQ(Supply(context), (Lines{"first n=4 3 4 5 6 normals; [0 1 2 3] stop"}));

    // A group of all the set's strips sends the set as it is.
    TvxEntityPtr<TvxTriStripSet> whole(Strips({{3, 5}, {3, 5}}));
    list->clear();
    list->add(whole.get());
    TvxEntityPtr<TvxTessAssociation> single(TvxEntityFactory::createTessAssociation());
    ASSERT_EQ(single->build(list.get()), 1);
    context.entity = single->getFaceGroup(0);
    EXPECT_EQ(Supply(context), (Lines{"first n=6 0 1 2 3 4 5 normals; [0 1 2] more", " [3 4 5] stop"}));
    // An empty subset shows that no separate vertex list was built. The context has just served
    // two partial groups, so their list must be gone as well.
    EXPECT_TRUE(context.vertexSubset.IsEmpty());
}

TEST_F(GeometryCore, WhichMeshesAndBodiesAreKept)
{
    using Kept = std::vector<int>;
    // Beside 1000, 40 is dropped and 60 stays, so the cut lies between the two. The results are
    // indices into the input, in ascending order.
    EXPECT_EQ(morvane::MeshesToKeep({1000, 40, 60}), (Kept{0, 2}));
    EXPECT_EQ(morvane::MeshesToKeep({40, 1000, 60}), (Kept{1, 2}));
    // Small numbers are no reason to drop a mesh by themselves; what counts is the size beside the
    // largest.
    EXPECT_EQ(morvane::MeshesToKeep({5, 5}), (Kept{0, 1}));
    // A negative entry is never kept, and when there is nothing else the list comes back empty.
    EXPECT_EQ(morvane::MeshesToKeep({-1, 10, -1}), (Kept{1}));
    EXPECT_EQ(morvane::MeshesToKeep({-1}), Kept{});

    using Keep = std::vector<bool>;
    // Tiny beside the largest, when the mesh gave more than three bodies.
    EXPECT_EQ(morvane::BodiesToKeep({1.0, 0.5, 1e-10, 2e-10, 0.3}, 5), (Keep{true, true, false, false, true}));
    // Otherwise only those without any amount go; a body left out stays out.
    EXPECT_EQ(morvane::BodiesToKeep({1.0, 1e-10, 0.0}, 3), (Keep{true, true, false}));
    // The second argument decides whether the rule for tiny bodies applies, not how many bodies
    // are still in the running: it is 4 here, so both 1e-10 bodies go although only three have a
    // non-negative amount.
    EXPECT_EQ(morvane::BodiesToKeep({1.0, -1.0, 1e-10, 1e-10}, 4), (Keep{true, false, false, false}));
    // The largest is itself 1e-10, so none is tiny beside it and all four stay.
    EXPECT_EQ(morvane::BodiesToKeep({1e-10, 1e-10, 1e-10, 1e-10}, 4), (Keep{true, true, true, true}));
}

TEST_F(GeometryCore, SewingAndItsRollback)
{
    struct Case {
        const char* name;
        int bodies;
        bool touching, sewFails, rollbackFails;
        int output;  // bodies handed on
        // Compared as exact text: the two failures differ in their second number and in the space
        // before the newline.
        const char* errors;
    };
    // The first case arms a sewing failure for a single body. That no error is reported shows that
    // the sewing call is not reached with one body.
    const Case cases[] = {
        {"one body is not sewn", 1, false, true, false, 1, ""},
        {"touching bodies become one", 2, true, false, false, 1, ""},
        {"apart they stay two", 2, false, false, false, 2, ""},
        {"a failure is rolled back", 2, true, true, false, 2,
         "2/2 MRV Conversion of TvxTristripSet: sew bodies error occured\n"},
        {"a failed rollback hands on nothing", 2, true, true, true, 0,
         "2/3 MRV Conversion of TvxTristripSet: sew bodies error occured \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshConversionContext context;
        // The input bodies are created in a partition of their own, the one the context names, so
        // that a rollback has only this case's bodies to act on. The partition that was current is
        // put back at the end of the case.
        ASSERT_EQ(GX_PARTITION_create_empty(&context.partition), 0);
        GX_PARTITION_t before = 0;
        GX_SESSION_ask_curr_partition(&before);
        GX_PARTITION_set_current(context.partition);
        Array<int> input;
        for (int i = 0; i < c.bodies; ++i) {
            // The blocks are one unit wide. Placed 1.0 apart along x they share a face and can be
            // sewn; placed 2.0 apart they leave a gap of one unit.
            GX_AXIS2_sf_t at{{{i * (c.touching ? 1.0 : 2.0), 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
            GX_BODY_t block = 0;
            ASSERT_EQ(GX_BODY_create_solid_block(1, 1, 1, &at, &block), 0);
            input.Append(block);
        }
        // Failures are armed only once the input exists and are cleared before the results are
        // examined, so that SewBodies alone meets them.
        if (c.sewFails) GX_TEST_fail_call("GX_BODY_sew_bodies", 0, -1, GX_ERROR_sew_failed);
        if (c.rollbackFails) GX_TEST_fail_call("GX_PMARK_goto_2", 0, -1, GX_ERROR_rollback_failed);
        Array<int> output;
        Result result = JTReaderInternal::SewBodies(&context, input, output);
        GX_TEST_clear_failures();
        EXPECT_EQ(testsupport::ErrorLines(result), c.errors);
        ASSERT_EQ(output.Count(), size_t(c.output));
        // When as many bodies come out as went in, they must be the very same tags. This covers
        // the rolled-back case too, where the original bodies have to be valid again.
        if (c.output == c.bodies) {
            EXPECT_EQ(output, input) << "in input order";
        }
        // A tag may outlive its entity, so each body handed on is checked to be live in the
        // kernel.
        for (int body : output) {
            GX_logical_t is = 0;
            EXPECT_TRUE(GX_ENTITY_is(body, &is) == 0 && is);
        }
        GX_PARTITION_set_current(before);
    }
}

TEST_F(GeometryCore, TriStripSetsBecomeBodiesInAPartitionOfTheirOwn)
{
    JTReaderInternal* reader = Reader();
    // Two strips of one triangle each, sharing an edge, in two face groups.
    TvxEntityPtr<TvxTriStripSet> set(TvxEntityFactory::createTriStripSet(0));
    // The triangles share the edge from (1, 0) to (0, 1) at z = 1, which is why one body is
    // expected even when each lies in a face group of its own.
    const float first[9] = {0, 0, 1, 0, 1, 1, 1, 0, 1}, second[9] = {1, 0, 1, 0, 1, 1, 1, 1, 1};
    set->addPrimitive(first, 3, nullptr, 0, nullptr, 0, nullptr, 0, 0);
    set->addPrimitive(second, 3, nullptr, 0, nullptr, 0, nullptr, 0, 1);
    GX_PARTITION_t current = 0;
    ASSERT_EQ(GX_SESSION_ask_curr_partition(&current), 0);
    // The setting is given a known value here, so that the check after the conversion can tell
    // whether it was restored.
    ASSERT_EQ(GX_SESSION_set_facet_geometry(GX_facet_geometry_plane), 0);

    struct Case {
        const char* name;
        // Each case arms its own failure just before the conversion, in the kernel or in the
        // toolkit; the cases that should succeed do nothing.
        std::function<void()> fail;
        int faceGroups;
        size_t bodies;
        const char* errors;
        const char* fgid;  // of the first body's first face
    };
    // When the association cannot be built, the conversion falls back to the plain sets: a body
    // still results, without an error, but its faces carry no group id. A kernel failure gives an
    // error and no bodies.
    const Case cases[] = {
        {"face groups", [] {}, 1, 1, "", "0"},
        {"plain sets", [] {}, 0, 1, "", ""},
        {"face groups that cannot be built", [] { tervex::testing::Refuse("TvxTessAssociation::build"); }, 1, 1, "",
         ""},
        {"a mesh the kernel cannot make", [] { GX_TEST_fail_call("GX_MESH_create_from_facets", 0, -1, 7); }, 0, 0,
         "2/3 MRV Conversion of TvxTristripSet failed\n", nullptr},
        {"bodies the kernel cannot make", [] { GX_TEST_fail_call("GX_MESH_make_bodies", 0, -1, 7); }, 0, 0,
         "2/3 MRV Conversion of TvxTristripSet failed\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.fail();
        Array<int> bodies;
        Result result;
        reader->ConvertTristrips(result, c.faceGroups, Array<TvxEntity*>{set.get()}, bodies);
        GX_TEST_clear_failures();
        tervex::testing::ClearRefusals();
        EXPECT_EQ(testsupport::ErrorLines(result), c.errors);
        ASSERT_EQ(bodies.Count(), c.bodies);
        // The caller's partition and facet setting are as they were; the bodies are in
        // a partition of their own.
        GX_PARTITION_t after = 0;
        int setting = 0;
        GX_SESSION_ask_curr_partition(&after);
        GX_SESSION_ask_facet_geometry(&setting);
        // This is checked for the failing cases as well, so every way out of ConvertTristrips must
        // restore both the partition and the setting.
        EXPECT_EQ(after, current);
        EXPECT_EQ(setting, GX_facet_geometry_plane);
        for (int body : bodies) {
            int n = 0;
            GX_BODY_t* inCurrent = nullptr;
            // The kernel allocates the array of bodies, and the caller has to free it.
            ASSERT_EQ(GX_PARTITION_ask_bodies(current, &n, &inCurrent), 0);
            EXPECT_EQ(std::count(inCurrent, inCurrent + n, body), 0);
            GX_MEMORY_free(inCurrent);
        }
        // A null fgid marks the cases without bodies, so this also guards the access to the first
        // body.
        if (c.fgid) {
            EXPECT_EQ(testsupport::Attribute(testsupport::Faces(bodies[0])[0], "TRANSLATOR/FGID"), c.fgid);
        }
    }
}

TEST_F(GeometryCore, PMIReferencesFindTheirXTEntity)
{
    JTReaderInternal* reader = Reader();
    norix60::Document document;
    auto* view = new norix60::ProductRevisionView(&document);
    norix60::Representation* xt = view->AddRepresentation();
    xt->SetFormat(norix60::eRepresentationFormatTypeXT);

    // Two blocks and a wire body, with the ids of a face, an edge and a body.
    GX_ATTDEF_t bodyId = 0;
    const GX_CLASS_t bodies[] = {GX_CLASS_body};
    const int integer[] = {GX_ATTRIB_field_int};
    ASSERT_EQ(GX_ATTDEF_create("XT_BODY_ID", GX_ATTDEF_class_06, 1, bodies, 1, integer, &bodyId), 0);
    GX_ATTDEF_t entityId = morvane::EntityIdAttdef();
    std::vector<int> tags;
    for (int i = 0; i < 2; ++i) {
        GX_BODY_t block = 0;
        ASSERT_EQ(GX_BODY_create_solid_block(1, 1, 1, nullptr, &block), 0);
        tags.push_back(block);
    }
    // The ids are spread so that the compound representation found tells which body matched: 7 is
    // on an edge of the first block, 42 on a face of the second, and 99 on the second block
    // itself.
    morvane::SetIntAttribute(testsupport::Edges(tags[0])[0], entityId, 7);
    morvane::SetIntAttribute(testsupport::Faces(tags[1])[3], entityId, 42);
    morvane::SetIntAttribute(tags[1], bodyId, 99);
    GX_LINE_sf_t line{{{{0, 0, 0}}, {{1, 0, 0}}}};
    GX_LINE_t curve = 0;
    ASSERT_EQ(GX_LINE_create(&line, &curve), 0);
    GX_INTERVAL_t span{{0, 1}};
    GX_CURVE_make_wire_body_o_t options{3, 1e-6, true, false, false, true, true, GX_wire_body_keep_curves};
    GX_BODY_t wire = 0;
    int n = 0;
    int* index = nullptr;
    int* edges = nullptr;
    // The index and edge arrays are allocated by the call even though the test has no use for
    // them, so they are freed at once.
    ASSERT_EQ(GX_CURVE_make_wire_body_2(1, &curve, &span, &options, &wire, &n, &index, &edges), 0);
    GX_MEMORY_free(index);
    GX_MEMORY_free(edges);
    tags.push_back(wire);
    Array<int> all;
    for (int t : tags) all.Append(t);
    Result result;
    // AddXTBodies takes the address of the pointer, so it gets a copy; xt still names the first
    // representation for the checks below.
    norix60::Representation* rep = xt;
    reader->AddXTBodies(result, all, &rep);
    ASSERT_TRUE(result.IsEmpty());

    struct Case {
        int kind, id;
        const char* location;
        int compound;  // the compound representation the locator lies in
    };
    // The kind limits the search: 42 exists on a face, yet kind 77 does not find it. An id or kind
    // that finds nothing falls back to compound representation 0. The last case repeats the first,
    // to show that its locator is reused.
    const Case cases[] = {
        {49, 42, "#face42", 1}, {48, 7, "#edge7", 0},    {102, 99, "#body99", 1},
        {52, 0, "#wire", 2},    {49, 1234, "#lost", 0},  {77, 42, "#other kind", 0},
        {49, 42, "#face42", 1},
    };
    // The references outlive the loop because the first and last are compared afterwards. Holding
    // them by pointer keeps their addresses fixed while the vector grows.
    std::vector<std::unique_ptr<norix60::GDEReference>> references;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        references.push_back(std::make_unique<norix60::GDEReference>());
        reader->ConvertXTEntityReferences(references.back().get(), view, c.location, c.kind, c.id);
        // The cast gives null for a missing target as well as for one of another class, so one
        // assertion covers both. From here the chain runs from the entity, owned by the view, to
        // the locator, owned by the compound representation.
        auto* entity = dynamic_cast<norix60::RepresentationEntity*>(references.back()->ResolveTargetURI());
        ASSERT_NE(entity, nullptr);
        EXPECT_EQ(entity->GetOwner(), view);
        auto* locator = dynamic_cast<norix60::LocatorRef*>(entity->ResolveEntityURI(0));
        ASSERT_NE(locator, nullptr);
        EXPECT_EQ(locator->GetLocationURI(), String(c.location));
        EXPECT_EQ(locator->GetType(), norix60::eLocatorRefFormatTypePLMXMLPointer);
        EXPECT_EQ(locator->GetOwner(), xt->GetCompoundRep(size_t(c.compound)));
    }
    // One locator and one representation entity per location, however often asked.
    EXPECT_EQ(references[0]->ResolveTargetURI(), references.back()->ResolveTargetURI());
    // Seven references were converted, but "#face42" occurs twice, which leaves six distinct
    // locations.
    EXPECT_EQ(view->GetElementsByClass("RepresentationEntity").Count(), 6u);
    EXPECT_EQ(view->GetElementsByClass("LocatorRef").Count(), 6u);

    // A JT-referenced part: the locator lies in its representation, without a search.
    auto* referenced = new norix60::ProductRevisionView(&document);
    norix60::Representation* jt = referenced->AddRepresentation();
    jt->SetExternalRefURI("bolt.jt");
    norix60::GDEReference toJt;
    reader->ConvertXTEntityReferences(&toJt, referenced, "#face42", 49, 42);
    auto* entity = dynamic_cast<norix60::RepresentationEntity*>(toJt.ResolveTargetURI());
    ASSERT_NE(entity, nullptr);
    // The owner is the representation itself and not a compound one, since this view has no XT
    // bodies to look through.
    EXPECT_EQ(entity->ResolveEntityURI(0)->GetOwner(), jt);

    // Views without a representation, or whose first has no compound representation,
    // give the reference no target.
    auto* bare = new norix60::ProductRevisionView(&document);
    auto* hollow = new norix60::ProductRevisionView(&document);
    hollow->AddRepresentation()->SetFormat(norix60::eRepresentationFormatTypeXT);
    for (norix60::ProductRevisionView* empty : {bare, hollow}) {
        norix60::GDEReference nowhere;
        reader->ConvertXTEntityReferences(&nowhere, empty, "#face42", 49, 42);
        EXPECT_FALSE(nowhere.HasTargetURI());
        // No locator may be left behind in the view when the reference gets no target.
        EXPECT_EQ(empty->GetElementsByClass("LocatorRef").Count(), 0u);
    }
}

TEST_F(GeometryCore, WhetherBrepReferencesLeadIntoXT)
{
    // The part is returned as a bare pointer; the caller either wraps it in an entity pointer or
    // adds it to an assembly.
    auto marked = [](const char* key, const char* value) {
        TvxPart* part = TvxEntityFactory::createPart("p");
        part->addProperty(TvxEntityFactory::createProperty(key, value));
        return part;
    };
    GX_BODY_t block = 0;
    ASSERT_EQ(GX_BODY_create_solid_block(1, 1, 1, nullptr, &block), 0);
    TvxEntityPtr<TvxPart> fromXT(marked("JT_PROP_ORIGINATING_BREPTYPE", "XTBrep"));
    TvxEntityPtr<TvxPart> otherKind(marked("JT_PROP_ORIGINATING_BREPTYPE", "JTBrep"));
    // The key must match exactly: with the leading colons the property does not count, and the
    // part is treated as unmarked.
    TvxEntityPtr<TvxPart> prefixedKey(marked("::JT_PROP_ORIGINATING_BREPTYPE", "XTBrep"));
    TvxEntityPtr<TvxPart> withBodies(TvxEntityFactory::createPart("b"));
    withBodies->addXTBody(block);
    TvxEntityPtr<TvxPart> plain(TvxEntityFactory::createPart("plain"));
    TvxEntityPtr<TvxAssembly> empty(TvxEntityFactory::createAssembly("empty"));
    TvxEntityPtr<TvxAssembly> allMarked(TvxEntityFactory::createAssembly("all"));
    allMarked->addChild(marked("JT_PROP_ORIGINATING_BREPTYPE", "XTBrep"));
    // A child that is not a part does not spoil the result, whereas the single unmarked part in
    // the next assembly does. An assembly without children passes, as nothing in it speaks against
    // XT.
    allMarked->addChild(TvxEntityFactory::createAssembly("not a part"));
    TvxEntityPtr<TvxAssembly> oneUnmarked(TvxEntityFactory::createAssembly("one"));
    oneUnmarked->addChild(marked("JT_PROP_ORIGINATING_BREPTYPE", "XTBrep"));
    oneUnmarked->addChild(TvxEntityFactory::createPart("unmarked"));
    // The instance refers to a marked part, yet by default it gives false: the mark is not looked
    // up through the instance.
    TvxEntityPtr<TvxInstance> instance(TvxEntityFactory::createInstance(fromXT.get()));

    struct Case {
        TvxHierarchy* node;
        const char* kind;
        bool byDefault, withConvertAll;
    };
    // By default the kind matters too: the same marked part passes for a face but not for a wire.
    // A part with XT bodies passes without any property.
    const Case cases[] = {
        {fromXT.get(), "face", true, true},      {fromXT.get(), "wire", false, true},
        {otherKind.get(), "edge", false, true},  {prefixedKey.get(), "edge", false, true},
        {withBodies.get(), "body", true, true},  {plain.get(), "face", false, true},
        {empty.get(), "face", true, true},       {allMarked.get(), "face", true, true},
        {oneUnmarked.get(), "face", false, true}, {instance.get(), "face", false, true},
    };
    JTReaderInternal* byDefault = Reader();
    for (const Case& c : cases) EXPECT_EQ(byDefault->IsOriginatingBrepConverted(c.node, c.kind), c.byDefault) << c.kind;
    // Either value makes the answer true for each node and kind in the table; in the second, BREP
    // takes effect although NONE stands before it.
    for (const char* convert : {"ALL", "NONE,BREP"}) {
        JTReaderInternal* converting = Reader({{"adapters/JT/import/ConvertRepresentations", convert}});
        for (const Case& c : cases)
            EXPECT_EQ(converting->IsOriginatingBrepConverted(c.node, c.kind), c.withConvertAll) << convert;
    }
}

TEST_F(GeometryCore, GeometryReferences)
{
    JTReaderInternal* reader = Reader();
    String out;
    // The same string is used for each call, so a call must replace what it holds and not append.
    // For PRIM the two numbers become the lod and the index.
    reader->BuildJTGeometryReference(out, "PRIM", "engine.jt", "bolt", 1, 3);
    EXPECT_EQ(out, String("engine.jt#PLMXML(JT/type[@name='PRIM']/part[@name='bolt']/lod[@index='1']/index[@index='3'])"));
    // WREP drops both numbers, and an empty file name leaves a reference that begins with the hash
    // sign.
    reader->BuildJTGeometryReference(out, "WREP", "", "bolt", 1, 3);
    EXPECT_EQ(out, String("#PLMXML(JT/type[@name='WREP']/part[@name='bolt'])"));
    // For XT the first number becomes the body index, 2 here, and the 9 does not appear.
    reader->BuildJTGeometryReference(out, "XT", "a.jt", "b", 2, 9);
    EXPECT_EQ(out, String("a.jt#PLMXML(JT/type[@name='XT']/part[@name='b']/body[@index='2'])"));
    // Names from the file cannot end the file part or a step early.
    reader->BuildJTGeometryReference(out, "BREP", "sub/we#ird 100%.jt", "x']/part[@name='y", 0, 0);
    // In the file part, # becomes %23 and % becomes %25, while the slash and the space stay. In
    // the part name, quotes, brackets, slashes and equals signs get a backslash, but the @ does
    // not.
    EXPECT_EQ(out, String("sub/we%23ird 100%25.jt#PLMXML(JT/type[@name='BREP']/part[@name='x\\'\\]\\/part\\[@name\\=\\'y'])"));
}
