/*
 * Keeps one process-wide set of operation names: NoScratchFor adds to it, ClearScratchRefusals
 * empties it, and JtCheckScratch throws kScratch for a name it contains.
 */
#include "Scratch.h"

#include <set>

#include "jtcore/JtException.h"
#include "jtcore/testing.h"

namespace {
std::set<std::string>& Refused()
{
    static std::set<std::string> refused;
    return refused;
}
}  // namespace

void JtCheckScratch(const char* operation)
{
    // Testing for empty first avoids building a std::string when nothing is refused.
    if (!Refused().empty() && Refused().count(operation))
        throw Jt::StdException(Jt::StdException::kScratch, std::string(operation) + ": no scratch storage");
}

void jtcore::testing::NoScratchFor(const std::string& operation) { Refused().insert(operation); }

void jtcore::testing::ClearScratchRefusals() { Refused().clear(); }
