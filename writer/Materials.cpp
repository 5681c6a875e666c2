// Colours and materials of parts, instances and occurrences as toolkit materials.
// They come with the material conversion; until then nothing has a colour or a
// material, and no material is made. A material handed out that no node takes is
// dropped, so a cache of materials keeps a reference of its own.

#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Object;
using norix_api::Result;

JTWriter::Array<norix60::Colour*>& JTWriter::GetColourCandidates(Array<norix60::Colour*>& out, norix60::Occurrence*,
                                                                 norix60::StructureUsage*, norix60::ProductRevisionView*)
{
    return out;
}

norix60::Material* JTWriter::GetMaterialRef(norix60::Occurrence*, norix60::StructureUsage*,
                                            norix60::ProductRevisionView*, norix60::MaterialSpecification*& specification)
{
    specification = nullptr;
    return nullptr;
}

JTWriter::Array<norix60::Colour*>& JTWriter::CollectColourAndMaterialSpecs(Array<norix60::Colour*>& out, Object*)
{
    return out;
}

norix60::MaterialSpecification* JTWriter::FindMaterialSpecification(Object*) { return nullptr; }

Result JTWriter::ConvertColour(norix60::Colour*, TvxMaterial*& out, norix60::MaterialSpecification*)
{
    out = nullptr;
    return Result();
}

Result JTWriter::ConvertMaterial(norix60::Material*, TvxMaterial*& out, norix60::MaterialSpecification*)
{
    out = nullptr;
    return Result();
}

}  // namespace morvane
