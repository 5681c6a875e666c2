// The representations of an object into its part node: XT bodies through the kernel,
// tessellated shapes and the content of JT files. They come with the representation
// conversion; until then a part node stays empty and nothing is adopted.

#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Result;
using norix_api::String;

Result JTWriter::AddRepsToPart(TvxUnitHierarchy*, const NodeSpec&, const Array<norix60::Representation*>&,
                               const String&)
{
    return Result();
}

Result JTWriter::AdoptJtRepresentation(const Array<norix60::Representation*>&, TvxUnitHierarchy*& node)
{
    node = nullptr;
    return Result();
}

Result JTWriter::GetExistingJtFile(const Array<norix60::Representation*>&, String&) { return Result(); }

Result JTWriter::ResolveRepresentationFiles(norix60::Representation*, Array<void*>&, Array<void*>&)
{
    return Result();
}

}  // namespace morvane
