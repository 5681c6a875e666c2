#include "pmiwriter/JTPMIWriter.h"

#include "pmiwriter/ConvertedPMITargets.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Result;
using norix_api::String;

JTPMIWriter::JTPMIWriter(JTWriter* writer, ConfigOptionSet* options, MessageLog* log)
    : JTBase(options, log), pmiOptions(options), writer(writer)
{
}

namespace {

// True when the option is present and its text is exactly literal.
bool OptionIs(const ConfigOptionSet* options, const char* key, const char* literal)
{
    const ConfigOption* o = options ? FindOption(options, key) : nullptr;
    return o && o->GetString() == String(literal);
}

}  // namespace

JTPMIWriterNew::JTPMIWriterNew(JTWriter* writer, ConfigOptionSet* options, MessageLog* log)
    : JTPMIWriter(writer, options, log)
{
    if (OptionIs(options, "adapters/JT/export/PMIParallelToScreenMapping", "PROPERTY")) parallelToScreenAsProperty = 1;
    if (OptionIs(options, "adapters/JT/export/PMI/PreventTextReorientation", "TRUE")) preventTextReorientation = 1;
    if (OptionIs(options, "adapters/JT/export/ModelViewId", "Default")) modelViewIdNotDefault = 0;
    if (OptionIs(options, "adapters/JT/export/PMI/ApplyTextDirection", "FALSE")) applyTextDirection = 0;
    if (OptionIs(options, "adapters/JT/general/ModelViews/Orthographic", "VZJT_REVERSE")) orthographicReverse = 1;
    // The snapshot of the toolkit's glyph-set table comes with the glyph conversion;
    // until then both glyph maps start empty.
}

JTPMIWriterNew::~JTPMIWriterNew()
{
    for (auto e : convertedIntersectionTargets) delete e.value;
    for (auto e : glyphCodesBySet) delete e.value;
    for (auto e : entitiesByGeometry) delete e.value;
}

void JTPMIWriterNew::SetCurrentPart(norix60::ProductRevisionView* view, TvxUnitHierarchy* node,
                                    AssocUpdateTypes* assocUpdateTypes)
{
    if (node != currentNode) annotationEntities.Clear();
    currentView = view;
    currentNode = node;
    currentNodeId = -1;
    if (node) node->getId(currentNodeId);
    targetAcceptsAssociations = 1;
    if (const ConfigOption* target = pmiOptions ? FindOption(pmiOptions, "adapters/JT/Tervex/exporter/TargetType") : nullptr;
        target && target->GetEnum() == 1 && node && !node->isOfType(TvxAssembly::classTypeID()))
        targetAcceptsAssociations = 0;
    if (writer) writer->currentAssocUpdateTypes = assocUpdateTypes;
}

// The annotation, annotation-group and associative-update conversions of the current
// view come with the annotation conversion; until then nothing is converted.
Result JTPMIWriterNew::WritePMI()
{
    folderByName.Clear();
    return Result();
}

// Model views come with the model-view conversion; until then none is written.
Result JTPMIWriterNew::WriteModelViews() { return Result(); }

// Folders come with the folder conversion; until then none is written.
Result JTPMIWriterNew::WriteFolders() { return Result(); }

}  // namespace morvane
