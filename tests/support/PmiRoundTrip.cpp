/*
 * Builds annotated PLM XML texts, takes them through the adapter to a JT file and back, and
 * renders either side as text for comparison. Write and WriteFile load a document and pass an
 * object to WriteObject, which runs operation 2 and sets written_. Written imports that path on
 * demand and keeps the tree until the next write; ReadBack runs operation 1 on the same path and
 * lists the document in read_ for TearDown. A write must therefore precede the lookups. Messages
 * land in static lists, because the handlers are plain functions, and SetUp empties them.
 */
#include "support/PmiRoundTrip.h"

#include <cctype>
#include <fstream>
#include <regex>
#include <sstream>

#include "gxkernel/gx.h"
#include "jtcore/JtFrustrum.h"
#include "support/Elements.h"
#include "support/Numbers.h"
#include "tervex/TvxDump.h"
#include "tervex/testing.h"

namespace testsupport {

namespace {

// Declares both units in every document, under the ids that UnitRef refers to, so a text can
// switch units by its references alone.
const char* const kHead =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<PLMXML xmlns=\"http://www.plmxml.org/Schemas/PLMXMLSchema\" schemaVersion=\"6\" author=\"PMI test\">\n"
    "  <Unit id=\"unit_mm\" name=\"millimetres\"><Metre prefix=\"milli\"/></Unit>\n"
    "  <Unit id=\"unit_m\" name=\"metres\"><Metre/></Unit>\n";

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text, so a replacement that contains the pattern is
    // not replaced again and the loop ends.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string UnitRef(PartUnits units) { return units == PartUnits::Millimetres ? "#unit_mm" : "#unit_m"; }

void OnInfo(const char* text) { PmiRoundTrip::Infos().push_back(text); }
void OnWarning(const char* text) { PmiRoundTrip::Warnings().push_back(text); }
void OnOther(const char*) {}
// Debug, information, warning and error, as the configuration takes them.
norix_api::Array<void (*)(const char*)> g_reporters{OnOther, OnInfo, OnWarning, OnOther};

}  // namespace

namespace {

// The placed children go into instanceRefs and the annotation instances into gdeInstanceRefs; an
// empty list leaves its attribute out altogether instead of writing an empty one.
std::string View(const std::string& id, const std::string& name, const std::string& type,
                 const std::string& instanceRefs, const std::string& gdeInstanceRefs, PartUnits units)
{
    return "      <ProductRevisionView id=\"" + id + "\" name=\"" + name + "\" type=\"" + type + "\"" +
           (instanceRefs.empty() ? std::string() : " instanceRefs=\"" + instanceRefs + "\"") +
           (gdeInstanceRefs.empty() ? std::string() : " gdeInstanceRefs=\"" + gdeInstanceRefs + "\"") +
           ">\n        <PropertyGroup><DisplayPreferences unitRef=\"" + UnitRef(units) +
           "\"/></PropertyGroup>\n      </ProductRevisionView>\n";
}

// The root instance refers to rootView, so graph has to contain a view with that id; the
// annotations become siblings of the views inside the same instance graph.
std::string Document(const std::string& rootView, const std::string& graph, const std::string& annotations)
{
    return std::string(kHead) +
           "  <ProductDef id=\"pd\" name=\"Annotated\">\n"
           "    <InstanceGraph id=\"ig\" rootRefs=\"root\">\n"
           "      <Instance id=\"root\" partRef=\"#" + rootView + "\"/>\n" +
           graph + annotations +
           "\n    </InstanceGraph>\n"
           "  </ProductDef>\n"
           "</PLMXML>\n";
}

}  // namespace

std::string AnnotatedPart(const std::string& annotations, const std::string& instanceRefs, PartUnits units)
{
    return Document("part", View("part", "Part", "solid", "", instanceRefs, units), annotations);
}

std::string AnnotatedAssembly(const std::string& assemblyRefs,
                              const std::vector<std::pair<std::string, std::string>>& parts,
                              const std::string& annotations, PartUnits units)
{
    // Ids come from the index, so parts may share a name: two parts give the list "placed0
    // placed1", the instances placed0 and placed1, and the views part0 and part1.
    std::string instances, graph;
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string n = std::to_string(i);
        instances += (i ? " placed" : "placed") + n;
        graph += "      <Instance id=\"placed" + n + "\" partRef=\"#part" + n + "\"/>\n" +
                 View("part" + n, parts[i].first, "solid", "", parts[i].second, units);
    }
    return Document("frame", View("frame", "Frame", "assembly", instances, assemblyRefs, units) + graph, annotations);
}

std::string PmiFixture(const std::string& path, PartUnits units)
{
    std::ifstream in(std::string(PLMXMLJT_PMI_FIXTURES_DIR) + "/" + path);
    // This check does not end the test: with a missing fixture the function goes on and returns an
    // empty text.
    EXPECT_TRUE(in) << "no fixture " << path;
    std::stringstream text;
    text << in.rdbuf();
    return Replace(text.str(), "{units}", UnitRef(units));
}

// Only numbers with a decimal point are rewritten, so ids and counts stay as they are. For
// example, "0.00400000001" becomes "0.004", and a value within 1e-12 of zero becomes "0".
std::string RoundedNumbers(const std::string& text)
{
    static const std::regex number(R"(-?\d+\.\d+(e-?\d+)?)");
    std::string out;
    auto at = text.cbegin();
    for (std::sregex_iterator it(text.begin(), text.end(), number), end; it != end; ++it) {
        out.append(at, (*it)[0].first);
        out += Number(std::stod(it->str()), "%.7g");
        at = (*it)[0].second;
    }
    // A zero is a zero, whatever its sign.
    static const std::regex negativeZero(R"((^|[ (,{=])-0(?=[ ),}\n]|$))");
    // The group is written $01 because "$10" would mean group ten; the last 0 is the new text. The
    // character after the zero is only looked at, not consumed, so in "-0 -0" the blank can still
    // begin the second match.
    return std::regex_replace(out.append(at, text.cend()), negativeZero, "$010");
}

// Works on the indented listing line by line: "Field: value" becomes "Field=value", and a line "#2
// Class" opens a new output line "Class:". The identity fields and skip are applied only to the
// object's own fields, so a held object keeps its fields of the same names. An identity field of a
// PMI entity stays out even when keep names it.
std::string WrittenFields(const TvxEntity* entity, const std::set<std::string>& keep, const std::set<std::string>& skip)
{
    static const std::set<std::string> identity = {"Id", "CadType", "Name"};
    const bool pmiEntity = entity && entity->isOfSubType(TvxPMIEntity::classTypeID());
    std::string out, line;
    std::istringstream lines(TvxDump::text(entity, true));
    std::getline(lines, line);  // the object itself
    // Gives no separator at the start of the text or of a line, so the result has neither leading
    // blanks nor empty lines.
    auto separate = [&](const char* by) { return out.empty() || out.ends_with("\n") ? "" : by; };
    // True until the first "#" line; the fields up to there belong to the object itself, later
    // ones to objects it holds.
    bool top = true;
    while (std::getline(lines, line)) {
        const std::string text = line.substr(line.find_first_not_of(' '));
        if (text.starts_with("#")) {
            top = false;
            if (keep.empty()) out += separate("\n") + text.substr(text.find(' ') + 1) + ":";
            continue;
        }
        const std::string name = text.substr(0, text.find(':'));
        if (top ? (pmiEntity && identity.count(name)) || (!keep.empty() && !keep.count(name)) || skip.count(name)
                : !keep.empty())
            continue;
        // Skips the colon and the blank behind the name.
        out += separate(" ") + name + "=" + text.substr(name.size() + 2);
    }
    // Objects are told apart by their place in the listing, not by the listing's numbers.
    return std::regex_replace(RoundedNumbers(out), std::regex("#[0-9]+"), "#");
}

std::string DescribeDisplay(const ReadAnnotation& annotation)
{
    auto* display = dynamic_cast<norix60::Ann3DDisplay*>(annotation.instance->ResolveDisplayURI());
    if (!display) return "-";
    std::string text = DescribeElement(display);
    // Either reference may be unset; it then adds nothing to the text.
    for (norix_api::Object* o : {display->ResolveUnitURI(), display->ResolveOutlineURI()})
        if (o) text += DescribeElement(o);
    return RoundedNumbers(text);
}

std::vector<std::string>& PmiRoundTrip::Infos()
{
    static std::vector<std::string> infos;
    return infos;
}

std::vector<std::string>& PmiRoundTrip::Warnings()
{
    static std::vector<std::string> warnings;
    return warnings;
}

void PmiRoundTrip::SetUp()
{
    JtFixture::SetUp();
    // Has to happen before the test writes anything, or glyphs of an earlier test would still be
    // in the session.
    tervex::testing::ClearGlyphSets();  // the session's glyph sets outlive a test and hold glyphs
    Infos().clear();
    Warnings().clear();
    configuration_.Set("adapters/JT/general/PMIOption", "PART_AND_ASM");
    // The configuration is given the address of the array, which is why the array has static
    // lifetime.
    configuration_.SetPointer("adapters/JT/logging/MessageHandlingFunctions", &g_reporters);
}

void PmiRoundTrip::TearDown()
{
    // Releasing goes through adapter_ with operation 7, so it comes before the base fixture's
    // teardown.
    for (norix60::Document* document : read_) DropDocument(adapter_.get(), document);
    read_.clear();
    imported_.reset();
    tervex::testing::ClearGlyphSets();
    JtFixture::TearDown();
}

namespace {

norix_api::Result LoadDocument(const std::string& path, norix60::Document*& document)
{
    // Callers decide by this pointer whether to go on, so it must not keep an old value when the
    // load fails.
    document = nullptr;
    norix_api::Result load = norix60::Document::Load(path, &document);
    EXPECT_TRUE(load.Ok()) << Codes(load);
    return load;
}

}  // namespace

norix_api::Result PmiRoundTrip::Write(const std::string& xml, const std::string& name)
{
    const std::string source = (dir_ / (name + ".plmxml")).string();
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is loaded.
    std::ofstream(source) << xml;
    norix60::Document* document = nullptr;
    norix_api::Result load = LoadDocument(source, document);
    if (!document) return load;
    // The product definition is written: a part made of annotations has no geometry,
    // which a whole document must have.
    WriteObject(document->NumberOfProductDefs() ? static_cast<norix_api::Object*>(document->GetProductDef(0)) : document,
                name);
    delete document;
    return writeResult_;
}

norix_api::Result PmiRoundTrip::WriteFile(const std::string& path, const std::string& name)
{
    norix60::Document* document = nullptr;
    norix_api::Result load = LoadDocument(path, document);
    if (!document) return load;
    WriteObject(document, name);
    delete document;
    return writeResult_;
}

void PmiRoundTrip::WriteObject(norix_api::Object* object, const std::string& name)
{
    // The kept tree belongs to the previous file; without the reset, Written would go on returning
    // it after a second write.
    imported_.reset();
    written_ = (dir_ / (name + ".jt")).string();
    adapter_->SetLocation(written_.c_str());
    writeResult_ = norix_api::Result();
    Handles input{norix_api::Handle(object)};
    RunOperation(adapter_.get(), 2, writeResult_, configuration_, input);
}

TvxHierarchy* PmiRoundTrip::Written()
{
    // A failed import leaves the pointer null, so the next call tries again.
    if (!imported_) {
        // Kernel bodies in the file come back through JT core's file functions, as the
        // adapter's loads have them.
        GX_SESSION_frustrum_t saved{};
        GX_SESSION_ask_frustrum(&saved);
        // The record starts as a copy of the registered one, so whatever fill does not set keeps
        // its current value. The saved record is registered again after the import, since the
        // registration is session-wide and would affect later kernel calls.
        GX_SESSION_frustrum_t record = saved;
        JtFrustrumStore::fill(record);
        GX_SESSION_register_frustrum(&record);
        TvxEntityPtr<TvxCADImporter> importer(TvxEntityFactory::createCADImporter());
        imported_.reset(importer->importFile(written_.c_str()));
        GX_SESSION_register_frustrum(&saved);
    }
    return imported_.get();
}

// Follows the first child at each level and steps through an instance to the node it places. An
// assembly without children ends the descent, and a node of another kind gives null.
TvxUnitHierarchy* PmiRoundTrip::WrittenPart()
{
    TvxHierarchy* node = Written();
    while (auto* assembly = dynamic_cast<TvxAssembly*>(node)) {
        if (assembly->numChildren() == 0) break;
        node = assembly->getChild(0);
        if (auto* instance = dynamic_cast<TvxInstance*>(node)) node = instance->getInstancedNode();
    }
    return dynamic_cast<TvxUnitHierarchy*>(node);
}

std::string PmiRoundTrip::Dump() { return TvxDump::text(Written()); }

// A null node gives an empty list. The entities point into the tree that imported_ holds, so they
// are valid only until the next write or TearDown.
std::vector<WrittenEntity> PmiRoundTrip::WrittenEntities(TvxUnitHierarchy* node, int type)
{
    std::vector<WrittenEntity> out;
    for (int i = 0; node && i < node->numPMIEntities(); ++i) {
        TvxPMIEntity* e = node->getPMIEntity(i);
        if (!e || !e->isOfSubType(type)) continue;
        WrittenEntity w;
        w.entity = e;
        w.className = e->className();
        TvxString name;
        if (e->getName(name)) w.name = name.toUtf8();
        e->getId(w.id);
        out.push_back(w);
    }
    return out;
}

norix60::Document* PmiRoundTrip::ReadBack()
{
    adapter_->SetLocation(written_.c_str());
    result_ = norix_api::Result();
    Handles handles;
    RunOperation(adapter_.get(), 1, result_, configuration_, handles);
    // Anything but exactly one handle counts as no document; the reason is then in result_.
    if (handles.Count() != 1) return nullptr;
    auto* document = static_cast<norix60::Document*>(handles[0].GetObject());
    read_.push_back(document);
    return document;
}

// Also null when the entity at that place is not an annotation; the index counts all PMI entities
// of the part.
TvxPMIAnnotation* PmiRoundTrip::Entity(size_t index)
{
    std::vector<WrittenEntity> written = WrittenEntities(WrittenPart());
    return index < written.size() ? dynamic_cast<TvxPMIAnnotation*>(written[index].entity) : nullptr;
}

// Each call reads the file anew. A missing display keeps its place as null, so indexes match those
// of Annotations.
std::vector<norix60::Ann3DDisplay*> PmiRoundTrip::ReadDisplays()
{
    std::vector<norix60::Ann3DDisplay*> out;
    for (const ReadAnnotation& a : Annotations(ReadBack()))
        out.push_back(dynamic_cast<norix60::Ann3DDisplay*>(a.instance->ResolveDisplayURI()));
    return out;
}

std::vector<ReadAnnotation> PmiRoundTrip::Annotations(norix60::Document* document, const char* className)
{
    std::vector<ReadAnnotation> out;
    if (!document) return out;
    for (norix_api::Object* o : document->GetElementsByClass("Ann3DInstance")) {
        auto* instance = static_cast<norix60::Ann3DInstance*>(o);
        auto* definition = dynamic_cast<norix60::Annotation3D*>(instance->ResolveInstancedURI());
        // An instance that does not resolve to an annotation definition is passed over.
        if (!definition) continue;
        ReadAnnotation a;
        a.definition = definition;
        a.instance = instance;
        a.className = definition->GetClassName().ToUtf8();
        a.name = definition->GetName().ToUtf8();
        for (norix60::ApplicationRef* ref : instance->GetApplicationRefs())
            if (ref->GetApplication() == "Morvane") a.idLabel = ref->GetLabel().ToUtf8();
        if (!className || a.className == className) out.push_back(a);
    }
    return out;
}

// Meant as the skip argument of WrittenFields.
const std::set<std::string>& SharedAnnotationFields()
{
    static const std::set<std::string> fields = {
        "NameComponents", "Keyword",     "DisplayPlane", "TextOrigin",       "TextDirection",   "VisualFrame",
        "Blanked",        "AttrProperties", "PMIType",   "Units",            "Unit",            "VisualTextHeight",
        "VisualPolylines", "AttachmentType",
    };
    return fields;
}

// "~0.01" gives "10" for millimetres and "0.01" for metres. A digit or point must follow the mark,
// as std::stod throws on an empty number; a minus sign goes in front of the mark and is copied.
std::string InUnits(const std::string& text, PartUnits units)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '~') {
            out += text[i];
            continue;
        }
        size_t end = i + 1;
        while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.')) ++end;
        const double metres = std::stod(text.substr(i + 1, end - i - 1));
        // std::to_string writes six decimals, so the number has the point that RoundedNumbers
        // looks for, but a metre value below half a micrometre becomes 0.
        out += RoundedNumbers(std::to_string(units == PartUnits::Millimetres ? metres * 1000 : metres));
        // The loop's increment then lands on the first character after the number.
        i = end - 1;
    }
    return out;
}

}  // namespace testsupport
