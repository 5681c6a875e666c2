// Textures as toolkit texture images, the textures and materials of entities put on
// the faces of kernel bodies and toolkit B-reps, and the line display of geometry.

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <vector>

#include "frame/MessageHandler.h"
#include "gxkernel/gx.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Array;
using norix_api::Object;
using norix_api::Result;
using norix_api::String;

namespace {

// 0 marks a format without a code; ConvertTexture then makes no image from inline pixels. Channels
// reads these codes, so the two switches must be changed together.
int FormatCode(norix60::eTextureDataFormatType format)
{
    switch (format) {
    case norix60::eTextureDataFormatTypeRGB: return 1;
    case norix60::eTextureDataFormatTypeRGBA: return 2;
    case norix60::eTextureDataFormatTypeL: return 3;
    case norix60::eTextureDataFormatTypeLA: return 4;
    case norix60::eTextureDataFormatTypeA: return 10;
    default: return 0;
    }
}

// Codes 3 and 10, luminance and alpha alone, have one channel and fall to the default.
int Channels(int formatCode)
{
    switch (formatCode) {
    case 1: return 3;
    case 2: return 4;
    case 4: return 2;
    default: return 1;
    }
}

// For a toolkit entity given up before anyone holds it. The pointer must not be used afterwards;
// an entity that is not reference counted is left as it is.
void Discard(TvxEntity* entity)
{
    // A new entity has no reference yet: holding it once releases it.
    if (auto* counted = dynamic_cast<TvxRefCounted*>(entity)) TvxEntityPtr<TvxRefCounted> drop(counted);
}

void Warn(const std::string& text)
{
    // Without a message handler the text is dropped, so callers must also report failure by their
    // result.
    if (MessageHandler* handler = GetMessageHandler()) handler->Warning("MRV_STATIC_STRING", text.c_str());
}

// The pixels of inline texture data, one byte per number, when the content holds
// every byte the layout needs.
bool InlinePixels(norix60::Texture2DData* data, int formatCode, std::vector<unsigned char>& out)
{
    // 64 bits, because the product of two plain sizes can pass the range of an int: 65536 x 65536
    // is already 4294967296.
    const long long width = data->GetWidth(), height = data->GetHeight();
    // A 4 x 2 RGB image needs 4 * 2 * 3 = 24 numbers. Further numbers in the content are ignored.
    const long long needed = width * height * Channels(formatCode);
    Array<double> numbers;
    bool bytes = width > 0 && height > 0 && data->GetContent(numbers).Ok() &&
                 static_cast<long long>(numbers.Count()) >= needed;
    for (size_t i = 0; bytes && i < static_cast<size_t>(needed); ++i) {
        double v = numbers[i];
        // The range is tested before the cast, which has no defined result for values outside a
        // byte. The negated form also catches NaN. 255 passes, 256 and 12.5 do not, and one bad
        // number ends the loop and refuses the whole image.
        if (!(v >= 0 && v <= 255) || v != std::trunc(v)) bytes = false;
        else out.push_back(static_cast<unsigned char>(v));
    }
    if (!bytes) {
        // Drops the bytes taken before the bad one, so a false result comes with an empty buffer.
        out.clear();
        Warn("Texture data " + data->GetName().ToUtf8() + " does not hold the " + std::to_string(needed > 0 ? needed : 0) +
             " bytes of its " + std::to_string(width) + " x " + std::to_string(height) + " pixels; no image is made");
    }
    return bytes;
}

// For XT data the pointer value is itself the kernel tag and not an address: it must not be
// dereferenced, and its low 32 bits are the tag.
GX_ENTITY_t KernelTag(void* entity)
{
    return static_cast<GX_ENTITY_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(entity)));
}

// A face has one slot for a texture and one for a material, so the type of the attribute decides;
// other attributes have no effect.
void GiveToFace(TvxFace* face, TvxEntity* attribute)
{
    if (attribute->isOfSubType(TvxTexImage::classTypeID())) face->setTexture(static_cast<TvxTexImage*>(attribute));
    else if (attribute->isOfSubType(TvxMaterial::classTypeID())) face->setMaterial(static_cast<TvxMaterial*>(attribute));
}

}  // namespace

// Returns a new image, or null when the texture cannot be converted. No reference is held on the
// returned image, so the caller has to take one. Once the image exists, each failing path must
// pass it to Discard before it returns null.
TvxTexImage* JTWriter::ConvertTexture(norix60::Texture* texture, norix60::EntityTexture* entityTexture)
{
    if (!texture || !texture->HasTextureData() || !texture->HasTexture2D()) return nullptr;
    norix60::Texture2D* texture2D = texture->GetTexture2D();
    // One image takes one set of 2D data; a texture with none or with several is not converted.
    if (texture2D->NumberOfTexture2DDatas() != 1) return nullptr;
    TvxTexImage* image = TvxEntityFactory::createTexImage(2);
    if (!image) return nullptr;

    String name = texture->GetName();
    // The name of the texture comes first and that of its data is the fallback. With both empty
    // the image stays unnamed.
    if (name.IsEmpty()) name = texture->GetTextureData()->GetName();
    if (!name.IsEmpty()) image->setName(TvxText(name));
    switch (texture->GetWrap()) {
    case norix60::eTextureWrapTypeWrap: image->setWrapModes(2, 2, 2); break;
    case norix60::eTextureWrapTypeClamp: image->setWrapModes(1, 1, 2); break;
    // Any other wrap type leaves the modes the toolkit gave the image.
    default: break;
    }
    switch (texture->GetMap()) {
    case norix60::eTextureMapTypeDecal: image->setMappingMode(1); break;
    case norix60::eTextureMapTypeModulate: image->setMappingMode(2); break;
    case norix60::eTextureMapTypeBlend: image->setMappingMode(4); break;
    default: break;
    }
    // The coordinates count just when they were recorded for this very texture, which the ids
    // tell.
    if (entityTexture && entityTexture->GetTextureId() == texture->GetId()) {
        // The extent of the coordinates in use; without one, no size.
        bool any = false;
        double minU = 0, maxU = 0, minV = 0, maxV = 0;
        for (norix60::TextureCoordinate* c : entityTexture->GetTextureCoordinates()) {
            Array<double> uv;
            if (!c->GetContent(uv).Ok() || uv.Count() != 2) continue;
            // The first valid pair sets both ends. Starting from 0 would wrongly pull the origin
            // in: u values 2 and 3 give a width of 1, not 3.
            minU = any ? std::min(minU, uv[0]) : uv[0];
            maxU = any ? std::max(maxU, uv[0]) : uv[0];
            minV = any ? std::min(minV, uv[1]) : uv[1];
            maxV = any ? std::max(maxV, uv[1]) : uv[1];
            any = true;
        }
        if (any) image->setSize(static_cast<float>(maxU - minU), static_cast<float>(maxV - minV));
    }
    const int format = FormatCode(texture->GetFormat());
    norix60::Texture2DData* data = texture2D->GetTexture2DData(0);
    // A location goes before inline content: when there is one, the pixels and the format are not
    // looked at.
    if (data->HasLocationURI()) {
        const String location = data->GetLocationURI();
        // Mode 2 puts the location in an image description; the other modes register it as an
        // external file, with flag 1 in mode 0 and 0 otherwise.
        if (texturesMode == 2) {
            TvxTexImageDescription* description = TvxEntityFactory::createTexImageDescription(TvxText(location));
            if (!description) {
                Discard(image);
                return nullptr;
            }
            image->setImageDescription(description);
        } else if (!image->setExternalFile(TvxText(location), texturesMode == 0 ? 1 : 0)) {
            Discard(image);
            return nullptr;
        }
        return image;
    }
    std::vector<unsigned char> pixels;
    TvxTexImageDescription* description = nullptr;
    // The tests run from left to right: an unknown format or a missing field refuses the image
    // without a message, and InlinePixels warns about content that does not fit.
    if (format != 0 && data->HasHeight() && data->HasWidth() && data->HasContent() &&
        InlinePixels(data, format, pixels))
        description = TvxEntityFactory::createTexImageDescription();
    if (!description) {
        Discard(image);
        return nullptr;
    }
    // Must agree with what InlinePixels checked: the same width and height, 8 bits per channel and
    // the same format code, or the buffer would not match the layout.
    description->setImageLayout(2, data->GetWidth(), data->GetHeight(), 1);
    description->setPixelFormat(8, format);
    description->setOption(1);
    description->setPixelData(0, pixels.data());
    image->setImageDescription(description);
    return image;
}

Result JTWriter::ConvertEntityAttributes(Result& result, const Array<norix60::EntityRef*>& targets,
                                         TvxEntityList* attributes, norix60::eRepresentationFormatType format)
{
    // Each target is followed to what it locates. A model object is loaded as bodies and entities,
    // whose faces get the attributes; a handle with plain data is taken as the entity itself.
    // Targets that are not locator references are passed over.
    for (norix60::EntityRef* target : targets) {
        if (!target || !target->Is(norix60::norixClassLocatorRef)) continue;
        auto* locator = static_cast<norix60::LocatorRef*>(target);
        norix_api::Reference location;
        locator->GetAttributeValue("locationRef", location);
        // Just the first handle of the reference is used; when it is missing or null, the location
        // URI is tried instead.
        norix_api::Handle handle = location.GetHandles().IsEmpty() ? norix_api::Handle() : location.GetHandles()[0];
        if (handle.IsNull()) locator->ResolveLocationURI(handle);
        if (Object* object = handle.GetObject()) {
            Array<void*> bodies, entities;
            if (object->Is(norix60::norixClassRepresentation))
                ResolveRepresentationFiles(static_cast<norix60::Representation*>(object), bodies, entities);
            else if (object->Is(norix60::norixClassCompoundRep))
                LoadCompoundRepEntities(static_cast<norix60::CompoundRep*>(object), format, bodies, entities, false);
            else
                continue;
            // The loaders fill two lists, and the format picks one: kernel bodies for XT, toolkit
            // entities otherwise. AttachFaceAttribute reads the pointers by the same format, so
            // list and format must go together.
            ApplyEntityAttributes(result, format == norix60::eRepresentationFormatTypeXT ? bodies : entities,
                                  attributes, format);
        } else if (!handle.IsObject() && handle.GetData()) {
            AttachFaceAttribute(result, handle.GetData(), attributes, format);
        }
    }
    return result;
}

Result JTWriter::ApplyEntityAttributes(Result& result, const Array<void*>& entities, TvxEntityList* attributes,
                                       norix60::eRepresentationFormatType format)
{
    // An entity that cannot take the attributes is skipped inside the call, so it does not keep
    // the others from theirs.
    for (void* entity : entities) AttachFaceAttribute(result, entity, attributes, format);
    return result;
}

// The format tells how entity is to be read: as a kernel tag for XT, as a toolkit entity pointer
// for JT. With another format nothing happens. Result is handed back as it came, so skipped
// entities leave no error.
Result JTWriter::AttachFaceAttribute(Result& result, void* entity, TvxEntityList* attributes,
                                     norix60::eRepresentationFormatType format)
{
    if (!attributes || !entity) return result;
    if (format == norix60::eRepresentationFormatTypeXT) {
        GX_ENTITY_t tag = KernelTag(entity);
        GX_CLASS_t kind = 0;
        // The tag is checked with the kernel before use, and the class found here decides between
        // a whole body and a single face.
        if (tag == GX_ENTITY_null || GX_ENTITY_ask_class(tag, &kind) != GX_ERROR_no_errors) return result;
        // Adds each entry of the list that is an attribute; entries of other types or null are
        // passed over.
        auto give = [attributes](GX_ENTITY_t face) {
            for (int i = 0; i < attributes->count(); ++i)
                if (TvxEntity* a = (*attributes)[i]; a && a->isOfSubType(TvxAttrib::classTypeID()))
                    TvxXTFace::addAttrib(face, static_cast<TvxAttrib*>(a));
        };
        // A body hands the attributes to all its faces, a face takes them itself, and other
        // classes are ignored.
        if (kind == GX_CLASS_body) {
            int n = 0;
            GX_FACE_t* faces = nullptr;
            if (GX_BODY_ask_faces(tag, &n, &faces) == GX_ERROR_no_errors)
                for (int k = 0; k < n; ++k) give(faces[k]);
            GX_MEMORY_free(faces);
        } else if (kind == GX_CLASS_face) {
            give(tag);
        }
    } else if (format == norix60::eRepresentationFormatTypeJT) {
        // Unlike the XT branch, which gives the whole list, this one uses the first entry alone.
        TvxEntity* attribute = attributes->count() > 0 ? (*attributes)[0] : nullptr;
        auto* target = static_cast<TvxEntity*>(entity);
        if (!attribute) return result;
        // A B-rep is walked through regions and shells down to the faces, since the texture or
        // material is set per face.
        if (target->isOfSubType(TvxBrep::classTypeID())) {
            auto* brep = static_cast<TvxBrep*>(target);
            for (int r = 0; r < brep->numRegions(); ++r)
                if (TvxRegion* region = brep->getRegion(r))
                    for (int s = 0; s < region->numShells(); ++s)
                        if (TvxShell* shell = region->getShell(s))
                            for (int f = 0; f < shell->numFaces(); ++f)
                                if (TvxFace* face = shell->getFace(f)) GiveToFace(face, attribute);
        } else if (target->isOfSubType(TvxFace::classTypeID())) {
            GiveToFace(static_cast<TvxFace*>(target), attribute);
        }
    }
    return result;
}

// Looks the style up in a table, as the codes have gaps: 7 and 8 are not used. A style that is not
// listed, solid among them, gives 0, which GetLineDisplay treats as no style given.
int PolylineStyleCode(norix60::eLineStyleEnum style)
{
    static const struct {
        norix60::eLineStyleEnumValue style;
        int code;
    } kStyles[] = {{norix60::eLineStyleEnumDashed, 1},
                   {norix60::eLineStyleEnumDotted, 2},
                   {norix60::eLineStyleEnumDotDash, 3},
                   {norix60::eLineStyleEnumPhantom, 4},
                   {norix60::eLineStyleEnumLongDashed, 5},
                   {norix60::eLineStyleEnumCentreline, 6},
                   {norix60::eLineStyleEnumLongDashedDotted, 9},
                   {norix60::eLineStyleEnumLongDashedDoubleDotted, 10},
                   {norix60::eLineStyleEnumLongDashedTripleDotted, 11},
                   {norix60::eLineStyleEnumLongDashedDoubleShortDashed, 12},
                   {norix60::eLineStyleEnumUndulating, 13},
                   {norix60::eLineStyleEnumSolidWithZigzags, 14},
                   {norix60::eLineStyleEnumRailway, 15}};
    for (const auto& s : kStyles)
        if (style == s.style) return s.code;
    return 0;
}

// Appends one width and one style per call, so the two arrays stay parallel and an index means the
// same geometry in both. The result is 1 when the geometry has a property group and 0 otherwise; a
// null geometry appends nothing.
int GetLineDisplay(norix60::Geometry* geometry, Array<int>& widths, int& widthGiven, Array<int>& styles,
                   int& styleGiven, int defaultWidth, int defaultStyle, bool addDefaults)
{
    if (!geometry) return 0;
    int width = defaultWidth, style = defaultStyle;
    // 2 and 0 count as the standard width and style, and just other values raise the flags. The
    // flags are not lowered here, so they gather over several calls and the caller must set their
    // start values.
    auto add = [&] {
        widths.Append(width);
        if (width != 2) widthGiven = 1;
        styles.Append(style);
        if (style != 0) styleGiven = 1;
    };
    norix60::PropertyGroup* group = geometry->GetPropertyGroup();
    if (!group) {
        // addDefaults matters here alone: a caller that keeps one entry per geometry needs it
        // true.
        if (addDefaults) add();
        return 0;
    }
    for (norix60::Property* p : group->GetProperties()) {
        if (!p->Is(norix60::norixClassLineDisplay)) continue;
        auto* display = static_cast<norix60::LineDisplay*>(p);
        // Replaces the default style even when the display gives no listed style; the result is
        // then 0.
        style = PolylineStyleCode(display->GetStyle());
        if (Object* w = display->ResolveWidthURI(); w && w->Is(norix60::norixClassLineWidth)) {
            auto* lineWidth = static_cast<norix60::LineWidth*>(w);
            // Fractions are cut off: 3.7 pixels become 3. Without a pixel width the default stays.
            if (lineWidth->HasPixels()) width = static_cast<int>(lineWidth->GetPixels());
        }
        // The first line display counts; later ones in the group are not read.
        break;
    }
    // Also reached when the group has no line display; the defaults are then appended whatever
    // addDefaults says.
    add();
    return 1;
}

}  // namespace morvane
