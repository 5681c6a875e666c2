// The conversions of a node's representations that the structure walk calls and that
// the reader's representation parts fill in. Each one here converts nothing yet and
// reports nothing, so the walk runs through them unchanged.

#include "reader/JTReader.h"

namespace morvane {

// The representations of a part (B-rep, XT bodies, shapes by level of detail ...);
// none yet.
Result& JTReaderInternal::ConvertRepresentations(Result& out, TvxHierarchy*,
                                                 norix_api::Array<norix60::Representation*>* representations)
{
    representations->Clear();
    return out;
}

// A representation that refers to the JT node itself; none yet.
Result& JTReaderInternal::AddJtReferenceRepresentation(Result& out, TvxHierarchy*, norix60::ProductRevisionView*,
                                                       norix60::Representation** representation)
{
    *representation = nullptr;
    return out;
}

}  // namespace morvane
