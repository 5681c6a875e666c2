/*
 * Describes how annotations and visual entities are drawn, as field lists and extras that the
 * CLASS lines turn into types. An annotation makes its outline, unit symbol texts and text format;
 * texts and formats make items, which hold the strings or symbols; outlines make a style per side.
 * One style list serves both the text classes, by inheritance, and the annotation itself, by
 * expansion, so an edit to it reaches both. Line widths keep their three parts and a bit for each
 * part given in a single value. The array and coordinate wrappers pack their arguments into one
 * stored value and leave the outputs untouched when a read fails.
 */
#pragma once

// PMI family: the display of an annotation and its text (display plane and frame,
// text attributes, texts, text items and formats, outlines, display-area geometry
// groups). Its fields on every annotation go into TVX_FIELDS_PMIAnnotationDisplay,
// those on every visual entity into TVX_FIELDS_PMIVisualDisplay, its classes into
// TVX_CLASSES_PMI_DISPLAY (held by annotations, so defined before them).
//
// Colours are texts "0x00BBGGRR". A line width is up to three values set one by one:
// pixels (measurement type 1), metres (type 0) and a name. The value types are in
// tervex/TvxValues.h.

#define TVX_CLASSES_PMI_DISPLAY(CLASS)                                                                      \
    CLASS(TvxPMIAnnotationOutlineStyle, TvxRefCounted, 310, TVX_FIELDS_TvxPMIAnnotationOutlineStyle,          \
          TVX_EXTRAS_TvxPMIAnnotationOutlineStyle)                                                          \
    CLASS(TvxPMIAnnotationOutline, TvxRefCounted, 311, TVX_FIELDS_TvxPMIAnnotationOutline,                    \
          TVX_EXTRAS_TvxPMIAnnotationOutline)                                                               \
    CLASS(TvxPMITextStyle, TvxRefCounted, 312, TVX_FIELDS_PMITextStyle, TVX_EXTRAS_PMITextStyle)            \
    CLASS(TvxPMITextItem, TvxPMITextStyle, 313, TVX_FIELDS_TvxPMITextItem, TVX_EXTRAS_TvxPMITextItem)       \
    CLASS(TvxPMIText, TvxPMITextStyle, 314, TVX_FIELDS_TvxPMIText, TVX_EXTRAS_TvxPMIText)                   \
    CLASS(TvxPMITextFormat, TvxPMITextStyle, 315, TVX_FIELDS_TvxPMITextFormat, TVX_EXTRAS_TvxPMITextFormat) \
    CLASS(TvxPMIDisplayAreaGeometryGroup, TvxRefCounted, 316, TVX_FIELDS_TvxPMIDisplayAreaGeometryGroup,      \
          TVX_EXTRAS_TvxPMIDisplayAreaGeometryGroup)

// The accessors of a line width field: set(type, value, visibility), set(name,
// visibility), get(type, value), get(name).
#define TVX_LINE_WIDTH_ACCESSORS(Name)                                                      \
    int set##Name(int measurement, double value, int visibility)                           \
    {                                                                                      \
        if ((measurement != 0 && measurement != 1) || TVX_REFUSED("set" #Name)) return 0;   \
        auto& [pixels, metres, name, given, shown] = f##Name.value();                       \
        (measurement == 1 ? pixels : metres) = value;                                      \
        given |= measurement == 1 ? 1 : 2;                                                 \
        shown = visibility;                                                                \
        f##Name.mark(true);                                                                \
        return 1;                                                                          \
    }                                                                                      \
    int set##Name(const TvxString& text, int visibility)                                   \
    {                                                                                      \
        if (TVX_REFUSED("set" #Name)) return 0;                                            \
        auto& [pixels, metres, name, given, shown] = f##Name.value();                      \
        name = text;                                                                       \
        given |= 4;                                                                        \
        shown = visibility;                                                                \
        f##Name.mark(true);                                                                \
        return 1;                                                                          \
    }                                                                                      \
    int get##Name(int measurement, double& value) const                                    \
    {                                                                                      \
        const auto& [pixels, metres, name, given, shown] = f##Name.value();                \
        const int bit = measurement == 1 ? 1 : measurement == 0 ? 2 : 0;                   \
        if (!(given & bit) || TVX_REFUSED("get" #Name)) return 0;                          \
        value = measurement == 1 ? pixels : metres;                                        \
        return 1;                                                                          \
    }                                                                                      \
    int get##Name(TvxString& text) const                                                   \
    {                                                                                      \
        const auto& [pixels, metres, name, given, shown] = f##Name.value();                \
        if (!(given & 4) || TVX_REFUSED("get" #Name)) return 0;                            \
        text = name;                                                                       \
        return 1;                                                                          \
    }

// A member the entity makes and holds: add##Name(out) gives the new one (it replaces
// the one held before); null while the toolkit is not started.
#define TVX_MAKE_MEMBER(Class, Name) int add##Name(Class*& made);

// ---- the style of texts, text items and text formats (and of an annotation's text)
#define TVX_FIELDS_PMITextStyle(F)          \
    F(PVAL, TvxString, Language)            \
    F(PVAL, TvxString, Font)                \
    F(PVAL, double, TextHeight)             \
    F(PVAL, int, TextThickness)             \
    F(DATA, TvxLineWidth, TextLineWidth)    \
    F(PVAL, double, TextAspect)             \
    F(PVAL, TvxString, TextColour)          \
    F(PVAL, int, Bold)                      \
    F(PVAL, int, Italic)                    \
    F(PVAL, double, ItalicAngle)            \
    F(PVAL, int, Strikethrough)             \
    F(PVAL, int, Subscript)                 \
    F(PVAL, int, Underline)                 \
    F(PVAL, double, SpaceFactor)            \
    F(PVAL, double, LineFactor)             \
    F(PVAL, int, Justification)

// Gives setTextLineWidth and getTextLineWidth in a numeric and a named form. The parts add up
// instead of replacing one another, tracked by bits: 1 for pixels, 2 for metres, 4 for the name.
// After setTextLineWidth(1, 3.0, 1) the bits are 1; adding a name with visibility 0 makes them 5.
// The visibility is one value for all three parts, so the last setter decides and the pixels now
// have visibility 0 too. This macro is also expanded into the annotation's extras, because the
// annotation takes the same style fields without deriving from TvxPMITextStyle.
#define TVX_EXTRAS_PMITextStyle() TVX_LINE_WIDTH_ACCESSORS(TextLineWidth)

// An item holds a string or one symbol (a text symbol, a line-weld symbol or a
// supplemental weld symbol), a value format and an outline.
#define TVX_FIELDS_TvxPMITextItem(F)                 \
    F(PVAL, TvxString, String)                       \
    F(PVAL, int, Symbol)                             \
    F(PVAL, int, LineWeldSymbol)                     \
    F(PVAL, int, LineWeldSupplementalSymbol)         \
    F(PVAL, int, Format)                             \
    F(REF, TvxPMIAnnotationOutline, Outline)

// Gives addOutline(made) on the single item. An outline can be held at three levels, by an item,
// by the TvxPMIText around it and by the annotation, each in its own field, so the object on which
// the call is made decides what gets the frame. A further call replaces the item's outline, and
// side styles added to the earlier one go with it. TvxPMIAnnotationOutline has its CLASS line
// before the text item's, as the held class must.
#define TVX_EXTRAS_TvxPMITextItem() TVX_MAKE_MEMBER(TvxPMIAnnotationOutline, Outline)

// A text has no string field of its own: what it shows is in its items, in the order they were
// appended, and this is how strings and symbols can be mixed in one text. The text and its items
// both derive from TvxPMITextStyle, so font, height, colour and the other style fields exist once
// on the text and again on each item, and setting one leaves the other as it was. Name is a field
// of the text itself, not the name that PMI entities inherit, since TvxPMIText is not an entity.
#define TVX_FIELDS_TvxPMIText(F)                     \
    F(REFS, TvxPMITextItem, Item)                    \
    F(PVAL, TvxString, Name)                         \
    F(PVAL, int, Orientation)                        \
    F(PVAL, int, MaxExtend)                          \
    F(REF, TvxPMIAnnotationOutline, Outline)

// addItem appends a new item (with the string, when it is not empty).
#define TVX_EXTRAS_TvxPMIText()                                                \
    int addItem(TvxPMITextItem*& item, const TvxString& text, int visibility); \
    int numItem() const { return numItems(); }                                 \
    TVX_MAKE_MEMBER(TvxPMIAnnotationOutline, Outline)

// Holds the same kind of items as TvxPMIText and has the same inherited style fields, but no name,
// orientation, extend setting or outline. An annotation holds one in its TextFormat field, and
// dimensions and fit designations hold another in ToleranceTextFormat, so the two can differ on
// one dimension.
#define TVX_FIELDS_TvxPMITextFormat(F) F(REFS, TvxPMITextItem, Item)

// Repeats the item calls of TvxPMIText, because the common base TvxPMITextStyle has no items; a
// change to their signature has to be made in both places. With an empty string addItem still
// appends an item, which the caller can then give a symbol, for example with setSymbol(code,
// visibility). The visibility passed here goes with the string, so a symbol set afterwards takes
// its own. numItem() gives the generated count, numItems(), under the singular name that PVALS
// fields use.
#define TVX_EXTRAS_TvxPMITextFormat()                                          \
    int addItem(TvxPMITextItem*& item, const TvxString& text, int visibility); \
    int numItem() const { return numItems(); }

// ---- outlines: the frame around a text, with a style per side
#define TVX_FIELDS_TvxPMIAnnotationOutlineStyle(F) \
    F(PVAL, TvxString, Colour)                     \
    F(PVAL, int, Style)                            \
    F(PVAL, int, Thickness)                        \
    F(DATA, TvxLineWidth, Width)

// Gives the width accessors for one side of an outline. A getter answers for a part that was given
// and does not convert between parts: after setWidth(1, 2.0, visibility) alone, getWidth(1, value)
// gives 2.0, while getWidth(0, value) returns 0 and leaves value as it was, since bit 2 for metres
// is not set. The setter returns 0 for a measurement type other than 0 or 1 and stores nothing;
// the getter finds no bit for such a type and returns 0 as well. Thickness is a separate field
// that these calls do not touch.
#define TVX_EXTRAS_TvxPMIAnnotationOutlineStyle() TVX_LINE_WIDTH_ACCESSORS(Width)

// Colour, Style, Thickness and Width describe the line of the outline as a whole; the same four
// fields come again in TvxPMIAnnotationOutlineStyle, so that a side can carry its own. Width and
// OutlineWidth are easily mixed up: Width is a line width in pixels, metres or by name, while
// OutlineWidth is a plain number that goes with OutlineHeight. Filled and FillColour are stored
// apart, so setting the colour does not set the flag, and Visible is a value of the outline,
// distinct from the property visibility that each setter takes last.
#define TVX_FIELDS_TvxPMIAnnotationOutline(F)             \
    F(PVAL, int, Type)                                    \
    F(PVAL, TvxString, Colour)                            \
    F(PVAL, int, Style)                                   \
    F(PVAL, int, Thickness)                               \
    F(DATA, TvxLineWidth, Width)                          \
    F(PVAL, double, DoubleOffset)                         \
    F(PVAL, int, Visible)                                 \
    F(PVAL, int, Filled)                                  \
    F(PVAL, TvxString, FillColour)                        \
    F(REF, TvxPMIAnnotationOutlineStyle, Top)             \
    F(REF, TvxPMIAnnotationOutlineStyle, Bottom)          \
    F(REF, TvxPMIAnnotationOutlineStyle, Right)           \
    F(REF, TvxPMIAnnotationOutlineStyle, Left)            \
    F(PXYZ, double, Origin)                               \
    F(PXYZ, double, Direction)                            \
    F(PVAL, double, OutlineHeight)                        \
    F(PVAL, double, OutlineWidth)

// Each side is made on demand: addTop(made) gives the style object for the top and leaves the
// other three sides as they were. A side that was not added holds no style object, so code that
// reads the sides must allow for one that is absent. Calling addTop twice replaces the first
// style, and the colour or width set on it does not carry over to the second. The width accessors
// on the outline work on its own Width and do not write to the sides.
#define TVX_EXTRAS_TvxPMIAnnotationOutline()                \
    TVX_LINE_WIDTH_ACCESSORS(Width)                         \
    TVX_MAKE_MEMBER(TvxPMIAnnotationOutlineStyle, Top)      \
    TVX_MAKE_MEMBER(TvxPMIAnnotationOutlineStyle, Bottom)   \
    TVX_MAKE_MEMBER(TvxPMIAnnotationOutlineStyle, Right)    \
    TVX_MAKE_MEMBER(TvxPMIAnnotationOutlineStyle, Left)

// ---- display-area geometry groups: a part of the display's visual geometry (each
// member a component, 0 polylines, 1 polygons, 2 text, and the id of its piece) that
// turns as one.

#define TVX_FIELDS_TvxPMIDisplayAreaGeometryGroup(F) \
    F(PVAL, int, Purpose)                            \
    F(PVAL, TvxString, Name)                         \
    F(PVAL, int, RotationAxes)                       \
    F(PXYZ, double, RotationPoint)                   \
    F(PXYZ, double, Direction)                       \
    F(DATA, TvxGeometryMembers, Geometry)

// getGeometry hands out copies (TvxEntityFactory::deleteMemory), null when empty.
#define TVX_EXTRAS_TvxPMIDisplayAreaGeometryGroup()                                              \
    int setGeometry(int count, const int* components, const unsigned int* ids, int visibility); \
    int getGeometry(int& count, int*& components, unsigned int*& ids) const;

// ---- on every annotation: the display plane, the text's place and attributes, units
// and unit symbols, outline, text format, parallel-to-screen settings and groups.

#define TVX_FIELDS_PMIAnnotationDisplay(F)                              \
    F(PVAL, TvxPlaneFrame, DisplayPlane)                                \
    F(PXYZ, double, TextOrigin)                                         \
    F(PXYZ, double, TextDirection)                                      \
    F(PVAL, int, Blanked)                                               \
    F(PVAL, TvxString, Unit)                                            \
    F(PVAL, int, Units)                                                 \
    F(REFS, TvxPMIText, UnitSymbols)                                    \
    F(PVAL, TvxString, SymbolColour)                                    \
    F(REF, TvxPMIAnnotationOutline, Outline)                            \
    F(PVAL, int, AttachmentType)                                        \
    TVX_FIELDS_PMITextStyle(F)                                          \
    F(PVAL, int, Flag)                                                  \
    F(PVAL, int, OriginAnchor)                                          \
    F(PVAL, int, PanZoom)                                               \
    F(PVAL, int, CommaAsDecimal)                                        \
    F(PVAL, int, Prime)                                                 \
    F(PXYZ, double, TextRotationPoint)                                  \
    F(REF, TvxPMITextFormat, TextFormat)                                \
    F(PVAL, double, StackFactor)                                        \
    F(PXYZ, double, ParallelToScreenRotationPoint)                      \
    F(PVAL, TvxDouble2, ParallelToScreenAnchor)                         \
    F(PVAL, double, ParallelToScreenScale)                              \
    F(PVAL, int, InFront)                                               \
    F(REFS, TvxPMIDisplayAreaGeometryGroup, DisplayAreaGeometryGroups)

// The plane is stored as nine values in one field: origin (10, 0, 0), x direction (1, 0, 0) and
// normal (0, 0, 1) become 10, 0, 0, 1, 0, 0, 0, 0, 1. The getter copies places 0 to 2, 3 to 5 and
// 6 to 8 back, so both sides must keep this order. Array parameters are plain pointers in C++, so
// the caller must pass three readable or writable doubles for each. Directions are stored as
// given, without being scaled to unit length. The double s in numUnitSymbolss() comes from the
// generated count adding an s to the field name UnitSymbols.
#define TVX_EXTRAS_PMIAnnotationDisplay()                                                                 \
    int setDisplayPlane(const double origin[3], const double xDirection[3], const double normal[3], int visibility) \
    {                                                                                                     \
        return setDisplayPlane(TvxPlaneFrame{origin[0], origin[1], origin[2], xDirection[0], xDirection[1], \
                                             xDirection[2], normal[0], normal[1], normal[2]},             \
                               visibility);                                                               \
    }                                                                                                     \
    int getDisplayPlane(double origin[3], double xDirection[3], double normal[3]) const                  \
    {                                                                                                     \
        TvxPlaneFrame plane;                                                                              \
        if (!getDisplayPlane(plane)) return 0;                                                            \
        std::copy(plane.begin(), plane.begin() + 3, origin);                                              \
        std::copy(plane.begin() + 3, plane.begin() + 6, xDirection);                                      \
        std::copy(plane.begin() + 6, plane.end(), normal);                                                \
        return 1;                                                                                         \
    }                                                                                                     \
    int setParallelToScreenAnchor(double first, double second, int visibility)                            \
    {                                                                                                     \
        return setParallelToScreenAnchor(TvxDouble2{first, second}, visibility);                          \
    }                                                                                                     \
    int getParallelToScreenAnchor(double& first, double& second) const                                    \
    {                                                                                                     \
        TvxDouble2 anchor;                                                                                \
        if (!getParallelToScreenAnchor(anchor)) return 0;                                                 \
        first = anchor[0];                                                                                \
        second = anchor[1];                                                                               \
        return 1;                                                                                         \
    }                                                                                                     \
    TVX_EXTRAS_PMITextStyle()                                                                             \
    /* Each add appends a new member (or replaces the outline and the text format). */                  \
    int addUnitSymbol(TvxPMIText*& text);                                                                 \
    int numUnitSymbol() const { return numUnitSymbolss(); }                                               \
    int getUnitSymbol(int index, TvxPMIText*& text) const { return getUnitSymbols(index, text); }         \
    TVX_MAKE_MEMBER(TvxPMIAnnotationOutline, Outline)                                                     \
    TVX_MAKE_MEMBER(TvxPMITextFormat, TextFormat)                                                         \
    int addDisplayAreaGeometryGroup(TvxPMIDisplayAreaGeometryGroup*& group);                              \
    int numDisplayAreaGeometryGroup() const { return numDisplayAreaGeometryGroupss(); }                   \
    int getDisplayAreaGeometryGroup(int index, TvxPMIDisplayAreaGeometryGroup*& group) const              \
    {                                                                                                     \
        return getDisplayAreaGeometryGroups(index, group);                                                \
    }

// ---- on every visual entity: the visual frame (its origin, a point along its x axis
// and one along its y axis), the visual text height and the flat-to-screen setting.

#define TVX_FIELDS_PMIVisualDisplay(F)           \
    F(VAL, TvxVisualFrame, VisualFrame)          \
    F(VAL, float, VisualTextHeight)              \
    F(VAL, int, ShowFlatToScreenOnly)

// Unlike the display plane, the second and third triples are points, not directions. A frame at
// (10, 0, 0) with unit axes along x and y takes xPoint (11, 0, 0) and yPoint (10, 1, 0); passing
// (1, 0, 0) as a direction would give a wrong axis. The nine values are packed in the order
// origin, xPoint, yPoint and unpacked the same way. As a VAL field the frame takes no visibility
// argument. getVisualFrame returns 0 before it copies when the generated getter gives nothing, so
// the caller's arrays keep their contents and the unfilled local frame is not read.
#define TVX_EXTRAS_PMIVisualDisplay()                                                    \
    int setVisualFrame(const double origin[3], const double xPoint[3], const double yPoint[3]) \
    {                                                                                    \
        return setVisualFrame(TvxVisualFrame{origin[0], origin[1], origin[2], xPoint[0], xPoint[1], xPoint[2], \
                                             yPoint[0], yPoint[1], yPoint[2]});          \
    }                                                                                    \
    int getVisualFrame(double origin[3], double xPoint[3], double yPoint[3]) const       \
    {                                                                                    \
        TvxVisualFrame frame;                                                            \
        if (!getVisualFrame(frame)) return 0;                                            \
        std::copy(frame.begin(), frame.begin() + 3, origin);                             \
        std::copy(frame.begin() + 3, frame.begin() + 6, xPoint);                         \
        std::copy(frame.begin() + 6, frame.end(), yPoint);                               \
        return 1;                                                                        \
    }
