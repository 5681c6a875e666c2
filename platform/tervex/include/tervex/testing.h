#pragma once

// Test hooks of the toolkit stand-in. Only tests include this header.

#include <string>
#include <vector>

#include "tervex/Tvx.h"

namespace tervex::testing {

// The entity's reference count; -1 for an entity that is not reference counted.
TVX_API int RefCount(const TvxEntity* entity);
// Entities constructed and not yet deleted.
TVX_API long LiveEntities();
// Blocks the toolkit handed out and nobody gave back with deleteMemory.
TVX_API long LiveToolkitMemory();

// Makes "Class::operation" refuse: setters take nothing and answer 0, getters answer
// failure, factory calls ("TvxEntityFactory::createPart") give null, and the importer's
// and exporter's "TvxCADImporter::importFile", "importBuffer" and
// "TvxCADExporter::exportNode" fail. A base class name covers its derived classes.
TVX_API void Refuse(const std::string& operation);
TVX_API void ClearRefusals();
// The exporter's writes fail from now on, as on a full disk, once bytes more were
// written; -1 (or ClearRefusals) ends it.
TVX_API void FailFileWritesAfter(long long bytes);
// The import runs out of memory in its last pass, once it has completed objects more
// objects; -1 (or ClearRefusals) ends it.
TVX_API void FailImportFinishAfter(long objects);

// Empties the glyph-set table, as the session's end does.
TVX_API void ClearGlyphSets();
// A glyph set of the toolkit's own fonts (an id of 0 or more), as a toolkit with fonts
// of its own would hold.
TVX_API void AddToolkitFontSet(const std::string& name, int id);
// An empty glyph set of the caller's under an id of its own (below 0), as a set read from
// a file keeps the file's id where it is free; false when the id or the name is taken.
TVX_API bool AddGlyphSetWithId(const std::string& name, int id);

// Every class of the family tables with its type code.
struct ClassEntry {
    std::string name;
    int code;
    int base;
};
TVX_API std::vector<ClassEntry> Classes();

// The setting calls an importer or exporter received, in order, as "name(arguments)".
TVX_API std::vector<std::string> Settings(const TvxEntity* importerOrExporter);

// The topological meshes parts were asked for since the last call, one line each: the
// source ("XT bodies" or "B-rep") and the listing of the parameters given.
TVX_API std::vector<std::string> TopoMeshRequests();

// Every field of the entity and of all it refers to, as text (kernel body tags left
// out). Two trees with the same description hold the same data.
TVX_API std::string Describe(const TvxEntity* entity);

}  // namespace tervex::testing
