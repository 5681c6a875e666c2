#pragma once

// The ground of the PMI round trips: a hand-written annotated PLM XML document (a
// fixture file of tests/fixtures/pmi/<family>/, or an inline text) written to JT with
// operation 2 into the test's folder, the JT file it gave (the toolkit's import and
// its dump), and the document read back from it with operation 1; with the lookups a
// PMI test needs on either side.

#include <set>
#include <string>
#include <vector>

#include "norix60/Model.h"
#include "norix_api/Result.h"
#include "support/JtTrees.h"
#include "tervex/Tvx.h"

namespace testsupport {

// The units of the annotated part: a PLM XML length of 0.004 m is 4 in a millimetre
// part and 0.004 in a metre part.
enum class PartUnits { Millimetres, Metres };

// An annotated part as a whole document: one part "Part" in the units, whose view
// lists the instances (ids separated by blanks); annotations holds the definitions,
// displays and instances, as elements of the instance graph.
std::string AnnotatedPart(const std::string& annotations, const std::string& instanceRefs, PartUnits units);

// An assembly "Frame" whose view lists the instances assemblyRefs, of parts given as
// (name, the ids of their instances), in the units; annotations as for AnnotatedPart.
std::string AnnotatedAssembly(const std::string& assemblyRefs,
                              const std::vector<std::pair<std::string, std::string>>& parts,
                              const std::string& annotations, PartUnits units = PartUnits::Metres);

// A fixture document (a path below tests/fixtures/pmi/), with "{units}" replaced by
// the unit reference of the part ("#unit_mm", "#unit_m"; both units are in every fixture
// document's head, see AnnotatedPart).
std::string PmiFixture(const std::string& path, PartUnits units);

// What an entity of the written file is: its class, name and id.
struct WrittenEntity {
    TvxPMIEntity* entity = nullptr;
    std::string className;
    std::string name;
    int id = -1;
};

// What an annotation of the read document is: its definition's class and name, and
// the JT id of its instance's application reference ("id=N").
struct ReadAnnotation {
    norix60::Annotation3D* definition = nullptr;
    norix60::Ann3DInstance* instance = nullptr;
    std::string className;
    std::string name;
    std::string idLabel;
};

// The numbers of a text to seven digits (and -0 as 0), so that metres computed from JT
// units and the single precision the toolkit keeps some values in compare.
std::string RoundedNumbers(const std::string& text);

// A text whose lengths are marked "~0.01" (metres) as it stands in the part's units
// (the marks gone, the numbers as RoundedNumbers gives them).
std::string InUnits(const std::string& text, PartUnits units);

// The fields of a written toolkit object as the toolkit's listing gives them, one line
// per object ("Class: Field=value ..."), the objects it holds on lines of their own,
// numbers as RoundedNumbers gives them, a reference to an object as "#"; a PMI
// entity's identity (id, CAD type, name) left out. With keep, only the object's own fields of those names (none of the
// objects it holds); with skip, all but those.
std::string WrittenFields(const TvxEntity* entity, const std::set<std::string>& keep = {},
                          const std::set<std::string>& skip = {});

// The fields every written annotation may hold whatever its kind (display, name
// components, attribute properties and the like), to leave out of WrittenFields when a
// test looks at a kind's own values.
const std::set<std::string>& SharedAnnotationFields();

// The display of a read annotation as DescribeElement gives it, then the unit and the
// outline it refers to, numbers as RoundedNumbers gives them; "-" without a display.
std::string DescribeDisplay(const ReadAnnotation& annotation);

class PmiRoundTrip : public JtFixture {
public:
    // The annotations of the document, in document order; of one class only when given.
    static std::vector<ReadAnnotation> Annotations(norix60::Document* document, const char* className = nullptr);
    // The named messages of the operations so far (the message handler's information
    // and warning texts).
    static std::vector<std::string>& Infos();
    static std::vector<std::string>& Warnings();

protected:
    // PMI is written and read for parts and assemblies unless a test says otherwise.
    void SetUp() override;
    void TearDown() override;

    // Writes the document to dir_/<name>.jt through operation 2 (the document is saved
    // as dir_/<name>.plmxml first and loaded from there); the write's result.
    norix_api::Result Write(const std::string& xml, const std::string& name = "pmi");
    // Writes the document of the file where it lies (its references relative to it)
    // whole, to dir_/<name>.jt.
    norix_api::Result WriteFile(const std::string& path, const std::string& name = "pmi");
    // The written JT file as the toolkit imports it (the fixture holds it).
    TvxHierarchy* Written();
    // The written part node (the root's first part below it, or the root itself).
    TvxUnitHierarchy* WrittenPart();
    // The toolkit's listing of the written file.
    std::string Dump();
    // The PMI entities of the part of that type code (or derived; 117 for all).
    std::vector<WrittenEntity> WrittenEntities(TvxUnitHierarchy* node, int type = 117);
    // The written part's annotation entity at that place among its PMI entities; null
    // past the end.
    TvxPMIAnnotation* Entity(size_t index = 0);
    // Reads the written file back with operation 1; null when no document came. The
    // fixture releases the documents it read.
    norix60::Document* ReadBack();
    // The display of each annotation read back, in document order (null where none).
    std::vector<norix60::Ann3DDisplay*> ReadDisplays();
    std::string written_;  // the path of the written JT file
    norix_api::Result writeResult_;

private:
    void WriteObject(norix_api::Object* object, const std::string& name);

    TvxEntityPtr<TvxHierarchy> imported_;
    std::vector<norix60::Document*> read_;
};

}  // namespace testsupport
