// Structure nodes: names, properties, attributes, identifiers, units, physical and
// validation data, children, shapes and kernel bodies.

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "Attribs.h"
#include "Registry.h"
#include "Text.h"
#include "tervex/Tvx.h"
#include "tervex/TvxDump.h"
#include "tervex/testing.h"

namespace {

// Writes the value and marks the field as set. It returns 1 so that a setter can pass the result
// on directly.
template <class T>
int Store(TvxField<T>& field, const T& value)
{
    field.value() = value;
    field.mark(true);
    return 1;
}

template <class T>
int Load(const TvxField<T>& field, T& value)
{
    if (!field.isSet()) return 0;
    value = field.value();
    return 1;
}

// "Key", "Key::" and "::Key" all name the property Key.
std::u16string_view PlainKey(std::u16string_view units)
{
    // Both ends are stripped, so "::Key::" gives Key as well. A bare "::" becomes empty, and the
    // second size test then keeps the prefix from being removed.
    if (units.size() >= 2 && units.substr(units.size() - 2) == u"::") units.remove_suffix(2);
    if (units.size() >= 2 && units.substr(0, 2) == u"::") units.remove_prefix(2);
    return units;
}

long FindProperty(const TvxRefList<TvxProperty>& props, const TvxString& name)
{
    // Most nodes hold no property: nothing to compare.
    if (props.empty()) return -1;
    TvxString k;  // one buffer for every key asked
    // Compares against each stored key in list order, skipping null entries; with duplicate keys
    // the first one wins.
    auto find = [&](std::u16string_view key) -> long {
        for (size_t i = 0; i < props.size(); ++i)
            if (props[i] && props[i]->getKey(k) && k.units() == key) return static_cast<long>(i);
        return -1;
    };
    const std::u16string_view plain = PlainKey(name.units());
    long at = find(name.units());
    // The name as given is tried first. If "Weight::" is not found, its plain form has 6 units
    // against 8, so a second search runs for "Weight"; a name with nothing to strip is not
    // searched twice.
    return at >= 0 || plain.size() == name.units().size() ? at : find(plain);
}

}  // namespace

// ---- TvxHierarchy ----

int TvxHierarchy::getId(int& id) const
{
    // An unset instance number is reported as -1, and the call still succeeds.
    id = fInstanceNumber.isSet() ? fInstanceNumber.value() : -1;
    return 1;
}

int TvxHierarchy::getFileName(JtString& name) const
{
    if (TVX_REFUSED("getFileName")) return 0;
    name = JtString(fFileName().value().units().c_str(), fFileName().value().length());
    return 1;
}

TVX_ATTRIB_OWNER_IMPL(TvxHierarchy)

int TvxHierarchy::setMaterial(TvxMaterial* material)
{
    if (!material || TVX_REFUSED("setMaterial")) return 0;
    // The node may hold the last reference to this very material. Without the extra hold, the
    // removal below could free it before it is added again.
    TvxEntityPtr<TvxMaterial> hold(material);
    // Each call removes one material until none is left, so the node ends up with just the new
    // one.
    while (removeAttrib(kTvxMaterial)) {
    }
    return addAttrib(material);
}

int TvxHierarchy::getMaterial(TvxMaterial*& material) const
{
    material = TVX_REFUSED("getMaterial") ? nullptr : TvxLastMaterial(fAttribs.value());
    return material != nullptr;
}

int TvxHierarchy::addProperty(TvxProperty* property)
{
    if (!property || TVX_REFUSED("addProperty")) return 0;
    // Appends without looking for an equal key. The look-up by name finds the first of several,
    // while getProp reaches each by index.
    fProps().value().emplace_back(property);
    fProps().mark(true);
    return 1;
}

int TvxHierarchy::getProp(int index, TvxString& key, TvxProperty*& property) const
{
    property = nullptr;
    if (index < 0 || index >= numProps() || TVX_REFUSED("getProp")) return 0;
    property = fProps().value()[size_t(index)].get();
    // Emptied first, so a property that supplies no key does not leave the caller's old text in
    // place.
    key = TvxString();
    property->getKey(key);
    return 1;
}

int TvxHierarchy::getProperty(const TvxString& name, TvxProperty*& property) const
{
    property = nullptr;
    // Asked of every node, most of which hold no rarely set field at all.
    if (!rare_.any()) return 0;
    if (TVX_REFUSED("getProperty")) return 0;
    long at = FindProperty(fProps().value(), name);
    if (at < 0) return 0;
    property = fProps().value()[size_t(at)].get();
    return 1;
}

int TvxHierarchy::removeProperty(const TvxString& name)
{
    if (TVX_REFUSED("removeProperty")) return 0;
    // The search goes through the const accessor; the modifying one is used only once there is
    // something to erase.
    long at = FindProperty(std::as_const(*this).fProps().value(), name);
    if (at < 0) return 0;
    fProps().value().erase(fProps().value().begin() + at);
    return 1;
}

int TvxHierarchy::setReferenceId(int kind, const TvxString& id)
{
    // Kinds run from 1 to 8, and setting a kind again replaces its text, so the look-up that stops
    // at the first match sees the latest one.
    if (kind < 1 || kind > 8 || TVX_REFUSED("setReferenceId")) return 0;
    for (auto& [k, text] : fReferenceIds().value())
        if (k == kind) {
            text = id;
            return 1;
        }
    fReferenceIds().value().emplace_back(kind, id);
    fReferenceIds().mark(true);
    return 1;
}

int TvxHierarchy::getReferenceId(int kind, TvxString& id) const
{
    // Asked of every node for every kind, and most nodes hold no rarely set field at all:
    // those answer without the look-up's frame.
    return rare_.any() ? findReferenceId(kind, id) : 0;
}

int TvxHierarchy::findReferenceId(int kind, TvxString& id) const
{
    // Refused under the public name, since callers reach this through getReferenceId.
    if (TVX_REFUSED("getReferenceId")) return 0;
    for (const auto& [k, text] : fReferenceIds().value())
        if (k == kind) {
            id = text;
            return 1;
        }
    return 0;
}

int TvxHierarchy::addApplicationRef(const TvxString& application)
{
    if (TVX_REFUSED("addApplicationRef")) return 0;
    fApplicationRefs().value().push_back(application);
    // References and labels are parallel lists, so each new reference brings an empty label at the
    // same index.
    fApplicationLabels().value().emplace_back();
    fApplicationRefs().mark(true);
    fApplicationLabels().mark(true);
    return 1;
}

int TvxHierarchy::addApplicationLabel(const TvxString& label)
{
    if (TVX_REFUSED("addApplicationLabel")) return 0;
    if (fApplicationLabels().value().empty()) {
        // A label without an application starts an entry of its own.
        fApplicationRefs().value().emplace_back();
        fApplicationLabels().value().emplace_back();
    }
    // The label goes to the newest entry. Adding application A, label x, then application B gives
    // (A, x) and (B, empty); a second label for the same entry replaces the first.
    fApplicationLabels().value().back() = label;
    fApplicationRefs().mark(true);
    fApplicationLabels().mark(true);
    return 1;
}

int TvxHierarchy::getApplicationRef(int index, TvxString& application, TvxString& label) const
{
    // The lists are separate fields and may differ in length, so the index is checked against
    // both.
    if (index < 0 || index >= numApplicationRefs() || size_t(index) >= fApplicationLabels().value().size()) return 0;
    application = fApplicationRefs().value()[size_t(index)];
    label = fApplicationLabels().value()[size_t(index)];
    return 1;
}

int TvxHierarchy::addFeature(TvxFeature* feature)
{
    if (!feature || TVX_REFUSED("addFeature")) return 0;
    fFeatures().value().emplace_back(feature);
    fFeatures().mark(true);
    return 1;
}

int TvxHierarchy::getFeature(int index, TvxFeature*& feature) const
{
    feature = nullptr;
    if (index < 0 || index >= numFeatures() || TVX_REFUSED("getFeature")) return 0;
    feature = fFeatures().value()[size_t(index)].get();
    return 1;
}

int TvxHierarchy::setDefaultSortOrder(int kind, int direction)
{
    if (TVX_REFUSED("setDefaultSortOrder")) return 0;
    return Store(fDefaultSortOrder(), TvxIntPair{kind, direction});
}

int TvxHierarchy::getDefaultSortOrder(int& kind, int& direction) const
{
    if (!fDefaultSortOrder().isSet() || TVX_REFUSED("getDefaultSortOrder")) return 0;
    kind = fDefaultSortOrder().value()[0];
    direction = fDefaultSortOrder().value()[1];
    return 1;
}

int TvxHierarchy::getValidationVersion(int& major, int& minor) const
{
    // Unlike most getters here, this one sets its outputs to 0 before it can fail.
    major = minor = 0;
    if (!fValidationVersion().isSet() || TVX_REFUSED("getValidationVersion")) return 0;
    major = fValidationVersion().value()[0];
    minor = fValidationVersion().value()[1];
    return 1;
}

int TvxHierarchy::setValidationVersion(int major, int minor)
{
    if (TVX_REFUSED("setValidationVersion")) return 0;
    return Store(fValidationVersion(), TvxIntPair{major, minor});
}

int TvxHierarchy::setValidationCount(int code, int count)
{
    if (TVX_REFUSED("setValidationCount")) return 0;
    // One count is kept per code, and a repeated code changes the count in place. The order seen
    // through getValidationCountAt is therefore that of first setting.
    for (auto& entry : fValidationCounts().value())
        if (entry[0] == code) {
            entry[1] = count;
            return 1;
        }
    fValidationCounts().value().push_back({code, count});
    fValidationCounts().mark(true);
    return 1;
}

int TvxHierarchy::getValidationCount(int code, int& count) const
{
    if (TVX_REFUSED("getValidationCount")) return 0;
    for (const auto& entry : fValidationCounts().value())
        if (entry[0] == code) {
            count = entry[1];
            return 1;
        }
    return 0;
}

int TvxHierarchy::getValidationCountAt(int index, int& code, int& count) const
{
    if (index < 0 || index >= numValidationCounts()) return 0;
    code = fValidationCounts().value()[size_t(index)][0];
    count = fValidationCounts().value()[size_t(index)][1];
    return 1;
}

// Builds the text that a path link is compared with in Matches. A non-empty id of kind kJtPropName
// wins and is returned unchanged.
TvxString TvxHierarchy::pathId() const
{
    TvxString id;
    if (getReferenceId(kJtPropName, id) && !id.isEmpty()) return id;
    // Otherwise name.asm or name.part, the version and the instance number.
    const TvxHierarchy* kind = this;
    // An instance takes only the .asm or .part ending from what it instances; the name, version
    // and instance number remain its own.
    if (auto* instance = dynamic_cast<const TvxInstance*>(this); instance && instance->getInstancedNode())
        kind = instance->getInstancedNode();
    std::string text = TvxUtf16To8(fName.value().wide());
    text += kind->isOfType(kTvxAssembly) ? ".asm;" : ".part;";
    // Unset numbers count as 0: an assembly named Frame with no version and instance number 3
    // gives Frame.asm;0;3.
    text += std::to_string(fVersionNumber.isSet() ? fVersionNumber.value() : 0) + ";";
    text += std::to_string(fInstanceNumber.isSet() ? fInstanceNumber.value() : 0);
    return TvxString(text.c_str());
}

// ---- TvxUnitHierarchy ----

int TvxUnitHierarchy::setUnits(TvxUnits units)
{
    if (TVX_REFUSED("setUnits")) return 0;
    return Store(fUnits, units);
}

int TvxUnitHierarchy::getUnits(TvxUnits& units) const
{
    if (TVX_REFUSED("getUnits")) return 0;
    // Unset units read as 0 with a result of 1, so the caller cannot tell them from units stored
    // as 0.
    units = fUnits.isSet() ? fUnits.value() : 0;
    return 1;
}

namespace {

// The number and its asserted flag form one field, so they are set and read together.
int SetAsserted(TvxField<TvxAsserted>& field, double value, int asserted)
{
    return Store(field, TvxAsserted{value, asserted});
}

int GetAsserted(const TvxField<TvxAsserted>& field, double& value, int& asserted)
{
    if (!field.isSet()) return 0;
    value = std::get<0>(field.value());
    asserted = std::get<1>(field.value());
    return 1;
}

}  // namespace

// Each use defines a setter and a getter. The name serves as method name, refusal name and field:
// Volume gives setVolume and getVolume over fVolume.
#define TVX_ASSERTED_ACCESSORS(Name)                                                                      \
    int TvxUnitHierarchy::set##Name(double value, int asserted)                                          \
    {                                                                                                     \
        return TVX_REFUSED("set" #Name) ? 0 : SetAsserted(f##Name, value, asserted);                     \
    }                                                                                                     \
    int TvxUnitHierarchy::get##Name(double& value, int& asserted) const                                  \
    {                                                                                                     \
        return TVX_REFUSED("get" #Name) ? 0 : GetAsserted(f##Name, value, asserted);                     \
    }
TVX_ASSERTED_ACCESSORS(SurfaceArea)
TVX_ASSERTED_ACCESSORS(Volume)
TVX_ASSERTED_ACCESSORS(Density)
TVX_ASSERTED_ACCESSORS(Mass)
#undef TVX_ASSERTED_ACCESSORS

int TvxUnitHierarchy::setCentreOfMass(double x, double y, double z, int asserted)
{
    if (TVX_REFUSED("setCentreOfMass")) return 0;
    return Store(fCentreOfMass, TvxAssertedPoint{TvxVec3{x, y, z}, asserted});
}

int TvxUnitHierarchy::getCentreOfMass(double& x, double& y, double& z, int& asserted) const
{
    if (!fCentreOfMass.isSet() || TVX_REFUSED("getCentreOfMass")) return 0;
    const auto& [p, a] = fCentreOfMass.value();
    x = p[0];
    y = p[1];
    z = p[2];
    asserted = a;
    return 1;
}

int TvxUnitHierarchy::setInertia(double xx, double yy, double zz, double xy, double xz, double yz)
{
    if (TVX_REFUSED("setInertia")) return 0;
    // The storage order is the three diagonal terms, then xy, xz, yz. getInertia unpacks by these
    // positions, so the two have to change together.
    return Store(fInertia, TvxInertia{xx, yy, zz, xy, xz, yz});
}

int TvxUnitHierarchy::getInertia(double& xx, double& yy, double& zz, double& xy, double& xz, double& yz) const
{
    if (!fInertia.isSet() || TVX_REFUSED("getInertia")) return 0;
    const TvxInertia& v = fInertia.value();
    xx = v[0];
    yy = v[1];
    zz = v[2];
    xy = v[3];
    xz = v[4];
    yz = v[5];
    return 1;
}

int TvxUnitHierarchy::setMassPropertySource(const TvxString& label, const TvxString& application)
{
    if (TVX_REFUSED("setMassPropertySource")) return 0;
    return Store(fMassPropertySource, TvxTextPair{label, application});
}

int TvxUnitHierarchy::getMassPropertySource(TvxString& label, TvxString& application) const
{
    if (!fMassPropertySource.isSet() || TVX_REFUSED("getMassPropertySource")) return 0;
    label = fMassPropertySource.value()[0];
    application = fMassPropertySource.value()[1];
    return 1;
}

int TvxUnitHierarchy::setChildInstanceCount(int kind, int count)
{
    if (TVX_REFUSED("setChildInstanceCount")) return 0;
    // There is one slot for all kinds: storing a count for kind 2 after one for kind 1 replaces
    // it, and a request for kind 1 then fails.
    return Store(fChildInstanceCount, TvxIntPair{kind, count});
}

int TvxUnitHierarchy::getChildInstanceCount(int kind, int& count) const
{
    if (!fChildInstanceCount.isSet() || fChildInstanceCount.value()[0] != kind || TVX_REFUSED("getChildInstanceCount"))
        return 0;
    count = fChildInstanceCount.value()[1];
    return 1;
}

int TvxUnitHierarchy::setNotionalSolidCentroid(int kind, double x, double y, double z)
{
    if (TVX_REFUSED("setNotionalSolidCentroid")) return 0;
    // The kind is stored with the point in a single slot, so the getter answers only for the kind
    // set last.
    return Store(fNotionalSolidCentroid, TvxCentroid{kind, TvxVec3{x, y, z}});
}

int TvxUnitHierarchy::getNotionalSolidCentroid(int kind, double& x, double& y, double& z) const
{
    if (!fNotionalSolidCentroid.isSet() || std::get<0>(fNotionalSolidCentroid.value()) != kind ||
        TVX_REFUSED("getNotionalSolidCentroid"))
        return 0;
    const TvxVec3& p = std::get<1>(fNotionalSolidCentroid.value());
    x = p[0];
    y = p[1];
    z = p[2];
    return 1;
}

// All PMI entities of a node share one token that holds the node's address. It is made when the
// first entity is adopted and reused afterwards.
void TvxUnitHierarchy::adopt(TvxPMIEntity* entity)
{
    if (!ownerToken_) ownerToken_ = std::make_shared<TvxUnitHierarchy*>(this);
    entity->ownerNode_ = ownerToken_;
}

int TvxUnitHierarchy::addPMIEntity(TvxPMIEntity* entity)
{
    if (!entity || TVX_REFUSED("addPMIEntity")) return 0;
    fPMIEntities.value().emplace_back(entity);
    fPMIEntities.mark(true);
    // The link back to the node is set only after the entity is in the list.
    adopt(entity);
    return 1;
}

// Loaded entities did not pass through addPMIEntity, so their link back to this node is set here;
// null entries are skipped.
void TvxUnitHierarchy::afterLoad()
{
    for (auto& entity : fPMIEntities.value())
        if (entity) adopt(entity.get());
}

int TvxUnitHierarchy::numPMIEntities(int type) const
{
    // Null entries are left out of the count, as they are in the look-up by type and index, so the
    // indexes below this count are the ones that look-up can answer.
    return static_cast<int>(std::count_if(fPMIEntities.value().begin(), fPMIEntities.value().end(),
                                          [&](const auto& e) { return e && e->isOfSubType(type); }));
}

TvxPMIEntity* TvxUnitHierarchy::getPMIEntity(int index) const
{
    if (index < 0 || index >= numPMIEntities()) return nullptr;
    return fPMIEntities.value()[size_t(index)].get();
}

TvxPMIEntity* TvxUnitHierarchy::getPMIEntity(int type, int index) const
{
    if (index < 0 || TVX_REFUSED("getPMIEntity")) return nullptr;
    // index goes down only on entries of the asked type, because the type test comes first. For
    // index 1 the first match lowers it to 0 and the second is returned.
    for (const auto& e : fPMIEntities.value())
        if (e && e->isOfSubType(type) && index-- == 0) return e.get();
    return nullptr;
}

int TvxUnitHierarchy::removePMIEntity(TvxPMIEntity* entity)
{
    auto& list = fPMIEntities.value();
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.get() == entity; });
    if (it == list.end()) return 0;
    // The owner link is cleared before the erase, since the list may hold the last reference and
    // the entity could be gone afterwards.
    entity->ownerNode_.reset();
    list.erase(it);
    return 1;
}

int TvxUnitHierarchy::removePMIEntities(int type)
{
    auto& list = fPMIEntities.value();
    size_t before = list.size();
    // Clears the owner link inside the test, while the entry is still intact: after remove_if the
    // tail holds unspecified values. remove_if tests each entry exactly once.
    auto removed = [&](const auto& e) {
        if (!e || !e->isOfSubType(type)) return false;
        e->ownerNode_.reset();
        return true;
    };
    list.erase(std::remove_if(list.begin(), list.end(), removed), list.end());
    // The result is the number of entities removed, so 0 can simply mean that none was of this
    // type.
    return static_cast<int>(before - list.size());
}

int TvxUnitHierarchy::addPMIAssociation(int kind, const TvxPMIReference& first, const TvxPMIReference& second)
{
    if (TVX_REFUSED("addPMIAssociation")) return 0;
    fPMIAssociations.value().emplace_back(kind, first, second);
    fPMIAssociations.mark(true);
    return 1;
}

int TvxUnitHierarchy::getPMIAssociation(int index, int& kind, TvxPMIReference& first, TvxPMIReference& second,
                                        TvxReferenceMap* map) const
{
    if (index < 0 || index >= numPMIAssociations() || TVX_REFUSED("getPMIAssociation")) return 0;
    const auto& a = fPMIAssociations.value()[size_t(index)];
    kind = std::get<0>(a);
    first = std::get<1>(a);
    second = std::get<2>(a);
    // Resolves the caller's copies, with this node as the root; the stored association keeps its
    // links unresolved. Without a map nothing is resolved.
    if (map) {
        auto* self = const_cast<TvxUnitHierarchy*>(this);
        // A reference is left alone if it has no links or its last link already has a node. A
        // failed resolve does not change the result, so the caller has to look at getLastLinkNode.
        if (first.numLinks() && !first.getLastLinkNode()) first.resolve(self, map);
        if (second.numLinks() && !second.getLastLinkNode()) second.resolve(self, map);
    }
    return 1;
}

int TvxUnitHierarchy::setDefaultModelView(const TvxPMIReference& modelView)
{
    if (TVX_REFUSED("setDefaultModelView")) return 0;
    return Store(fDefaultModelView, modelView);
}

int TvxUnitHierarchy::getDefaultModelView(TvxPMIReference& modelView) const
{
    if (!fDefaultModelView.isSet() || TVX_REFUSED("getDefaultModelView")) return 0;
    modelView = fDefaultModelView.value();
    return 1;
}

int TvxUnitHierarchy::addModelViewList(TvxPMIModelViewList* list)
{
    if (!list || TVX_REFUSED("addModelViewList")) return 0;
    fModelViewLists.value().emplace_back(list);
    fModelViewLists.mark(true);
    return 1;
}

TvxPMIModelViewList* TvxUnitHierarchy::getModelViewList(int index) const
{
    if (index < 0 || index >= numModelViewLists() || TVX_REFUSED("getModelViewList")) return nullptr;
    return fModelViewLists.value()[size_t(index)].get();
}

// ---- TvxAssembly ----

int TvxAssembly::addChild(TvxHierarchy* child)
{
    // An assembly cannot be its own direct child.
    if (!child || child == this || TVX_REFUSED("addChild")) return 0;
    fChildren.value().emplace_back(child);
    fChildren.mark(true);
    // A node can be listed under several assemblies, but parent_ names the first one that took it.
    if (!child->parent_) child->parent_ = this;
    return 1;
}

TvxHierarchy* TvxAssembly::getChild(int index) const
{
    if (index < 0 || index >= numChildren() || TVX_REFUSED("getChild")) return nullptr;
    return fChildren.value()[size_t(index)].get();
}

int TvxAssembly::getChild(int index, TvxHierarchy*& child) const
{
    // On failure the caller's pointer becomes null instead of keeping its old value.
    child = getChild(index);
    return child != nullptr;
}

int TvxAssembly::removeChild(TvxHierarchy* child)
{
    auto& list = fChildren.value();
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.get() == child; });
    if (it == list.end()) return 0;
    // Done before the erase, which may free the child. The parent is cleared only if it is this
    // assembly, so a child shared with its recorded parent elsewhere keeps it.
    if (child->parent_ == this) child->parent_ = nullptr;
    list.erase(it);
    return 1;
}

void TvxAssembly::afterLoad()
{
    // The base class restores the PMI owner links first; the loop then gives loaded children the
    // parent that addChild would have set, again without replacing an existing one.
    TvxUnitHierarchy::afterLoad();
    for (auto& child : fChildren.value())
        if (child && !child->parent_) child->parent_ = this;
}

// ---- TvxPart ----

namespace {

template <class T>
int AddAtLevel(TvxField<TvxRefLists<T>>& field, T* item, int lod)
{
    // The sign is tested before lod is cast to size_t, where a negative value would become huge.
    // The limit of 1024 keeps a stray number from creating a vast run of empty levels.
    if (!item || lod < 0 || lod > 1024) return 0;
    auto& levels = field.value();
    // Levels are indexed by lod, so gaps are filled with empty ones: a first item at lod 2 creates
    // levels 0, 1 and 2 and goes into the last.
    if (levels.size() <= size_t(lod)) levels.resize(size_t(lod) + 1);
    levels[size_t(lod)].emplace_back(item);
    field.mark(true);
    return 1;
}

// Answers null for a level or an index out of range, which lets the getters pass their arguments
// on unchecked.
template <class T>
T* AtLevel(const TvxField<TvxRefLists<T>>& field, int lod, int index)
{
    const auto& levels = field.value();
    if (lod < 0 || size_t(lod) >= levels.size()) return nullptr;
    const auto& level = levels[size_t(lod)];
    if (index < 0 || size_t(index) >= level.size()) return nullptr;
    return level[size_t(index)].get();
}

}  // namespace

int TvxPart::addShape(TvxShape* shape, int lod) { return TVX_REFUSED("addShape") ? 0 : AddAtLevel(fShapeLODs, shape, lod); }

int TvxPart::numShapes(int lod) const
{
    // A level that does not exist counts as 0 shapes, the same answer as an empty level gives.
    return lod >= 0 && lod < numShapeLODs() ? static_cast<int>(fShapeLODs.value()[size_t(lod)].size()) : 0;
}

TvxShape* TvxPart::getShape(int lod, int index) const
{
    return TVX_REFUSED("getShape") ? nullptr : AtLevel(fShapeLODs, lod, index);
}

int TvxPart::getShape(int lod, int index, TvxShape*& shape) const
{
    shape = getShape(lod, index);
    return shape != nullptr;
}

int TvxPart::addPrimitiveSet(TvxPrimitiveSet* set, int lod)
{
    return TVX_REFUSED("addPrimitiveSet") ? 0 : AddAtLevel(fPrimitiveLODs, set, lod);
}

int TvxPart::numPrimitiveSets(int lod) const
{
    return lod >= 0 && lod < numPrimitiveLODs() ? static_cast<int>(fPrimitiveLODs.value()[size_t(lod)].size()) : 0;
}

int TvxPart::numPrimitiveSets() const
{
    // Sums over all levels, unlike the overload that takes a lod.
    int n = 0;
    for (const auto& level : fPrimitiveLODs.value()) n += static_cast<int>(level.size());
    return n;
}

TvxPrimitiveSet* TvxPart::getPrimitiveSet(int lod, int index) const
{
    return TVX_REFUSED("getPrimitiveSet") ? nullptr : AtLevel(fPrimitiveLODs, lod, index);
}

int TvxPart::getPrimitiveSet(int lod, int index, TvxPrimitiveSet*& set) const
{
    set = getPrimitiveSet(lod, index);
    return set != nullptr;
}

int TvxPart::addXTBody(GX_BODY_t body)
{
    if (body == GX_ENTITY_null || TVX_REFUSED("addXTBody")) return 0;
    // The kernel tag is wrapped in an entity first, and the list holds that entity; if none can be
    // made, the part is unchanged.
    TvxXTBody* entity = TvxXTEntityFactory::createXTBody(body);
    if (!entity) return 0;
    fXTBodies.value().emplace_back(entity);
    fXTBodies.mark(true);
    return 1;
}

int TvxPart::addXTBody(TvxXTBody* body, int& status)
{
    // Starts as failure and becomes 0 only after the body is in the list, opposite to the returned
    // 1.
    status = 1;
    if (!body || TVX_REFUSED("addXTBody")) return 0;
    fXTBodies.value().emplace_back(body);
    fXTBodies.mark(true);
    status = 0;
    return 1;
}

int TvxPart::getXTBodyCount(int& count) const
{
    count = 0;
    if (TVX_REFUSED("getXTBodyCount")) return 0;
    count = static_cast<int>(fXTBodies.value().size());
    return 1;
}

int TvxPart::getXTBody(int index, GX_BODY_t& body) const
{
    body = GX_ENTITY_null;
    TvxXTBody* entity = getXTBodyEntity(index);
    TvxKernelBody k;
    // Success needs three things: an entity at the index, a kernel body in it, and a tag that is
    // not null. Otherwise body stays GX_ENTITY_null or is reported with 0.
    if (!entity || !entity->getBody(k)) return 0;
    body = k.tag;
    return body != GX_ENTITY_null;
}

GX_BODY_t TvxPart::getXTBody(int index) const
{
    GX_BODY_t body = GX_ENTITY_null;
    // The result can be ignored because the null tag already says that there is no body.
    getXTBody(index, body);
    return body;
}

TvxXTBody* TvxPart::getXTBodyEntity(int index) const
{
    // Refused under the name getXTBody, so a refusal of that call also takes effect in both tag
    // getters, which come through here.
    if (index < 0 || size_t(index) >= fXTBodies.value().size() || TVX_REFUSED("getXTBody")) return nullptr;
    return fXTBodies.value()[size_t(index)].get();
}

int TvxPart::addTessParams(TvxTessParams* params)
{
    if (!params || TVX_REFUSED("addTessParams")) return 0;
    fTessParams.value().emplace_back(params);
    fTessParams.mark(true);
    return 1;
}

TvxTessParams* TvxPart::getTessParams(int index) const
{
    if (index < 0 || index >= numTessParams()) return nullptr;
    return fTessParams.value()[size_t(index)].get();
}

TvxTessAssociation* TvxPart::getTessAssociation(int index) const
{
    if (index < 0 || index >= numTessAssociations()) return nullptr;
    return fTessAssociations.value()[size_t(index)].get();
}

int TvxPart::getJtVersion(int& major, int& minor) const
{
    if (TVX_REFUSED("getJtVersion")) return 0;
    // A version set by setJtVersion comes before fileJtVersion_, which is used only while the
    // field is unset.
    const TvxIntPair& version = fJtVersion.isSet() ? fJtVersion.value() : fileJtVersion_;
    major = version[0];
    minor = version[1];
    return 1;
}

int TvxPart::setJtVersion(int major, int minor) { return Store(fJtVersion, TvxIntPair{major, minor}); }

int TvxPart::canGenerateTopoMeshes() const
{
    TvxBrep* brep = getBrep();
    // Either source is enough: a B-rep with at least one face, or any entry in the XT body list. A
    // part without a B-rep is allowed for by the null test.
    return (brep && brep->numEntities(kTvxFace) > 0) || !fXTBodies.value().empty();
}

namespace {
// Shared by all parts; it grows with each generateTopoMeshes call until TopoMeshRequests takes it.
std::vector<std::string> g_topoMeshRequests;
}

int TvxPart::generateTopoMeshes(TvxEntityList*& meshes, TvxTessParams* params, int fromXTBodies)
{
    meshes = nullptr;
    // No mesh is made: the call records its source and parameters as text and returns 0 with
    // meshes null. A request from XT bodies without parameters reads "XT bodies no parameters".
    g_topoMeshRequests.push_back(std::string(fromXTBodies ? "XT bodies " : "B-rep ") +
                                 (params ? TvxDump::text(params, true) : std::string("no parameters")));
    return 0;
}

std::vector<std::string> tervex::testing::TopoMeshRequests()
{
    std::vector<std::string> requests;
    // The swap hands over the requests and leaves the shared list empty, so each request is
    // reported once.
    requests.swap(g_topoMeshRequests);
    return requests;
}

// ---- TvxInstance: its fields are all it has. ----
