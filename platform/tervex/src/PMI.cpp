// PMI entities: attribute properties, PMI types, general attributes, visual text, and
// the members that make the objects an entity holds (callout parameters, composite
// frames, region patterns and areas, the compartments, datums and indicators of
// feature control frames).

#include <algorithm>

#include "GeneralAttributes.h"
#include "Registry.h"
#include "tervex/Tvx.h"

namespace {

// A new entity of the class for a holder; null while the toolkit is not started.
template <class T>
T* MakeMember(const TvxEntity* holder, const char* call)
{
    // A refused call gives null just as a stopped session does, so callers cannot tell the two
    // apart and must test the pointer before they use it. The counter refusals is read first, so
    // Refused() is asked only while it is nonzero. The name in call is what the refusal is decided
    // by, so it should be the name of the public method being run.
    if (!TvxSessionActive() || (tvx_detail::refusals != 0 && tvx_detail::Refused(holder, call))) return nullptr;
    // The cast is unchecked: it holds only while the class registered under T::classTypeID()
    // really is T. A null from the creator stays null through the cast, so the callers' tests
    // cover that case too.
    return static_cast<T*>(TvxCreateByCode(T::classTypeID()));
}

}  // namespace

// ---- attribute properties and PMI types ----

int TvxPMIGenericEntity::addAttrProperty(const TvxString& key, const TvxString& value, int visibility)
{
    // An empty key is turned away before anything is stored. A key already present is not looked
    // for: adding "A"=1 and then "A"=2 leaves two entries, and numProperties() has to count both.
    if (key.isEmpty() || TVX_REFUSED("addAttrProperty")) return 0;
    fAttrProperties.value().emplace_back(key, value, visibility);
    fAttrProperties.mark(true);
    return 1;
}

// Searches from the oldest entry on, so with a duplicated key the first one added wins. When the
// key is not found, value keeps what the caller had in it; only the return value tells the two
// cases apart.
int TvxPMIGenericEntity::getAttrProperty(const TvxString& key, TvxString& value) const
{
    if (TVX_REFUSED("getAttrProperty")) return 0;
    for (const auto& p : fAttrProperties.value())
        if (std::get<0>(p) == key) {
            value = std::get<1>(p);
            return 1;
        }
    return 0;
}

// Reads by position, in the order of adding, and so reaches duplicates that the lookup by key
// passes over. The range test must come before the cast to size_t, since -1 would turn into a huge
// index. The stored visibility is not handed out by either lookup.
int TvxPMIGenericEntity::getAttrProperty(int index, TvxString& key, TvxString& value) const
{
    if (index < 0 || index >= numProperties() || TVX_REFUSED("getAttrProperty")) return 0;
    const auto& p = fAttrProperties.value()[static_cast<size_t>(index)];
    key = std::get<0>(p);
    value = std::get<1>(p);
    return 1;
}

// Code and text are replaced together, so a reader never sees a new code beside an old text. The
// mark has to go with the value: getPMIType goes by isSet(), not by what the value looks like, and
// a code of 0 with an empty text is still a type that was set.
int TvxPMIGenericEntity::setPMIType(int code, const TvxString& text)
{
    if (TVX_REFUSED("setPMIType")) return 0;
    fPMIType.value() = {code, text};
    fPMIType.mark(true);
    return 1;
}

// Returns 0 and leaves both outputs as they were when no type was set.
int TvxPMIGenericEntity::getPMIType(int& code, TvxString& text) const
{
    if (!fPMIType.isSet() || TVX_REFUSED("getPMIType")) return 0;
    code = std::get<0>(fPMIType.value());
    text = std::get<1>(fPMIType.value());
    return 1;
}

// ---- general attributes ----

int TvxPMIGenericEntity::addGeneralAttribute(const TvxString& name, const TvxString& value, const TvxString& unit,
                                             const TvxString& category, int measure, int dataType, int editable, int)
{
    // The unnamed last argument is accepted and dropped; the other values go on to the shared
    // helper, which works on this entity's own attribute list.
    if (TVX_REFUSED("addGeneralAttribute")) return 0;
    return tvx_detail::AddGeneralAttribute(fGeneralAttributes, name, value, unit, category, measure, dataType, editable);
}

int TvxPMIGenericEntity::addGeneralAttributeListValue(int index, const TvxString& value, int)
{
    // The index picks the attribute to extend, so the attribute has to be added before its list
    // values. The last argument is dropped here as well.
    if (TVX_REFUSED("addGeneralAttributeListValue")) return 0;
    return tvx_detail::AddGeneralAttributeListValue(fGeneralAttributes, index, value);
}

int TvxPMIGenericEntity::getGeneralAttribute(int index, TvxString& name, TvxString& value, TvxString& unit,
                                             TvxString& category, int& measure, int& dataType, int& editable,
                                             int& listCount) const
{
    // The refusal test comes first and the lookup second, so a refused call reads nothing. The
    // list count is asked for only once the attribute is known to exist; on failure listCount
    // keeps its old value.
    if (TVX_REFUSED("getGeneralAttribute") ||
        !tvx_detail::GetGeneralAttribute(fGeneralAttributes, index, name, value, unit, category, measure, dataType, editable))
        return 0;
    listCount = tvx_detail::NumGeneralAttributeListValues(fGeneralAttributes, index);
    return 1;
}

int TvxPMIGenericEntity::getGeneralAttributeListValue(int index, int j, TvxString& value) const
{
    // Two positions are in play: index picks the attribute, and j picks the value within that
    // attribute's list. The caller gets the upper bound for j from the listCount of
    // getGeneralAttribute.
    if (TVX_REFUSED("getGeneralAttributeListValue")) return 0;
    return tvx_detail::GetGeneralAttributeListValue(fGeneralAttributes, index, j, value);
}

// ---- visual text ----

int TvxPMIVisualEntity::addVisualTextData(int fontId, const TvxString& text, const double box[6], int colourCount,
                                          const double* colour, int inGroup, unsigned int groupIndex)
{
    // A null colour is allowed only with a count of 0. The upper limit of 4 protects the fixed
    // array below, which the loop fills by colourCount. The box must point to six doubles, which
    // cannot be checked here.
    if (!box || (colourCount > 0 && !colour) || colourCount < 0 || colourCount > 4 ||
        TVX_REFUSED("addVisualTextData"))
        return 0;
    std::array<double, 6> b{};
    std::copy(box, box + 6, b.begin());
    // The default colour is overwritten from the front by the components given. With colourCount 3
    // and 0.2, 0.4, 0.6 the result is {0.2, 0.4, 0.6, 1.0}; with colourCount 0 the first component
    // stays -1, which no longer happens once one is given unless the caller passes -1.
    std::array<double, 4> c{-1.0, 0.0, 0.0, 1.0};
    for (int i = 0; i < colourCount; ++i) c[size_t(i)] = colour[i];
    fVisualTextData.value().emplace_back(fontId, text, b, colourCount, c, inGroup, groupIndex);
    fVisualTextData.mark(true);
    return 1;
}

// The stored colour count is not handed out, so a caller sees that no colour was given only by the
// -1 in the first component. Either array may be null to skip it; otherwise box needs room for six
// doubles and colour for four, whatever count was stored.
int TvxPMIVisualEntity::getVisualTextData(int index, int& fontId, TvxString& text, double box[6], double colour[4],
                                          int& inGroup, unsigned int& groupIndex) const
{
    if (index < 0 || index >= numVisualTextData() || TVX_REFUSED("getVisualTextData")) return 0;
    const auto& [font, t, b, count, c, group, at] = fVisualTextData.value()[static_cast<size_t>(index)];
    fontId = font;
    text = t;
    if (box) std::copy(b.begin(), b.end(), box);
    if (colour) std::copy(c.begin(), c.end(), colour);
    inGroup = group;
    groupIndex = at;
    return 1;
}

int TvxPMIVisualEntity::setVisualPolylines(int dimension, int n, int rangeCount, const int* offsets, const int* ranges,
                                           const double* coordinates, const int* widths, const int* styles,
                                           int colourComponents, const double* colours, const unsigned int* ids)
{
    // Here n counts offsets, not polylines: n offsets bound n - 1 polylines, so at least one
    // offset is needed even for an empty set. Ranges may be null only when rangeCount is 0.
    // Everything is tested before the stored value is touched, so a bad call leaves the earlier
    // polylines as they were.
    if (dimension < 2 || dimension > 3 || n < 1 || !offsets || rangeCount < 0 || (rangeCount && !ranges) ||
        colourComponents < 0 || TVX_REFUSED("setVisualPolylines"))
        return 0;
    // Polyline i runs from offsets[i] up to offsets[i + 1], so a falling offset would give it a
    // negative length. Equal neighbours are allowed and mean a polyline without points.
    for (int i = 1; i < n; ++i)
        if (offsets[i] < offsets[i - 1]) return 0;
    // Offsets count points, not doubles, and the last one is the total. With dimension 2 and
    // offsets {0, 3, 5} there are n = 3 offsets, 2 polylines and 5 points, so 10 doubles are read
    // from coordinates.
    const size_t polylines = size_t(n - 1), points = size_t(std::max(offsets[n - 1], 0));
    // Coordinates may be null only when there is no point to read, as with the single offset 0.
    if (points && !coordinates) return 0;
    // The order of these names is the order of the tuple's members, and getVisualPolylines unpacks
    // the same tuple in the same order. A member moved in one place must be moved in both.
    auto& [dim, off, rng, xyz, w, st, components, rgba, id, given] = fVisualPolylines.value();
    dim = dimension;
    off.assign(offsets, offsets + n);
    rng.assign(ranges, ranges + rangeCount);
    xyz.assign(coordinates, coordinates + points * size_t(dimension));
    // An array left out gives an empty range here, which also clears what an earlier call stored.
    // Widths, styles and ids hold one entry for each polyline, not for each point.
    w.assign(widths, widths + (widths ? polylines : 0));
    st.assign(styles, styles + (styles ? polylines : 0));
    components = colourComponents;
    // Colours are laid out polyline after polyline: 2 polylines with 4 components take 8 doubles.
    // The component count is stored even when colours is null, which is why the getter goes by the
    // bit in given and not by the count.
    rgba.assign(colours, colours + (colours ? polylines * size_t(colourComponents) : 0));
    id.assign(ids, ids + (ids ? polylines : 0));
    // One bit for each optional array: 1 widths, 2 styles, 4 colours, 8 ids, so widths and ids
    // together give 9. An empty vector could not say this, because an array given for zero
    // polylines is empty as well.
    given = (widths ? 1 : 0) | (styles ? 2 : 0) | (colours ? 4 : 0) | (ids ? 8 : 0);
    fVisualPolylines.mark(true);
    return 1;
}

int TvxPMIVisualEntity::getVisualPolylines(int& dimension, int& n, int*& offsets, int& rangeCount, int*& ranges,
                                           double*& coordinates, int*& widths, int*& styles, int& colourComponents,
                                           double*& colours, unsigned int*& ids) const
{
    // All outputs are cleared before the first return, so a caller that gets 0 holds null pointers
    // and zero counts rather than leftovers.
    offsets = ranges = widths = styles = nullptr;
    coordinates = colours = nullptr;
    ids = nullptr;
    n = rangeCount = colourComponents = dimension = 0;
    if (!fVisualPolylines.isSet() || TVX_REFUSED("getVisualPolylines")) return 0;
    const auto& [dim, off, rng, xyz, w, st, components, rgba, id, given] = fVisualPolylines.value();
    // What a file holds is checked before anyone reads by it.
    if (dim < 2 || dim > 3 || off.empty()) return 0;
    // The test for an empty list above keeps this subtraction from wrapping round to a huge
    // number.
    const size_t polylines = off.size() - 1;
    // Each offset must not be negative, must not fall below the one before, and must lie within
    // the coordinates: with dimension 3, an offset of 4 needs at least 12 doubles. The sign is
    // tested first because the casts to size_t would turn a negative offset into a large one.
    for (size_t i = 0; i < off.size(); ++i)
        if (off[i] < 0 || (i && off[i] < off[i - 1]) || size_t(off[i]) * size_t(dim) > xyz.size()) return 0;
    // Only arrays whose bit is set are tested, and each must have exactly the length a caller
    // works out from the offsets. Callers get no separate lengths for them, so a short array would
    // be read past its end.
    if (((given & 1) && w.size() != polylines) || ((given & 2) && st.size() != polylines) ||
        ((given & 4) && (components < 0 || rgba.size() != polylines * size_t(components))) ||
        ((given & 8) && id.size() != polylines))
        return 0;
    // The outputs are filled only from here on, after the last test that can fail, so a caller
    // never gets half a result.
    dimension = dim;
    n = static_cast<int>(off.size());
    rangeCount = static_cast<int>(rng.size());
    offsets = tvx_detail::CopyOut(off);
    ranges = tvx_detail::CopyOut(rng);
    coordinates = tvx_detail::CopyOut(xyz);
    if (given & 1) widths = tvx_detail::CopyOut(w);
    if (given & 2) styles = tvx_detail::CopyOut(st);
    // The component count goes out only together with the colours. Without them colourComponents
    // stays 0, even if setVisualPolylines was given another count. For widths, styles and ids a
    // null pointer likewise means that the array was not given.
    if (given & 4) {
        colourComponents = components;
        colours = tvx_detail::CopyOut(rgba);
    }
    if (given & 8) ids = tvx_detail::CopyOut(id);
    return 1;
}

// ---- members that entities make ----

TvxPMIParameterDimension* TvxPMICalloutDimension::addParameterDimension()
{
    // The dimension is made first and then attached to the callout; the caller fills in the
    // pointer it gets back. Null means nothing was made and the callout has not changed.
    auto* parameter = MakeMember<TvxPMIParameterDimension>(this, "addParameterDimension");
    if (parameter) addParameter(parameter);
    return parameter;
}

TvxPMIParameterFitDesignation* TvxPMICalloutFitDesignation::addParameterFitDesignation()
{
    auto* parameter = MakeMember<TvxPMIParameterFitDesignation>(this, "addParameterFitDesignation");
    if (parameter) addParameter(parameter);
    return parameter;
}

TvxPMIFeatureControlFrame* TvxPMICompositeFeatureControlFrame::addFeatureControlFrame()
{
    // The new frame is attached before the caller has set anything on it, so the composite holds
    // an empty frame until the caller fills it.
    auto* frame = MakeMember<TvxPMIFeatureControlFrame>(this, "addFeatureControlFrame");
    if (frame) addFrame(frame);
    return frame;
}

int TvxPMIDatumFeatureSymbol::addDatumTargetReference(int id, int cadType, const TvxString& path, int)
{
    // Id, type and path are stored as given, with no test for duplicates; the position in the list
    // is the index that getDatumTargetReference takes. The unnamed last argument is dropped.
    if (TVX_REFUSED("addDatumTargetReference")) return 0;
    fDatumTargetReferences.value().emplace_back(id, cadType, path);
    fDatumTargetReferences.mark(true);
    return 1;
}

int TvxPMIDatumFeatureSymbol::getDatumTargetReference(int index, int& id, int& cadType, TvxString& path) const
{
    if (index < 0 || index >= numDatumTargetReferences() || TVX_REFUSED("getDatumTargetReference")) return 0;
    // The structured names follow the order of emplace_back in addDatumTargetReference: id, type,
    // path. The two ints would swap without a compiler error if only one side were changed.
    const auto& [i, type, p] = fDatumTargetReferences.value()[static_cast<size_t>(index)];
    id = i;
    cadType = type;
    path = p;
    return 1;
}

// ---- model views, folders and their members ----

namespace {

// A PMI reference to an entity, by its id and CAD type, with a path of links.
TvxPMIReference ReferenceTo(int id, int type, const TvxString& path)
{
    // An empty path is not set at all, so the reference stays as it was constructed in that
    // respect. The overload for entities relies on this when it passes an empty string.
    TvxPMIReference reference;
    reference.setEntityId(id);
    reference.setEntityType(type);
    if (!path.isEmpty()) reference.setPath(path);
    return reference;
}

TvxPMIReference ReferenceTo(const TvxPMIEntity& entity)
{
    // The results of the two getters are not tested. Both numbers start at -1, so that is what the
    // reference carries if a getter writes nothing.
    int id = -1, type = -1;
    entity.getId(id);
    entity.getCadType(type);
    return ReferenceTo(id, type, TvxString());
}

// The membership as an association of the entity's node; 0 for an entity no node holds.
int AddMembership(const TvxPMIEntity& entity, int kind, const TvxPMIReference& first, const TvxPMIReference& second)
{
    // The association is kept on the owner node, not in the view, folder or group itself. The
    // entity must therefore belong to a node before members are added: called earlier, this
    // returns 0 and nothing is remembered for later.
    TvxUnitHierarchy* node = entity.getOwnerNode();
    return node ? node->addPMIAssociation(kind, first, second) : 0;
}

}  // namespace

// The direction and the angle are stored as one value in the order x, y, z, upAngle, which
// getEyeDirection reads back by position. The vector is kept as given, without being scaled to
// unit length.
int TvxPMIModelView::setEyeDirection(double x, double y, double z, double upAngle)
{
    if (TVX_REFUSED("setEyeDirection")) return 0;
    fEyeDirection.value() = {x, y, z, upAngle};
    fEyeDirection.mark(true);
    return 1;
}

int TvxPMIModelView::getEyeDirection(double& x, double& y, double& z, double& upAngle) const
{
    if (!fEyeDirection.isSet() || TVX_REFUSED("getEyeDirection")) return 0;
    x = fEyeDirection.value()[0];
    y = fEyeDirection.value()[1];
    z = fEyeDirection.value()[2];
    upAngle = fEyeDirection.value()[3];
    return 1;
}

int TvxPMIModelView::setBackgroundColour(const TvxString& bottomLeft, const TvxString& bottomRight,
                                         const TvxString& topLeft, const TvxString& topRight, int)
{
    // The corner order is bottom left, bottom right, top left, top right, and the getter picks the
    // corners by the same positions 0 to 3. The colours are kept as strings and not parsed here.
    // The last argument is dropped.
    if (TVX_REFUSED("setBackgroundColour")) return 0;
    fBackgroundColour.value() = {bottomLeft, bottomRight, topLeft, topRight};
    fBackgroundColour.mark(true);
    return 1;
}

int TvxPMIModelView::getBackgroundColour(TvxString& bottomLeft, TvxString& bottomRight, TvxString& topLeft,
                                         TvxString& topRight) const
{
    if (!fBackgroundColour.isSet() || TVX_REFUSED("getBackgroundColour")) return 0;
    bottomLeft = fBackgroundColour.value()[0];
    bottomRight = fBackgroundColour.value()[1];
    topLeft = fBackgroundColour.value()[2];
    topRight = fBackgroundColour.value()[3];
    return 1;
}

int TvxPMIModelView::setEdgeColour(const TvxString& colour, int fromBody, int visibility)
{
    // Visibility is stored as the third part of the value, but getEdgeColour hands out only the
    // colour and fromBody.
    if (TVX_REFUSED("setEdgeColour")) return 0;
    fEdgeColour.value() = {colour, fromBody, visibility};
    fEdgeColour.mark(true);
    return 1;
}

int TvxPMIModelView::getEdgeColour(TvxString& colour, int& fromBody) const
{
    if (!fEdgeColour.isSet() || TVX_REFUSED("getEdgeColour")) return 0;
    colour = std::get<0>(fEdgeColour.value());
    fromBody = std::get<1>(fEdgeColour.value());
    return 1;
}

// Keeps one entry for each kind. Setting kind 3 to 5 and then to 7 leaves the single entry {3, 7},
// while a new kind is appended at the end.
int TvxPMIModelView::setValidationCount(int kind, int count)
{
    if (TVX_REFUSED("setValidationCount")) return 0;
    for (auto& entry : fValidationCounts.value())
        if (entry[0] == kind) {
            // The entry is changed in place and the method returns without marking: the push
            // further down has already marked the field when it added the entry.
            entry[1] = count;
            return 1;
        }
    fValidationCounts.value().push_back({kind, count});
    fValidationCounts.mark(true);
    return 1;
}

// Returning 0 means there is no entry of this kind, and count is then left alone. A stored count
// of 0 is something else: it returns 1 with count set to 0.
int TvxPMIModelView::getValidationCount(int kind, int& count) const
{
    if (TVX_REFUSED("getValidationCount")) return 0;
    for (const auto& entry : fValidationCounts.value())
        if (entry[0] == kind) {
            count = entry[1];
            return 1;
        }
    return 0;
}

// Unlike the validation counts, several origins may share a type, so this appends and never
// replaces. Within a type the order of adding gives the index used by getValidationOrigin.
int TvxPMIModelView::addValidationOrigin(int type, double x, double y, double z)
{
    if (TVX_REFUSED("addValidationOrigin")) return 0;
    fValidationOrigins.value().emplace_back(type, TvxVec3{x, y, z});
    fValidationOrigins.mark(true);
    return 1;
}

// Counts by going through the whole list, as origins of different types are stored mixed. The
// result is the upper bound for the index of getValidationOrigin with the same type.
int TvxPMIModelView::numValidationOrigins(int type) const
{
    return static_cast<int>(std::count_if(fValidationOrigins.value().begin(), fValidationOrigins.value().end(),
                                          [&](const auto& o) { return std::get<0>(o) == type; }));
}

// The index counts only the origins of the given type, not positions in the whole list. An index
// past the last of them runs through the loop and returns 0, with the outputs unchanged.
int TvxPMIModelView::getValidationOrigin(int type, int index, double& x, double& y, double& z) const
{
    if (index < 0 || TVX_REFUSED("getValidationOrigin")) return 0;
    // The order of the two tests matters: index goes down only when the type matches. With stored
    // types 1, 2, 1 and a call for type 1, index 1, the first origin lowers index to 0, the second
    // is skipped and the third is returned.
    for (const auto& [t, p] : fValidationOrigins.value())
        if (t == type && index-- == 0) {
            x = p[0];
            y = p[1];
            z = p[2];
            return 1;
        }
    return 0;
}

int TvxPMIModelView::addValidationPoint(double fromX, double fromY, double fromZ, double toX, double toY, double toZ)
{
    if (TVX_REFUSED("addValidationPoint")) return 0;
    // One entry is a pair of points in six doubles: 0 to 2 are the from point, 3 to 5 the to
    // point. getValidationPoint splits them the same way.
    fValidationPoints.value().push_back({fromX, fromY, fromZ, toX, toY, toZ});
    fValidationPoints.mark(true);
    return 1;
}

int TvxPMIModelView::getValidationPoint(int index, double& fromX, double& fromY, double& fromZ, double& toX,
                                        double& toY, double& toZ) const
{
    if (index < 0 || index >= numValidationPoints() || TVX_REFUSED("getValidationPoint")) return 0;
    const auto& p = fValidationPoints.value()[static_cast<size_t>(index)];
    fromX = p[0];
    fromY = p[1];
    fromZ = p[2];
    toX = p[3];
    toY = p[4];
    toZ = p[5];
    return 1;
}

int TvxPMIModelView::addMember(int id, int cadType, const TvxString& path, int)
{
    if (TVX_REFUSED("addMember")) return 0;
    // The member is the first reference and the view the second, the other way round from design
    // groups and view sets below. Whoever reads associations of kind 10 has to expect this order.
    return AddMembership(*this, 10, ReferenceTo(id, cadType, path), ReferenceTo(*this));
}

int TvxPMIFolder::addDGProperty(const TvxString& title, const TvxString& value, const TvxString& text)
{
    // Entries are appended as three strings in the order title, value, text, and a title that is
    // already there is added again. Since all three are strings, a changed order here would show
    // up in getDGProperty only as wrong values.
    if (TVX_REFUSED("addDGProperty")) return 0;
    fDGProperties.value().push_back({title, value, text});
    fDGProperties.mark(true);
    return 1;
}

int TvxPMIFolder::getDGProperty(int index, TvxString& title, TvxString& value, TvxString& text) const
{
    if (index < 0 || index >= numDGProperties() || TVX_REFUSED("getDGProperty")) return 0;
    const auto& p = fDGProperties.value()[static_cast<size_t>(index)];
    title = p[0];
    value = p[1];
    text = p[2];
    return 1;
}

int TvxPMIDesignGroup::addEntity(int id, int type, const TvxString& path, int kind)
{
    if (TVX_REFUSED("addEntity")) return 0;
    // The kind comes from the caller and is passed on unchecked. The group is the first reference
    // and the entity the second.
    return AddMembership(*this, kind, ReferenceTo(*this), ReferenceTo(id, type, path));
}

int TvxPMIViewSet::addModelView(int id, int type, int position)
{
    if (TVX_REFUSED("addModelView")) return 0;
    // Only whether position is 0 matters: 0 gives kind 74, and 1, 2 or 5 all give kind 73. The
    // number itself is not stored, so the position of a view cannot be read back from the
    // association.
    return AddMembership(*this, position == 0 ? 74 : 73, ReferenceTo(*this), ReferenceTo(id, type, TvxString()));
}

// ---- regions ----

TvxPMICrosshatchPattern* TvxPMIRegion::addPattern()
{
    // The call with an argument goes to the other overload, which attaches a pattern that exists
    // already, so this does not call itself.
    auto* pattern = MakeMember<TvxPMICrosshatchPattern>(this, "addPattern");
    if (pattern) addPattern(pattern);
    return pattern;
}

int TvxPMIRegion::addArea()
{
    // The new area is not handed to the caller, only the result of attaching it. The setArea
    // methods below reach it by its index instead.
    auto* area = MakeMember<TvxPMIRegionArea>(this, "addArea");
    return area ? addArea(area) : 0;
}

// Defines one region setter that finds the area and passes the value on to the area's own setter.
// An index for which getArea gives null returns 0. The name is used three times, in the method, in
// the refusal text and in the call on the area, so the three cannot drift apart.
#define TVX_AREA_SETTER(Name, Params, Args)                        \
    int TvxPMIRegion::setArea##Name(int area, Params, int visibility) \
    {                                                              \
        if (TVX_REFUSED("setArea" #Name)) return 0;                \
        TvxPMIRegionArea* a = getArea(area);                       \
        return a ? a->set##Name(Args, visibility) : 0;             \
    }
// A plain comma in a macro argument would start the next argument. Written as TVX_COMMA it becomes
// a comma only after the arguments have been told apart, so "double x TVX_COMMA double y TVX_COMMA
// double z" passes as the single argument Params.
#define TVX_COMMA ,

// This line becomes setAreaType(int area, int value, int visibility), which calls setType(value,
// visibility) on the area. Each name in the list needs a declared setArea method in the region and
// a setter of the same name in TvxPMIRegionArea, or the build fails.
TVX_AREA_SETTER(Type, int value, value)
TVX_AREA_SETTER(Length, double value, value)
TVX_AREA_SETTER(Width, double value, value)
TVX_AREA_SETTER(Diameter, double value, value)
TVX_AREA_SETTER(InnerDiameter, double value, value)
TVX_AREA_SETTER(Height, double value, value)
TVX_AREA_SETTER(OriginAnchor, int value, value)
TVX_AREA_SETTER(InsidePoint, double x TVX_COMMA double y TVX_COMMA double z, x TVX_COMMA y TVX_COMMA z)
TVX_AREA_SETTER(PlaneOrigin, double x TVX_COMMA double y TVX_COMMA double z, x TVX_COMMA y TVX_COMMA z)
TVX_AREA_SETTER(PlaneXAxis, double x TVX_COMMA double y TVX_COMMA double z, x TVX_COMMA y TVX_COMMA z)
TVX_AREA_SETTER(PlaneZAxis, double x TVX_COMMA double y TVX_COMMA double z, x TVX_COMMA y TVX_COMMA z)

#undef TVX_AREA_SETTER
#undef TVX_COMMA

// ---- feature control frames ----

int TvxPMIFeatureControlFrameDatumReference::setReference(int id, int cadType, const TvxString& path, int subtype,
                                                          int visibility)
{
    if (TVX_REFUSED("setReference")) return 0;
    // The five parts are replaced together, so a later call without a path also clears the old
    // one. Through a frame this is reached by setToleranceCompartmentDatumReference.
    fReference.value() = {id, cadType, path, subtype, visibility};
    fReference.mark(true);
    return 1;
}

int TvxPMIFeatureControlFrameDatumReference::getReference(int& id, int& cadType, TvxString& path, int& subtype) const
{
    if (!fReference.isSet() || TVX_REFUSED("getReference")) return 0;
    // Visibility has to be named because a structured binding must cover the whole tuple; it is
    // not handed out.
    const auto& [i, type, p, sub, visibility] = fReference.value();
    id = i;
    cadType = type;
    path = p;
    subtype = sub;
    return 1;
}

int TvxPMIFeatureControlFrameDatumGroup::addDatum(TvxPMIFeatureControlFrameDatumReference*& made)
{
    // The caller's pointer takes the result at once, so it is null whenever nothing could be made.
    // Otherwise it points to the new datum, ready to be filled in.
    made = MakeMember<TvxPMIFeatureControlFrameDatumReference>(this, "addDatum");
    return made ? addDatumEntry(made) : 0;
}

int TvxPMIFeatureControlFrameIndicator::addDatumGroup(TvxPMIFeatureControlFrameDatumGroup*& made)
{
    // The group goes through a setter and not into a list as in addDatum, so there is no index by
    // which to ask for it later.
    made = MakeMember<TvxPMIFeatureControlFrameDatumGroup>(this, "addDatumGroup");
    return made ? setDatumGroup(made) : 0;
}

// Finds one of the three datum groups by number: 0 primary, 1 secondary, 2 tertiary. With make
// set, a missing group is created and attached; without it, null stands both for a wrong number
// and for a group not made yet. Code that only reads must pass false, or a query would add empty
// groups to the compartment.
TvxPMIFeatureControlFrameDatumGroup* TvxPMIToleranceCompartment::datumGroup(int group, bool make)
{
    // A switch rather than a table of member pointers: GCC's Release build reads such a
    // table as maybe uninitialised.
    TvxPMIFeatureControlFrameDatumGroup* found = nullptr;
    switch (group) {
        case 0: found = getPrimary(); break;
        case 1: found = getSecondary(); break;
        case 2: found = getTertiary(); break;
        default: return nullptr;
    }
    // A group that exists is returned even when make is set, so repeated adds land in the same
    // group and never replace it.
    if (found || !make) return found;
    // The refusal is asked for the compartment under the name "addDatumGroup", not for the frame
    // whose method was called. A frame method can thus pass its own test and still get null here.
    found = MakeMember<TvxPMIFeatureControlFrameDatumGroup>(this, "addDatumGroup");
    if (!found) return nullptr;
    // The default case can only be group 2: other numbers have returned from the first switch.
    switch (group) {
        case 0: setPrimary(found); break;
        case 1: setSecondary(found); break;
        default: setTertiary(found); break;
    }
    return found;
}

int TvxPMIFeatureControlFrame::addToleranceCompartment()
{
    // The caller gets no pointer; later calls on the frame name the compartment by its index.
    auto* compartment = MakeMember<TvxPMIToleranceCompartment>(this, "addToleranceCompartment");
    return compartment ? addCompartment(compartment) : 0;
}

int TvxPMIFeatureControlFrame::numToleranceCompartment(int& count) const
{
    // The count goes out through the argument and the return value only says whether the call went
    // through, so a frame without compartments gives 1 with count 0. Count is zeroed first, so a
    // refused call leaves 0 as well.
    count = 0;
    if (TVX_REFUSED("numToleranceCompartment")) return 0;
    count = numCompartments();
    return 1;
}

// Defines the setter and getter of a value that is passed as one argument. Both find the
// compartment by index and hand the work to its method of the same name; 0 comes back when there
// is no such compartment. The getter leaves v alone in that case.
#define TVX_COMPARTMENT_DEFINE_PVAL(T, Name)                                                           \
    int TvxPMIFeatureControlFrame::setToleranceCompartment##Name(int compartment, const T& v, int visibility) \
    {                                                                                                  \
        if (TVX_REFUSED("setToleranceCompartment" #Name)) return 0;                                    \
        TvxPMIToleranceCompartment* c = getCompartment(compartment);                                   \
        return c ? c->set##Name(v, visibility) : 0;                                                    \
    }                                                                                                  \
    int TvxPMIFeatureControlFrame::getToleranceCompartment##Name(int compartment, T& v) const          \
    {                                                                                                  \
        if (TVX_REFUSED("getToleranceCompartment" #Name)) return 0;                                    \
        TvxPMIToleranceCompartment* c = getCompartment(compartment);                                   \
        return c ? c->get##Name(v) : 0;                                                                \
    }
// The same pair for values made of three coordinates. T is not used here, but has to stay in the
// parameter list because the dispatcher below passes it to both kinds.
#define TVX_COMPARTMENT_DEFINE_PXYZ(T, Name)                                                           \
    int TvxPMIFeatureControlFrame::setToleranceCompartment##Name(int compartment, double x, double y, double z, \
                                                                 int visibility)                       \
    {                                                                                                  \
        if (TVX_REFUSED("setToleranceCompartment" #Name)) return 0;                                    \
        TvxPMIToleranceCompartment* c = getCompartment(compartment);                                   \
        return c ? c->set##Name(x, y, z, visibility) : 0;                                              \
    }                                                                                                  \
    int TvxPMIFeatureControlFrame::getToleranceCompartment##Name(int compartment, double& x, double& y,         \
                                                                 double& z) const                      \
    {                                                                                                  \
        if (TVX_REFUSED("getToleranceCompartment" #Name)) return 0;                                    \
        TvxPMIToleranceCompartment* c = getCompartment(compartment);                                   \
        return c ? c->get##Name(x, y, z) : 0;                                                          \
    }
// Picks one of the two macros above by gluing the kind to the name: a kind of PVAL ends in
// TVX_COMPARTMENT_DEFINE_PVAL(T, Name). A new kind of value therefore needs its own macro with
// that ending.
#define TVX_COMPARTMENT_DEFINE(Kind, T, Name) TVX_COMPARTMENT_DEFINE_##Kind(T, Name)

// The list applies the macro to its entries, so the frame's methods follow the list and are not
// written out by hand. Each entry needs matching set and get methods on
// TvxPMIToleranceCompartment.
TVX_COMPARTMENT_VALUES(TVX_COMPARTMENT_DEFINE)

#undef TVX_COMPARTMENT_DEFINE
#undef TVX_COMPARTMENT_DEFINE_PVAL
#undef TVX_COMPARTMENT_DEFINE_PXYZ

TvxPMIFeatureControlFrameDatumReference* TvxPMIFeatureControlFrame::compartmentDatum(int c, int group, int datum) const
{
    // Goes from compartment to datum group to datum and stops with null at the first that is
    // missing. It passes false to datumGroup because getters use it too, and looking for a datum
    // must not create a group.
    TvxPMIToleranceCompartment* compartment = getCompartment(c);
    TvxPMIFeatureControlFrameDatumGroup* datums = compartment ? compartment->datumGroup(group, false) : nullptr;
    return datums ? datums->getDatumEntry(datum) : nullptr;
}

int TvxPMIFeatureControlFrame::addToleranceCompartmentDatum(int c, int group)
{
    if (TVX_REFUSED("addToleranceCompartmentDatum")) return 0;
    TvxPMIToleranceCompartment* compartment = getCompartment(c);
    // Passes true, so the first datum of a group creates the group as well. A wrong compartment
    // index or a group outside 0 to 2 ends in null and returns 0.
    TvxPMIFeatureControlFrameDatumGroup* datums = compartment ? compartment->datumGroup(group, true) : nullptr;
    // The pointer is needed only for the call and is then dropped. Through the frame, the datum is
    // addressed afterwards by compartment, group and index.
    TvxPMIFeatureControlFrameDatumReference* made = nullptr;
    return datums ? datums->addDatum(made) : 0;
}

int TvxPMIFeatureControlFrame::numToleranceCompartmentDatum(int c, int group, int& count) const
{
    count = 0;
    if (TVX_REFUSED("numToleranceCompartmentDatum")) return 0;
    TvxPMIToleranceCompartment* compartment = getCompartment(c);
    // The group number is tested here because datumGroup gives null both for a wrong number and
    // for a group not made yet. Group 3 returns 0, while an unused tertiary group returns 1 with
    // count 0.
    if (!compartment || group < 0 || group > 2) return 0;
    TvxPMIFeatureControlFrameDatumGroup* datums = compartment->datumGroup(group, false);
    count = datums ? datums->numDatum() : 0;
    return 1;
}

// A datum's setter and getter reached through the frame.
#define TVX_COMPARTMENT_DATUM_CALL(Operation, Call)                         \
    if (TVX_REFUSED(Operation)) return 0;                                   \
    TvxPMIFeatureControlFrameDatumReference* d = compartmentDatum(c, group, datum); \
    return d ? d->Call : 0;

// The macro is the whole body of this method and its neighbours, returns included. It uses c,
// group and datum by name, so those parameters must not be renamed. The datum has to exist
// already: setting a modifier on a missing one returns 0 and creates nothing.
int TvxPMIFeatureControlFrame::setToleranceCompartmentDatumModifier(int c, int group, int datum, int code, int visibility)
{
    TVX_COMPARTMENT_DATUM_CALL("setToleranceCompartmentDatumModifier", setModifier(code, visibility))
}
int TvxPMIFeatureControlFrame::getToleranceCompartmentDatumModifier(int c, int group, int datum, int& code) const
{
    TVX_COMPARTMENT_DATUM_CALL("getToleranceCompartmentDatumModifier", getModifier(code))
}
int TvxPMIFeatureControlFrame::setToleranceCompartmentDatumLabel(int c, int group, int datum, const TvxString& label,
                                                                 int visibility)
{
    TVX_COMPARTMENT_DATUM_CALL("setToleranceCompartmentDatumLabel", setLabel(label, visibility))
}
int TvxPMIFeatureControlFrame::getToleranceCompartmentDatumLabel(int c, int group, int datum, TvxString& label) const
{
    TVX_COMPARTMENT_DATUM_CALL("getToleranceCompartmentDatumLabel", getLabel(label))
}
int TvxPMIFeatureControlFrame::setToleranceCompartmentDatumReference(int c, int group, int datum, int id, int cadType,
                                                                     const TvxString& path, int subtype)
{
    // This method takes no visibility, so a reference set through the frame is stored with 0. A
    // caller that needs another value must call setReference on the datum itself.
    TVX_COMPARTMENT_DATUM_CALL("setToleranceCompartmentDatumReference", setReference(id, cadType, path, subtype, 0))
}
int TvxPMIFeatureControlFrame::getToleranceCompartmentDatumReference(int c, int group, int datum, int& id,
                                                                     int& cadType, TvxString& path) const
{
    // getReference insists on handing out the subtype, but this signature has no place for it, so
    // it is read into a local and dropped.
    int subtype = 0;
    TVX_COMPARTMENT_DATUM_CALL("getToleranceCompartmentDatumReference", getReference(id, cadType, path, subtype))
}
int TvxPMIFeatureControlFrame::addToleranceCompartmentDatumFreeState(int c, int group, int datum, int visibility)
{
    // A free state is added with a visibility only; there is no value to pass, although the getter
    // below hands one out.
    TVX_COMPARTMENT_DATUM_CALL("addToleranceCompartmentDatumFreeState", addFreeState(visibility))
}
int TvxPMIFeatureControlFrame::getToleranceCompartmentDatumFreeState(int c, int group, int datum, int& value) const
{
    TVX_COMPARTMENT_DATUM_CALL("getToleranceCompartmentDatumFreeState", getFreeState(value))
}
int TvxPMIFeatureControlFrame::setToleranceCompartmentDatumProjected(int c, int group, int datum, int value,
                                                                     int visibility)
{
    TVX_COMPARTMENT_DATUM_CALL("setToleranceCompartmentDatumProjected", setProjected(value, visibility))
}
int TvxPMIFeatureControlFrame::getToleranceCompartmentDatumProjected(int c, int group, int datum, int& value) const
{
    TVX_COMPARTMENT_DATUM_CALL("getToleranceCompartmentDatumProjected", getProjected(value))
}

#undef TVX_COMPARTMENT_DATUM_CALL

// The indicators of a compartment, before and after it.
#define TVX_COMPARTMENT_INDICATORS(Side)                                                                  \
    int TvxPMIFeatureControlFrame::addToleranceCompartment##Side##Indicator(int c,                        \
                                                                            TvxPMIFeatureControlFrameIndicator*& made) \
    {                                                                                                     \
        made = nullptr;                                                                                   \
        TvxPMIToleranceCompartment* compartment = getCompartment(c);                                      \
        if (!compartment) return 0;                                                                       \
        made = MakeMember<TvxPMIFeatureControlFrameIndicator>(this, "addToleranceCompartment" #Side "Indicator"); \
        return made ? compartment->add##Side##Indicator(made) : 0;                                        \
    }                                                                                                     \
    int TvxPMIFeatureControlFrame::numToleranceCompartment##Side##Indicator(int c, int& count) const      \
    {                                                                                                     \
        count = 0;                                                                                        \
        TvxPMIToleranceCompartment* compartment = getCompartment(c);                                      \
        if (!compartment || TVX_REFUSED("numToleranceCompartment" #Side "Indicator")) return 0;           \
        count = compartment->num##Side##Indicators();                                                     \
        return 1;                                                                                         \
    }                                                                                                     \
    int TvxPMIFeatureControlFrame::getToleranceCompartment##Side##Indicator(                              \
        int c, int index, TvxPMIFeatureControlFrameIndicator*& indicator) const                           \
    {                                                                                                     \
        indicator = nullptr;                                                                              \
        TvxPMIToleranceCompartment* compartment = getCompartment(c);                                      \
        if (!compartment || TVX_REFUSED("getToleranceCompartment" #Side "Indicator")) return 0;           \
        return compartment->get##Side##Indicator(index, indicator);                                       \
    }

// Defines the add, num and get methods for the indicators before the compartment; the next line
// does so for those after it. The add method looks up the compartment before it makes anything, so
// a wrong index leaves no indicator without a holder. Its refusal test is the one inside
// MakeMember, under the name glued together from the side.
TVX_COMPARTMENT_INDICATORS(Before)
TVX_COMPARTMENT_INDICATORS(After)

#undef TVX_COMPARTMENT_INDICATORS

#define TVX_FRAME_DATUM_GROUP(Group)                                                        \
    int TvxPMIFeatureControlFrame::add##Group(TvxPMIFeatureControlFrameDatumGroup*& made)   \
    {                                                                                       \
        made = MakeMember<TvxPMIFeatureControlFrameDatumGroup>(this, "add" #Group);         \
        return made ? set##Group(made) : 0;                                                 \
    }

TVX_FRAME_DATUM_GROUP(Primary)
TVX_FRAME_DATUM_GROUP(Secondary)
TVX_FRAME_DATUM_GROUP(Tertiary)

#undef TVX_FRAME_DATUM_GROUP

// The texts of a compartment, of its datums and of its datum groups, reached through
// the frame; a position that holds nothing gives no text.
#define TVX_COMPARTMENT_TEXT_DEFINE(Name)                                                           \
    int TvxPMIFeatureControlFrame::addToleranceCompartment##Name(int c, TvxPMIText*& text)          \
    {                                                                                               \
        text = nullptr;                                                                             \
        TvxPMIToleranceCompartment* compartment = getCompartment(c);                                \
        return compartment && !TVX_REFUSED("addToleranceCompartment" #Name) ? compartment->add##Name(text) : 0; \
    }                                                                                               \
    int TvxPMIFeatureControlFrame::getToleranceCompartment##Name(int c, TvxPMIText*& text) const    \
    {                                                                                               \
        text = nullptr;                                                                             \
        TvxPMIToleranceCompartment* compartment = getCompartment(c);                                \
        return compartment && !TVX_REFUSED("getToleranceCompartment" #Name) ? compartment->get##Name(text) : 0; \
    }

TVX_COMPARTMENT_TEXTS(TVX_COMPARTMENT_TEXT_DEFINE)

#undef TVX_COMPARTMENT_TEXT_DEFINE

int TvxPMIFeatureControlFrame::addToleranceCompartmentDatumTextLabel(int c, int group, int datum, TvxPMIText*& text)
{
    // Cleared first because the datum may be missing, and the caller's pointer must not keep an
    // old text. The label can only be added to an existing datum.
    text = nullptr;
    TvxPMIFeatureControlFrameDatumReference* d = compartmentDatum(c, group, datum);
    return d && !TVX_REFUSED("addToleranceCompartmentDatumTextLabel") ? d->addTextLabel(text) : 0;
}

int TvxPMIFeatureControlFrame::getToleranceCompartmentDatumTextLabel(int c, int group, int datum,
                                                                     TvxPMIText*& text) const
{
    text = nullptr;
    TvxPMIFeatureControlFrameDatumReference* d = compartmentDatum(c, group, datum);
    return d && !TVX_REFUSED("getToleranceCompartmentDatumTextLabel") ? d->getTextLabel(text) : 0;
}

int TvxPMIFeatureControlFrame::addToleranceCompartmentExtendedText(int c, int group, TvxPMIText*& text)
{
    text = nullptr;
    TvxPMIToleranceCompartment* compartment = getCompartment(c);
    // Passes true, since an extended text belongs to the group and may be the first thing put
    // there, before any datum. The getter below passes false, so asking for a text leaves the
    // compartment as it is.
    TvxPMIFeatureControlFrameDatumGroup* datums = compartment ? compartment->datumGroup(group, true) : nullptr;
    return datums && !TVX_REFUSED("addToleranceCompartmentExtendedText") ? datums->addExtendedText(text) : 0;
}

int TvxPMIFeatureControlFrame::getToleranceCompartmentExtendedText(int c, int group, TvxPMIText*& text) const
{
    text = nullptr;
    TvxPMIToleranceCompartment* compartment = getCompartment(c);
    TvxPMIFeatureControlFrameDatumGroup* datums = compartment ? compartment->datumGroup(group, false) : nullptr;
    return datums && !TVX_REFUSED("getToleranceCompartmentExtendedText") ? datums->getExtendedText(text) : 0;
}

int TvxPMIFeatureControlFrame::addFCFText()
{
    // Works in two steps for the caller: this adds an entry, and the methods below fill it by its
    // index, with addFCFTextText giving it the actual text.
    auto* text = MakeMember<TvxPMIFCFText>(this, "addFCFText");
    return text ? addFCFTextEntry(text) : 0;
}

int TvxPMIFeatureControlFrame::numFCFText(int& count) const
{
    count = 0;
    if (TVX_REFUSED("numFCFText")) return 0;
    count = numFCFTextEntrys();
    return 1;
}

int TvxPMIFeatureControlFrame::setFCFTextPosition(int index, int code, int visibility)
{
    // The lookup comes before the refusal test, so an index without an entry returns 0 without a
    // refusal being asked for.
    TvxPMIFCFText* text = getFCFTextEntry(index);
    return text && !TVX_REFUSED("setFCFTextPosition") ? text->setPosition(code, visibility) : 0;
}

int TvxPMIFeatureControlFrame::getFCFTextPosition(int index, int& code) const
{
    const TvxPMIFCFText* text = getFCFTextEntry(index);
    return text && !TVX_REFUSED("getFCFTextPosition") ? text->getPosition(code) : 0;
}

int TvxPMIFeatureControlFrame::addFCFTextText(int index, TvxPMIText*& made)
{
    // On success this points to the new text, made by the entry's own addText, so its refusal is
    // asked a second time there under the name "addText".
    made = nullptr;
    TvxPMIFCFText* text = getFCFTextEntry(index);
    return text && !TVX_REFUSED("addFCFTextText") ? text->addText(made) : 0;
}

int TvxPMIFeatureControlFrame::getFCFTextText(int index, TvxPMIText*& made) const
{
    // Nothing is made here in spite of the argument's name: it receives the text the entry already
    // holds, or null.
    made = nullptr;
    const TvxPMIFCFText* text = getFCFTextEntry(index);
    return text && !TVX_REFUSED("getFCFTextText") ? text->getText(made) : 0;
}

int TvxPMIDatumFeatureSymbol::addDatumFeatureSymbolText(TvxPMIDimensionText*& text)
{
    // The symbol takes its texts through addSymbolText, and the caller fills in the new one
    // through the pointer, which is null when none was made.
    text = MakeMember<TvxPMIDimensionText>(this, "addDatumFeatureSymbolText");
    return text ? addSymbolText(text) : 0;
}
// ---- display: texts, outlines, formats, unit symbols, display-area groups ----

namespace {

// A new member set as the holder's one member of its kind; 0 when none was made.
template <class T, class Set>
int MakeHeld(const TvxEntity* holder, const char* call, T*& made, Set set)
{
    // The caller's pointer is assigned before the test, so on failure it is null and the holder
    // has not been touched.
    made = MakeMember<T>(holder, call);
    if (!made) return 0;
    set(made);
    // The result tells that the member was made and passed to the setter; what the setter itself
    // returns is not looked at.
    return 1;
}

// A new item with its string (when not empty) appended to the holder's items.
template <class Holder>
int AddTextItem(Holder* holder, TvxPMITextItem*& item, const TvxString& text, int visibility)
{
    // Both holders ask for refusal under the same name, "addItem", since their public methods have
    // the same name.
    item = MakeMember<TvxPMITextItem>(holder, "addItem");
    if (!item) return 0;
    // With an empty text the string is left unset instead of being set to nothing, and visibility
    // then has no effect. The caller can still set the string through item.
    if (!text.isEmpty()) item->setString(text, visibility);
    return holder->addItem(item);
}

}  // namespace

// The lambda is there because a setter's name cannot be passed to a template: the macro writes set
// plus the name into it, and MakeHeld does the rest. The macro is used again for the notes and
// specifications further down, so it is undefined only after those.
#define TVX_DEFINE_MAKE_MEMBER(Holder, Class, Name)                                             \
    int Holder::add##Name(Class*& made)                                                         \
    {                                                                                           \
        return MakeHeld(this, "add" #Name, made, [this](Class* m) { set##Name(m); });           \
    }

// Becomes TvxPMITextItem::addOutline, which makes an outline and passes it to setOutline. The
// refusal name is "addOutline" for all three holders, told apart by the holder that is passed
// along.
TVX_DEFINE_MAKE_MEMBER(TvxPMITextItem, TvxPMIAnnotationOutline, Outline)
TVX_DEFINE_MAKE_MEMBER(TvxPMIText, TvxPMIAnnotationOutline, Outline)
TVX_DEFINE_MAKE_MEMBER(TvxPMIAnnotation, TvxPMIAnnotationOutline, Outline)
TVX_DEFINE_MAKE_MEMBER(TvxPMIAnnotation, TvxPMITextFormat, TextFormat)
TVX_DEFINE_MAKE_MEMBER(TvxPMIAnnotationOutline, TvxPMIAnnotationOutlineStyle, Top)
TVX_DEFINE_MAKE_MEMBER(TvxPMIAnnotationOutline, TvxPMIAnnotationOutlineStyle, Bottom)
TVX_DEFINE_MAKE_MEMBER(TvxPMIAnnotationOutline, TvxPMIAnnotationOutlineStyle, Right)
TVX_DEFINE_MAKE_MEMBER(TvxPMIAnnotationOutline, TvxPMIAnnotationOutlineStyle, Left)

TVX_DEFINE_MAKE_MEMBER(TvxPMISurfaceFinish, TvxPMIText, ProcessText)
TVX_DEFINE_MAKE_MEMBER(TvxPMISurfaceFinish, TvxPMIText, LayText)

int TvxPMIText::addItem(TvxPMITextItem*& item, const TvxString& text, int visibility)
{
    // The three-argument form makes the item; the helper then attaches it through the holder's
    // addItem for an existing item.
    return AddTextItem(this, item, text, visibility);
}

int TvxPMITextFormat::addItem(TvxPMITextItem*& item, const TvxString& text, int visibility)
{
    return AddTextItem(this, item, text, visibility);
}

int TvxPMIAnnotation::addUnitSymbol(TvxPMIText*& text)
{
    // An annotation may have several unit symbols, so the text goes to the list method
    // addUnitSymbols and not to a setter as the outline and the text format do.
    text = MakeMember<TvxPMIText>(this, "addUnitSymbol");
    return text ? addUnitSymbols(text) : 0;
}

int TvxPMIAnnotation::addLeader()
{
    // The pointer is not handed out; the call with an argument picks the overload that attaches an
    // existing leader.
    TvxPMILeader* leader = MakeMember<TvxPMILeader>(this, "addLeader");
    return leader ? addLeader(leader) : 0;
}

int TvxPMIAnnotation::addDisplayAreaGeometryGroup(TvxPMIDisplayAreaGeometryGroup*& group)
{
    group = MakeMember<TvxPMIDisplayAreaGeometryGroup>(this, "addDisplayAreaGeometryGroup");
    return group ? addDisplayAreaGeometryGroups(group) : 0;
}

int TvxPMIDisplayAreaGeometryGroup::setGeometry(int count, const int* components, const unsigned int* ids,
                                                int visibility)
{
    // A count of 0 is valid with null arrays: it empties both lists but still marks the geometry
    // as set, so getGeometry then returns 1 with count 0.
    if (count < 0 || (count > 0 && (!components || !ids)) || TVX_REFUSED("setGeometry")) return 0;
    auto& [kinds, numbers, shown] = fGeometry.value();
    // The two lists run in parallel: components {1, 3} with ids {10, 11} mean the pairs (1, 10)
    // and (3, 11). Both are replaced in the same call, which keeps their lengths equal.
    kinds.assign(components, components + count);
    numbers.assign(ids, ids + count);
    shown = visibility;
    fGeometry.mark(true);
    return 1;
}

int TvxPMIDisplayAreaGeometryGroup::getGeometry(int& count, int*& components, unsigned int*& ids) const
{
    // Cleared before the first test, so a return of 0 leaves the caller with no pointer to read
    // through.
    count = 0;
    components = nullptr;
    ids = nullptr;
    if (!fGeometry.isSet() || TVX_REFUSED("getGeometry")) return 0;
    const auto& [kinds, numbers, shown] = fGeometry.value();
    // What a file holds is checked before anyone reads by it.
    if (kinds.size() != numbers.size()) return 0;
    // One count serves both arrays, which is why lists of unequal length are turned away above.
    // The stored visibility is not handed out.
    count = static_cast<int>(kinds.size());
    components = tvx_detail::CopyOut(kinds);
    ids = tvx_detail::CopyOut(numbers);
    return 1;
}

// ---- notes, symbols, specifications and organisations ----

TVX_DEFINE_MAKE_MEMBER(TvxPMIPlacedText, TvxPMIText, Text)
TVX_DEFINE_MAKE_MEMBER(TvxPMIFCFText, TvxPMIText, Text)
TVX_DEFINE_MAKE_MEMBER(TvxPMIFeatureControlFrame, TvxPMIText, Text)
TVX_DEFINE_MAKE_MEMBER(TvxPMIFeatureControlFrameDatumReference, TvxPMIText, TextLabel)
TVX_DEFINE_MAKE_MEMBER(TvxPMIFeatureControlFrameDatumGroup, TvxPMIText, ExtendedText)
TVX_DEFINE_MAKE_MEMBER(TvxPMIToleranceCompartment, TvxPMIText, TextUnitBasisValue)
TVX_DEFINE_MAKE_MEMBER(TvxPMIToleranceCompartment, TvxPMIText, TextPrefix)
TVX_DEFINE_MAKE_MEMBER(TvxPMIToleranceCompartment, TvxPMIText, TextSuffix)
TVX_DEFINE_MAKE_MEMBER(TvxPMIToleranceCompartment, TvxPMIText, TextMaxBonusValue)
TVX_DEFINE_MAKE_MEMBER(TvxPMIMaterialSpec, TvxPMIText, Nomenclature)
TVX_DEFINE_MAKE_MEMBER(TvxPMIMaterialSpec, TvxPMIText, OpenField)
TVX_DEFINE_MAKE_MEMBER(TvxPMIProcessSpec, TvxPMIText, Nomenclature)
TVX_DEFINE_MAKE_MEMBER(TvxPMIProcessSpec, TvxPMIText, OpenField)
TVX_DEFINE_MAKE_MEMBER(TvxPMIOrganisation, TvxOrganisation, Organisation)
TVX_DEFINE_MAKE_MEMBER(TvxPMIOrganisation, TvxSite, Site)
TVX_DEFINE_MAKE_MEMBER(TvxOrganisation, TvxAddress, Address)
TVX_DEFINE_MAKE_MEMBER(TvxSite, TvxAddress, Address)

#undef TVX_DEFINE_MAKE_MEMBER

#define TVX_DEFINE_TEXT_LIST(Holder, Name)                                      \
    int Holder::add##Name(TvxPMIText*& text)                                    \
    {                                                                           \
        text = MakeMember<TvxPMIText>(this, "add" #Name);                       \
        return text ? add##Name##s(text) : 0;                                   \
    }

TVX_DEFINE_TEXT_LIST(TvxPMINote, Text)
TVX_DEFINE_TEXT_LIST(TvxPMINote, AltText)
TVX_DEFINE_TEXT_LIST(TvxPMICircleCentre, CoordinatedEntity)

#undef TVX_DEFINE_TEXT_LIST

// Placed texts are addressed by their index among the holder's own.
#define TVX_DEFINE_PLACED_TEXTS(Holder, Name)                                                         \
    int Holder::add##Name()                                                                           \
    {                                                                                                 \
        auto* placed = MakeMember<TvxPMIPlacedText>(this, "add" #Name);                               \
        return placed ? add##Name##s(placed) : 0;                                                     \
    }                                                                                                 \
    int Holder::add##Name##Text(int index, TvxPMIText*& text)                                         \
    {                                                                                                 \
        text = nullptr;                                                                               \
        TvxPMIPlacedText* placed = get##Name##s(index);                                               \
        return placed && !TVX_REFUSED("add" #Name "Text") ? placed->addText(text) : 0;                \
    }                                                                                                 \
    int Holder::set##Name##Origin(int index, double x, double y, double z, int visibility)            \
    {                                                                                                 \
        TvxPMIPlacedText* placed = get##Name##s(index);                                               \
        return placed && !TVX_REFUSED("set" #Name "Origin") ? placed->setOrigin(x, y, z, visibility) : 0; \
    }                                                                                                 \
    int Holder::set##Name##Direction(int index, double x, double y, double z, int visibility)         \
    {                                                                                                 \
        TvxPMIPlacedText* placed = get##Name##s(index);                                               \
        return placed && !TVX_REFUSED("set" #Name "Direction") ? placed->setDirection(x, y, z, visibility) : 0; \
    }                                                                                                 \
    int Holder::get##Name##Text(int index, TvxPMIText*& text) const                                   \
    {                                                                                                 \
        text = nullptr;                                                                               \
        const TvxPMIPlacedText* placed = get##Name##s(index);                                         \
        return placed && !TVX_REFUSED("get" #Name "Text") ? placed->getText(text) : 0;                \
    }                                                                                                 \
    int Holder::get##Name##Origin(int index, double& x, double& y, double& z) const                   \
    {                                                                                                 \
        const TvxPMIPlacedText* placed = get##Name##s(index);                                         \
        return placed && !TVX_REFUSED("get" #Name "Origin") ? placed->getOrigin(x, y, z) : 0;         \
    }                                                                                                 \
    int Holder::get##Name##Direction(int index, double& x, double& y, double& z) const                \
    {                                                                                                 \
        const TvxPMIPlacedText* placed = get##Name##s(index);                                         \
        return placed && !TVX_REFUSED("get" #Name "Direction") ? placed->getDirection(x, y, z) : 0;   \
    }

TVX_DEFINE_PLACED_TEXTS(TvxPMINote, NoteText)
TVX_DEFINE_PLACED_TEXTS(TvxPMIUserDefinedSymbol, UserDefinedSymbolText)

#undef TVX_DEFINE_PLACED_TEXTS
