// The representations of an object into its part node: every XT representation
// first (exact bodies, or tessellated shapes for a level of detail), then the JT
// ones; the content found beside each representation's location, loaded from its
// external file on request; adoption of a JT file's node; the existing JT file of
// an assembly-only target.

#include "frame/MessageHandler.h"
#include "frame/SharedFunctions.h"
#include "frame/TextConversions.h"
#include "norix_api/Plugin.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Result;
using norix_api::String;
using Format = norix60::eRepresentationFormatType;

namespace {

bool IsXT(Format f) { return f == norix60::eRepresentationFormatTypeXT; }
bool IsJT(Format f) { return f == norix60::eRepresentationFormatTypeJT; }

// How a warning names a representation: its name, else its file, else its id.
String Describe(norix60::Representation* representation)
{
    if (representation->HasName() && !representation->GetName().IsEmpty()) return representation->GetName();
    if (representation->HasExternalRefURI()) return representation->GetExternalRefURI();
    return representation->GetId();
}

// The warning a failed representation leaves in the write's result.
Result NotConverted(norix60::Representation* representation, const Result& failure)
{
    // The first error of severity 2 or more gives the code and the reason. If there is none, the
    // code stays 0 and the text ends after "was not converted". The new result has severity 1, so
    // one lost representation is noted at a lower level than the failure itself.
    int code = 0;
    String reason;
    for (const norix_api::Error& e : failure)
        if (e.severity >= 2) {
            code = e.code;
            reason = e.message;
            break;
        }
    String text = String("Representation \"") + Describe(representation) + String("\" was not converted");
    if (!reason.IsEmpty()) text += String(": ") + reason;
    return Result(code, text, 1);
}

// Appends the handles beside an object's location: kernel bodies for XT, toolkit
// entities for JT.
void AppendLocationContent(norix60::Entity3D* owner, Format format, JTWriter::Array<void*>& bodies,
                           JTWriter::Array<void*>& entities)
{
    // An object without a readable location adds nothing and reports nothing; callers notice this
    // only by the lists staying empty. Content is appended, so several owners can share the same
    // lists.
    norix_api::Reference location;
    if (!owner->GetAttributeValue("location", location).Ok()) return;
    for (const norix_api::Handle& h : location.GetHandles()) {
        if (IsXT(format)) bodies.Append(h.GetData());
        else if (IsJT(format)) entities.Append(h.GetData());
    }
}

// Loads owner's external file; a failure is reported and comes back.
Result ResolveExternal(norix60::Entity3D* owner)
{
    // The handles returned by the load are not used. Callers read the content from the object's
    // location afterwards, so AppendLocationContent has to follow this call.
    norix_api::Array<norix_api::Handle> handles;
    Result r = owner->ResolveExternalRef(handles);
    if (r.Ok()) return r;
    std::string text;
    for (const norix_api::Error& e : r)
        if (e.severity >= 2) {
            text = e.message.ToUtf8();
            break;
        }
    if (MessageHandler* handler = GetMessageHandler()) handler->Info("MRV_STATIC_STRING", text.c_str());
    return r;
}

}  // namespace

// Converts in two rounds: XT representations as they are met, JT ones set aside until all XT are
// done. Given JT a, XT b, JT c, the order is b, a, c. The BREP flag and the two parts live here
// and are passed by reference, so each representation goes on from what the earlier ones left.
// Failures come back as warnings, and the remaining representations are still converted.
Result JTWriter::AddRepsToPart(TvxUnitHierarchy* node, const NodeSpec& spec,
                               const Array<norix60::Representation*>& representations, const String& existingFileName)
{
    Result warnings;
    int brepTypeFlag = 0;
    TvxPart* shapePart = nullptr;
    TvxPart* primitivePart = nullptr;
    auto convert = [&](norix60::Representation* representation, Format format) {
        Result r = ConvertRepresentation(node, spec, representation, format, existingFileName, brepTypeFlag,
                                         shapePart, primitivePart);
        // The write goes on; the result keeps a note of what is missing from it.
        if (!r.Ok()) warnings.Merge(NotConverted(representation, r));
    };
    Array<norix60::Representation*> jt;
    for (norix60::Representation* representation : representations) {
        Format format = GetRepresentationFormat(representation);
        if (IsXT(format)) convert(representation, format);
        else if (IsJT(format)) jt.Append(representation);
    }
    for (norix60::Representation* representation : jt) convert(representation, norix60::eRepresentationFormatTypeJT);
    return warnings;
}

// Loads the content of one representation and hands it to the XT or JT converter, then puts
// textures and materials on it if asked. A format other than these two returns at once with a good
// result.
Result JTWriter::ConvertRepresentation(TvxUnitHierarchy* node, const NodeSpec& spec,
                                       norix60::Representation* representation, Format format, const String&,
                                       int& brepTypeFlag, TvxPart*& shapePart, TvxPart*& primitivePart)
{
    Result r;
    if (!IsXT(format) && !IsJT(format)) return r;
    // Numbering goes on after the levels the parts already hold: a shape part with two shape LODs
    // starts this representation at level 2, and a part not yet made starts at 0. Starting from 0
    // each time would lose the place reached by earlier representations.
    int shapeLevel = 0, primitiveLevel = 0;
    if (shapePart) shapeLevel = shapePart->numShapeLODs();
    if (primitivePart) primitiveLevel = primitivePart->numPrimitiveLODs();
    // "LOD" anywhere in the name selects tessellated shapes. This reaches only ConvertXTBodies; JT
    // entities are passed on without it.
    const bool tessellate = representation->GetName().Find("LOD") >= 0;

    Array<void*> bodies, entities;
    // Converts what has been gathered for one owner and empties both lists, so the next owner does
    // not get the same content again. The return value says that there was something to convert,
    // not that it succeeded; failures are merged into r.
    auto convert = [&](norix60::Entity3D* owner) {
        if (!bodies.IsEmpty())
            r.Merge(ConvertXTBodies(bodies, node, spec, owner, brepTypeFlag, shapePart, shapeLevel, tessellate));
        if (!entities.IsEmpty())
            r.Merge(ConvertJtEntities(entities, node, spec, owner, brepTypeFlag, shapePart, primitivePart, shapeLevel,
                                      primitiveLevel));
        bool converted = !bodies.IsEmpty() || !entities.IsEmpty();
        bodies.Clear();
        entities.Clear();
        return converted;
    };
    // Outside mode 2 the content of the representation and its compounds is gathered into one list
    // and converted together, with the representation as owner.
    if (partAuthoringMode != 2) {
        r.Merge(ResolveRepresentationFiles(representation, bodies, entities));
        if (!r.Ok()) return r;
        convert(representation);
    } else {
        // Each compound representation its own sub-part; external files are loaded
        // only when nothing was there yet.
        for (int pass = 0; pass < 2; ++pass) {
            bool converted = false;
            r.Merge(LoadRepresentationEntities(representation, bodies, entities, pass == 1));
            if (!r.Ok()) return r;
            // The |= form always calls convert. Written with ||, the calls after the first success
            // would be skipped, and the content of later compounds would pile up in the lists.
            converted |= convert(representation);
            for (norix60::CompoundRep* compound : representation->GetCompoundReps()) {
                r.Merge(LoadCompoundRepEntities(compound, format, bodies, entities, pass == 1));
                if (!r.Ok()) return r;
                converted |= convert(compound);
            }
            if (converted || IsJT(format)) break;
        }
    }

    if (!entityAttributes) return r;
    // The attributes go on the representation's faces: all of them, or those its
    // entity references name.
    auto apply = [&](TvxEntityList* list, size_t references, const Array<norix60::EntityRef*>& targets) {
        if (list->count() == 0) return;
        if (references < 1) {
            Array<void*> allBodies, allEntities;
            ResolveRepresentationFiles(representation, allBodies, allEntities);
            ApplyEntityAttributes(r, IsXT(format) ? allBodies : allEntities, list, format);
        } else {
            ConvertEntityAttributes(r, targets, list, format);
        }
    };
    for (norix60::EntityTexture* entityTexture : representation->GetEntityTextures()) {
        TvxEntityPtr<TvxEntityList> list(TvxEntityFactory::createEntityList(0));
        if (!list) continue;
        norix_api::Handle handle;
        if (entityTexture->HasTextureRef() && entityTexture->ResolveTextureRef(handle).Ok() && handle.GetObject() &&
            handle.GetObject()->Is(norix60::norixClassTexture)) {
            auto* texture = static_cast<norix60::Texture*>(handle.GetObject());
            // The first mapping geometry met for a texture name is kept; a later entity texture
            // with the same texture does not replace it. It is stored even if no image can be made
            // from the texture.
            if (norix60::MappingGeometry* mapping = entityTexture->GetMappingGeometry();
                mapping && !mappingGeometryByTextureName.Contains(texture->GetName()))
                mappingGeometryByTextureName.Insert(texture->GetName(), mapping);
            TvxEntityPtr<TvxTexImage> image(ConvertTexture(texture, entityTexture));
            if (image) list->add(image.get());
        }
        apply(list.get(), entityTexture->NumberOfEntityRefs(), entityTexture->GetEntityRefs());
    }
    for (norix60::EntityMaterial* entityMaterial : representation->GetEntityMaterials()) {
        Array<norix60::Colour*> colours;
        CollectColourAndMaterialSpecs(colours, entityMaterial);
        TvxEntityPtr<TvxEntityList> list(TvxEntityFactory::createEntityList(0));
        if (!list) continue;
        // Colours come first: the material reference is looked at only when no colour was
        // collected. With three colours, up to three materials go into the one list, and a colour
        // that yields none is skipped.
        if (colours.IsEmpty()) {
            norix_api::Handle handle;
            if (entityMaterial->HasMaterialRef() && entityMaterial->ResolveMaterialRef(handle).Ok() &&
                handle.GetObject() && handle.GetObject()->Is(norix60::norixClassMaterial)) {
                TvxMaterial* made = nullptr;
                ConvertMaterial(static_cast<norix60::Material*>(handle.GetObject()), made, nullptr);
                TvxEntityPtr<TvxMaterial> material(made);
                if (material) list->add(material.get());
            }
        } else {
            for (norix60::Colour* colour : colours) {
                TvxMaterial* made = nullptr;
                ConvertColour(colour, made, nullptr);
                TvxEntityPtr<TvxMaterial> material(made);
                if (material) list->add(material.get());
            }
        }
        apply(list.get(), entityMaterial->NumberOfEntityRefs(), entityMaterial->GetEntityRefs());
    }
    return r;
}

// Fills the lists in two stages, first from what is already loaded, then from external files. Both
// lists should be empty on entry, since content left in them counts as found and keeps the files
// from being loaded.
Result JTWriter::ResolveRepresentationFiles(norix60::Representation* representation, Array<void*>& bodies,
                                            Array<void*>& entities)
{
    Result r;
    if (!representation) return r;
    Format format = representation->GetFormat();
    r.Merge(LoadRepresentationEntities(representation, bodies, entities, false));
    for (norix60::CompoundRep* compound : representation->GetCompoundReps())
        r.Merge(LoadCompoundRepEntities(compound, format, bodies, entities, false));
    if (!r.Ok()) return r;
    // Nothing beside the locations yet: the external files are loaded.
    bool empty = (IsXT(format) && bodies.IsEmpty()) || (IsJT(format) && entities.IsEmpty());
    if (!empty) return r;
    // The representation's own file is tried first, and the compounds' files only if it brought
    // nothing of the wanted format. In this way their files are not loaded needlessly.
    r.Merge(LoadRepresentationEntities(representation, bodies, entities, true));
    if ((IsXT(format) && bodies.IsEmpty()) || (IsJT(format) && entities.IsEmpty()))
        for (norix60::CompoundRep* compound : representation->GetCompoundReps())
            r.Merge(LoadCompoundRepEntities(compound, format, bodies, entities, true));
    return r;
}

// Appends the content at the representation's own location; its compounds are left to
// LoadCompoundRepEntities. If loading was asked for and fails, nothing is appended.
Result JTWriter::LoadRepresentationEntities(norix60::Representation* representation, Array<void*>& bodies,
                                            Array<void*>& entities, bool resolveExternal)
{
    Result r;
    if (!representation) return r;
    Format format = representation->GetFormat();
    // Only the list that belongs to the format is tested: an XT representation counts as missing
    // while bodies is empty, even if entities holds something.
    bool missing = (IsXT(format) && bodies.IsEmpty()) || (IsJT(format) && entities.IsEmpty());
    if (resolveExternal && missing && representation->HasExternalRefURI()) {
        r.Merge(ResolveExternal(representation));
        if (!r.Ok()) return r;
    }
    AppendLocationContent(representation, format, bodies, entities);
    return r;
}

Result JTWriter::LoadCompoundRepEntities(norix60::CompoundRep* compound, Format parentFormat, Array<void*>& bodies,
                                         Array<void*>& entities, bool resolveExternal)
{
    Result r;
    if (!compound) return r;
    Format format = compound->GetFormat();
    // A compound without a format takes its parent's. One with its own format keeps it, and that
    // decides which list it fills: a JT compound under an XT representation goes into entities.
    if (format == norix60::eRepresentationFormatTypeUnset) format = parentFormat;
    // Unlike a representation's, a compound representation's file is loaded whatever
    // was found before it.
    if (resolveExternal && (IsXT(format) || IsJT(format)) && compound->HasExternalRefURI()) {
        r.Merge(ResolveExternal(compound));
        if (!r.Ok()) return r;
    }
    AppendLocationContent(compound, format, bodies, entities);
    return r;
}

// Looks for the first representation that settles the question. An XT one ends the search at once
// without loading; a JT one ends it once it has loaded something, and may then also set
// currentUnits. If none fits, the result is still good and fileName is as the caller passed it,
// unless a ".jt" reference was met on the way.
Result JTWriter::GetExistingJtFile(const Array<norix60::Representation*>& representations, String& fileName)
{
    Result r;
    for (norix60::Representation* representation : representations) {
        Format format = GetRepresentationFormat(representation);
        if (!IsXT(format) && !IsJT(format)) continue;
        String uri = representation->GetExternalRefURI();
        // The name is taken before anything is loaded, so it remains even if the file turns out
        // empty and the search moves on. A later ".jt" reference then replaces it.
        if (uri.Find(".jt") >= 0) fileName = norix_api::Pointer(uri).GetFullPath();
        if (IsXT(format)) return r;
        Array<TvxEntity*> loaded;
        r.Merge(LoadJtRepresentation(representation, loaded));
        if (!r.Ok()) return r;
        if (loaded.IsEmpty()) continue;
        if (loaded[0]->isOfSubType(TvxUnitHierarchy::classTypeID())) {
            // Units are taken over only when the node has them and they are not 0; otherwise
            // currentUnits keeps its value.
            int units = 0;
            if (static_cast<TvxUnitHierarchy*>(loaded[0])->getUnits(units) && units != 0) currentUnits = units;
        }
        return r;
    }
    return r;
}

// Takes the node from the first JT representation whose first loaded entity is a unit hierarchy;
// others are passed over. A null node with a good result means that there was none to adopt, and a
// failed load ends the search with node still null.
Result JTWriter::AdoptJtRepresentation(const Array<norix60::Representation*>& representations,
                                       TvxUnitHierarchy*& node)
{
    Result r;
    node = nullptr;
    for (norix60::Representation* representation : representations) {
        if (!IsJT(GetRepresentationFormat(representation))) continue;
        Array<TvxEntity*> loaded;
        r.Merge(LoadJtRepresentation(representation, loaded));
        if (!r.Ok()) return r;
        if (loaded.IsEmpty() || !loaded[0]->isOfSubType(TvxUnitHierarchy::classTypeID())) continue;
        node = static_cast<TvxUnitHierarchy*>(loaded[0]);
        int units = 0;
        node->getUnits(units);
        // The switch of currentUnits does not depend on a message handler; only the warning does.
        // If the units already agree, nothing is reported.
        if (units != currentUnits) {
            // The adopted node keeps its own units; what follows is measured in them.
            currentUnits = units;
            String name;
            JtUnitsName(units, name);
            if (MessageHandler* handler = GetMessageHandler())
                handler->Warning("MRV_PART_UNITS", name.ToUtf8().c_str());
        }
        // File names are cleared only for the value 7. If the option is absent or has another
        // value, the adopted node keeps the names it was loaded with.
        const ConfigOption* format = FindOption(options, "adapters/JT/Tervex/exporter/FileFormat");
        if (format && format->GetEnum() == 7) ClearFileNames(node);
        return r;
    }
    return r;
}

}  // namespace morvane
