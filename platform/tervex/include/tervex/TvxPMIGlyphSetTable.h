#pragma once

// The toolkit's process-wide table of glyph sets: named sets of glyphs by character
// code, with ids from 1. The last TvxEntityFactory::fini empties it.

#include "tervex/Tvx.h"

class TVX_API TvxPMIGlyphSetTable {
public:
    // The number of sets; ids receives their ids in the order the sets were added (an
    // array for TvxEntityFactory::deleteMemory, null when there are none).
    static int numGlyphSets(int*& ids);
    // A new, empty set; 0 when the name is empty or already taken.
    static int addGlyphSet(const TvxString& name, int& id);
    // The set's name and glyphs: codes and glyphs are arrays of count entries for
    // TvxEntityFactory::deleteMemory (null when the set is empty); the glyphs are the
    // table's, handed out without a reference of their own. 0 for an unknown id.
    static int getGlyphSet(int id, TvxString& name, int& count, int*& codes, TvxPMIGlyph**& glyphs);
    // Adds the glyph under the code (a code the set holds is refused).
    static int addGlyphSetCharacter(int id, int code, TvxPMIGlyph* glyph, int flags);
    static int getGlyphSetCharacter(int id, int code, TvxPMIGlyph*& glyph);
};
