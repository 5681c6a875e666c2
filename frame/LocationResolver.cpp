/*
 * Parses location strings into steps, finds the object they name in JT trees, and hands it out as
 * a held handle. ResolveJtLocation drives it: it gathers the usable input handles, splits the
 * location, has ReadRequest check the steps and turn them into a Request, then runs Locate on each
 * tree until one answers. Locate picks the JTLocationResolver lookup by type, and the lookups for
 * parts and their contents start with a depth-first search by part name. Steps stay escaped until
 * ParseLocationStep cuts them up. A last step "PLMXML" sends a located node or part through a
 * nested read instead of handing out its handle.
 */
#include "frame/LocationResolver.h"

#include "frame/DeepStructures.h"
#include "frame/Drivers.h"
#include "frame/HeldJt.h"
#include "frame/Options.h"
#include "frame/ReadRoad.h"

namespace morvane {

using norix_api::Array;
using norix_api::Handle;
using norix_api::Result;
using norix_api::String;

namespace {

constexpr char16_t kEscape = u'\\';

// Escaping, searching and unescaping share this one set. A character added to only one of them
// would break the round trip of a value through EscapeLocationValue and ParseLocationStep.
bool IsSpecial(char16_t c)
{
    switch (c) {
    case u'/': case u'[': case u']': case u'=': case u'\'': case u'(': case u')': case u'\\': return true;
    default: return false;
    }
}

// The position of the first unescaped occurrence of text at or after from, -1 when none.
long FindUnescaped(const std::u16string& units, const std::u16string& text, size_t from)
{
    for (size_t i = from; i < units.size(); ++i) {
        // An escaped pair is stepped over whole, so its second character can't start a match: in
        // a\/b/c the search for "/" passes index 2 and returns 4. A backslash before an ordinary
        // character is no escape and is compared like other text.
        if (units[i] == kEscape && i + 1 < units.size() && IsSpecial(units[i + 1])) {
            ++i;
            continue;
        }
        if (units.compare(i, text.size(), text) == 0) return static_cast<long>(i);
    }
    return -1;
}

// Works on the half-open range from begin to end. A backslash in the last place of the range has
// nothing to escape and is kept; a\/b becomes a/b, while a\b stays as it is.
String Unescape(const std::u16string& units, size_t begin, size_t end)
{
    std::u16string out;
    for (size_t i = begin; i < end; ++i) {
        if (units[i] == kEscape && i + 1 < end && IsSpecial(units[i + 1])) ++i;
        out += units[i];
    }
    return String(std::move(out));
}

const char* const kTypeNames = "NODE:PART:BREP:XT:WREP:PRIM:POLY";

// The three parts of one location step, already unescaped: part[@name='A'] gives part, @name and
// A.
struct Step {
    String name, attribute, value;
};

// An index past the last step gives a Step with three empty strings, so callers may parse a step
// before they check the count.
Step Parse(const Array<String>& steps, size_t i)
{
    Step s;
    Result ignored;
    if (i < steps.Count()) ParseLocationStep(ignored, steps[i], s.name, s.attribute, s.value);
    return s;
}

void Error519(Result& result, const char* text) { result.AddError(519, 2, text); }

// What a location asks for, once its steps are read.
struct Request {
    String type;
    String partName;  // or the node's identifier path
    String kind;      // face, edge or wire for BREP
    int id = 0;
    // Stays 0 when the location has no third step, so a bare XT, PRIM or POLY request asks for
    // index 0.
    int index = 0;  // body index for XT, level for PRIM and POLY
    // Second index for PRIM and POLY, taken from the fourth step; 0 without one.
    int shape = 0;
    // Number of steps after a closing "PLMXML" has been removed. Locate uses it to tell a whole
    // B-rep (2) from one of its entities.
    size_t steps = 0;
};

// Reads the steps; false when the search cannot go on. Errors go to result.
bool ReadRequest(const Array<String>& steps, Result& result, Request& request)
{
    request.steps = steps.Count();
    Step type = Parse(steps, 0);
    if (type.name != "type" || type.attribute != "@name" || String(kTypeNames).Find(type.value) < 0) {
        Error519(result,
                 "JT-doc locationRefs must start with a type[@name='X'] where X is expected to be one of PART BREP XT "
                 "WREP PRIM POLY");
        return false;
    }
    request.type = type.value;
    bool node = request.type == "NODE";

    Step target = Parse(steps, 1);
    request.partName = target.value;
    // Problems in the second step only clear this flag instead of returning, so that errors in the
    // later steps are still reported in the same pass. An empty value clears it without an error
    // of its own.
    bool go = !target.value.IsEmpty();
    if (steps.Count() < 2) {
        // A type alone names nothing to look in.
        Error519(result, node ? "JT-doc locationRefs expect a node[@ngid='X'] where X is the ngid of the product "
                                "structure node to locate"
                              : "JT-doc locationRefs expect a part[@name='X'] where X is the name of the part to locate");
        go = false;
    } else if (target.name == "part") {
        if (target.attribute != "@name") {
            Error519(result, "JT-doc locationRefs expect a part[@name='X'] where X is the name of the part to locate");
            go = false;
        }
        if (node) {
            Error519(result, "JT-doc locationRefs expect node[@ngid='X'] following type[@name='NODE']");
            go = false;
        }
    } else if (target.name == "node") {
        if (target.attribute != "@ngid") {
            Error519(result, "JT-doc locationRefs expect a node[@ngid='X'] where X is the ngid of the product structure "
                             "node to locate");
            go = false;
        }
        if (request.type == "PART") {
            Error519(result, "JT-doc locationRefs expect part[@name='X'] following type[@name='PART']");
            go = false;
        }
    } else {
        // A second step that is neither part nor node ends the search without a message.
        go = false;
    }

    if (request.type == "XT") {
        if (steps.Count() == 3) {
            Step body = Parse(steps, 2);
            if (body.name != "body" || body.attribute != "@index" || body.value.IsEmpty()) {
                Error519(result, "JT-doc can only resolve XT to the the body[@index], after that it should pass to "
                                 "XT-doc to resolve further");
                return false;
            }
            ScanInt(body.value, request.index);
        }
    } else if (request.type == "BREP") {
        if (steps.Count() == 3) {
            Step entity = Parse(steps, 2);
            if ((entity.name != "face" && entity.name != "edge" && entity.name != "wire") || entity.attribute != "@ID" ||
                entity.value.IsEmpty()) {
                Error519(result, "JT-doc can only resolve BREP to the the face|edge|wire[@ID]");
                return false;
            }
            // The identifier has to scan as an integer, because FindTopology compares it with the
            // integer that getId delivers.
            if (!ScanInt(entity.value, request.id)) {
                Error519(result, "JT-doc can only resolve BREP to the the face|edge|wire[@ID='integer']");
                return false;
            }
            request.kind = entity.name;
        } else if (steps.Count() > 3) {
            return false;
        }
    } else if (request.type == "PRIM" || request.type == "POLY") {
        if (steps.Count() >= 3) {
            // The reader writes the level step as "lod"; both spellings are read.
            Step level = Parse(steps, 2);
            if (level.name.UpperCase() != "LOD" || level.attribute != "@index" || level.value.IsEmpty()) {
                Error519(result, "JT-doc can only resolve PRIM or POLY to the the LOD[@index]");
                return false;
            }
            ScanInt(level.value, request.index);
        }
        // For example, type[@name='PRIM']/part[@name='A']/lod[@index='1']/shape[@index='2'] gives
        // index 1 and shape 2.
        if (steps.Count() >= 4) {
            Step shape = Parse(steps, 3);
            if ((shape.name != "index" && shape.name != "shape") || shape.attribute != "@index" || shape.value.IsEmpty()) {
                Error519(result, "JT-doc can only resolve PRIM or POLY to the the LOD[@index]/shape[@index]");
                return false;
            }
            ScanInt(shape.value, request.shape);
        }
    }
    // False here means that the second step was unusable, even if the later steps were well
    // formed.
    return go;
}

// The object the request names inside one JT object, or null.
TvxEntity* Locate(JTLocationResolver& resolver, const Request& r, TvxHierarchy* root, Result& nodeErrors)
{
    TvxEntity* found = nullptr;
    if (r.type == "NODE") {
        // The lookups take a reference to a pointer of their own type, which a TvxEntity pointer
        // can't bind to, hence the typed local that is copied to found afterwards.
        TvxHierarchy* node = nullptr;
        // Cleared for each tree, so after a search through several trees only the last one's
        // errors remain.
        nodeErrors = Result();
        resolver.FindNodeByNgid(nodeErrors, root, r.partName, node);
        found = node;
    } else if (r.type == "PART") {
        TvxPart* part = nullptr;
        resolver.FindPartByName(root, r.partName, part);
        found = part;
    } else if (r.type == "BREP") {
        // Two steps name the part alone and ask for its whole B-rep; a third step has filled kind
        // and id for the search by entity.
        if (r.steps == 2) {
            TvxBrep* brep = nullptr;
            resolver.FindBody(root, r.partName, brep);
            found = brep;
        } else {
            resolver.FindTopology(root, r.partName, r.kind, r.id, found);
        }
    } else if (r.type == "XT") {
        resolver.FindXTBody(root, r.partName, r.index, found);
    } else if (r.type == "WREP") {
        resolver.FindWrep(root, r.partName, found);
    } else if (r.type == "PRIM") {
        resolver.FindPrimShape(root, r.partName, r.index, r.shape, found);
    } else if (r.type == "POLY") {
        resolver.FindPolyShape(root, r.partName, r.index, r.shape, found);
    }
    return found;
}

// Gives the lookups below the part as a return value, null when no part matches, so each can
// answer null in one expression.
TvxPart* PartByName(JTLocationResolver& resolver, TvxHierarchy* root, const String& name)
{
    TvxPart* part = nullptr;
    resolver.FindPartByName(root, name, part);
    return part;
}

}  // namespace

// Example: A/B becomes A\/B, which SplitLocation keeps in one step and ParseLocationStep turns
// back into A/B.
String EscapeLocationValue(const String& text)
{
    std::u16string out;
    for (char16_t c : text.Units()) {
        if (IsSpecial(c)) out += kEscape;
        out += c;
    }
    return String(std::move(out));
}

// Each source character is replaced once and the output isn't scanned again. The percent sign has
// to be escaped too: a name that really contains "%23" becomes "%2523" and so stays distinct from
// an escaped '#'.
String EscapeReferenceFile(const String& file)
{
    std::u16string out;
    for (char16_t c : file.Units()) {
        if (c == u'%') out += u"%25";
        else if (c == u'#') out += u"%23";
        else out += c;
    }
    return String(std::move(out));
}

// The steps come back still escaped. Unescaping them here would let a literal bracket or quote in
// a value pass for step grammar in ParseLocationStep.
Array<String> SplitLocation(const String& location)
{
    Array<String> steps;
    const std::u16string& units = location.Units();
    size_t begin = 0;
    for (long slash; (slash = FindUnescaped(units, u"/", begin)) >= 0; begin = size_t(slash) + 1)
        steps.Append(String(units.substr(begin, size_t(slash) - begin)));
    // The rest is appended even when it is empty, so the result has at least one step: an empty
    // location gives one empty step, and a trailing slash adds one.
    steps.Append(String(units.substr(begin)));
    return steps;
}

// In part[@name='A\/B'] the bracket is at 4 and the pair =' at 10, so the value starts at 12 and
// runs to the quote at 16, which gives part, @name and A/B.
Result ParseLocationStep(Result&, const String& step, String& name, String& attribute, String& value)
{
    if (step.IsEmpty()) return Result();
    const std::u16string& units = step.Units();
    long open = FindUnescaped(units, u"[", 0);
    if (open < 0) {
        name = Unescape(units, 0, units.size());
        attribute = String();
        value = String();
        return Result();
    }
    name = Unescape(units, 0, size_t(open));
    // Equals sign and quote are searched as a pair. Without the quote the text up to the bracket
    // is all attribute: [@x=5] gives the attribute @x=5 and an empty value.
    long equals = FindUnescaped(units, u"='", size_t(open) + 1);
    if (equals < 0) {
        long close = FindUnescaped(units, u"]", size_t(open) + 1);
        attribute = Unescape(units, size_t(open) + 1, close < 0 ? units.size() : size_t(close));
        value = String();
        return Result();
    }
    attribute = Unescape(units, size_t(open) + 1, size_t(equals));
    size_t begin = size_t(equals) + 2;
    // Without a closing quote the value runs to the end of the step. What follows a closing quote
    // isn't looked at.
    long quote = FindUnescaped(units, u"'", begin);
    value = Unescape(units, begin, quote < 0 ? units.size() : size_t(quote));
    return Result();
}

// ---- the lookups ----

Result JTLocationResolver::FindNodeByNgid(Result& out, TvxHierarchy* root, const String& ngid, TvxHierarchy*& node)
{
    // The node stays null on both failures: a path that can't be set, and one that doesn't resolve
    // in this tree. The error goes to out, which is also returned.
    node = nullptr;
    TvxReference reference;
    if (!reference.setPath(TvxString(ngid.Data()))) {
        out.AddError(521, 3, "JT-doc invalid ngid supplied to adapter");
    } else if (!root || !reference.resolve(root)) {
        out.AddError(521, 3, "JT-doc unable to resolve ngid supplied to adapter");
    } else {
        node = reference.getLastLinkNode();
    }
    return out;
}

void JTLocationResolver::FindPartByName(TvxHierarchy* root, const String& name, TvxPart*& part)
{
    part = nullptr;
    if (!root) return;
    if (auto* candidate = TvxCast<TvxPart>(root)) {
        TvxString text;
        candidate->getName(text);
        if (String(text.units()) == name) part = candidate;
        // A part ends this branch whether or not its name matches; only assemblies are descended
        // into.
        return;
    }
    auto* assembly = TvxCast<TvxAssembly>(root);
    // Each call resets part to null, so the loop must stop as soon as a child has found one, or
    // the next sibling would wipe the hit. Null children are caught at the top of the recursive
    // call.
    for (int i = 0; assembly && !part && i < assembly->numChildren(); ++i) FindPartByName(assembly->getChild(i), name, part);
}

void JTLocationResolver::FindBody(TvxHierarchy* root, const String& partName, TvxBrep*& brep)
{
    TvxPart* part = PartByName(*this, root, partName);
    brep = part ? part->getBrep() : nullptr;
}

void JTLocationResolver::FindTopology(TvxHierarchy* root, const String& partName, const String& kind, int id,
                                      TvxEntity*& entity)
{
    entity = nullptr;
    TvxBrep* brep = nullptr;
    FindBody(root, partName, brep);
    if (!brep) return;
    // An entity matches only when it exists and getId succeeds, so one without an identifier isn't
    // found by the initial -1.
    auto matches = [id](const auto* e) {
        int own = -1;
        return e && e->getId(own) && own == id;
    };
    if (kind == "wire") {
        for (int i = 0; i < brep->numWires(); ++i)
            if (matches(brep->getWire(i))) {
                entity = brep->getWire(i);
                return;
            }
        return;
    }
    bool face = kind == "face";
    if (!face && kind != "edge") return;
    // Faces are reached through regions and shells, edges further down through the loops and
    // coedges of each face. An edge may be met from several faces; the first meeting ends the
    // search.
    for (int r = 0; r < brep->numRegions(); ++r) {
        TvxRegion* region = brep->getRegion(r);
        for (int s = 0; region && s < region->numShells(); ++s) {
            TvxShell* shell = region->getShell(s);
            for (int f = 0; shell && f < shell->numFaces(); ++f) {
                TvxFace* candidate = shell->getFace(f);
                if (!candidate) continue;
                if (face) {
                    if (matches(candidate)) {
                        entity = candidate;
                        return;
                    }
                    // A face search doesn't need the loops, so it goes straight to the next face.
                    continue;
                }
                for (int l = 0; l < candidate->numLoops(); ++l) {
                    TvxLoop* loop = candidate->getLoop(l);
                    for (int c = 0; loop && c < loop->numCoEdges(); ++c) {
                        TvxCoEdge* coedge = loop->getCoEdge(c);
                        TvxEdge* edge = coedge ? coedge->getEdge() : nullptr;
                        if (matches(edge)) {
                            entity = edge;
                            return;
                        }
                    }
                }
            }
        }
    }
}

void JTLocationResolver::FindXTBody(TvxHierarchy* root, const String& partName, int index, TvxEntity*& body)
{
    TvxPart* part = PartByName(*this, root, partName);
    body = part ? part->getXTBodyEntity(index) : nullptr;
}

void JTLocationResolver::FindWrep(TvxHierarchy* root, const String& partName, TvxEntity*& wireframe)
{
    TvxPart* part = PartByName(*this, root, partName);
    wireframe = part ? part->getWireframe() : nullptr;
}

void JTLocationResolver::FindPrimShape(TvxHierarchy* root, const String& partName, int level, int index,
                                       TvxEntity*& shape)
{
    TvxPart* part = PartByName(*this, root, partName);
    shape = part ? part->getPrimitiveSet(level, index) : nullptr;
}

void JTLocationResolver::FindPolyShape(TvxHierarchy* root, const String& partName, int level, int index,
                                       TvxEntity*& shape)
{
    TvxPart* part = PartByName(*this, root, partName);
    shape = part ? part->getShape(level, index) : nullptr;
}

// ---- operation 6 ----

void ResolveJtLocation(norix_api::Adapter* adapter, norix_api::PluginProcessData* data)
{
    auto* result = SlotOf<Result>(data, 0);
    auto* location = SlotOf<String>(data, 12);
    auto* handles = SlotOf<Array<Handle>>(data, 10);
    auto* configuration = SlotOf<norix_api::Configuration>(data, 1);
    auto* output = SlotOf<Array<Handle>>(data, 11);
    if (!output) return;

    // Only handles of type "JT" are searched: an object of another kind is never
    // taken for a toolkit entity.
    Array<TvxEntity*> objects;
    for (const Handle& h : *handles) {
        // A refused handle adds an error but doesn't stop the operation; the remaining handles are
        // still searched.
        if (h.IsObject() || h.GetType() != String("JT")) {
            result->AddError(2, 2, String("Cannot search a handle of type \"") + h.GetType() + "\" as JT");
            continue;
        }
        if (h.GetData()) objects.Append(static_cast<TvxEntity*>(h.GetData()));
    }

    // Every JT object handed out here is held: its handle stays valid, together with
    // the tree it lies in, until operation 7 releases it.
    auto handOut = [output](TvxEntity* object, TvxEntity* searched) {
        HoldJtObject(object, TopOfTree(searched));
        output->Append(Handle(object, "JT"));
    };
    // Without a location every usable input object is handed out, whereas a location yields at
    // most one located object.
    if (!location || location->IsEmpty()) {
        for (TvxEntity* object : objects) handOut(object, object);
        return;
    }

    Array<String> steps = SplitLocation(*location);
    bool plmxml = steps.Last() == "PLMXML";
    // SplitLocation returns at least one step, so Last is valid here. A location of just "PLMXML"
    // leaves no steps, and the first input object is then taken whole.
    if (plmxml) steps.RemoveAt(steps.Count() - 1);

    TvxEntity* located = nullptr;
    TvxEntity* searched = nullptr;
    bool convertible = false;
    if (steps.IsEmpty()) {
        located = searched = objects.IsEmpty() ? nullptr : objects[0];
        convertible = true;
    } else {
        Request request;
        if (!ReadRequest(steps, *result, request)) return;
        // Only nodes and parts go to the nested PLMXML read; other kinds come back as a handle
        // with an error.
        convertible = request.type == "NODE" || request.type == "PART";
        JTLocationResolver resolver(nullptr);
        Result nodeErrors;
        // The first object that answers decides. The searches go down the trees, which
        // may be as deep as the roads take.
        RunOnWalkStack([&] {
            for (TvxEntity* object : objects) {
                auto* root = TvxCast<TvxHierarchy>(object);
                // Objects that aren't hierarchies can't be searched and are passed over without an
                // error.
                if (!root) continue;
                if ((located = Locate(resolver, request, root, nodeErrors))) {
                    searched = object;
                    break;
                }
            }
        });
        if (!located) {
            // Only a NODE search fills nodeErrors, and they count only when no tree answered. The
            // other types end here with no output and no message.
            result->Merge(nodeErrors);
            return;
        }
    }
    if (!located) return;

    if (plmxml && convertible) {
        // The nested read consumes a hold of its own, so the caller's holds stay; when
        // it reads nothing, the hold goes here.
        struct ReadHold {
            TvxEntity* object;
            ~ReadHold()
            {
                // LastReadObject equal to the object means the nested read took over the hold. The
                // destructor also covers a read that throws.
                if (LastReadObject != object) ReleaseJtObject(object);
            }
        };
        HoldJtObject(located, TopOfTree(searched));
        // Cleared first, since a value left by an earlier read of the same object would look like
        // success and leave the hold unreleased.
        LastReadObject = nullptr;
        ReadHold hold{located};
        Array<Handle> read;
        read.Append(Handle(located, "JT"));
        RunNested(adapter, 1, result, configuration, &read);
        // The array serves the nested call as both input and result. Entry 0 is the located handle
        // that went in, so only the entries after it are passed on.
        for (size_t i = 1; i < read.Count(); ++i) output->Append(read[i]);
        return;
    }
    if (plmxml) result->AddError(6, 2, "located content cannot be converted to PLMXML currently, returning as Handle");
    handOut(located, searched);
}

}  // namespace morvane
