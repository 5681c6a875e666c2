// Transmit and receive of bodies through the session's file callbacks.

#include <string>

#include "KernelFixture.h"

using namespace kerneltest;

namespace {

// Sends bodies out as files and reads them back, through callbacks that keep the files in Host's
// map by key. The fixture builds a model of four kinds of body, and the tests compare the text
// written, the tags and contents received, and the codes for bad arguments, failing callbacks and
// damaged files. Tests place broken text directly into that map before receiving it. A refused
// receive must leave the number of entities as it was, so the count is taken beforehand.
class TransmitTest : public KernelTest {
protected:
    // A block with attributes on a face and an edge, a mesh sheet with a colour, a
    // wire body of a circle arc, a point body with construction geometry.
    std::vector<int> Model()
    {
        GX_BODY_t block = Block();
        GX_ATTDEF_t colour = 0, label = 0;
        EXPECT_EQ(GX_ATTDEF_find("QDM/TYSA_COLOUR", &colour), 0);
        const int owners[] = {GX_CLASS_edge, GX_CLASS_face};
        const int types[] = {GX_ATTRIB_field_string, GX_ATTRIB_field_int, GX_ATTRIB_field_real};
        const char* names[] = {"text", "id", "width"};
        // The counts 2 and 3 must match the arrays above. Fields are numbered in the order of the
        // names: text 0, id 1, width 2.
        GX_ATTDEF_sf_t sf{"TEST/LABEL", GX_ATTDEF_class_06, 2, owners, 3, types, names, 0};
        EXPECT_EQ(GX_ATTDEF_create_2(&sf, &label), 0);
        std::vector<int> faces = Faces(block), edges = Edges(block);
        GX_ATTRIB_t a = 0;
        EXPECT_EQ(GX_ATTRIB_create_empty(faces[2], colour, &a), 0);
        const double red[] = {1.0, 0.0, 0.25};
        EXPECT_EQ(GX_ATTRIB_set_doubles(a, 0, 3, red), 0);
        EXPECT_EQ(GX_ATTRIB_create_empty(edges[5], label, &a), 0);
        // The space and the line feed matter because both also separate items in the text format;
        // the string must come back with them intact.
        EXPECT_EQ(GX_ATTRIB_set_string(a, 0, "two words\nand a line"), 0);
        // Two values in one field, one of them negative, so the round trip covers the count, the
        // order and the sign.
        const int ids[] = {42, -7};
        EXPECT_EQ(GX_ATTRIB_set_ints(a, 1, 2, ids), 0);
        // 0.1 has no exact binary form, so it exercises the conversion of numbers to text and
        // back.
        const double width = 0.1;
        EXPECT_EQ(GX_ATTRIB_set_named_doubles(a, "width", 1, &width), 0);

        GX_BODY_t sheet = MeshBody(Square());
        EXPECT_EQ(GX_ATTRIB_create_empty(Faces(sheet)[0], colour, &a), 0);
        EXPECT_EQ(GX_ATTRIB_set_doubles(a, 0, 3, red), 0);

        GX_CIRCLE_sf_t c{{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}}, 0.5};
        GX_CIRCLE_t circle = 0;
        EXPECT_EQ(GX_CIRCLE_create(&c, &circle), 0);
        GX_INTERVAL_t arc{{0.0, 1.5}};
        GX_BODY_t wire = 0;
        int n = 0, *index = nullptr;
        GX_EDGE_t* newEdges = nullptr;
        // Null options are accepted here. The edge and index arrays are not needed, but both are
        // passed through Take while n still holds their length.
        EXPECT_EQ(GX_CURVE_make_wire_body_2(1, &circle, &arc, nullptr, &wire, &n, &index, &newEdges), 0);
        Take(n, index);
        Take(n, newEdges);

        GX_POINT_sf_t p{{{0.01, 0, 0}}}, q{{{0.02, 0, 0}}};
        GX_POINT_t point = 0, extra = 0;
        EXPECT_EQ(GX_POINT_create(&p, &point), 0);
        EXPECT_EQ(GX_POINT_create(&q, &extra), 0);
        GX_BODY_t points = 0;
        EXPECT_EQ(GX_POINT_make_minimum_body(point, &points), 0);
        // The first point becomes the body's vertex; this second one is attached as construction
        // geometry with no topology of its own.
        EXPECT_EQ(GX_PART_add_geoms(points, 1, &extra), 0);
        // The order is relied on: the round-trip test indexes the received bodies by position and
        // expects solid, sheet, wire, point.
        return {block, sheet, wire, points};
    }
};

}  // namespace

TEST_F(TransmitTest, BodiesSurviveTransmitAndReceiveUnchanged)
{
    std::vector<int> model = Model();
    std::string first = Transmit(model);
    Host& h = Host::Get();
    EXPECT_EQ(h.lastGuise, GX_guise_transmit);
    EXPECT_EQ(h.lastFormat, GX_format_text);
    EXPECT_EQ(h.lastPart2, "SCHEMA=GXT_1;LENGTH_UNIT=m;");
    // rfind with position 0 can match only at the very start, so this is a test for a prefix.
    EXPECT_EQ(h.files["part"].rfind(Host::Header(h.lastPart2), 0), 0u) << "the host's header comes first";

    std::vector<int> back = Receive();
    EXPECT_EQ(h.lastSkip, 1);
    ASSERT_EQ(back.size(), 4u);
    // Receiving makes new entities beside the originals, which are still in the session, so no
    // returned tag may match one in model.
    for (int b : back) EXPECT_EQ(std::count(model.begin(), model.end(), b), 0) << "new tags";
    // Written again, the received bodies give the same text: nothing was lost or changed.
    EXPECT_EQ(Transmit(back, "again"), first);

    int type = 0;
    const int types[] = {GX_BODY_type_solid, GX_BODY_type_sheet, GX_BODY_type_wire, GX_BODY_type_point};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(GX_BODY_ask_type(back[i], &type), 0);
        EXPECT_EQ(type, types[i]);
    }
    EXPECT_EQ(Faces(back[0]).size(), 6u);
    EXPECT_EQ(Edges(back[0]).size(), 12u);
    EXPECT_EQ(Vertices(back[0]).size(), 8u);

    GX_ATTDEF_t label = 0;
    ASSERT_EQ(GX_ATTDEF_find("TEST/LABEL", &label), 0);
    GX_ATTRIB_t a = 0;
    // Edge order must survive the round trip too: index 5 is the edge that Model gave the label.
    ASSERT_EQ(GX_ENTITY_ask_first_attrib(Edges(back[0])[5], label, &a), 0);
    ASSERT_NE(a, 0);
    char* text = nullptr;
    ASSERT_EQ(GX_ATTRIB_ask_string(a, 0, &text), 0);
    EXPECT_STREQ(text, "two words\nand a line");
    GX_MEMORY_free(text);
    int id = 0;
    // Field 1, second value: the -7 of {42, -7}.
    EXPECT_EQ(GX_ATTRIB_ask_nth_int(a, 1, 1, &id), 0);
    EXPECT_EQ(id, -7);

    GX_SURF_t surf = 0;
    ASSERT_EQ(GX_FACE_ask_surf(Faces(back[1])[0], &surf), 0);
    int facets = 0;
    EXPECT_EQ(GX_MESH_ask_n_mfacets(surf, &facets), 0);
    EXPECT_EQ(facets, 2);
}

TEST_F(TransmitTest, SameBodiesGiveTheSameBytes)
{
    std::vector<int> model = Model();
    std::string first = Transmit(model, "one");
    // Starts over with an empty kernel and then brings the fixture up again by hand, since the
    // test framework runs SetUp just once. The model is rebuilt from nothing, and the different
    // key shows that the name does not enter the text.
    GX_TEST_reset();
    SetUp();
    EXPECT_EQ(Transmit(Model(), "two"), first);
}

TEST_F(TransmitTest, BinaryFormatIsPassedToTheCallbacks)
{
    GX_BODY_t b = Block();
    // Null options give the text format, as the round-trip test shows, so binary has to be asked
    // for on both the transmit and the receive.
    GX_PART_transmit_o_t options{GX_format_binary};
    ASSERT_EQ(GX_PART_transmit(1, &b, "bin", &options), 0);
    EXPECT_EQ(Host::Get().lastFormat, GX_format_binary);
    GX_PART_receive_o_t in{GX_format_binary};
    int n;
    GX_PART_t* parts;
    ASSERT_EQ(GX_PART_receive("bin", &in, &n, &parts), 0);
    EXPECT_EQ(Host::Get().lastFormat, GX_format_binary);
    Take(n, parts);
}

TEST_F(TransmitTest, BadArgumentsAreRefused)
{
    GX_BODY_t b = Block();
    GX_FACE_t face = Faces(b)[0];
    GX_PART_transmit_o_t weird{9};
    GX_BODY_t twice[] = {b, b};
    // One row for each refusal: no parts, null parts, null key, empty key, unknown format, a face
    // in place of a body, and the same body twice.
    struct Case {
        int n;
        const GX_PART_t* parts;
        const char* key;
        const GX_PART_transmit_o_t* options;
        GX_ERROR_code_t code;
    } cases[] = {
        {0, &b, "k", nullptr, GX_ERROR_bad_value},     {1, nullptr, "k", nullptr, GX_ERROR_null_argument},
        {1, &b, nullptr, nullptr, GX_ERROR_null_argument}, {1, &b, "", nullptr, GX_ERROR_bad_value},
        {1, &b, "k", &weird, GX_ERROR_bad_value},      {1, &face, "k", nullptr, GX_ERROR_wrong_class},
        {2, twice, "k", nullptr, GX_ERROR_bad_value},
    };
    for (const Case& c : cases) EXPECT_EQ(GX_PART_transmit(c.n, c.parts, c.key, c.options), c.code);
    GX_BODY_t unknown = 99999;
    EXPECT_EQ(GX_PART_transmit(1, &unknown, "k", nullptr), GX_ERROR_bad_tag);
    // None of the refused calls may leave a file under the key they tried.
    EXPECT_EQ(Host::Get().files.count("k"), 0u);

    int n;
    GX_PART_t* parts;
    EXPECT_EQ(GX_PART_receive("absent", nullptr, &n, &parts), GX_ERROR_file_error);
    // There is no file under "k" either, so the null argument answer shows that arguments are
    // checked before a missing file is reported.
    EXPECT_EQ(GX_PART_receive("k", nullptr, nullptr, &parts), GX_ERROR_null_argument);
    EXPECT_EQ(GX_PART_receive(nullptr, nullptr, &n, &parts), GX_ERROR_null_argument);
}

TEST_F(TransmitTest, FileCallbackFailuresAreErrors)
{
    Host& h = Host::Get();
    GX_BODY_t b = Block();
    // A value of 0 makes the very first write fail; -1 below turns the failure off again so that
    // later transmits work.
    h.writeFailsAfter = 0;
    EXPECT_EQ(GX_PART_transmit(1, &b, "fails", nullptr), GX_ERROR_file_error);
    EXPECT_EQ(h.files.count("fails"), 0u) << "closed with abort, so the host dropped it";

    h.writeFailsAfter = -1;
    // The header has no end, so reading fails before any content is examined. That is a file
    // error, not a corrupt file.
    h.files["noheader"] = "**HEADER\nnever ends";
    int before = GX_TEST_ask_n_entities();
    Receive("noheader", GX_ERROR_file_error);
    EXPECT_EQ(GX_TEST_ask_n_entities(), before);

    GX_SESSION_frustrum_t record = Host::Record();
    // Only the read callback is replaced, so the transmit below still succeeds and the failure
    // comes on the way back in. It reports no bytes and a nonzero status.
    record.read = [](const int*, const int*, const int*, char*, int* count, int* status) {
        *count = 0;
        *status = 13;
    };
    ASSERT_EQ(GX_SESSION_register_frustrum(&record), 0);
    Transmit({b}, "ok");
    Receive("ok", GX_ERROR_file_error);
    EXPECT_TRUE(h.streams.empty()) << "the stream was closed";
}

TEST_F(TransmitTest, TruncatedFilesAreRefusedAndLeaveNothingBehind)
{
    std::string text = Transmit(Model());
    int before = GX_TEST_ask_n_entities();
    Host& h = Host::Get();
    // Up to the end record: a file cut after it lacks only its final line feed.
    for (std::size_t cut = 0; cut + 1 < text.size(); cut += 3) {
        h.files["cut"] = text.substr(0, cut);
        Receive("cut", GX_ERROR_corrupt_file);
        // ASSERT stops at the first cut that leaves entities behind, since the counts after it
        // would be off as well.
        ASSERT_EQ(GX_TEST_ask_n_entities(), before) << "cut at " << cut;
    }
}

TEST_F(TransmitTest, CorruptFilesAreRefused)
{
    // A valid text to build from: the last case keeps its records up to the parts line, then names
    // record 1 as the part.
    const std::string block = Transmit({Block()});
    const std::string head = "GXT 1\n";
    // Each a whole file that a careless or hostile writer might produce.
    const std::string cases[] = {
        "",
        "GXT 2\nend\n",
        "XYZ 1\nend\n",
        head + "widget 1 0\nend\n",
        head + "point 1 0 0 0\npoint 1 0 0 0\nend\n",                       // a number twice
        head + "vertex 1 2\npoint 2 0 0 0\nend\n",                          // a reference forward
        head + "point 1 0 0 nan\nend\n",
        head + "point 1 0 0 1e999\nend\n",
        head + "point 1 0 0\nend\n",
        head + "line 1 0 0 0 0 0 2\nend\n",                                 // not a unit axis
        head + "mesh 1 3 1 0\n0 0 0\n1 0 0\n0 1 0\n0 1 3\nend\n",           // a corner past the vertices
        head + "mesh 1 2000000000 2000000000 0\nend\n",                    // counts past the file
        head + "pline 1 0 0 -5\nend\n",
        head + "bcurve 1 2 3 0 0 0 0 0 0 4 0 0 1 1 6 0 0 0 1 1 1\nend\n", // knots and points disagree
        head + "point 1 0 0 0\nvertex 2 1\nvertex 3 1\nend\n",              // one point for two vertices
        head + "point 1 0 0 0\nvertex 2 1\nshell 3 0 0 1 2\nregion 4 1 3\nbody 5 5603 1 4 0\nend\n", // no parts
        head + "point 1 0 0 0\nvertex 2 1\nshell 3 0 0 1 2\nregion 4 1 3\nbody 5 5603 1 4 0\nparts 2 5 5\nend\n",
        head + "point 1 0 0 0\nvertex 2 1\nshell 3 0 0 1 2\nregion 4 1 3\nbody 5 5603 1 4 0\nparts 1 5\nend\ntrailing",
        head + "point 1 0 0 0\nend\n",                                     // loose geometry
        head + "attdef 1 4:ABCD 5806 1 5006 1 5901 0: 0\nattrib 2 1 1 1 1 5\nend\n", // owner not an owner
        head + "attdef 1 99:short 5806 1 5006 0 0\nend\n",
        block.substr(0, block.find("parts")) + "parts 1 1\nend\n",          // a part that is not a body
    };
    // Taken after the block was made, so that body is part of the baseline and the count must stay
    // the same through all the cases.
    int before = GX_TEST_ask_n_entities();
    Host& h = Host::Get();
    for (const std::string& c : cases) {
        h.files["bad"] = c;
        Receive("bad", GX_ERROR_corrupt_file);
        // The failing file is printed in full, because the loop goes on and the cases carry no
        // names.
        EXPECT_EQ(GX_TEST_ask_n_entities(), before) << c;
    }
}

TEST_F(TransmitTest, DamagedBytesNeverCrash)
{
    std::string text = Transmit(Model());
    int before = GX_TEST_ask_n_entities();
    Host& h = Host::Get();
    // A fixed seed gives the same 300 damaged files in each run, so a failing round can be
    // repeated.
    unsigned seed = 12345;
    const char replacements[] = "0179-. \n:xe";
    for (int round = 0; round < 300; ++round) {
        std::string damaged = text;
        for (int k = 0; k < 3; ++k) {
            // Unsigned arithmetic wraps around by definition, which this generator needs.
            seed = seed * 1103515245u + 12345u;
            // The low bits of such a generator repeat quickly, so the shifts take higher ones.
            // Subtracting 1 leaves out the terminating zero, giving 11 characters. With a 32-bit
            // unsigned, the first seed is 3554416254; shifted by 20 it is 3389, and 3389 % 11 = 1
            // picks '1'.
            damaged[(seed >> 8) % damaged.size()] = replacements[(seed >> 20) % (sizeof replacements - 1)];
        }
        h.files["damaged"] = damaged;
        int n = 0;
        GX_PART_t* parts = nullptr;
        GX_ERROR_code_t e = GX_PART_receive("damaged", nullptr, &n, &parts);
        // Success is allowed: a replacement may equal the byte it overwrites, or give a different
        // but valid value.
        if (e == 0) {
            // A damaged name may have brought a new attribute definition, which stays.
            ASSERT_EQ(GX_ENTITY_delete(n, parts), 0);
            // Freed only after the delete above, which still reads the tags from this array.
            GX_MEMORY_free(parts);
            ASSERT_GE(GX_TEST_ask_n_entities(), before);
            // Moves the baseline up to include a definition that stayed, or the next refused round
            // would look as if it had left something behind.
            before = GX_TEST_ask_n_entities();
        } else {
            EXPECT_EQ(e, GX_ERROR_corrupt_file);
            ASSERT_EQ(GX_TEST_ask_n_entities(), before) << "round " << round;
        }
    }
}
