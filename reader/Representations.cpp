// The representations of a part: one pass per kind of JT geometry (B-rep, XT bodies,
// wire representation, primitive shapes, point sets, polygon shapes), each giving a
// reference into the JT data or kernel bodies, as the include and convert lists say.

#include <cstdio>

#include "frame/MessageHandler.h"
#include "frame/OptionTable.h"
#include "reader/JTReader.h"
#include "reader/KernelGeometry.h"
#include "reader/ReaderServices.h"

namespace morvane {

using norix_api::Array;
using norix_api::Handle;
using norix_api::String;
using norix60::CompoundRep;
using norix60::Representation;

namespace {

using Words = Array<String>;

// The include list says which kinds of geometry come over at all, the convert list which of them
// become kernel bodies instead of references into the JT data.
constexpr const char* kIncludeList = "adapters/JT/import/IncludeRepresentations";
constexpr const char* kConvertList = "adapters/JT/import/ConvertRepresentations";

constexpr int kTriStripSetType = 21;
constexpr int kPointSetType = 22;
constexpr int kLineStripSetType = 23;
constexpr int kPolygonSetType = 24;
constexpr int kFaceType = 7;

// The list option's words; fallback when the option set lacks it.
Words ListOption(const ConfigOptionSet* options, const char* key, const Words& fallback = {})
{
    // The fallback serves only a missing option; an option that is set but empty gives no words,
    // so no later test on the list matches.
    Words words;
    const ConfigOption* option = FindOption(options, String(key));
    if (!option) return fallback;
    option->GetStringList(words);
    return words;
}

bool Has(const Words& words, const char* word) { return words.Contains(String(word)); }

bool HasAny(const Words& words, std::initializer_list<const char*> list)
{
    for (const char* word : list)
        if (Has(words, word)) return true;
    return false;
}

// A copy of the list with the family word appended when one of the words stands for the family.
Words Extended(Words words, std::initializer_list<const char*> triggers, const char* family)
{
    // {"BOXSET"} becomes {"BOXSET", "SOMEPRIM"}: one test on the family word can then open a pass
    // whose converter filters by the single kinds. A list without a trigger comes back unchanged.
    if (HasAny(words, triggers)) words.Append(String(family));
    return words;
}

void Warn(const char* name, const char* text)
{
    if (MessageHandler* handler = GetMessageHandler()) handler->Warning(name, text);
}

void WarnUnexpected(const char* kind, int code)
{
    if (MessageHandler* handler = GetMessageHandler()) handler->Warning("MRV_UNEXPECTED_CASE", kind, code);
}

// The list word and the text of the missing conversion of each shape and primitive kind.
struct Kind {
    int code;
    const char* word;
    // Null for tri-strip, line-strip and point sets, which have converters of their own; the text
    // is read only for polygon sets and primitives.
    const char* conversion;
};
constexpr Kind kShapeKinds[] = {
    {kTriStripSetType, "TRISTRIPSET", nullptr},
    {kPointSetType, "POINTSET", nullptr},
    {kLineStripSetType, "LINESTRIPSET", nullptr},
    {kPolygonSetType, "POLYGONSET", "Conversion from TvxPolygonSet"},
};
constexpr Kind kPrimitiveKinds[] = {
    {81, "BOXSET", "Conversion from TvxBoxSet"},
    {83, "CYLINDERSET", "Conversion from TvxCylinderSet"},
    {84, "PYRAMIDSET", "Conversion from TvxPyramidSet"},
    {85, "SPHERESET", "Conversion from TvxSphereSet"},
    {86, "TRIPRISMSET", "Conversion from TvxTriPrismSet"},
};

template <size_t N>
const Kind* FindKind(const Kind (&kinds)[N], int code)
{
    for (const Kind& k : kinds)
        if (k.code == code) return &k;
    return nullptr;
}

// A representation made here that nobody took goes.
void DropUnowned(Representation* rep)
{
    if (rep && !rep->GetOwner()) delete rep;
}

// The node's "JT_PROP_ORIGINATING_BREPTYPE" property, looked up also in its "::" form when asked.
TvxProperty* OriginatingBrepType(TvxHierarchy* node, bool prefixForm)
{
    TvxProperty* property = nullptr;
    if (node->getProperty("JT_PROP_ORIGINATING_BREPTYPE", property) && property) return property;
    if (prefixForm && node->getProperty("::JT_PROP_ORIGINATING_BREPTYPE", property) && property) return property;
    return nullptr;
}

// The JT writer marks parts whose B-rep it wrote from XT bodies.
bool NamesXTBrep(TvxProperty* property)
{
    TvxString key, value;
    return property && property->getKey(key) && key == "JT_PROP_ORIGINATING_BREPTYPE" &&
           property->getTextValue(value) && value == "XTBrep";
}

// Merges the step into out; false when it failed.
bool Then(Result& out, const Result& step)
{
    // Made for chains of &&: the first step that fails stops those after it, and its errors are
    // already in out.
    out.Merge(step);
    return step.Ok();
}

}  // namespace

// ---- the dispatcher ----

Result& JTReaderInternal::ConvertRepresentations(Result& out, TvxHierarchy* node, Array<Representation*>* reps)
{
    auto* part = TvxCast<TvxPart>(node);
    if (!node || !reps) return out;
    // With either flag set no geometry is converted, and the representations the caller brought
    // are only linked at the end; the same goes for a node that is not a part.
    if (part && !includeFileRepresentation && !includePartRepresentation) {
        // The representation the XT bodies, the B-rep's curves and the point sets share.
        auto* shared = new Representation(nullptr);
        if (!shared) return Report(out, 4, __FILE__, __LINE__);
        // A converter that fails ends the passes; what converted before stays with the
        // part, what the converter made and nobody took goes.
        auto failed = [&](Representation* made) -> Result& {
            // A pass may have been working on shared itself, which the next lines settle: it is
            // kept if it has a compound representation and deleted otherwise.
            if (made != shared) DropUnowned(made);
            if (shared && shared->NumberOfCompoundReps() > 0 && shared->GetCompoundRep(0)) reps->Append(shared);
            else delete shared;
            return out;
        };

        Words include = ListOption(options, kIncludeList, Words{String("ALL")});
        include = Extended(include, {"TRISTRIPSET", "POINTSET", "LINESTRIPSET", "POLYGONSET"}, "SOMEPOLY");
        include = Extended(include, {"BOXSET", "CYLINDERSET", "PYRAMIDSET", "SPHERESET", "TRIPRISMSET"}, "SOMEPRIM");
        const ConfigOption* topomeshOption = FindOption(options, String("adapters/JT/import/GenerateTopomesh"));
        const bool topomesh = topomeshOption && topomeshOption->GetEnum() == 1;

        // B-rep: in JT form, or its curves into the shared representation.
        int brepTopologyFlag = 0;
        // rep starts as shared and tells afterwards what happened: ConvertBrep leaves it alone
        // when it adds curves to it, and replaces it when it makes a JT representation, which then
        // has to be appended on its own.
        if (HasAny(include, {"ALL", "BREP"}) && part->getBrep()) {
            Representation* rep = shared;
            ConvertBrep(out, part, &rep, &brepTopologyFlag);
            // out gathers errors across the passes, so one that was there on entry also ends the
            // work at the first pass that checks.
            if (!out.Ok()) return failed(rep);
            if (rep != shared) reps->Append(rep);
        }

        // XT bodies, and those that can give topological meshes.
        Array<int> meshSources;
        if (HasAny(include, {"ALL", "XT"})) {
            Array<int> bodies;
            GX_BODY_t body = 0;
            // The toolkit is asked by index until it answers false or gives body 0; the loop has
            // no count to go by.
            for (int i = 0; part->getXTBody(i, body) && body != 0; ++i) {
                bodies.Append(body);
                int type = 0;
                // Only solids and sheets serve as sources of topological meshes; another body, or
                // one whose type cannot be asked, is still added below as an XT body.
                if (topomesh && GX_BODY_ask_type(body, &type) == 0 &&
                    (type == GX_BODY_type_solid || type == GX_BODY_type_sheet))
                    meshSources.Append(body);
            }
            if (!bodies.IsEmpty()) {
                Representation* rep = shared;
                AddXTBodies(out, bodies, &rep);
                if (!out.Ok()) return failed(shared);
            }
        }

        if (HasAny(include, {"ALL", "WREP"}) && part->getWireframe()) {
            Representation* rep = nullptr;
            ConvertWrep(out, part->getWireframe(), &rep);
            if (!out.Ok()) return failed(rep);
            // When the convert list asks for the wire representation, ConvertWrep succeeds with a
            // null representation, hence the test before the append.
            if (rep) reps->Append(rep);
        }

        if (HasAny(include, {"ALL", "PRIM", "SOMEPRIM"})) {
            // Each level of detail gives a representation of its own; a level without primitive
            // sets gives none.
            for (int lod = 0; lod < part->numPrimitiveLODs(); ++lod) {
                Array<TvxEntity*> prims;
                for (int i = 0; i < part->numPrimitiveSets(lod); ++i)
                    if (TvxPrimitiveSet* set = part->getPrimitiveSet(lod, i)) prims.Append(set);
                if (prims.IsEmpty()) continue;
                Representation* rep = nullptr;
                ConvertPrimLODs(out, lod, prims, &rep);
                if (!out.Ok()) return failed(rep);
                if (rep) reps->Append(rep);
            }
        }

        Words convert = ListOption(options, kConvertList);
        int major = 0, minor = -1;
        // 1 for JT data of major version 9 or higher: 9.5 gives 1, 8.1 gives 0, and so does a
        // version that cannot be read.
        const int versionFlag = part->getJtVersion(major, minor) && major > 8 && minor >= 0 ? 1 : 0;

        // Point sets: those of the finest level, the one the other levels simplify.
        if (HasAny(convert, {"ALL", "POINTSET"}) && part->numShapeLODs() > 0) {
            Array<TvxShape*> shapes;
            for (int i = 0; i < part->numShapes(0); ++i)
                if (TvxShape* shape = part->getShape(0, i)) shapes.Append(shape);
            if (!shapes.IsEmpty()) {
                Representation* rep = shared;
                ConvertPointSets(out, shapes, &rep);
                if (!out.Ok()) return failed(shared);
            }
        }

        // The shared representation is settled after the last pass that can fill it, so it follows
        // the B-rep, wire and primitive representations in the list and comes before the shapes.
        if (shared->NumberOfCompoundReps() > 0 && shared->GetCompoundRep(0)) reps->Append(shared);
        else delete shared;
        // failed captures shared by reference. Without the null a failure in the shape pass would
        // append or delete the representation a second time.
        shared = nullptr;

        if (HasAny(include, {"ALL", "POLY", "SOMEPOLY"})) {
            for (int lod = 0; lod < part->numShapeLODs(); ++lod) {
                Array<TvxShape*> shapes, others;
                for (int i = 0; i < part->numShapes(lod); ++i) {
                    TvxShape* shape = part->getShape(lod, i);
                    if (!shape) continue;
                    shapes.Append(shape);
                    // Topological meshes stand in for the tri-strip sets only, so the other shapes
                    // are set aside to be added after them.
                    if (topomesh && !shape->isOfType(kTriStripSetType)) others.Append(shape);
                }
                Representation* rep = nullptr;
                // Without topological meshes the stored shapes are converted directly. With them
                // asked for, data of version 9 or higher still goes this way unless ConvertBrep
                // set its flag. The version flag is passed on as the face-group argument.
                if (!topomesh || (versionFlag && !brepTopologyFlag)) {
                    if (!shapes.IsEmpty()) ConvertShapeLODs(out, versionFlag, lod, shapes, &rep);
                } else {
                    TvxEntityRef meshes;
                    if ((!meshSources.IsEmpty() && meshSources[0] != 0) || part->getBrep()) {
                        // Failing to make the meshes is no error: this result is thrown away, and
                        // without a list the stored shapes are converted instead, with the
                        // face-group argument 0.
                        Result ignored;
                        GenerateTopomesh(ignored, part, meshes, lod);
                    }
                    auto* list = meshes.As<TvxEntityList>();
                    if (!list) {
                        if (!shapes.IsEmpty()) ConvertShapeLODs(out, 0, lod, shapes, &rep);
                    } else {
                        Array<TvxShape*> all;
                        for (int i = 0; i < list->count(); ++i)
                            if (auto* shape = TvxCast<TvxShape>((*list)[i])) all.Append(shape);
                        all.Append(others);
                        if (!all.IsEmpty()) ConvertShapeLODs(out, 1, lod, all, &rep);
                    }
                }
                if (!out.Ok()) return failed(rep);
                if (rep) reps->Append(rep);
            }
        }
    }

    // Every representation of the part is equivalent to the next, the last to the first.
    if (reps->Count() > 1) {
        for (size_t i = 0; i < reps->Count(); ++i) {
            Result step = (*reps)[i]->SetEquivalentRef((*reps)[(i + 1) % reps->Count()]);
            if (!step.Ok()) return out.Merge(step);
        }
    }
    return out;
}

// Stops at the first answer: the convert list, then the node's own B-rep type property, then for a
// part its XT bodies and for an assembly its children. A property that is present decides alone,
// even for a part that has XT bodies.
bool JTReader::IsOriginatingBrepConverted(TvxHierarchy* node, const String& entityKind)
{
    // A missing list counts as "NONE", which matches neither word.
    if (HasAny(ListOption(options, kConvertList, Words{String("NONE")}), {"ALL", "BREP"})) return true;
    if (!node || entityKind == "wire") return false;
    if (TvxProperty* property = OriginatingBrepType(node, true)) return NamesXTBrep(property);
    if (node->isOfType(TvxEntity::kTvxPart)) {
        int count = 0;
        return static_cast<TvxPart*>(node)->getXTBodyCount(count) && count > 0;
    }
    if (node->isOfType(TvxEntity::kTvxAssembly)) {
        auto* assembly = static_cast<TvxAssembly*>(node);
        // One part child not marked as "XTBrep" makes the answer false. Children that are not
        // parts are passed over, so an assembly of nothing but sub-assemblies answers true.
        for (int i = 0; i < assembly->numChildren(); ++i) {
            TvxHierarchy* child = assembly->getChild(i);
            if (child && child->isOfType(TvxEntity::kTvxPart) && !NamesXTBrep(OriginatingBrepType(child, false)))
                return false;
        }
        return true;
    }
    return false;
}

// ---- the converters ----

Result& JTReaderInternal::AddJtReferenceRepresentation(Result& out, TvxHierarchy* node,
                                                       norix60::ProductRevisionView* view,
                                                       Representation** representation)
{
    *representation = nullptr;
    if (!node || !view) return out;
    auto* rep = new Representation(nullptr);
    if (!rep) return Report(out, 4, __FILE__, __LINE__);
    out.Merge(rep->SetName(node->isOfType(TvxEntity::kTvxAssembly) ? "TvxAssembly" : "TvxPart"));
    out.Merge(rep->SetFormat(norix60::eRepresentationFormatTypeJT));
    out.Merge(rep->AddHandle(Handle(node, "JT")));
    out.Merge(view->AddRepresentation(rep));
    // The owner shows whether the view took the representation. If it did not, the representation
    // is deleted, the caller's pointer stays null and the reason is in out.
    if (!rep->GetOwner()) {
        delete rep;
        return out;
    }
    // The handle refers to the node, so the node is held together with the top of its tree, but
    // only once the view has taken the representation.
    HoldJtObject(node, TopOfTree(node));
    String fileName = NodeFileName(node);
    if (!fileName.IsEmpty()) rep->SetExternalRefURI(fileName);
    *representation = rep;
    return out;
}

Result& JTReaderInternal::CreateLODRepresentation(Result& out, int lod, Representation** rep)
{
    char name[40];
    // The prefix has 15 characters and an int at most 11, so 40 bytes are enough.
    std::snprintf(name, sizeof name, "TvxShape - LOD %d", lod);
    *rep = new Representation(nullptr);
    if (!*rep) return Report(out, 4, __FILE__, __LINE__);
    out.Merge((*rep)->SetName(name));
    if (out.Ok()) out.Merge((*rep)->SetFormat(norix60::eRepresentationFormatTypeJT));
    if (out.Ok() && currentUnitTransform) out.Merge((*rep)->SetTransformRef(currentUnitTransform));
    return out;
}

Result& JTReaderInternal::ConvertBrep(Result& out, TvxPart* part, Representation** rep, int* brepTopologyFlag)
{
    *brepTopologyFlag = 0;
    if (!part) return out;
    if (HasAny(ListOption(options, kConvertList), {"ALL", "BREP"})) {
        TvxBrep* brep = part->getBrep();
        // An exception becomes an error in out, so the dispatcher sees it through out.Ok() like
        // any other failure.
        try {
            ConvertCurves(out, brep, rep, part);
        } catch (...) {
            out.AddError(2, 2, "Failed to convert wireframe");
        }
        // The flag is set for a B-rep with faces but no XT bodies whose part can generate meshes;
        // ConvertRepresentations then tries generated meshes before the stored shapes if
        // GenerateTopomesh is on. An exception while asking only leaves the flag at 0.
        if (out.Ok() && brep && brep->numEntities(kFaceType) >= 1) {
            int count = 0;
            part->getXTBodyCount(count);
            try {
                if (count == 0 && part->canGenerateTopoMeshes() != 0) *brepTopologyFlag = 1;
            } catch (...) {
                *brepTopologyFlag = 0;
            }
        }
        return out;
    }

    *rep = new Representation(nullptr);
    if (!*rep) return Report(out, 4, __FILE__, __LINE__);
    String reference;
    BuildJTGeometryReference(reference, "BREP", currentFileName, currentNodeName, 0, 0);
    // The part is held only when every step worked. On a failure the half-filled representation
    // stays in *rep, and the dispatcher drops it.
    if (Then(out, (*rep)->SetName("TvxBrep")) && Then(out, (*rep)->SetFormat(norix60::eRepresentationFormatTypeJT)) &&
        (!currentUnitTransform || Then(out, (*rep)->SetTransformRef(currentUnitTransform))) &&
        Then(out, (*rep)->SetExternalRefURI(reference)) && Then(out, (*rep)->AddHandle(Handle(part, "TvxBrep"))))
        HoldJtObject(part, TopOfTree(part));
    return out;
}

Result& JTReaderInternal::ConvertWrep(Result& out, TvxEntity* wrep, Representation** rep)
{
    *rep = nullptr;
    if (!wrep) return out;
    // No conversion to kernel bodies: nothing comes of it, not even an empty representation.
    if (HasAny(ListOption(options, kConvertList), {"ALL", "WREP"})) {
        Warn("MRV_NOT_IMPLEMENTED", "Conversion from TvxWrep to XT");
        return out;
    }
    *rep = new Representation(nullptr);
    if (!*rep) return Report(out, 4, __FILE__, __LINE__);
    String reference;
    BuildJTGeometryReference(reference, "WREP", currentFileName, currentNodeName, 0, 0);
    if (Then(out, (*rep)->SetName("TvxWrep")) && Then(out, (*rep)->SetFormat(norix60::eRepresentationFormatTypeJT)) &&
        Then(out, (*rep)->SetExternalRefURI(reference)) &&
        (!currentUnitTransform || Then(out, (*rep)->SetTransformRef(currentUnitTransform))) &&
        Then(out, (*rep)->AddHandle(Handle(wrep, "TvxWrep"))))
        HoldJtObject(wrep);
    return out;
}

namespace {

// A compound representation in JT form: the geometry reference and the handle of the
// toolkit object, which is held.
void FillJtCompound(Result& out, CompoundRep* compound, const String& name, const String& reference,
                    TvxEntity* entity, const char* handleType)
{
    // Primitives pass an empty name and stay unnamed, which is no error.
    if ((name.IsEmpty() || Then(out, compound->SetName(name))) &&
        Then(out, compound->SetFormat(norix60::eRepresentationFormatTypeJT)) &&
        Then(out, compound->SetExternalRefURI(reference)) && Then(out, compound->AddHandle(Handle(entity, handleType))))
        HoldJtObject(entity);
}

// A kernel body as a compound representation of format "XT".
void FillKernelCompound(Result& out, CompoundRep* compound, const char* name, int body)
{
    if (Then(out, compound->SetName(name)) && Then(out, compound->SetFormat(norix60::eRepresentationFormatTypeXT)))
        Then(out, compound->AddHandle(KernelHandle(body)));
}

}  // namespace

Result& JTReaderInternal::ConvertPrimLODs(Result& out, int lod, const Array<TvxEntity*>& prims, Representation** rep)
{
    *rep = nullptr;
    if (prims.IsEmpty()) return out;
    char name[40];
    std::snprintf(name, sizeof name, "TvxPrim - LOD %d", lod);
    *rep = new Representation(nullptr);
    if (!*rep) return Report(out, 4, __FILE__, __LINE__);
    (*rep)->SetName(name);
    (*rep)->SetFormat(norix60::eRepresentationFormatTypeJT);
    if (currentUnitTransform) (*rep)->SetTransformRef(currentUnitTransform);

    // The dispatcher opens this pass for any primitive word; here each kind is checked, so with
    // "BOXSET" alone cylinders are left out, while "ALL" or "PRIM" lets every kind in the table
    // through.
    Words include = Extended(ListOption(options, kIncludeList), {"ALL", "PRIM"}, "ALLPRIM");
    Words convert = Extended(ListOption(options, kConvertList), {"ALL", "PRIM"}, "ALLPRIM");
    for (size_t k = 0; k < prims.Count(); ++k) {
        TvxEntity* prim = prims[k];
        int code = prim->typeID();
        const Kind* kind = FindKind(kPrimitiveKinds, code);
        if (!kind) {
            WarnUnexpected("TvxPrim", code);
            continue;
        }
        if (!Has(include, "ALLPRIM") && !Has(include, kind->word)) continue;
        // A primitive listed for conversion gives warnings only, with no JT reference in its
        // stead.
        if (Has(convert, "ALLPRIM") || Has(convert, kind->word)) {
            Warn("MRV_NOT_IMPLEMENTED", kind->conversion);
            if (out.Ok()) Warn("MRV_NOT_IMPLEMENTED", "Conversion from TvxPrim");
            continue;
        }
        CompoundRep* compound = (*rep)->AddCompoundRep();
        if (!compound) return Report(out, 4, __FILE__, __LINE__);
        String reference;
        // k counts the skipped primitives too, so the reference keeps the place in the list: the
        // third gets 2 even when the first two were left out.
        BuildJTGeometryReference(reference, "PRIM", currentFileName, currentNodeName, lod, int(k));
        FillJtCompound(out, compound, String(), reference, prim, "TvxPrim");
        if (!out.Ok()) return out;
    }
    return out;
}

Result& JTReaderInternal::ConvertShapeLODs(Result& out, int faceGroups, int lod, const Array<TvxShape*>& shapes,
                                           Representation** rep)
{
    *rep = nullptr;
    Words include = Extended(ListOption(options, kIncludeList), {"ALL", "POLY"}, "ALLPOLY");
    Words convert = Extended(ListOption(options, kConvertList), {"ALL", "POLY"}, "ALLPOLY");
    // The level's representation, made for its first compound representation.
    auto levelRep = [&]() -> bool {
        // Made late, so a level whose shapes are all filtered out leaves *rep null and the
        // dispatcher appends nothing.
        if (!*rep) CreateLODRepresentation(out, lod, rep);
        return *rep && out.Ok();
    };
    // A compound representation in the level's representation; null when that fails.
    auto newCompound = [&]() -> CompoundRep* {
        // This also fails once out holds an error, so the bodies of a converter that failed
        // halfway are not added.
        if (!levelRep()) return nullptr;
        CompoundRep* compound = (*rep)->AddCompoundRep();
        if (!compound) Report(out, 4, __FILE__, __LINE__);
        return compound;
    };
    auto addBodies = [&](const Array<int>& bodies, const char* name) -> bool {
        for (int body : bodies) {
            CompoundRep* compound = newCompound();
            if (!compound) return false;
            FillKernelCompound(out, compound, name, body);
            if (!out.Ok()) return false;
        }
        return true;
    };

    for (size_t k = 0; k < shapes.Count(); ++k) {
        TvxShape* shape = shapes[k];
        int code = shape->typeID();
        const Kind* kind = FindKind(kShapeKinds, code);
        if (!kind) {
            WarnUnexpected("TvxShape", code);
            continue;
        }
        if (!Has(include, "ALLPOLY") && !Has(include, kind->word)) continue;

        // Strips need their own word: with just "ALL" or "POLY" in the convert list, tri-strip and
        // line-strip sets stay references into the JT data.
        if (code == kTriStripSetType && Has(convert, "TRISTRIPSET")) {
            Array<int> bodies;
            ConvertTristrips(out, faceGroups, Array<TvxEntity*>{shape}, bodies);
            if (!addBodies(bodies, "facet_mesh")) return out;
            continue;
        }
        if (code == kLineStripSetType && Has(convert, "LINESTRIPSET")) {
            Array<int> bodies;
            ConvertLineStrips(out, Array<TvxEntity*>{shape}, bodies);
            if (!addBodies(bodies, "linestrip body")) return out;
            continue;
        }
        // With "ALL" or "POINTSET" listed, ConvertPointSets has already handled the finest level's
        // point sets for the shared representation, so no level refers to its point sets here.
        if (code == kPointSetType && (Has(convert, "ALLPOLY") || Has(convert, "POINTSET"))) continue;
        if (code == kPolygonSetType && (Has(convert, "ALLPOLY") || Has(convert, "POLYGONSET"))) {
            Warn("MRV_NOT_IMPLEMENTED", kind->conversion);
            continue;
        }

        CompoundRep* compound = newCompound();
        if (!compound) return out;
        String reference;
        BuildJTGeometryReference(reference, "POLY", currentFileName, currentNodeName, lod, int(k));
        FillJtCompound(out, compound, PlainText(shape->typeIDName()), reference, shape, "TvxShape");
        if (!out.Ok()) return out;
    }
    return out;
}

Result& JTReaderInternal::ConvertPointSets(Result& out, const Array<TvxShape*>& shapes, Representation** rep)
{
    if (shapes.IsEmpty()) return out;
    // Adds to the caller's representation and makes none, unlike the level-of-detail converters,
    // so one must be passed in; an empty list returns before this is asked.
    if (!rep || !*rep) return Report(out, 4, __FILE__, __LINE__);
    Words convert = Extended(ListOption(options, kConvertList), {"ALL", "POLY"}, "ALLPOLY");
    if (!Has(convert, "ALLPOLY") && !Has(convert, "POINTSET")) return out;
    for (TvxShape* shape : shapes) {
        if (!shape->isOfType(kPointSetType)) continue;
        ConvertPoints(out, shape, shape->numPrimitives(), rep);
        // Points converted before a failure stay in the shared representation, which the
        // dispatcher still appends if it has a compound representation.
        if (!out.Ok()) return out;
    }
    return out;
}

}  // namespace morvane
