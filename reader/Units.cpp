// Units and transforms: JT nodes carry their own length units and transforms; the
// PLM XML document has metre-based numbers and unit transforms.

#include <cmath>
#include <cstring>

#include "frame/MessageHandler.h"
#include "frame/OptionTable.h"
#include "frame/SharedFunctions.h"
#include "frame/TextConversions.h"
#include "reader/JTReader.h"

namespace morvane {

using norix_api::String;

namespace {

// The row's position in kUnits is its unit number, so rows can't be reordered or removed without
// changing what the stored numbers mean.
struct UnitRow {
    double factor;  // one unit in metres
    const char* name;
};

const UnitRow kUnits[] = {
    {1.0, "meters"},                  // 0 unset
    {1e-6, "micrometers"},            // 1
    {0.001, "millimeters"},           // 2
    {0.01, "centimeters"},            // 3
    {0.1, "decimeters"},              // 4
    {1.0, "meters"},                  // 5
    {1000.0, "kilometers"},           // 6
    {0.0254, "inches"},               // 7
    {0.30479999999999996, "feet"},    // 8
    {0.9144, "yards"},                // 9
    {1609.3439999999998, "miles"},    // 10
    {2.54e-5, "mils"},                // 11
};
// Taken from the table itself, so the range checks in GetUnitScale and GetUnitName follow when a
// row is added at the end.
constexpr int kUnitCount = static_cast<int>(sizeof kUnits / sizeof kUnits[0]);

int NodeUnits(TvxHierarchy* node)
{
    // Stays 0, the value for unset units, when the node is not a TvxUnitHierarchy.
    int units = 0;
    if (auto* hierarchy = TvxCast<TvxUnitHierarchy>(node)) hierarchy->getUnits(units);
    return units;
}

bool HasTransforms(TvxHierarchy* node) { return node && node->numAttribs(TvxEntity::kTvxTransform) > 0; }

void Record(norix_api::Map<TvxHierarchy*, int>* map, TvxHierarchy* node, int units)
{
    // The first value recorded for a node is the one that counts.
    if (map && !map->Contains(node)) map->Insert(node, units);
}

}  // namespace

// Units outside the table give a factor of 1.0, as if in metres, and a warning when there is a
// handler. The result in out is passed through unchanged, so a caller can't detect the fallback
// from it.
Result& JTReader::GetUnitScale(Result& out, int units, double* factor) const
{
    *factor = 1.0;
    if (units >= 0 && units < kUnitCount) {
        *factor = kUnits[units].factor;
    } else if (MessageHandler* handler = GetMessageHandler()) {
        handler->Warning("MRV_UNEXPECTED_CASE", "TvxUnits", units);
    }
    return out;
}

double JTReader::CurrentUnitScale() const
{
    Result ignored;
    double factor = 1.0;
    GetUnitScale(ignored, currentUnits, &factor);
    return factor;
}

// Falls back to "meters" for numbers outside the table, in step with the factor 1.0 that
// GetUnitScale gives them, but without a warning.
String JTReader::GetUnitName(int units)
{
    return units >= 0 && units < kUnitCount ? String(kUnits[units].name) : String("meters");
}

// A null transform with a good result means that no scaling is needed: units 0 and 5, and numbers
// outside the table, all have factor 1.0. Units 2 give a matrix with 0.001 on the first three
// diagonal places.
Result& JTReader::CreateUnitTransform(Result& out, int units, norix60::Transform** transform)
{
    *transform = nullptr;
    double s = 1.0;
    GetUnitScale(out, units, &s);
    if (s == 1.0) return out;
    const double m[16] = {s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0, 0, 0, 0, 1};
    return NewTransform(out, m, transform);
}

// Sets *transform only on success, which is why the callers clear it first. The new object has no
// parent and passes to the caller.
Result& JTReader::NewTransform(Result& out, const double matrix[16], norix60::Transform** transform)
{
    norix_api::Transf content;
    content.FromMatrix4x4(matrix);
    auto* made = new norix60::Transform(nullptr);
    if (!made) return Report(out, 4, __FILE__, __LINE__);
    Result step = made->SetContent(content);
    if (!step.Ok()) {
        delete made;
        return out.Merge(step);
    }
    *transform = made;
    return out;
}

// Multiplies the node's own transforms and, when its parent is the root, the parent's too. With
// surrogateAssembly at 2, a surrogate assembly as parent counts in the same way. A result of false
// means total was not written: the node is null, has no parent, or had nothing to fold in.
bool JTReader::AccumulatedElements(TvxHierarchy* node, double total[16]) const
{
    TvxHierarchy* parent = node ? node->getParent() : nullptr;
    if (!parent) return false;

    static const double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    bool any = false;
    // Composed as the toolkit's product composes (its right-hand side acts first), term by
    // term in its order, so that every element, a signed zero too, is what a chain of
    // toolkit transforms would hold: each transform folded in acts after those before it,
    // so a node's own transforms act before its parent's, and the last attribute of a node
    // acts first.
    auto foldIn = [&](TvxHierarchy* owner) {
        // A node without transforms (the root, asked again for each of its children) adds
        // nothing, whether applied or not.
        int count = owner->numAttribs(TvxEntity::kTvxTransform);
        if (count <= 0) return;
        // A transform already marked as applied is left out, so that it does not count twice.
        if (const NodeRecords::Record* record = nodeRecords.Find(owner); record && record->transformApplied) return;
        if (!any) {
            std::memcpy(total, kIdentity, sizeof kIdentity);
            any = true;
        }
        for (int i = count - 1; i >= 0; --i) {
            TvxAttrib* attrib = nullptr;
            double a[16];
            // An attribute that can't be read is skipped and leaves the product as it stood.
            if (!owner->getAttrib(i, attrib, TvxEntity::kTvxTransform) ||
                !static_cast<TvxTransform*>(attrib)->getElements(a))
                continue;
            // Elements are stored column by column, with the translation in 12 to 14. With a scale
            // of 2 in total and a translation of 5 in a, the product keeps scale 2 and translation
            // 5, so 1 maps to 7. The separate array is needed because each sum still reads the old
            // total.
            double product[16];
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r) {
                    double sum = 0;
                    for (int k = 0; k < 4; ++k) sum += a[4 * k + r] * total[4 * c + k];
                    product[4 * c + r] = sum;
                }
            std::memcpy(total, product, sizeof product);
        }
    };
    foldIn(node);
    if (!parent->getParent() || (surrogateAssembly == 2 && IsSurrogateAssembly(parent))) {
        // Starting from identity here makes the method return true for a child of the root even
        // when neither node has a transform.
        if (!any) {
            std::memcpy(total, kIdentity, sizeof kIdentity);
            any = true;
        }
        foldIn(parent);
    }
    return any;
}

TvxTransform* JTReader::GetAccumulatedTransform(TvxHierarchy* node) const
{
    double elements[16];
    // Handed out without a reference: the caller takes one.
    return AccumulatedElements(node, elements) ? TvxEntityFactory::createTransform(elements) : nullptr;
}

Result& JTReader::ConvertNodeTransform(Result& out, TvxHierarchy* node, TvxTransform* transform,
                                       norix60::Transform** result)
{
    *result = nullptr;
    // No transform is not an error: the result stays null and out is returned as it came.
    if (!transform) return out;
    double e[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    transform->getElements(e);
    return ConvertNodeTransform(out, node, e, result);
}

Result& JTReader::ConvertNodeTransform(Result& out, TvxHierarchy* node, const double e[16],
                                       norix60::Transform** result)
{
    *result = nullptr;
    // Transposes from columns to the row order NewTransform is given here: the translation moves
    // from e[12], e[13], e[14] to m[3], m[7], m[11].
    double m[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m[4 * i + j] = e[4 * j + i];

    // a is the unit of the translation, b the unit of the node's own geometry. Values recorded by
    // ResolveNodeUnits win over the reader's current ones.
    int a = parentUnits;
    if (const int* resolved = resolvedUnitsByNode ? resolvedUnitsByNode->Find(node) : nullptr) a = *resolved;
    int b = currentUnits;
    if (const int* own = ownUnitsByNode ? ownUnitsByNode->Find(node) : nullptr) b = *own;
    // With no units from above, the node's own units apply to the translation too, instead of the
    // factor 1.0 of unset units.
    if (a == 0 && b != 0) a = b;
    double sa = 1.0, sb = 1.0;
    GetUnitScale(out, a, &sa);
    GetUnitScale(out, b, &sb);
    // Takes the unit change out of the linear part. For a in metres (5) and b in millimetres (2),
    // sa / sb is 1000, so a scale of 0.001 becomes 1.
    if (removeUnitaryScaling && a != b)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m[4 * i + j] *= sa / sb;
    // The translation is brought to metres in either case: 250 with a in millimetres becomes 0.25.
    for (int i = 0; i < 3; ++i) m[4 * i + 3] *= sa;
    return NewTransform(out, m, result);
}

// ---- unit adjustment ----

Result& JTReader::CorrectUnitsByScale(Result& out, TvxHierarchy* node, int* units, int direction, bool* nonUniform)
{
    // Changes *units only when the accumulated scale is uniform and matches a row below. Without a
    // transform, or with unreadable elements, both the units and the false flag stand.
    if (nonUniform) *nonUniform = false;
    TvxEntityRef accumulated(GetAccumulatedTransform(node));
    auto* transform = accumulated.As<TvxTransform>();
    float* e = nullptr;
    if (!transform || !transform->getElements(e) || !e) return out;
    // The lengths of the three columns are the scales along the axes; a rotation does not change
    // them.
    float x = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
    float y = std::sqrt(e[4] * e[4] + e[5] * e[5] + e[6] * e[6]);
    float z = std::sqrt(e[8] * e[8] + e[9] * e[9] + e[10] * e[10]);
    TvxEntityFactory::deleteMemory(e);
    // The tolerance is relative to the smallest scale: 0.01 for a scale of 1000. The negated test
    // below also sends NaN and a zero scale to the non-uniform branch.
    float t = 1e-5f * std::fmin(x, std::fmin(y, z));
    if (!(std::fabs(x - y) < t && std::fabs(x - z) < t)) {
        if (nonUniform) *nonUniform = true;
        return out;
    }
    static const struct {
        float scale;
        int from;  // the units that change in the inherited direction
        int to;
    } kScales[] = {
        {1000.0f, 2, 5}, {0.001f, 5, 2}, {0.083333336f, 8, 7}, {12.0f, 7, 8}, {25.4f, 2, 7}, {0.03937008f, 7, 2},
    };
    for (const auto& row : kScales) {
        // The scale selects one row, and the units must then match its side for the direction. At
        // scale 1000, direction 1 turns 2 into 5 and direction 0 turns 5 into 2; other units stay
        // as they are.
        if (!(std::fabs(x - row.scale) < t)) continue;
        if (direction == 1 && *units == row.from) *units = row.to;
        else if (direction == 0 && *units == row.to) *units = row.from;
        break;
    }
    return out;
}

// Does its work once, and only if both options ask for it. It fills the two unit maps that
// ConvertNodeTransform later consults.
Result& JTReader::AdjustUnits(Result& out, TvxHierarchy* assembly)
{
    if (adjustUnits) return out;
    const ConfigOption* adjust = FindOption(options, String("adapters/JT/import/adjustJTUnits"));
    const ConfigOption* unknown = FindOption(options, String("adapters/JT/import/unknownJTUnits"));
    if (!adjust || adjust->GetString() != "TRUE" || !unknown) return out;
    String mode = unknown->GetString();
    if (mode != "inheritFromChild" && mode != "inheritFromChildren") return out;

    adjustUnits = 1;
    resolvedUnitsByNode = new norix_api::Map<TvxHierarchy*, int>();
    ownUnitsByNode = new norix_api::Map<TvxHierarchy*, int>();
    // Any mode but 2 keeps AccumulatedElements from folding in a surrogate assembly's transforms
    // during the walk. The saved mode has to be restored before returning.
    int savedMode = surrogateAssembly;
    surrogateAssembly = 1;

    int u = NodeUnits(assembly);
    if (u == 0) {
        int agreed = 0;
        if (ChildrenAgreeOnUnits(assembly, &agreed)) u = agreed;
    }
    if (u != 0) CorrectUnitsByScale(out, assembly, &u, 1, nullptr);
    ResolveNodeUnits(out, assembly, u);

    surrogateAssembly = savedMode;
    return out;
}

// Units are read from the instanced node but recorded under the instance, so two instances of one
// part can hold different units.
Result& JTReader::ResolveNodeUnits(Result& out, TvxHierarchy* node, int inherited)
{
    if (!node) return out;
    TvxHierarchy* target = node;
    if (auto* instance = TvxCast<TvxInstance>(node)) target = instance->getInstancedNode();
    if (!target) return out;

    int own = NodeUnits(target);
    if (own == 0) {
        if (inherited == 0) {
            int agreed = 0;
            if (ChildrenAgreeOnUnits(target, &agreed)) own = agreed;
        } else {
            TvxHierarchy* parent = target->getParent();
            own = inherited;
            // Inherited units are corrected only if a transform can contribute: the node's own, or
            // that of a parent that is the root.
            if (HasTransforms(target) || (parent && !parent->getParent() && HasTransforms(parent)))
                CorrectUnitsByScale(out, target, &own, 1, nullptr);
        }
    } else {
        CorrectUnitsByScale(out, target, &own, 1, nullptr);
    }
    // The resolved units are those handed down, if set, and the own units are the corrected ones.
    // A millimetre part under a metre assembly, with no scale, records 5 and 2.
    Record(resolvedUnitsByNode, node, inherited != 0 ? inherited : own);
    if (own != 0) Record(ownUnitsByNode, node, own);

    if (auto* assembly = TvxCast<TvxAssembly>(node)) {
        for (int i = 0; i < assembly->numChildren(); ++i) {
            Result ignored;
            if (TvxHierarchy* child = assembly->getChild(i)) ResolveNodeUnits(ignored, child, own != 0 ? own : inherited);
        }
    }
    return out;
}

// *agreed is both input and output, with 0 for no units found so far. Only a conflict returns
// false; nodes that are neither assembly nor part pass without changing it.
bool JTReader::GetNodeUnits(TvxHierarchy* node, int* agreed)
{
    if (!node || !(TvxCast<TvxAssembly>(node) || TvxCast<TvxPart>(node))) return true;
    int u = NodeUnits(node);
    if (u != 0 && *agreed == 0) {
        *agreed = u;
        return true;
    }
    if (u != 0 && *agreed != 0 && u != *agreed) {
        bool nonUniform = false;
        Result ignored;
        // Differing units get a second chance through the node's scale: 2 at scale 1000 becomes 5
        // and agrees with 5. A non-uniform scale drops them to 0, which raises no objection.
        int corrected = u;
        CorrectUnitsByScale(ignored, node, &corrected, 1, &nonUniform);
        u = nonUniform ? 0 : corrected;
    }
    if (*agreed != 0) return u == 0 || u == *agreed;
    *agreed = u;
    return true;
}

// Descends only through assemblies without units of their own, and stops at the first conflict. On
// false, *agreed may already hold a value, so callers use it only on true.
bool JTReader::ChildrenAgreeOnUnits(TvxHierarchy* node, int* agreed)
{
    if (!GetNodeUnits(node, agreed)) return false;
    auto* assembly = TvxCast<TvxAssembly>(node);
    int own = 0;
    if (!assembly || (assembly->getUnits(own) && own != 0)) return true;

    int shared = 0;  // the units the children agree on so far
    for (int i = 0; i < assembly->numChildren(); ++i) {
        TvxHierarchy* child = assembly->getChild(i);
        if (!child) continue;
        if (!ChildrenAgreeOnUnits(child, &shared)) return false;
        int v = shared;
        bool corrected = false;
        if (HasTransforms(child)) {
            bool nonUniform = false;
            Result ignored;
            int c = v;
            // Direction 0 goes back from the child's units to those on this node's side of the
            // transform: 5 under a scale of 1000 counts as 2.
            CorrectUnitsByScale(ignored, child, &c, 0, &nonUniform);
            if (!nonUniform) {
                v = c;
                corrected = true;
            }
        }
        // The first units found set the value; after that each child must yield the same, and a 0
        // counts as a difference.
        if (*agreed == 0) {
            if (!corrected || v != 0) *agreed = v;
        } else if (v != *agreed) {
            return false;
        }
    }
    return true;
}

// ---- "Part Transform" symbols ----

PartTransformInfo::PartTransformInfo(const TvxPMIReference& pmiReference, bool isRelative, const TvxString& matrixText)
    : reference(pmiReference), relative(isRelative)
{
    String text;
    ToNorixString(matrixText, text, false);
    norix_api::Array<String> items = text.Split(",");
    // Any other number of items leaves transform unset.
    if (items.Count() != 16) return;
    // The text lists the matrix row by row, the toolkit stores it by column: item 3, the end of
    // the first row, goes to element 12.
    static const int kElement[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
    double elements[16];
    for (size_t i = 0; i < 16; ++i) {
        double value = 0;
        ParseDoubleStrict(items[i], value);
        elements[kElement[i]] = value;
    }
    transform = TvxEntityFactory::createTransform();
    if (auto* t = transform.As<TvxTransform>()) t->setElements(elements);
}

}  // namespace morvane
