// Writes the seed corpora of the fuzz targets (tests/fuzz/corpus) with the project's
// own stand-ins and frame: valid files of each kind, and the damaged cases the tests
// use. Run by scripts/fuzz.sh seeds; the output is committed.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frame/DeepStructures.h"
#include "frame/KernelSession.h"
#include "frame/OptionTable.h"
#include "frame/ToolkitSession.h"
#include "gxkernel/gx.h"
#include "norix60/Model.h"
#include "platform/tervex/Trees.h"
#include "stroking/GlyphFontFile.h"
#include "tervex/Tvx.h"

namespace fs = std::filesystem;

namespace {

// Root of the corpus. main sets it from the first argument before any seed is written, and Seed
// builds every output path from it.
fs::path g_out;

// Reads the whole file into a string. A file that cannot be opened gives an empty string and no
// error, so the callers check the export or transmit that makes the file before they read it.
std::string Slurp(const fs::path& file)
{
    // Binary mode keeps line ends and zero bytes as they are on disk, which the byte offsets
    // patched further down depend on.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes one seed as target/name below the corpus root, making the folder when needed. A seed of
// the same name is replaced, while files under other names stay, so a renamed seed leaves its old
// file behind.
void Seed(const char* target, const std::string& name, const std::string& bytes)
{
    fs::create_directories(g_out / target);
    std::ofstream(g_out / target / name, std::ios::binary) << bytes;
}

// Hands its first argument back, so that a caller can test, report and return false in one line.
// The message goes to stderr only on failure.
bool Check(bool ok, const char* what)
{
    if (!ok) std::fprintf(stderr, "make_seeds: %s failed\n", what);
    return ok;
}

std::string Doc(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<PLMXML xmlns=\"http://www.plmxml.org/Schemas/PLMXMLSchema\" schemaVersion=\"6\" author=\"test\">\n" +
           body + "</PLMXML>\n";
}

// Writes the PLMXML seeds: the two example files, the bicycle once more as the project's own
// writer saves it, short hand-written texts and a generated chain. It needs no work folder, as
// everything is built in memory or read from the examples.
bool PlmXml()
{
    const char* t = "plmxml_load_fuzz";
    std::string bicycle = Slurp(PLMXMLJT_EXAMPLES_DIR "/bicycle.plmxml");
    Seed(t, "bicycle.plmxml", bicycle);
    Seed(t, "wheel.plmxml", Slurp(PLMXMLJT_EXAMPLES_DIR "/parts/wheel.plmxml"));
    norix60::Document* d = nullptr;
    norix_api::Result r = norix60::Document::LoadFromBuffer(bicycle.data(), bicycle.size(), "bicycle.plmxml", &d);
    // Takes ownership at once, so the document is freed on each way out. If loading handed out
    // nothing, d is still null and the check below fails before SaveToString is reached.
    std::unique_ptr<norix60::Document> doc(d);
    std::string saved;
    if (!Check(doc && doc->SaveToString(saved).Ok(), "saving the example")) return false;
    Seed(t, "bicycle-saved.plmxml", saved);
    // Each short text departs from a plain document in one way. "truncated" depends on the length
    // of the head that Doc writes: that is 131 bytes, so cutting at 150 keeps 19 bytes of the body
    // and ends inside the second tag, after "<Insta". "unresolved-list" mixes an id that exists
    // with one that does not. A change to the head in Doc moves the cut.
    const std::pair<const char*, std::string> texts[] = {
        {"truncated", Doc("<ProductDef>\n<InstanceGraph>\n").substr(0, 150)},
        {"mismatched-tags", Doc("<ProductDef>\n  <InstanceGraph>\n  </ProductDef>\n")},
        {"not-xml", "this is not a document"},
        {"other-root", "<?xml version=\"1.0\"?>\n<Assembly/>\n"},
        {"other-namespace", "<PLMXML xmlns=\"urn:other\"/>"},
        {"unresolved", Doc("<Instance id=\"i1\"\n partRef=\"#missing\"/>\n")},
        {"unresolved-list", Doc("<ProductDef>\n<ProductRevisionView instanceRefs=\"i1 nowhere\"/>\n"
                                "<Instance id=\"i1\"/></ProductDef>\n")},
        {"duplicate-id", Doc("<Instance id=\"a\"/>\n<Instance id=\"a\"/>\n")},
        {"unknown-element", Doc("<Gizmo a=\"1\"/>\n<Gizmo/>\n")},
        {"wrong-type", Doc("<Layer id=\"l\" value=\"four\"/>\n")},
        {"other-file", Doc("<Instance id=\"i\" partRef=\"parts/wheel.plmxml#wheel\"/>\n"
                           "<Instance id=\"j\" partRef=\"parts/wheel.plmxml#nut\"/>\n")},
        {"nesting", Doc("<Wrap><Wrap><Wrap><Wrap></Wrap></Wrap></Wrap></Wrap>\n")},
    };
    for (const auto& [name, text] : texts) Seed(t, std::string(name) + ".plmxml", text);

    // A chain of nested assemblies one level deeper than the roads take.
    std::string chain = "<ProductDef id=\"pd\"><InstanceGraph id=\"ig\" rootRefs=\"i0\">\n";
    // The bound is inclusive, so kMaxStructureLevels + 1 views are written. With a limit of 3, p0,
    // p1 and p2 would be assemblies and p3 the solid at the end.
    for (int k = 0; k <= morvane::kMaxStructureLevels; ++k) {
        std::string n = std::to_string(k), next = std::to_string(k + 1);
        // Instance i(k) points to view p(k), and an assembly view lists i(k+1) in turn. The last
        // view is a solid without instanceRefs, so no reference in the chain is left dangling and
        // its depth is the only thing unusual about it.
        chain += "<Instance id=\"i" + n + "\" partRef=\"#p" + n + "\"/><ProductRevisionView id=\"p" + n +
                 (k < morvane::kMaxStructureLevels ? "\" type=\"assembly\" instanceRefs=\"i" + next + "\"/>\n"
                                                   : "\" type=\"solid\"/>\n");
    }
    Seed(t, "deep-chain.plmxml", Doc(chain + "</InstanceGraph></ProductDef>\n"));
    return true;
}

// Exports a node and what hangs below it into the folder. The names of the files come from the
// nodes, so callers that share the work folder give their nodes different file names. Only a
// result of exactly 1 counts as success.
bool Export(TvxUnitHierarchy* node, const fs::path& dir)
{
    TvxEntityPtr<TvxCADExporter> exporter(TvxEntityFactory::createCADExporter());
    exporter->setOption(8);
    exporter->setOutputDirectory(dir.string().c_str());
    TvxEntityList* faults = nullptr;
    int ok = exporter->exportNode(node, faults);
    // The exporter may hand out a list of faults whether or not it succeeds. The list is not read
    // here, only held so that it is let go on return.
    TvxEntityPtr<TvxEntityList> hold(faults);
    return ok == 1;
}

// Writes the JT seeds by building trees in memory, exporting them to the work folder and reading
// the files back. The first failure ends the function, and seeds written up to then stay in the
// corpus. The bytes of the rich tree are kept until the end, because the damaged seeds are cut and
// patched from them.
bool Jt(const fs::path& work)
{
    const char* t = "jt_import_fuzz";
    // The two session objects come before every entity pointer. Locals are destroyed in reverse
    // order, so the trees are released while the kernel and the toolkit scope are still there.
    morvane::KernelSessionGuard guard;
    morvane::JtFrustrumScope core;
    TvxEntityPtr<TvxAssembly> top(trees::RichTree());
    if (!Check(Export(top.get(), work), "exporting the rich tree")) return false;
    std::string good = Slurp(work / "top.jt");
    Seed(t, "top.jt", good);
    Seed(t, "sub.jt", Slurp(work / "sub.jt"));
    // The part is written to a folder named after the top assembly, unlike the sub-assembly, whose
    // file lies beside top.jt.
    Seed(t, "bolt.jt", Slurp(work / "top" / "bolt.jt"));

    TvxEntityPtr<TvxPart> alone(TvxEntityFactory::createPart("alone"));
    alone->setFileName("alone.jt");
    alone->addShape(trees::Strips(3, 0), 0);
    if (!Check(Export(alone.get(), work), "exporting a part")) return false;
    const std::string aloneBytes = Slurp(work / "alone.jt");
    Seed(t, "alone.jt", aloneBytes);
    // The same file in the first format version: no checksum section at its end.
    std::string first = aloneBytes.substr(0, aloneBytes.size() - 16);
    const uint32_t version = 1;
    // Taken from the shortened text, so the cut has to come first. The header is 32 bytes long and
    // the payload is the rest: a file of 1000 bytes is cut to 984 and gets a payload length of
    // 952. The version is patched in at offset 8 as 4 bytes, the length at offset 24 as 8 bytes.
    const uint64_t payload = first.size() - 32;
    std::memcpy(first.data() + 8, &version, 4);
    std::memcpy(first.data() + 24, &payload, 8);
    Seed(t, "format-1-alone.jt", first);

    // A part with PMI of the kinds the reader converts: annotations with their common
    // attributes, display (plane, text attributes, a unit symbol text, an outline with a
    // side, a text format, a display-area group) and visual text, user-defined symbols by
    // PMI type, a construction polyline, and the node's associative-update types.
    TvxEntityPtr<TvxPart> annotated(TvxEntityFactory::createPart("annotated"));
    annotated->setFileName("pmi.jt");
    annotated->addProperty(TvxEntityFactory::createProperty("PMI_ASSOCIATIVE_UPDATE_TYPES", "ModelView:all,Note:x:all"));
    // The cast is unchecked and rests on the class id passed to createPMI, so the two must be
    // changed together. The same holds for the other PMI made in this function.
    auto* note = static_cast<TvxPMIAnnotation*>(TvxEntityFactory::createPMI(TvxPMINote::classTypeID(), annotated.get()));
    note->setId(1);
    note->setName("Note");
    note->setNameComponents("Note", "Front", 1);
    note->addKeyword("edge", 0);
    note->setValid(2, 1);
    const double box[6] = {0, 1, 1, 1, 0, 2};
    note->addVisualTextData(1, "text", box, 0, nullptr, 0, 0);
    const double origin[3] = {1, 2, 3}, xAxis[3] = {1, 0, 0}, normal[3] = {0, 0, 1};
    note->setDisplayPlane(origin, xAxis, normal, 1);
    note->setTextOrigin(1, 2, 3, 1);
    note->setTextHeight(3.5, 1);
    note->setTextColour("0x00996633", 0);
    note->setUnit("millimeters", 0);
    note->addAttrProperty("TextFrame", "CIRCLE", 1);
    TvxPMIText* symbolText = nullptr;
    TvxPMITextItem* item = nullptr;
    if (note->addUnitSymbol(symbolText)) {
        symbolText->addItem(item, "mm", 0);
        // item is set anew by each addItem, so the symbol set next goes to this second, empty item
        // and the "mm" item stays plain text.
        symbolText->addItem(item, "", 0);
        item->setSymbol(8, 0);
    }
    TvxPMIAnnotationOutline* outline = nullptr;
    TvxPMIAnnotationOutlineStyle* side = nullptr;
    if (note->addOutline(outline)) {
        outline->setType(2, 1);
        if (outline->addLeft(side)) side->setWidth(1, 2, 1);
    }
    TvxPMITextFormat* format = nullptr;
    if (note->addTextFormat(format)) format->addItem(item, "A\nB", 0);
    TvxPMIDisplayAreaGeometryGroup* group = nullptr;
    if (note->addDisplayAreaGeometryGroup(group)) {
        // Parallel arrays: entry i of components belongs to entry i of ids, and the count of 2
        // passed below must match both.
        const int components[] = {0, 2};
        const unsigned ids[] = {1, 2};
        group->setPurpose(1, 1);
        group->setGeometry(2, components, ids, 1);
    }
    // Two leaders, and visual polylines: the first a leader's line, the second text of
    // the group above.
    if (note->addLeader() && note->addLeader()) {
        note->setLeaderTerminator(0, 1, 2, 0, 1);
        note->setLeaderArrowType(0, 2, 1);
        note->setLeaderColour(0, "0x000000ff", 1);
        note->setLeaderWidth(0, 1, 3, 1);
        note->addLeaderJog(0, 0.5, 1, 0, 1);
        note->setLeaderStubDirection(1, 1, 1);
        // Offsets count points, not doubles. Points 0 and 1 form the first polyline, from (1, 2,
        // 0) to (0, 0, 0), and points 2 and 3 the second. The last offset, 4, is the number of
        // points, so xyz holds 4 * 3 = 12 values. Widths, styles and ids have one entry for each
        // polyline, and the eight colour values make two colours of four components.
        const int offsets[] = {0, 2, 4};
        const int ranges[] = {2, 0, 3, 8};
        const double xyz[] = {1, 2, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0};
        const int widths[] = {3, 2};
        const int styles[] = {1, 0};
        const double colours[] = {1, 0, 0, 1, 0, 0, 1, 1};
        const unsigned polylineIds[] = {1, 2};
        note->setVisualPolylines(3, 3, 4, offsets, ranges, xyz, widths, styles, 4, colours, polylineIds);
    }
    // A coloured strip of visual polygons, and text drawn from a glyph set the file keeps.
    {
        const int runs[] = {1, 1};
        // One strip that takes entries 0 to 3 of the index list. Its four vertices give two
        // triangles, and xyz and rgb each hold three floats for every vertex.
        const int boundaries[] = {0, 4};
        const int indices[] = {0, 1, 2, 3};
        const float xyz[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
        const float rgb[] = {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0};
        const unsigned polygonIds[] = {1};
        note->setVisualPolygonData(3, 2, 2, 4, runs, boundaries, indices, 0, 1, 0, xyz, nullptr, rgb, nullptr,
                                   polygonIds);
        int set = 0;
        // addGlyphSet fills in the number of the new set, which both the character and the visual
        // text below must use. The set gets its glyph for 'A' before the text "A" is added, so the
        // one character the text needs is there.
        if (TvxPMIGlyphSetTable::addGlyphSet("Seed", set)) {
            TvxEntityPtr<TvxPMIGlyph> glyph(TvxEntityFactory::createGlyph(TvxPMIPolygonGlyph::classTypeID(), 2));
            // Three points of two coordinates each, a triangle; the 3 in the call below is the
            // number of points.
            const float xy[] = {0, 0, 1, 0, 0, 1};
            static_cast<TvxPMIPolygonGlyph*>(glyph.get())->addPrimitive(0, 3, xy);
            TvxPMIGlyphSetTable::addGlyphSetCharacter(set, 'A', glyph.get(), 0);
            const double box[6] = {0, 0, 0, 0, 0, 1};
            note->addVisualTextData(set, "A", box, 0, nullptr, 0, 0);
        }
    }
    TvxEntityFactory::createPMI(TvxPMIDimension::classTypeID(), annotated.get())->setId(2);
    auto* symbol = static_cast<TvxPMIUserDefinedSymbol*>(
        TvxEntityFactory::createPMI(TvxPMIUserDefinedSymbol::classTypeID(), annotated.get()));
    symbol->setId(3);
    symbol->setPMIType(276, "User Defined Symbol");
    auto* sketch = static_cast<TvxPMIUserDefinedSymbol*>(
        TvxEntityFactory::createPMI(TvxPMIUserDefinedSymbol::classTypeID(), annotated.get()));
    sketch->setId(4);
    sketch->setPMIType(264, "Construction");
    // Polylines of one, two and three points: the differences between neighbouring offsets are 1,
    // 2 and 3. The last offset, 6, is the number of points, which gives the 18 values of xyz. The
    // null arrays leave out what the leader polylines above carry, such as widths and colours.
    const int offsets[] = {0, 1, 3, 6};
    const double xyz[18] = {1, 2, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 0};
    sketch->setVisualPolylines(3, 4, 0, offsets, nullptr, xyz, nullptr, nullptr, 0, nullptr, nullptr);
    if (!Check(Export(annotated.get(), work), "exporting annotations")) return false;
    Seed(t, "pmi.jt", Slurp(work / "pmi.jt"));

    // References and reference geometry: a part's reference geometry of each kind with
    // its display and text properties, a container, and an annotation whose references
    // lead to geometry, to other PMI (through links to another node), to reference
    // geometry, to the container and to where two targets meet; associations of both.
    {
        TvxEntityPtr<TvxAssembly> referring(TvxEntityFactory::createAssembly("referring"));
        referring->setFileName("references.jt");
        // The quote and the closing bracket are characters that location texts have to escape, so
        // the name also puts them into a seed.
        TvxPart* held = TvxEntityFactory::createPart("held'part]");
        referring->addChild(held);
        // The number chooses the class that is made, and the unchecked cast has to name that same
        // class. This applies to each numbered createPMI below.
        auto* point = static_cast<TvxPMIReferencePoint*>(TvxEntityFactory::createPMI(154, held));
        point->setId(1);
        point->setPoint(1, 2, 3);
        point->setVisibility(0);
        point->setDrawStyleType(24);
        point->setMaterialDiffuseColour({1, 0, 0, 1});
        point->addAttrProperty("TERVEX MULTICAD COLOR", "0,0,0,1,1,0,0,1", 1);
        point->addAttrProperty("TERVEX MULTICAD REFSET", "A,B", 1);
        point->setWidth(TvxPMIReferenceGeometry::kWidthPixels, 3);
        static_cast<TvxPMIReferenceAxis*>(TvxEntityFactory::createPMI(155, held))->setAxis({0, 0, 0, 0, 0, 1});
        static_cast<TvxPMIReferencePlane*>(TvxEntityFactory::createPMI(156, held))
            ->setPlane({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
        // Three triples in one array: the origin at 0, and the two axis directions (1, 0, 0) and
        // (0, 1, 0) at 3 and 6.
        const double frameValues[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        static_cast<TvxPMICoordinateSystem*>(TvxEntityFactory::createPMI(157, held))
            ->setCoordinateFrame(frameValues, frameValues + 3, frameValues + 6);
        auto* circle = static_cast<TvxPMIReferenceCircle*>(TvxEntityFactory::createPMI(163, held));
        circle->setId(5);
        circle->setRadius(2, 0);
        circle->setParameters({0, 1}, 0);
        // Two points of three coordinates, both at distance 2 from the origin, in keeping with the
        // radius set above.
        const double circlePoints[6] = {2, 0, 0, 0, 2, 0};
        circle->setCirclePoints(2, circlePoints);
        auto* cylinder = static_cast<TvxPMIReferenceCylinder*>(TvxEntityFactory::createPMI(164, held));
        cylinder->setRadius(1, 0);
        cylinder->setParameters({0, 1, 0, 2}, 0);
        // The references further down find their targets by id: 30 is this container, 7 the note
        // on the part and 8 the note on the assembly. An id changed here must be changed there
        // too.
        TvxEntityFactory::createPMI(TvxPMIContainer::classTypeID(), held)->setId(30);
        auto* target = TvxEntityFactory::createPMI(TvxPMINote::classTypeID(), held);
        target->setId(7);
        auto* referrer = static_cast<TvxPMIAnnotation*>(TvxEntityFactory::createPMI(TvxPMINote::classTypeID(), referring.get()));
        referrer->setId(8);
        // Builds a reference from a type and an id. The link names the node that owns the target,
        // which is needed when the reference is kept on the assembly but leads to something on the
        // part. Without a link the reference stays within its own node.
        auto reference = [&](int type, int id, bool linked) {
            TvxPMIReference r;
            r.setEntityType(type);
            r.setEntityId(id);
            if (linked) r.addLink()->setNode(held);
            return r;
        };
        referrer->addReference(reference(49, 12, true), 11, 1);
        referrer->addReference(reference(40, 7, true), 10, 0);
        referrer->addReference(reference(99, 5, true), 10, 0);
        referrer->addReference(reference(29, 1, true), 10, 0);
        referrer->addReference(reference(100, 30, true), 10, 0);
        referrer->addReference(reference(55, 0, true), 10, 0);
        referrer->addIntersectionReference(reference(49, 1, true), reference(48, 2, true), 11, 0);
        // The part's own association needs no links. The one on the assembly below has one end
        // without a link, its own note 8, and one end linked to the part.
        held->addPMIAssociation(11, reference(29, 1, false), reference(49, 3, false));
        referring->addPMIAssociation(10, reference(40, 8, false), reference(52, 4, true));
        if (!Check(Export(referring.get(), work), "exporting references")) return false;
        Seed(t, "pmi-references.jt", Slurp(work / "references.jt"));
    }

    GX_BODY_t block = 0;
    if (!Check(GX_BODY_create_solid_block(1, 2, 3, nullptr, &block) == 0, "making a block")) return false;
    TvxEntityPtr<TvxPart> solid(TvxEntityFactory::createPart("p"));
    solid->setFileName("p.jt");
    solid->addXTBody(block);
    if (!Check(Export(solid.get(), work), "exporting a kernel body")) return false;
    Seed(t, "xtbody.jt", Slurp(work / "p.jt"));

    TvxEntityPtr<TvxAssembly> a(TvxEntityFactory::createAssembly("a"));
    a->setFileName("loop.jt");
    TvxAssembly* b = TvxEntityFactory::createAssembly("b");
    a->addChild(b);
    // Closes the circle: a holds b and b holds a.
    b->addChild(a.get());
    bool looped = Export(a.get(), work);
    // Must run before the result is checked. While b still holds a, the two keep each other alive,
    // and an early return would leave both behind. b is a plain pointer, valid here because a
    // still holds it.
    b->removeChild(a.get());
    if (!Check(looped, "exporting a circle")) return false;
    Seed(t, "loop.jt", Slurp(work / "loop.jt"));

    // A chain of nested assemblies one level deeper than the roads take.
    TvxEntityPtr<TvxAssembly> chain(TvxEntityFactory::createAssembly("0"));
    chain->setFileName("deep-chain.jt");
    TvxAssembly* at = chain.get();
    // The root is assembly "0" and the loop adds 1 up to the limit, so there are
    // kMaxStructureLevels + 1 nested assemblies with a leaf part below the last. With a limit of 3
    // these are 0, 1, 2, 3 and then the leaf.
    for (int k = 1; k <= morvane::kMaxStructureLevels; ++k) {
        TvxAssembly* next = TvxEntityFactory::createAssembly(std::to_string(k).c_str());
        at->addChild(next);
        at = next;
    }
    at->addChild(TvxEntityFactory::createPart("leaf"));
    if (!Check(Export(chain.get(), work), "exporting a deep chain")) return false;
    Seed(t, "deep-chain.jt", Slurp(work / "deep-chain.jt"));

    // Overwrites bytes in place and keeps the length of the file, so a patched seed is damaged
    // only in the field named. The offset plus the length of the patch must lie within the file,
    // or substr throws.
    auto patched = [&](size_t at, const std::string& with) { return good.substr(0, at) + with + good.substr(at + with.size()); };
    Seed(t, "damaged-empty.jt", "");
    Seed(t, "damaged-magic-cut.jt", good.substr(0, 5));
    Seed(t, "damaged-header-cut.jt", good.substr(0, 32));
    Seed(t, "damaged-middle-cut.jt", good.substr(0, good.size() / 2));
    Seed(t, "damaged-wrong-magic.jt", patched(0, "PK\3\4"));
    // The length is given because the bytes contain zeros; a plain literal would end at the first
    // one. Offset 8 is the version field that was set to 1 above, here raised to 9.
    Seed(t, "damaged-newer-format.jt", patched(8, std::string("\x09\0\0\0", 4)));
    // The field lies 4 bytes behind the 32-byte header. Read with the lowest byte first, the 1 in
    // the sixth byte makes 2^40, far more than the file holds.
    Seed(t, "damaged-section-length.jt", patched(36, std::string("\0\0\0\0\0\1\0\0", 8)));
    // Appended as a character, since a string literal "\0" would count as empty and add nothing.
    Seed(t, "damaged-extra-byte.jt", good + '\0');
    return true;
}

// Writes the kernel transmit files: a block with a coloured face, a wire, a point and all three
// together, then damaged forms cut from the last of them. The bodies live in the session opened
// here, and each kernel call must return 0 for the work to go on.
bool Kernel(const fs::path& work)
{
    const char* t = "kernel_receive_fuzz";
    morvane::KernelSessionGuard guard;
    GX_BODY_t block = 0;
    if (!Check(GX_BODY_create_solid_block(1, 2, 3, nullptr, &block) == 0, "making a block")) return false;
    GX_ATTDEF_t colour = 0;
    GX_ATTRIB_t a = 0;
    int n = 0;
    GX_FACE_t* faces = nullptr;
    const double red[] = {1.0, 0.0, 0.25};
    // The order matters, as each call uses what the one before it handed out. The && stops at the
    // first failure, so faces[0] is read only after the faces were asked for successfully.
    if (!Check(GX_ATTDEF_find("QDM/TYSA_COLOUR", &colour) == 0 && GX_BODY_ask_faces(block, &n, &faces) == 0 &&
                   GX_ATTRIB_create_empty(faces[0], colour, &a) == 0 && GX_ATTRIB_set_doubles(a, 0, 3, red) == 0,
               "colouring a face"))
        return false;
    // The kernel allocated the array and the caller has to free it. Only the list goes; the faces
    // and the attribute stay with the block.
    GX_MEMORY_free(faces);

    GX_CIRCLE_sf_t c{{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}}, 0.5};
    GX_CIRCLE_t circle = 0;
    GX_INTERVAL_t arc{{0.0, 1.5}};
    GX_BODY_t wire = 0;
    int* index = nullptr;
    GX_EDGE_t* edges = nullptr;
    if (!Check(GX_CIRCLE_create(&c, &circle) == 0 &&
                   GX_CURVE_make_wire_body_2(1, &circle, &arc, nullptr, &wire, &n, &index, &edges) == 0,
               "making a wire"))
        return false;
    // The index and edge arrays are not needed, but they are handed out all the same and have to
    // be freed.
    GX_MEMORY_free(index);
    GX_MEMORY_free(edges);

    // A bare point is wrapped in a body of its own, because the sets below are lists of bodies.
    GX_POINT_sf_t p{{{0.01, 0, 0}}};
    GX_POINT_t point = 0;
    GX_BODY_t points = 0;
    if (!Check(GX_POINT_create(&p, &point) == 0 && GX_POINT_make_minimum_body(point, &points) == 0, "making a point"))
        return false;

    GX_PART_transmit_o_t text{GX_format_text};
    // "all" has to stay the last entry: after the loop the string all holds the text of whichever
    // set came last, and the cuts below are made from it.
    const std::pair<const char*, std::vector<GX_BODY_t>> sets[] = {
        {"block", {block}}, {"wire", {wire}}, {"point", {points}}, {"all", {block, wire, points}}};
    std::string all;
    for (const auto& [name, bodies] : sets) {
        std::string key = (work / (std::string(name) + ".xmt_txt")).string();
        if (!Check(GX_PART_transmit(int(bodies.size()), bodies.data(), key.c_str(), &text) == 0, "transmitting"))
            return false;
        all = Slurp(key);
        Seed(t, std::string(name) + ".xmt_txt", all);
    }
    size_t body = all.find("**END_OF_HEADER");
    // Moves from the marker to the first byte after its line, so the marker line belongs to the
    // header. With that byte at 200 in a text of 1000, "body-cut" keeps 200 + 400 = 600 bytes and
    // "header-without-end" the first 100, which end before the marker's line does.
    body = all.find('\n', body) + 1;
    Seed(t, "no-header.xmt_txt", all.substr(body));
    Seed(t, "header-only.xmt_txt", all.substr(0, body));
    Seed(t, "header-without-end.xmt_txt", all.substr(0, body / 2));
    Seed(t, "body-cut.xmt_txt", all.substr(0, body + (all.size() - body) / 2));
    return true;
}

// Writes option texts of one key=value pair a line. The defaults come from the table that
// BuildOptions fills, so that seed follows the table when options are added and the seeds are made
// again.
bool Options()
{
    const char* t = "options_fuzz";
    morvane::ConfigOptionSet defaults;
    morvane::BuildOptions(&defaults, nullptr);
    std::string all;
    for (size_t i = 0; i < defaults.Count(); ++i)
        all += defaults[i]->GetKey().ToUtf8() + "=" + defaults[i]->GetString().ToUtf8() + "\n";
    Seed(t, "defaults.txt", all);
    Seed(t, "lods.txt",
         "adapters/JT/Tervex/exporter/NumLODs=2\n"
         "adapters/JT/Tervex/exporter/LOD/1/Chordal=0.5\n"
         "adapters/JT/Tervex/exporter/LOD/0/XT=TRUE\n"
         "adapters/JT/Tervex/exporter/LOD/0/XT/MaxSurfacePlaneAngular=15\n"
         "adapters/JT/Tervex/exporter/LOD/1/Label= fine \n");
    Seed(t, "choices.txt",
         "adapters/JT/general/PMIOption=TRUE\n"
         "adapters/JT/export/XTSharingOption=CADPART\n"
         "adapters/JT/Tervex/exporter/FileFormat=CUSTOM\n"
         "adapters/JT/export/Filenaming/Method=USE_USERDATA\n"
         "adapters/JT/export/Filenaming/UserDataNames=a,b\n"
         "adapters/JT/import/ResolvePaths=false\n"
         "adapters/JT/import/IncludeRepresentations=PART,FILE\n"
         "adapters/JT/Tervex/HierarchyDuplicateIds=1\n");
    // Values at the edge of what number parsing takes: 99999999999 is beyond 32 bits, 1e39 is
    // beyond the range of a float but not of a double, "-3.5e2xyz" has letters after the number,
    // and 0x1p-3 is hexadecimal for 0.125. Empty, comma-only, nan and negative zero values are
    // there as well.
    Seed(t, "numbers.txt",
         "@20=99999999999\n@30= -3.5e2xyz\n@40=nan\n@50=1e39\n@60=,,\n@70=\n@80=-0\n"
         "adapters/JT/Tervex/exporter/SeamSewingTol=0x1p-3\n");
    return true;
}

bool Messages()
{
    const char* t = "message_file_fuzz";
    // Lines of a name and a quoted printf format. The "refused" entry collects formats that do not
    // suit a message with one string argument: %n writes through a pointer, %*s takes a further
    // argument, %1$s picks arguments by position and %d expects an integer. The last two entries
    // stop before the closing quote, one of them directly after the opening quote.
    const std::pair<const char*, const char*> files[] = {
        {"one", "MRV_PART_UNITS : \"Units (%s) kept.\"\n"},
        {"escapes", "   MRV_PART_UNITS : \"a\\tb\\n%s\\x\\\\t\"\r\n"},
        {"last-wins", "MRV_PART_UNITS : \"one %s\"\nMRV_PART_UNITS : \"two %s\"\n"},
        {"percent", "MRV_PART_UNITS : \"100%% (%s)\"\n// a comment : \"x\"\n\n"},
        {"refused",
         "MRV_PART_UNITS : \"%n%s\"\nMRV_PART_UNITS : \"%*s\"\nMRV_PART_UNITS : \"%1$s\"\n"
         "MRV_PART_UNITS : \"%s %\"\nMRV_PART_UNITS : \"%999999999s\"\nMRV_PART_UNITS : \"Units %d\"\n"},
        {"names",
         "MRV_NEW_MESSAGE : \"never added\"\n\nMRV_STATIC_STRING : \"[%s]\"\n"
         "MRV_UNEXPECTED_CASE : \"case %s is %d\"\nDBG_VARIABLE_DXVALUE : \"%s=%d (%x)\"\n"
         "MRV_BEGIN_CONVERT : \"%s -> %s: %s\"\nMRV_TESSELLARION_TIME : \"%d ms\"\n"
         "MRV_UNKNOWN_ANNOT_TYPE : \"unknown\"\n"},
        {"short", "MRV_PART_UNITS : \""},
        {"no-line-feed", "MRV_PART_UNITS : \"Units (%s)."},
    };
    for (const auto& [name, text] : files) Seed(t, std::string(name) + ".txt", text);
    return true;
}

bool Locations()
{
    const char* t = "location_fuzz";
    // The names and ids are those of the tree in the location target, such as bolt, face 3, edge
    // 17 and bolt-uid, and have to change with it. The fourth text escapes the grammar's
    // characters: a\/b in the text stands for a/b in the part's name. The first entry gives an
    // empty file.
    const char* const texts[] = {
        "",
        "PLMXML",
        "type[@name='PART']/part[@name='bolt']",
        "type[@name='PART']/part[@name='a\\/b\\[c\\]\\=\\'d\\'\\\\e']",
        "type[@name='PART']/part[@name='bolt']/PLMXML",
        "type[@name='BREP']/part[@name='bolt']/face[@ID='3']",
        "type[@name='BREP']/part[@name='bolt']/edge[@ID='17']",
        "type[@name='BREP']/part[@name='bolt']/wire[@ID='x']",
        "type[@name='BREP']/part[@name='bolt']/PLMXML",
        "type[@name='XT']/part[@name='bolt']/body[@index='0']",
        "type[@name='WREP']/part[@name='bolt']",
        "type[@name='PRIM']/part[@name='bolt']/LOD[@index='1']/shape[@index='1']",
        "type[@name='POLY']/part[@name='bolt']/lod[@index='1']/index[@index='0']",
        "type[@name='NODE']/node[@ngid='bolt-uid']/PLMXML",
        "type[@name='NODE']/node[@ngid='a::b']",
        "kind[@name='PART']/part[@name='bolt']",
    };
    int n = 0;
    // Seeds are named by position, so a text put in the middle renames all those after it. Adding
    // at the end keeps the committed names.
    for (const char* text : texts) Seed(t, "location-" + std::to_string(n++) + ".txt", text);
    return true;
}

// Stroke-font data files: a sound file with a font of each code page, and the damaged
// forms the stroking tests refuse.
bool GlyphFonts()
{
    using namespace glyphfile;
    const char* t = "glyph_fonts_fuzz";
    // Two strokes, a corner of three points and a diagonal of two. The size differs from glyph to
    // glyph, so they can be told apart.
    auto glyph = [](float size) {
        return Glyph{{{0.1f, 0.1f}, {size, 0.1f}, {size, size}}, {{0.1f, size}, {size, 0.1f}}};
    };
    // Packed codes: U+3042 in Shift-JIS and EUC-JP, U+4E00 in Big5, U+AC00 in KS X 1001,
    // U+4E2D in GB2312.
    const std::string sound = FontFile({{101, 1, FontBlockOf({{20610, glyph(0.5f)}, {20866, glyph(0.6f)}})},
                                        {102, 1, FontBlockOf({{20900, glyph(0.7f)}})},
                                        {103, 1, FontBlockOf({{8356, glyph(0.8f)}})},
                                        {104, 1, FontBlockOf({{20784, glyph(0.4f)}})},
                                        {105, 1, FontBlockOf({{26838, glyph(0.9f)}})}});
    // Each packed code above is the first byte plus 128 times the second. U+3042 is 0x82 0xA0 in
    // Shift-JIS, which gives 130 + 128 * 160 = 20610.
    Seed(t, "sound.bin", sound);
    Seed(t, "one-font.bin", FontFile({{103, 2, FontBlockOf({})}, {103, 1, FontBlockOf({{8356, glyph(0.8f)}})}}));
    // The extra argument states a count of 4 although the list has a single font.
    Seed(t, "count-4.bin", FontFile({{101, 1, FontBlockOf({{20610, glyph(0.5f)}})}}, 4));
    Seed(t, "cut.bin", sound.substr(0, sound.size() / 2));
    // A copy, so the sound bytes stay as they are. Only one 32-bit field is replaced, by the
    // largest signed value, and the data behind it does not grow to match.
    std::string huge = sound;
    PatchU32(huge, EntryOffset(5) + 8, 0x7FFFFFFF);
    Seed(t, "huge-count.bin", huge);
    return true;
}

}  // namespace

// Returns 0 when all seeds were written, 1 when a step failed and 2 for wrong arguments.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_seeds CORPUS_DIR WORK_DIR\n");
        return 2;
    }
    g_out = argv[1];
    fs::path work = argv[2];
    // The work folder is emptied here and deleted at the end, so it must not be a folder with
    // anything worth keeping. The corpus folder is not cleared.
    fs::remove_all(work);
    fs::create_directories(work);
    for (int code : {1, 16, 256, 4096}) TvxInfo::setFilter(code);
    morvane::StartToolkit(false);
    // Stops at the first group that fails. The toolkit is still stopped and the work folder
    // removed afterwards, because the result is kept in ok and not returned at once.
    bool ok = PlmXml() && Jt(work) && Kernel(work) && Options() && Messages() && Locations() && GlyphFonts();
    morvane::StopToolkit();
    fs::remove_all(work);
    return ok ? 0 : 1;
}
