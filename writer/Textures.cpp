// Textures and materials of a representation's entities, onto their faces. They come
// with the texture conversion; until then no texture image is made and nothing is
// attached.

#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Result;

TvxTexImage* JTWriter::ConvertTexture(norix60::Texture*, norix60::EntityTexture*) { return nullptr; }

Result JTWriter::ConvertEntityAttributes(const Array<norix60::EntityRef*>&, TvxEntityList*,
                                         norix60::eRepresentationFormatType)
{
    return Result();
}

Result JTWriter::ApplyEntityAttributes(const Array<void*>&, TvxEntityList*, norix60::eRepresentationFormatType)
{
    return Result();
}

}  // namespace morvane
