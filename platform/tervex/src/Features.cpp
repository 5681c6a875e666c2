// Design features.

#include <cstring>

#include "GeneralAttributes.h"
#include "tervex/Tvx.h"

namespace {

// Reads three doubles without a null test; setLabelParameters and setSectionPlane check their
// pointers before they call it.
TvxVec3 Vec(const double v[3]) { return TvxVec3{v[0], v[1], v[2]}; }

// The counterpart of Vec. The target must have room for three doubles, and the getters hand their
// caller's arrays on as they come.
void Put(const TvxVec3& from, double to[3])
{
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}

// Creates the item, lets the list hold it and returns it for the caller to fill in. The field is
// marked only after the creation succeeded, so a failure leaves both the list and its set state as
// they were.
template <class T>
T* AddNew(TvxField<TvxRefList<T>>& field)
{
    T* item = TvxEntityFactory::create<T>();
    if (!item) return nullptr;
    field.value().emplace_back(item);
    field.mark(true);
    return item;
}

template <class T>
T* At(const TvxRefList<T>& list, int index)
{
    // The sign is tested before the conversion, since a negative index turned into size_t would
    // become a huge number. An index out of range gives null.
    return index >= 0 && size_t(index) < list.size() ? list[size_t(index)].get() : nullptr;
}

// Entries are appended without a search for duplicates, so adding the same face twice stores it
// twice.
int AddFaceRef(TvxField<TvxFaceRefList>& field, int entityId, const TvxString& path)
{
    field.value().emplace_back(entityId, path);
    field.mark(true);
    return 1;
}

int GetFaceRef(const TvxField<TvxFaceRefList>& field, int index, int& entityId, TvxString& path)
{
    // On a bad index the outputs keep the values the caller had in them, so the result has to be
    // checked before they are read.
    if (index < 0 || size_t(index) >= field.value().size()) return 0;
    std::tie(entityId, path) = field.value()[size_t(index)];
    return 1;
}

}  // namespace

// ---- TvxFeature ----

int TvxFeature::addProperty(const TvxString& key, const TvxString& value, int hidden)
{
    // The refusal is tested before the field is touched, so a refused call neither adds an entry
    // nor marks the field.
    if (TVX_REFUSED("addProperty")) return 0;
    fProperties.value().emplace_back(key, value, hidden);
    fProperties.mark(true);
    return 1;
}

int TvxFeature::getProperty(int index, TvxString& key, TvxString& value, int& hidden) const
{
    // The range is tested against numProperty first, which makes the unchecked access below valid.
    if (index < 0 || index >= numProperty() || TVX_REFUSED("getProperty")) return 0;
    std::tie(key, value, hidden) = fProperties.value()[size_t(index)];
    return 1;
}

int TvxFeature::addGeneralAttribute(const TvxString& name, const TvxString& value, const TvxString& unit,
                                    const TvxString& category, int measure, int dataType, int editable)
{
    if (TVX_REFUSED("addGeneralAttribute")) return 0;
    // Only the refusal is decided here. The work on the field is left to the tvx_detail helpers,
    // as in the other general attribute methods of this class.
    return tvx_detail::AddGeneralAttribute(fGeneralAttributes, name, value, unit, category, measure, dataType,
                                           editable);
}

int TvxFeature::addGeneralAttributeListValue(int index, const TvxString& value)
{
    if (TVX_REFUSED("addGeneralAttributeListValue")) return 0;
    return tvx_detail::AddGeneralAttributeListValue(fGeneralAttributes, index, value);
}

int TvxFeature::numGeneralAttributes() const { return static_cast<int>(fGeneralAttributes.value().size()); }

int TvxFeature::getGeneralAttribute(int index, TvxString& name, TvxString& value, TvxString& unit,
                                    TvxString& category, int& measure, int& dataType, int& editable) const
{
    if (TVX_REFUSED("getGeneralAttribute")) return 0;
    return tvx_detail::GetGeneralAttribute(fGeneralAttributes, index, name, value, unit, category, measure, dataType,
                                           editable);
}

int TvxFeature::numGeneralAttributeListValues(int index) const
{
    // Counting has no refusal test, unlike reading a list value, so a test can refuse the read
    // while the count still answers.
    return tvx_detail::NumGeneralAttributeListValues(fGeneralAttributes, index);
}

int TvxFeature::getGeneralAttributeListValue(int index, int j, TvxString& value) const
{
    if (TVX_REFUSED("getGeneralAttributeListValue")) return 0;
    return tvx_detail::GetGeneralAttributeListValue(fGeneralAttributes, index, j, value);
}

int TvxFeature::addAssociatedGeometry(int entityId, int entityType, const TvxString& path)
{
    if (TVX_REFUSED("addAssociatedGeometry")) return 0;
    fAssociatedGeometry.value().emplace_back(entityId, entityType, path);
    fAssociatedGeometry.mark(true);
    return 1;
}

int TvxFeature::getAssociatedGeometry(int index, int& entityId, int& entityType, TvxString& path) const
{
    if (index < 0 || index >= numAssociatedGeometry() || TVX_REFUSED("getAssociatedGeometry")) return 0;
    std::tie(entityId, entityType, path) = fAssociatedGeometry.value()[size_t(index)];
    return 1;
}

int TvxFeature::setLabelParameters(const TvxString& text, const double origin[3], const double xAxis[3],
                                   const double yAxis[3], int parallelToScreen, double textHeight)
{
    // All three vectors are needed. If one is null, nothing is stored and an earlier label stays
    // as it was.
    if (!origin || !xAxis || !yAxis || TVX_REFUSED("setLabelParameters")) return 0;
    fLabelParameters.value() = TvxLabel{text, Vec(origin), Vec(xAxis), Vec(yAxis), parallelToScreen, textHeight};
    fLabelParameters.mark(true);
    return 1;
}

int TvxFeature::getLabelParameters(TvxString& text, double origin[3], double xAxis[3], double yAxis[3],
                                   int& parallelToScreen, double& textHeight) const
{
    if (!fLabelParameters.isSet() || TVX_REFUSED("getLabelParameters")) return 0;
    const TvxLabel& l = fLabelParameters.value();
    // The positions follow the order in which setLabelParameters fills TvxLabel: text, origin, x
    // axis, y axis, parallelToScreen, textHeight. A change of that order has to be made in both
    // methods.
    text = std::get<0>(l);
    Put(std::get<1>(l), origin);
    Put(std::get<2>(l), xAxis);
    Put(std::get<3>(l), yAxis);
    parallelToScreen = std::get<4>(l);
    textHeight = std::get<5>(l);
    return 1;
}

// Offsets count points of three floats each, while coordinateCount counts floats. With 9
// coordinates, offset 3 is accepted, since 9 is not above 9, and offset 4 is rejected, since 12
// is. The product is taken as long long so that a large offset cannot overflow an int. All checks
// come before the first write, so a rejected call keeps the previous data.
int TvxFeature::setPolylineData(int count, const int* offsets, int coordinateCount, const float* points,
                                const int* widths, const int* styles, int colourSpec, const float* colours)
{
    if (count < 1 || !offsets || coordinateCount < 0 || (coordinateCount > 0 && !points) ||
        (colours && colourSpec != 3 && colourSpec != 4) || TVX_REFUSED("setPolylineData"))
        return 0;
    // The offsets must stay inside the points.
    for (int i = 0; i < count; ++i)
        if (offsets[i] < 0 || 3LL * offsets[i] > coordinateCount) return 0;
    // Offsets bound the lines, so there is one line fewer than offsets, and the optional arrays
    // are read by line. With count 3 there are 2 lines: 2 widths, 2 styles, and 8 colour floats
    // when colourSpec is 4. With count 1 there are none.
    size_t lines = size_t(count - 1);
    // The names are references into the field, so the assignments below change the stored data
    // itself.
    auto& [o, p, w, s, spec, c, present] = fPolylineData.value();
    o.assign(offsets, offsets + count);
    p.assign(points, points + coordinateCount);
    w.clear();
    s.clear();
    c.clear();
    // Bit 1 stands for widths, 2 for styles and 4 for colours. The arrays and the bits are reset
    // first so that an array from an earlier call does not survive one that leaves it out. The
    // bits also tell an array given for zero lines from one not given.
    present = 0;
    if (widths) w.assign(widths, widths + lines), present |= 1;
    if (styles) s.assign(styles, styles + lines), present |= 2;
    if (colours) c.assign(colours, colours + lines * size_t(colourSpec)), present |= 4;
    spec = colourSpec;
    fPolylineData.mark(true);
    return 1;
}

int TvxFeature::getPolylineData(int& count, int*& offsets, int& coordinateCount, float*& points, int*& widths,
                                int*& styles, int& colourSpec, float*& colours) const
{
    // The pointers are cleared before the first return, so after a failure, or for an optional
    // array that is absent, the caller finds null and not a stale address.
    offsets = widths = styles = nullptr;
    points = colours = nullptr;
    if (!fPolylineData.isSet() || TVX_REFUSED("getPolylineData")) return 0;
    const auto& [o, p, w, s, spec, c, present] = fPolylineData.value();
    // Data read from a file is handed out only as consistent as setPolylineData keeps it.
    const size_t lines = o.empty() ? 0 : o.size() - 1;
    // The empty case is tested because a polyline without offsets has no meaning, and the line
    // count above guards against it too, as size() - 1 would wrap. Arrays longer than needed are
    // accepted. With 4 offsets there are 3 lines, so colours with a spec of 3 need at least 9
    // floats.
    if (o.empty() || ((present & 1) && w.size() < lines) || ((present & 2) && s.size() < lines) ||
        ((present & 4) && ((spec != 3 && spec != 4) || c.size() < lines * size_t(spec))))
        return 0;
    // This is the limit the setter applies: offset 2 needs at least 6 floats. The negative test
    // has to come first, because the conversion to size_t would hide the sign.
    for (int32_t offset : o)
        if (offset < 0 || 3 * size_t(offset) > p.size()) return 0;
    // Copies are made only once all checks have passed, so no rejected call leaves an allocated
    // array behind.
    count = static_cast<int>(o.size());
    coordinateCount = static_cast<int>(p.size());
    offsets = tvx_detail::CopyOut(o);
    points = tvx_detail::CopyOut(p);
    if (present & 1) widths = tvx_detail::CopyOut(w);
    if (present & 2) styles = tvx_detail::CopyOut(s);
    // colourSpec is written only together with colours; without them the caller's variable keeps
    // its value.
    if (present & 4) {
        colours = tvx_detail::CopyOut(c);
        colourSpec = spec;
    }
    return 1;
}

// ---- Holes and threads ----

int TvxHoleElement::addFace(int entityId, const TvxString& path)
{
    return TVX_REFUSED("addFace") ? 0 : AddFaceRef(fFaces, entityId, path);
}

int TvxHoleElement::getFace(int index, int& entityId, TvxString& path) const
{
    return TVX_REFUSED("getFace") ? 0 : GetFaceRef(fFaces, index, entityId, path);
}

TvxThread* TvxHoleElement::addThread() { return TVX_REFUSED("addThread") ? nullptr : AddNew(fThreads); }

TvxThread* TvxHoleElement::getThread(int index) const { return TVX_REFUSED("getThread") ? nullptr : At(fThreads.value(), index); }

namespace {

// Unlike AddNew, the list holds the base type TvxHoleElement while the caller gets the derived T
// back, so that it can set what is particular to that kind.
template <class T>
T* AddElement(TvxField<TvxRefList<TvxHoleElement>>& field)
{
    T* element = TvxEntityFactory::create<T>();
    if (!element) return nullptr;
    field.value().emplace_back(element);
    field.mark(true);
    return element;
}

}  // namespace

TvxHolePosition* TvxHoleFeature::addHolePosition()
{
    return TVX_REFUSED("addHolePosition") ? nullptr : AddNew(fHolePositions);
}

TvxHoleComponent* TvxHoleFeature::addHoleComponent()
{
    // Components, counterbores and countersinks go into one list in the order of the calls. Adding
    // one of each to an empty hole gives them the indexes 0, 1 and 2 in getHoleElement.
    return TVX_REFUSED("addHoleComponent") ? nullptr : AddElement<TvxHoleComponent>(fHoleElements);
}

TvxCounterBore* TvxHoleFeature::addCounterBore()
{
    return TVX_REFUSED("addCounterBore") ? nullptr : AddElement<TvxCounterBore>(fHoleElements);
}

TvxCounterSink* TvxHoleFeature::addCounterSink()
{
    return TVX_REFUSED("addCounterSink") ? nullptr : AddElement<TvxCounterSink>(fHoleElements);
}

TvxHolePosition* TvxHoleFeature::getHolePosition(int index) const
{
    return TVX_REFUSED("getHolePosition") ? nullptr : At(fHolePositions.value(), index);
}

TvxHoleElement* TvxHoleFeature::getHoleElement(int index) const
{
    // The index runs over all kinds of element together, and the result has the base type, so the
    // caller has to find out the actual class itself.
    return TVX_REFUSED("getHoleElement") ? nullptr : At(fHoleElements.value(), index);
}

TvxThread* TvxThreadedFeature::addThread() { return TVX_REFUSED("addThread") ? nullptr : AddNew(fThreads); }

TvxThread* TvxThreadedFeature::getThread(int index) const
{
    return TVX_REFUSED("getThread") ? nullptr : At(fThreads.value(), index);
}

int TvxThreadedFeature::addFace(int entityId, const TvxString& path)
{
    return TVX_REFUSED("addFace") ? 0 : AddFaceRef(fFaces, entityId, path);
}

int TvxThreadedFeature::getFace(int index, int& entityId, TvxString& path) const
{
    return TVX_REFUSED("getFace") ? 0 : GetFaceRef(fFaces, index, entityId, path);
}

int TvxThreadedFeature::setStart(int entityId, int entityType, const TvxString& path)
{
    if (TVX_REFUSED("setStart")) return 0;
    // The list serves as an optional value: assign replaces whatever was there, so a second call
    // overwrites the first and the list never grows past one entry through this method.
    fStart.value().assign(1, std::make_tuple(entityId, entityType, path));
    fStart.mark(true);
    return 1;
}

int TvxThreadedFeature::getStart(int& entityId, int& entityType, TvxString& path) const
{
    // Emptiness is tested here instead of isSet(), because front() on an empty list would be
    // undefined.
    if (fStart.value().empty() || TVX_REFUSED("getStart")) return 0;
    std::tie(entityId, entityType, path) = fStart.value().front();
    return 1;
}

// ---- Datums and discrete joins ----

namespace {

// Copies 16 doubles as one block, which requires TvxMatrix to keep them side by side. Null is
// rejected before the field is touched or marked.
int SetMatrix(TvxField<TvxMatrix>& field, const double elements[16])
{
    if (!elements) return 0;
    std::memcpy(field.value().data(), elements, sizeof(double) * 16);
    field.mark(true);
    return 1;
}

int GetMatrix(const TvxField<TvxMatrix>& field, double elements[16])
{
    // A matrix that was never set gives 0 and leaves the caller's array alone, so an unset
    // transform is not mistaken for a matrix of some value.
    if (!elements || !field.isSet()) return 0;
    std::memcpy(elements, field.value().data(), sizeof(double) * 16);
    return 1;
}

}  // namespace

int TvxDatumFeature::setControlDirections(int x, int y, int z)
{
    if (TVX_REFUSED("setControlDirections")) return 0;
    fControlDirections.value() = TvxInt3{x, y, z};
    fControlDirections.mark(true);
    return 1;
}

int TvxDatumFeature::getControlDirections(int& x, int& y, int& z) const
{
    // The set state is asked for because the three numbers alone could not tell unset directions
    // from stored ones.
    if (!fControlDirections.isSet() || TVX_REFUSED("getControlDirections")) return 0;
    x = fControlDirections.value()[0];
    y = fControlDirections.value()[1];
    z = fControlDirections.value()[2];
    return 1;
}

int TvxDatumFeature::setTransform(const double elements[16]) { return TVX_REFUSED("setTransform") ? 0 : SetMatrix(fTransform, elements); }

int TvxDatumFeature::getTransform(double elements[16]) const { return TVX_REFUSED("getTransform") ? 0 : GetMatrix(fTransform, elements); }

int TvxDatumFeature::setSectionPlane(const TvxString& name, const double origin[3], const double xAxis[3],
                                     const double zAxis[3])
{
    // A section plane is given by its x and z axes, where a label takes x and y, so the arrays of
    // the two calls are not interchangeable.
    if (!origin || !xAxis || !zAxis || TVX_REFUSED("setSectionPlane")) return 0;
    fSectionPlane.value() = TvxSectionPlane{name, Vec(origin), Vec(xAxis), Vec(zAxis)};
    fSectionPlane.mark(true);
    return 1;
}

int TvxDatumFeature::getSectionPlane(TvxString& name, double origin[3], double xAxis[3], double zAxis[3]) const
{
    if (!fSectionPlane.isSet() || TVX_REFUSED("getSectionPlane")) return 0;
    // The positions match the order used in setSectionPlane: name, origin, x axis, z axis.
    name = std::get<0>(fSectionPlane.value());
    Put(std::get<1>(fSectionPlane.value()), origin);
    Put(std::get<2>(fSectionPlane.value()), xAxis);
    Put(std::get<3>(fSectionPlane.value()), zAxis);
    return 1;
}

int TvxDiscreteJoinFeature::setTransform(const double elements[16])
{
    return TVX_REFUSED("setTransform") ? 0 : SetMatrix(fTransform, elements);
}

int TvxDiscreteJoinFeature::getTransform(double elements[16]) const
{
    return TVX_REFUSED("getTransform") ? 0 : GetMatrix(fTransform, elements);
}

int TvxDiscreteJoinFeature::setWeldSymbol(int shape, double radius, double height, unsigned sides)
{
    if (TVX_REFUSED("setWeldSymbol")) return 0;
    // The four values are stored as given and replace an earlier symbol as a whole.
    fWeldSymbol.value() = TvxWeldSymbol{shape, radius, height, sides};
    fWeldSymbol.mark(true);
    return 1;
}

int TvxDiscreteJoinFeature::getWeldSymbol(int& shape, double& radius, double& height, unsigned& sides) const
{
    if (!fWeldSymbol.isSet() || TVX_REFUSED("getWeldSymbol")) return 0;
    // The order in std::tie must stay that of TvxWeldSymbol. Radius and height are both doubles,
    // so swapping them would still compile.
    std::tie(shape, radius, height, sides) = fWeldSymbol.value();
    return 1;
}
