// Material attributes of JT nodes as PLM XML colours or materials, bound to the view,
// the instance or an occurrence the material's reference names; crosshatch patterns as
// material specifications with their pattern definitions.

#include "frame/TextConversions.h"
#include "pmireader/ReferenceServices.h"
#include "reader/JTReader.h"

namespace morvane {

using norix_api::String;

namespace {

// Turns the hatch angle of a crosshatch group from degrees into radians.
constexpr double kPi = 3.141592653589793;

// Reads the first three floats only, so rgba must not be null. The alpha in the fourth is written
// separately by the callers.
norix_api::Array<double> Rgb(const float* rgba)
{
    return norix_api::Array<double>{double(rgba[0]), double(rgba[1]), double(rgba[2])};
}

// The text stays empty when the toolkit gives no name, and both converters then skip SetName.
String MaterialName(TvxMaterial* material)
{
    TvxString name;
    String text;
    if (material->getName(name)) ToNorixString(name, text, false);
    return text;
}

// A colour channel as the toolkit hands it out, given back at the end.
struct Channel {
    // Filled by a getter of the material. The converters test this pointer besides the getter's
    // answer, since a channel without data must not be read.
    float* rgba = nullptr;
    int code = 1;
    int alphaCode = 1;
    bool read = false;
    // Each channel lives in a block of its own, so its array goes back to the toolkit before the
    // next one is read, and also when a failed write returns early.
    ~Channel() { TvxEntityFactory::deleteMemory(rgba); }
};

// Writes an override that is not Default.
template <class Setter>
void WriteOverride(Result& out, int code, Setter set)
{
    norix60::ePropertyOverrideEnum value = GetPropertyOverride(code);
    if (value != norix60::ePropertyOverrideEnumDefault) out.Merge(set(value));
}

}  // namespace

// materialMapping chooses the result: 2 converts nothing, 1 turns every material of the node into
// a colour, and other values make PLM XML materials until one is bound to the owner. An attribute
// that cannot be fetched is reported and passed over, so the ones after it still convert.
Result& JTReader::ConvertMaterials(Result& out, TvxHierarchy* node, norix60::AttribOwner* owner)
{
    if (materialMapping == 2 || !node) return out;
    bool bound = false;
    for (int i = 0; i < node->numAttribs(TvxEntity::kTvxMaterial); ++i) {
        TvxAttrib* attrib = nullptr;
        if (!node->getAttrib(i, attrib, TvxEntity::kTvxMaterial) || !attrib) {
            Report(out, 3, "getAttrib", __FILE__, __LINE__);
            continue;
        }
        // ConvertMaterial answers 1 only for a material set as the owner's own reference. With
        // three materials of which the first names an occurrence and the second binds to the view,
        // the first answers 0, the second sets bound, and only the third draws the warning.
        if (!bound || materialMapping == 1) {
            if (ConvertMaterial(static_cast<TvxMaterial*>(attrib), node, owner, out)) bound = true;
        } else {
            // A second material stops nothing: the rest of the node converts.
            ReportWarning(out, 1, "More than one material defined - additional materials have been ignored.");
        }
    }
    return out;
}

// Returns 1 only when the material became the material reference of the owner itself. Colours,
// materials hung on an occurrence and failures return 0, which lets ConvertMaterials go on to the
// node's next material.
int JTReader::ConvertMaterial(TvxMaterial* material, TvxHierarchy* node, norix_api::Object* owner, Result& result)
{
    if (materialMapping == 2 || !material) return 0;
    norix60::Colour* colour = nullptr;
    norix60::Material* made = nullptr;
    Result step;
    // Just one of colour and made is filled. The later code tells the two modes apart by whether
    // colour is null.
    if (materialMapping == 1) ConvertMaterialToColour(step, material, &colour);
    else ConvertMaterialToMaterial(step, material, &made);
    // Merged before the test of step, so the caller gets the errors even when nothing is bound.
    result.Merge(step);
    // A material that is bound nowhere is not left without an owner.
    struct Unbound {
        // A reference to the pointer made, so the destructor sees its value at the moment of
        // return. Any return that leaves the material without an owner deletes it here. In colour
        // mode the pointer is null and nothing happens.
        norix60::Material*& material;
        ~Unbound()
        {
            if (material && !material->GetOwner()) delete material;
        }
    } unbound{made};
    if (!step.Ok()) return 0;
    norix60::Property* colourProperty = colour;
    norix_api::Object* created = colour ? static_cast<norix_api::Object*>(colour) : made;
    if (!created) return 0;
    String name = colour ? colour->GetName() : made->GetName();

    norix60::MaterialSpecification* materialSpec = nullptr;
    TvxCrosshatchPattern* pattern = nullptr;
    if (material->getCrosshatchPattern(pattern) && pattern) {
        TvxProperty* property = nullptr;
        int subType = -1;
        TvxString value;
        // A material without a name takes the node's CAD_MATERIAL_NAME, but only if that property
        // is text and not empty. The name matters here because it is the key under which
        // specifications are shared.
        if (name.IsEmpty() && node && node->getProperty("CAD_MATERIAL_NAME", property) && property &&
            property->getSubType(subType) && subType == TvxProperty::kText && property->getTextValue(value) &&
            !value.isEmpty())
            ToNorixString(value, name, false);
        // Materials of one name share one specification, so the pattern is converted only when the
        // name is met for the first time.
        if (norix60::MaterialSpecification** known = materialSpecificationByName.Find(name)) {
            materialSpec = *known;
        } else if ((materialSpec = new norix60::MaterialSpecification(document))) {
            materialSpec->SetName(name);
            materialSpec->SetPatternURI(norix_api::Handle(ConvertCrosshatchPatternDefinition(pattern)));
            materialSpecificationByName.Insert(name, materialSpec);
        }
    }

    if (!owner) return 0;
    const bool view = owner->Is(norix60::norixClassProductRevisionView);
    // Only a revision view or a structure usage can carry the result. For another owner the return
    // lets Unbound delete the material.
    if (!view && !owner->Is(norix60::norixClassStructureUsage)) return 0;
    if (!view) {
        auto* usage = static_cast<norix60::StructureUsage*>(owner);
        if (colour) {
            usage->AddPropertyURI(colourProperty);
            return 0;
        }
        productDef->AddMaterial(made);
        usage->SetMaterialRef(made);
        return 1;
    }

    auto* revisionView = static_cast<norix60::ProductRevisionView*>(owner);
    TvxReference reference;
    // No reference, or an empty one, means the material applies to the view itself and not to a
    // place below it.
    if (!material->getReference(reference, ResolvePathsEnabled) || reference.isEmpty()) {
        if (colour) {
            revisionView->AddPropertyURI(colourProperty);
            return 0;
        }
        productDef->AddMaterial(made);
        revisionView->SetMaterialRef(made);
        // The view is asked whether the reference took. If not, 0 is returned and the next
        // material of the node gets its chance.
        if (!revisionView->HasMaterialRef()) return 0;
        if (materialSpec) revisionView->AddPropertyURI(materialSpec);
        // With an owner set, Unbound leaves the material alive.
        made->SetOwner(document);
        return 1;
    }

    // The material belongs to another place of the structure: an occurrence points there.
    norix_api::Array<norix_api::Object*> instances;
    norix_api::Object* representation = nullptr;
    const bool resolved = FindReferencedObject(reference, instances, representation);
    norix60::ExternalReference* external = nullptr;
    // A reference that cannot be resolved in the converted structure is kept as an external
    // reference carrying its path. Without a path there is nothing to point at, and the material
    // is dropped.
    if (!resolved) {
        TvxString path;
        reference.getPath(path);
        if (path.isEmpty()) return 0;
        // Made without an owner and given to the document only after its NGID was accepted. Until
        // then a failure has to delete it here.
        external = new norix60::ExternalReference(nullptr);
        if (!external) return 0;
        String text;
        ToNorixString(path, text, false);
        Result set = external->SetNGID(text);
        if (set.Ok()) set = external->SetOwner(document);
        result.Merge(set);
        if (!set.Ok()) {
            if (!external->GetOwner()) delete external;
            return 0;
        }
    }
    norix60::Occurrence* occurrence = revisionView->AddOccurrence();
    if (!occurrence) return 0;
    // A colour is linked as a property, while a material is owned by the occurrence. That
    // ownership also keeps Unbound from deleting it.
    Result bind = colour ? occurrence->AddPropertyURI(colourProperty) : made->SetOwner(occurrence);
    result.Merge(bind);
    // The occurrence gets its target only if the binding worked. For an external reference with
    // the id id7 the target reads #PLMXML(PLMXML-doc/id=id7/NGID-doc); otherwise it is each
    // instance found, plus the representation if there is one.
    if (bind.Ok()) {
        if (external) {
            occurrence->AddInstanceURI(String::Format("#PLMXML(PLMXML-doc/id=%s/NGID-doc)", external->EnsureId().ToUtf8().c_str()));
        } else {
            for (norix_api::Object* instance : instances) occurrence->AddInstanceURI(norix_api::Handle(instance));
            if (representation) occurrence->AddRepresentationURI(norix_api::Handle(representation));
        }
    }
    if (materialSpec) occurrence->AddPropertyURI(materialSpec);
    // Zero even after a good binding: the view's own material reference is still free, so a later
    // material of the node may take it.
    return 0;
}

// The colour is created with the document, so an early return needs no clean-up, unlike the
// material made without an owner in ConvertMaterialToMaterial. Each channel writes its values
// first and then its override code.
Result& JTReader::ConvertMaterialToColour(Result& out, TvxMaterial* material, norix60::Colour** colour)
{
    *colour = new norix60::Colour(document);
    if (!*colour) {
        out.AddError(2, 2, "Unable to create Material.");
        return out;
    }
    norix60::Colour* c = *colour;
    String name = MaterialName(material);
    if (!name.IsEmpty()) out.Merge(c->SetName(name));

    using Override = norix60::ePropertyOverrideEnum;
    {
        Channel a;
        if (material->getAmbient(a.rgba, a.code) && a.rgba) {
            out.Merge(c->SetAmbient(Rgb(a.rgba)));
            WriteOverride(out, a.code, [&](Override o) { return c->SetAmbientOverride(o); });
            // Tests all that was merged so far, so a name that could not be set also ends the
            // conversion here, after the ambient values were written.
            if (!out.Ok()) return out;
        }
    }
    {
        // The diffuse colour carries the alpha, with an override code of its own.
        Channel d;
        if (material->getDiffuse(d.rgba, d.code, d.alphaCode) && d.rgba) {
            out.Merge(c->SetDiffuse(Rgb(d.rgba)));
            WriteOverride(out, d.code, [&](Override o) { return c->SetDiffuseOverride(o); });
            out.Merge(c->SetAlpha(double(d.rgba[3])));
            WriteOverride(out, d.alphaCode, [&](Override o) { return c->SetAlphaOverride(o); });
            if (!out.Ok()) return out;
        }
    }
    {
        Channel s;
        if (material->getSpecular(s.rgba, s.code) && s.rgba) {
            out.Merge(c->SetSpecular(Rgb(s.rgba)));
            WriteOverride(out, s.code, [&](Override o) { return c->SetSpecularOverride(o); });
            if (!out.Ok()) return out;
        }
    }
    {
        Channel e;
        if (material->getEmission(e.rgba, e.code) && e.rgba) {
            out.Merge(c->SetEmissive(Rgb(e.rgba)));
            WriteOverride(out, e.code, [&](Override o) { return c->SetEmissiveOverride(o); });
            if (!out.Ok()) return out;
        }
    }
    float shininess = 0;
    // Written only when the toolkit has a value, whereas ConvertMaterialToMaterial writes 0 in
    // that case.
    if (material->getShininess(shininess)) out.Merge(c->SetShininess(double(shininess)));
    return out;
}

// The material starts without an owner, and ConvertMaterial must bind or delete it. Override codes
// are not read in this mode.
Result& JTReader::ConvertMaterialToMaterial(Result& out, TvxMaterial* material, norix60::Material** result)
{
    *result = new norix60::Material(nullptr);
    if (!*result) {
        out.AddError(2, 2, "Unable to create Material.");
        return out;
    }
    norix60::Material* m = *result;
    String name = MaterialName(material);
    if (!name.IsEmpty()) out.Merge(m->SetName(name));

    // A failing write of a colour returns at once; the second alpha is merged only.
    Result step;
    {
        Channel a;
        if (material->getAmbient(a.rgba) && a.rgba) {
            // The ambient alpha is provisional, as the diffuse one overwrites it below. With
            // ambient alpha 0.5 and diffuse alpha 1.0 the material ends with 1.0; with no diffuse
            // colour it keeps 0.5.
            step = m->SetAlpha(double(a.rgba[3]));
            if (step.Ok()) step = m->SetAmbient(Rgb(a.rgba));
            out.Merge(step);
            if (!step.Ok()) return out;
        }
    }
    {
        Channel d;
        if (material->getDiffuse(d.rgba) && d.rgba) {
            step = m->SetDiffuse(Rgb(d.rgba));
            out.Merge(step);
            if (!step.Ok()) return out;
            // A failure here does not stop the specular and emissive colours, but it is in out,
            // whose Ok() ConvertMaterial checks before it binds the material.
            out.Merge(m->SetAlpha(double(d.rgba[3])));
        }
    }
    {
        Channel sp;
        if (material->getSpecular(sp.rgba) && sp.rgba) {
            step = m->SetSpecular(Rgb(sp.rgba));
            out.Merge(step);
            if (!step.Ok()) return out;
        }
    }
    {
        Channel e;
        if (material->getEmission(e.rgba) && e.rgba) {
            step = m->SetEmissive(Rgb(e.rgba));
            out.Merge(step);
            if (!step.Ok()) return out;
        }
    }
    float shininess = 0;
    // Set back to 0 in case the failed getter left something in it, as the value is written either
    // way.
    if (!material->getShininess(shininess)) shininess = 0;
    out.Merge(m->SetShininess(double(shininess)));
    return out;
}

// Definitions are kept by pattern pointer, so specifications of different names that use one
// pattern share one definition. A null pattern gives null.
norix60::CrosshatchPatternDefinition* JTReader::ConvertCrosshatchPatternDefinition(TvxCrosshatchPattern* pattern)
{
    if (!pattern) return nullptr;
    if (norix60::CrosshatchPatternDefinition** known = crosshatchPatternDefinitionByPattern.Find(pattern)) return *known;
    auto* definition = new norix60::CrosshatchPatternDefinition(document);
    if (!definition) return nullptr;
    TvxString name;
    String text;
    if (pattern->getName(name)) ToNorixString(name, text, false);
    definition->SetName(text);

    for (int g = 0; g < pattern->numGroups(); ++g) {
        TvxCrosshatchGroup* group = pattern->getGroup(g);
        if (!group) continue;
        norix60::Ann3DCrosshatchGroup* target = definition->AddGroup();
        if (!target) continue;
        float angle = 0, scale = 0;
        // An angle of 45 degrees is stored as 45 * kPi / 180, about 0.785. An angle or scale the
        // group cannot give is left unset.
        if (group->getAngle(angle)) target->SetAngle(double(angle) * kPi / 180.0);
        if (group->getScale(scale)) target->SetScale(double(scale));
        for (int l = 0; l < group->numLines(); ++l) {
            int count = 0;
            TvxCrosshatchLineSegment* segments = nullptr;
            float offset = 0;
            if (!group->getLine(l, count, segments, offset)) continue;
            norix60::Ann3DCrosshatchLine* line = target->AddLine();
            if (line) {
                const bool single = count == 1 && segments;
                // Only a line of exactly one segment can be solid or phantom, and the comparison
                // is exact: dash 1 with gap 0 is solid, dash 0 with gap 1 is phantom. Other values
                // fall through to the dashed case.
                if (single && segments[0].dash == 1.0f && segments[0].gap == 0.0f) {
                    // A solid line: no dash type, no segments.
                } else if (single && segments[0].dash == 0.0f && segments[0].gap == 1.0f) {
                    line->SetDashType(norix60::eAnn3DLineTypePhantom);
                } else {
                    line->SetDashType(norix60::eAnn3DLineTypeDashed);
                    // Each non-zero dash becomes a segment and each non-zero gap a phantom
                    // segment, in drawing order. The pairs (2, 1) and (0.5, 0) give the lengths 2,
                    // 1 phantom and 0.5. Without a segment array the line stays dashed with no
                    // segments.
                    for (int s = 0; segments && s < count; ++s) {
                        if (segments[s].dash != 0.0f)
                            if (norix60::Ann3DCrosshatchSegment* dash = line->AddSegment())
                                dash->SetLength(double(segments[s].dash));
                        if (segments[s].gap != 0.0f)
                            if (norix60::Ann3DCrosshatchSegment* gap = line->AddSegment()) {
                                gap->SetLength(double(segments[s].gap));
                                gap->SetPhantom(true);
                            }
                    }
                }
                if (offset != 0.0f) line->SetOffset(double(offset));
            }
            // Stands outside the test of line, so the array is given back even when no line could
            // be added.
            TvxEntityFactory::deleteMemory(segments);
        }
    }
    // Remembered only once complete; the early null returns leave no entry, so a later call tries
    // again.
    crosshatchPatternDefinitionByPattern.Insert(pattern, definition);
    return definition;
}

}  // namespace morvane
