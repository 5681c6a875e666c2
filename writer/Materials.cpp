// Colours and materials of parts, instances, occurrences and representations as
// toolkit materials, and crosshatch patterns. Each is made once per source object and
// write; the caches hold a reference of their own, since callers release the
// materials no node takes.

#include <algorithm>
#include <cstdio>
#include <vector>

#include "frame/TextConversions.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Array;
using norix_api::Object;
using norix_api::Result;
using norix_api::String;

namespace {

// Colours and material specifications stand in the property group of these objects,
// or among their property references.
bool CarriesAppearance(Object* object)
{
    return object && (object->Is(norix60::norixClassStructureUsage) || object->Is(norix60::norixClassPart) ||
                      object->Is(norix60::norixClassRepresentation));
}

norix60::PropertyGroup* GroupOf(Object* object)
{
    for (Object* e : object->GetElements())
        if (e->Is(norix60::norixClassPropertyGroup)) return static_cast<norix60::PropertyGroup*>(e);
    return nullptr;
}

// The properties of class id: those of the property group, or else the property
// references that resolve to one.
Array<Object*> AppearanceProperties(Object* object, norix_api::ClassId id, bool firstOnly)
{
    Array<Object*> out;
    if (!CarriesAppearance(object)) return out;
    if (norix60::PropertyGroup* group = GroupOf(object))
        for (norix60::Property* p : group->GetProperties())
            if (p->Is(id)) {
                out.Append(p);
                if (firstOnly) return out;
            }
    static const String kPropertyRefs("propertyRefs");  // asked of every usage: made once
    if (!out.IsEmpty() || !object->HasAttributeValue(kPropertyRefs)) return out;
    Array<norix_api::Handle> refs;
    object->ResolveAttributeValue(kPropertyRefs, refs);
    for (const norix_api::Handle& h : refs)
        if (Object* target = h.GetObject(); target && target->Is(id)) {
            out.Append(target);
            if (firstOnly) return out;
        }
    return out;
}

// Three components of a colour (missing ones 0) and alpha.
void Rgba(const Array<double>& rgb, double alpha, float out[4])
{
    for (size_t i = 0; i < 3; ++i) out[i] = i < rgb.Count() ? static_cast<float>(rgb[i]) : 0.0f;
    out[3] = static_cast<float>(alpha);
}

// An alpha that is not written leaves the colour opaque.
template <class T>
double AlphaOf(const T* source)
{
    return source->HasAlpha() ? source->GetAlpha() : 1.0;
}

TvxString Prepared(String text)
{
    PrepareExportText(text);
    return TvxText(text);
}

}  // namespace

int JTWriter::OverrideCode(norix60::ePropertyOverrideEnum value)
{
    switch (value) {
    case norix60::ePropertyOverrideEnumFinal: return 3;
    case norix60::ePropertyOverrideEnumInhibit: return 2;
    default: return 1;
    }
}

String ColourText(const double rgb[3])
{
    auto component = [](double c) {
        // Two hex digits per component, whatever the document says (a component that is
        // not a number is 0).
        const double v = c * 255.0 + 1e-05;
        return v >= 0 ? static_cast<unsigned>(std::min(v, 255.0)) : 0u;
    };
    char text[24];
    std::snprintf(text, sizeof text, "0x00%02x%02x%02x", component(rgb[2]), component(rgb[1]), component(rgb[0]));
    return String(text);
}

TvxMaterial* JTWriter::CacheMaterial(const MaterialKey& key, TvxMaterial* material)
{
    if (!material) return nullptr;
    material->ref();
    materialCache.try_emplace(key, material);
    return material;
}

void JTWriter::NameMaterial(TvxMaterial* material, const String& name, norix60::MaterialSpecification* materialSpec)
{
    if (!materialSpec || !materialSpec->HasPatternURI()) {
        if (!name.IsEmpty()) material->setName(TvxText(name));
        return;
    }
    Object* target = materialSpec->ResolvePatternURI();
    TvxCrosshatchPattern* pattern =
        target && target->Is(norix60::norixClassCrosshatchPatternDefinition)
            ? ConvertCrosshatchPattern(static_cast<norix60::CrosshatchPatternDefinition*>(target))
            : nullptr;
    if (!pattern) return;
    material->setCrosshatchPattern(pattern);
    material->setName(Prepared(materialSpec->GetName()));
}

TvxMaterial* JTWriter::NewColourMaterial(norix60::Colour* colour, norix60::MaterialSpecification* materialSpec)
{
    const norix60::ePropertyOverrideEnum ambient = colour->GetAmbientOverride(), diffuse = colour->GetDiffuseOverride(),
                                         alpha = colour->GetAlphaOverride(), emissive = colour->GetEmissiveOverride(),
                                         specular = colour->GetSpecularOverride();
    const bool allEqual = ambient == diffuse && ambient == alpha && ambient == emissive && ambient == specular;
    TvxMaterial* material = TvxEntityFactory::createMaterial(allEqual ? OverrideCode(ambient) : 1);
    if (!material) return nullptr;
    NameMaterial(material, colour->GetName(), materialSpec);

    const double a = AlphaOf(colour);
    float rgba[4];
    if (colour->HasAmbient()) {
        Rgba(colour->GetAmbient(), a, rgba);
        material->setAmbient(rgba, OverrideCode(ambient));
    }
    if (colour->HasDiffuse()) {
        Rgba(colour->GetDiffuse(), a, rgba);
        material->setDiffuse(rgba, OverrideCode(diffuse), OverrideCode(alpha));
    }
    Rgba(colour->GetSpecular(), a, rgba);
    material->setSpecular(rgba, OverrideCode(specular));
    Rgba(colour->GetEmissive(), a, rgba);
    material->setEmission(rgba, OverrideCode(emissive));
    material->setShininess(static_cast<float>(colour->GetShininess()));
    return material;
}

TvxMaterial* JTWriter::NewMaterial(norix60::Material* source, norix60::MaterialSpecification* materialSpec)
{
    TvxMaterial* material = TvxEntityFactory::createMaterial(1);
    if (!material) return nullptr;
    NameMaterial(material, source->GetName(), materialSpec);
    const double a = AlphaOf(source);
    float rgba[4];
    Rgba(source->GetAmbient(), a, rgba);
    material->setAmbient(rgba, 0);
    Rgba(source->GetDiffuse(), a, rgba);
    material->setDiffuse(rgba, 0, 0);
    Rgba(source->GetSpecular(), a, rgba);
    material->setSpecular(rgba, 0);
    Rgba(source->GetEmissive(), a, rgba);
    material->setEmission(rgba, 0);
    material->setShininess(static_cast<float>(source->GetShininess()));
    return material;
}

Result JTWriter::ConvertColour(norix60::Colour* colour, TvxMaterial*& out, norix60::MaterialSpecification* materialSpec)
{
    out = nullptr;
    if (!colour) return Result();
    const MaterialKey key{colour, materialSpec};
    if (auto known = materialCache.find(key); known != materialCache.end()) out = known->second;
    else out = CacheMaterial(key, NewColourMaterial(colour, materialSpec));
    return Result();
}

Result JTWriter::ConvertMaterial(norix60::Material* source, TvxMaterial*& out,
                                 norix60::MaterialSpecification* materialSpec)
{
    out = nullptr;
    if (!source) return Result();
    const MaterialKey key{source, materialSpec};
    if (auto known = materialCache.find(key); known != materialCache.end()) out = known->second;
    else out = CacheMaterial(key, NewMaterial(source, materialSpec));
    return Result();
}

Result JTWriter::ConvertOverrideMaterial(norix60::Colour* colour, norix60::Material* source,
                                         norix60::MaterialSpecification* materialSpec, TvxMaterial*& out)
{
    // An override points into the subtree through the material's reference, which a
    // material shared with other nodes or overrides cannot hold for each of them.
    out = colour ? NewColourMaterial(colour, nullptr) : source ? NewMaterial(source, materialSpec) : nullptr;
    return Result();
}

TvxCrosshatchPattern* JTWriter::ConvertCrosshatchPattern(norix60::CrosshatchPatternDefinition* definition)
{
    if (!definition) return nullptr;
    TvxCrosshatchPattern* pattern = nullptr;
    if (crosshatchPatternCache.Get(definition, pattern)) return pattern;
    TvxString name = definition->HasName() && !definition->GetName().IsEmpty()
                         ? Prepared(definition->GetName())
                         : TvxText(String::Format("XhatchPattern%d", static_cast<int>(crosshatchPatternCache.Count()) + 1));
    pattern = TvxEntityFactory::createCrosshatchPattern(name);
    if (pattern) {
        pattern->ref();
        for (norix60::Ann3DCrosshatchGroup* group : definition->GetGroups()) {
            TvxCrosshatchGroup* made = pattern->addGroup();
            if (!made) continue;
            made->setScale(static_cast<float>(group->GetScale()));
            made->setAngle(static_cast<float>(group->GetAngle() * 180.0 / 3.141592653589793));
            for (norix60::Ann3DCrosshatchLine* line : group->GetLines()) {
                Array<norix60::Ann3DCrosshatchSegment*> segments = line->GetSegments();
                std::vector<float> pairs;  // dash, gap, dash, gap...
                if (segments.IsEmpty()) {
                    const bool phantom = line->GetDashType() == norix60::eAnn3DLineTypePhantom;
                    pairs = {phantom ? 0.0f : 1.0f, phantom ? 1.0f : 0.0f};
                } else {
                    size_t n = segments.Count();
                    size_t count = n / 2 + ((n % 2 == 1 || segments[0]->GetPhantom()) ? 1 : 0);
                    pairs.assign(2 * count, 0.0f);
                    size_t current = 0;
                    for (norix60::Ann3DCrosshatchSegment* s : segments) {
                        if (current >= count) break;
                        if (s->GetPhantom()) {
                            pairs[2 * current + 1] = static_cast<float>(s->GetLength());
                            ++current;
                        } else {
                            pairs[2 * current] = static_cast<float>(s->GetLength());
                        }
                    }
                }
                made->addLine(static_cast<int>(pairs.size() / 2), pairs.data(), static_cast<float>(line->GetOffset()));
            }
        }
    }
    crosshatchPatternCache.Insert(definition, pattern);
    return pattern;
}

void JTWriter::ReleaseAppearanceCaches()
{
    for (auto& [key, material] : materialCache)
        if (material) material->unref();
    materialCache.clear();
    for (auto e : crosshatchPatternCache)
        if (e.value) e.value->unref();
    crosshatchPatternCache.Clear();
}

namespace {

// Whether a reference leads into another file, whose objects may carry appearance.
bool LeadsElsewhere(std::string_view text)
{
    // Nearly every reference is "#id" or a bare id: short, looked at in place.
    if (text.empty() || text[0] == '#') return false;
    for (std::size_t i = 1; i < text.size(); ++i)
        if (text[i] == '#') return text.compare(i, 8, "#PLMXML(") != 0;
    return false;
}

// Whether the tree holds colours, materials or material specifications, and whether
// layers or layer visibilities; both when it refers to another file that may.
void WhatTreeCarries(const Object* root, bool& appearance, bool& layers)
{
    appearance = layers = false;
    // What each class is, asked once per class met: 1 appearance, 2 layers.
    std::vector<signed char> kindOfClass;
    auto kindOf = [&](const Object* o) {
        auto ask = [o] {
            return (o->Is(norix60::norixClassColour) || o->Is(norix60::norixClassMaterial) ||
                            o->Is(norix60::norixClassMaterialSpecification)
                        ? 1
                        : 0) |
                   (o->Is(norix60::norixClassLayer) || o->Is(norix60::norixClassLayerVisibility) ? 2 : 0);
        };
        const norix_api::ClassId id = o->GetClassId();
        if (id < 0) return ask();
        if (size_t(id) >= kindOfClass.size()) kindOfClass.resize(size_t(id) + 1, -1);
        if (kindOfClass[size_t(id)] < 0) kindOfClass[size_t(id)] = static_cast<signed char>(ask());
        return int(kindOfClass[size_t(id)]);
    };
    // False once the answer is known.
    auto visit = [&](const Object* o) {
        const int kind = kindOf(o);
        if (kind & 1) appearance = true;
        if (kind & 2) layers = true;
        for (const norix_api::AttributeSlot& slot : o->Slots())
            if (slot.refs)
                for (const norix_api::RefItem& item : *slot.refs)
                    if (LeadsElsewhere(item.text)) {
                        appearance = layers = true;
                        return false;
                    }
        return !(appearance && layers);
    };
    // In document order, which is the order of a loaded document's memory, with a stack
    // as deep as the tree (not a list of every element waiting).
    struct Open {
        const Object* object;
        std::size_t next;
    };
    std::vector<Open> open;
    for (const Object* o = root; o;) {
        if (!visit(o)) return;
        if (o->NumberOfElements() != 0) open.push_back({o, 0});
        // Next: the first element not visited yet of the innermost open object.
        o = nullptr;
        while (!open.empty() && !(o = open.back().object->GetElement(open.back().next++))) open.pop_back();
    }
}

}  // namespace

const JTWriter::Carried& JTWriter::CarriedByTree(Object* object)
{
    const Object* owner = object->GetOwner();
    const Object* root = object->GetRoot();
    auto [known, fresh] = carriedByRoot.try_emplace(root);
    if (fresh) WhatTreeCarries(root, known->second.appearance, known->second.layers);
    carriedAsked = {owner, known->second};
    return carriedAsked.answer;
}

const JTWriter::ViewAppearance& JTWriter::AppearanceOf(norix60::ProductRevisionView* view)
{
    auto [known, fresh] = appearanceByView.try_emplace(view);
    ViewAppearance& a = known->second;
    if (fresh && MayCarryAppearance(view)) {
        for (Object* o : AppearanceProperties(view, norix60::norixClassColour, false))
            a.colours.Append(static_cast<norix60::Colour*>(o));
        Array<Object*> specs = AppearanceProperties(view, norix60::norixClassMaterialSpecification, true);
        a.materialSpec = specs.IsEmpty() ? nullptr : static_cast<norix60::MaterialSpecification*>(specs[0]);
        Object* material = view->ResolveMaterialRef();
        a.material = material && material->Is(norix60::norixClassMaterial) ? static_cast<norix60::Material*>(material)
                                                                            : nullptr;
    }
    return a;
}

JTWriter::Array<norix60::Colour*>& JTWriter::CollectColourAndMaterialSpecs(Array<norix60::Colour*>& out, Object* object)
{
    if (!MayCarryAppearance(object)) return out;
    for (Object* o : AppearanceProperties(object, norix60::norixClassColour, false))
        out.Append(static_cast<norix60::Colour*>(o));
    return out;
}

norix60::MaterialSpecification* JTWriter::FindMaterialSpecification(Object* object)
{
    if (!MayCarryAppearance(object)) return nullptr;
    Array<Object*> found = AppearanceProperties(object, norix60::norixClassMaterialSpecification, true);
    return found.IsEmpty() ? nullptr : static_cast<norix60::MaterialSpecification*>(found[0]);
}

namespace {

norix60::Material* AsMaterial(Object* object)
{
    return object && object->Is(norix60::norixClassMaterial) ? static_cast<norix60::Material*>(object) : nullptr;
}

}  // namespace

void JTWriter::GetAppearance(norix60::Occurrence* occurrence, norix60::StructureUsage* instance,
                             norix60::ProductRevisionView* part, Array<norix60::Colour*>& colours,
                             norix60::Material*& material, norix60::MaterialSpecification*& materialSpec)
{
    // Objects of a document without colours or materials give none.
    if (!MayCarryAppearance(occurrence) && !MayCarryAppearance(instance) && !MayCarryAppearance(part)) {
        if (occurrence || part) materialSpec = nullptr;
        material = nullptr;
        return;
    }
    // The part's appearance, looked up once (nothing below adds to the table).
    const ViewAppearance* ofPart = nullptr;
    auto partAppearance = [&]() -> const ViewAppearance& {
        if (!ofPart) ofPart = &AppearanceOf(part);
        return *ofPart;
    };
    // The colours of the occurrence, else of the instance, else of the part.
    CollectColourAndMaterialSpecs(colours, occurrence);
    if (colours.IsEmpty()) CollectColourAndMaterialSpecs(colours, instance);
    if (colours.IsEmpty() && part)
        for (norix60::Colour* colour : partAppearance().colours) colours.Append(colour);
    if (!colours.IsEmpty()) return;
    // Without colours, the material: the occurrence's (with its material spec), else the
    // instance's, else the part's.
    if (occurrence) {
        norix60::Material* own = nullptr;
        if (MayCarryAppearance(occurrence)) {
            own = AsMaterial(occurrence->ResolveMaterialRef());
            if (!own) own = occurrence->GetMaterial(0);
        }
        materialSpec = FindMaterialSpecification(occurrence);
        if (own) {
            material = own;
            return;
        }
    }
    if (MayCarryAppearance(instance))
        if (norix60::Material* own = AsMaterial(instance->ResolveMaterialRef())) {
            material = own;
            return;
        }
    if (!part) {
        material = nullptr;
        return;
    }
    materialSpec = partAppearance().materialSpec;
    material = partAppearance().material;
}

}  // namespace morvane
