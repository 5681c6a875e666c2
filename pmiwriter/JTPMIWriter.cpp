// The PMI writer's construction: its option flags and the snapshot of the toolkit's
// glyph-set table; and its end.

#include "pmiwriter/JTPMIWriter.h"

#include "frame/HeldJt.h"
#include "frame/TextConversions.h"
#include "pmiwriter/ConvertedPMITargets.h"
#include "writer/JTWriter.h"

namespace morvane {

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

// Every glyph set of the toolkit's table by name, and the codes each set holds.
void SnapshotGlyphSets(norix_api::Map<String, int>& idByName, norix_api::Map<int, norix_api::Array<int>*>& codesBySet)
{
    int* ids = nullptr;
    const int count = TvxPMIGlyphSetTable::numGlyphSets(ids);
    for (int i = 0; i < count && ids; ++i) {
        TvxString name;
        int glyphCount = 0;
        int* codes = nullptr;
        TvxPMIGlyph** glyphs = nullptr;
        if (TvxPMIGlyphSetTable::getGlyphSet(ids[i], name, glyphCount, codes, glyphs)) {
            String text;
            ToNorixString(name, text, false);
            idByName.Insert(text, ids[i]);
            if (glyphCount >= 1 && codes) {
                auto* list = new norix_api::Array<int>();
                for (int j = 0; j < glyphCount; ++j) list->Append(codes[j]);
                codesBySet.Insert(ids[i], list);
            }
        }
        TvxEntityFactory::deleteMemory(codes);
        for (int j = 0; j < glyphCount && glyphs; ++j) TvxEntityRef release(glyphs[j]);
        TvxEntityFactory::deleteMemory(glyphs);
    }
    TvxEntityFactory::deleteMemory(ids);
}

}  // namespace

JTPMIWriterNew::JTPMIWriterNew(JTWriter* writer, ConfigOptionSet* options, MessageLog* log)
    : JTPMIWriter(writer, options, log)
{
    if (OptionIs(options, "adapters/JT/export/PMIParallelToScreenMapping", "PROPERTY")) parallelToScreenAsProperty = 1;
    if (OptionIs(options, "adapters/JT/export/PMI/PreventTextReorientation", "TRUE")) preventTextReorientation = 1;
    // The option's own default is "DEFAULT", which keeps the ids of application references.
    if (OptionIs(options, "adapters/JT/export/ModelViewId", "Default")) modelViewIdNotDefault = 0;
    if (OptionIs(options, "adapters/JT/export/PMI/ApplyTextDirection", "FALSE")) applyTextDirection = 0;
    if (OptionIs(options, "adapters/JT/general/ModelViews/Orthographic", "VZJT_REVERSE")) orthographicReverse = 1;
    SnapshotGlyphSets(glyphSetIdByName, glyphCodesBySet);
}

JTPMIWriterNew::~JTPMIWriterNew()
{
    for (auto e : convertedIntersectionTargets) delete e.value;
    for (auto e : glyphCodesBySet) delete e.value;
    for (auto e : entitiesByGeometry) delete e.value;
}

}  // namespace morvane
