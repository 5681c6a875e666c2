/*
 * Expands to nothing by itself: a caller passes a CLASS macro to TVX_CLASSES_PMI_NOTES, and each
 * row hands it a class name, its base, a number, a field table and a macro of extra methods. A
 * field table in turn applies F to a kind, a type and a name, while the extras add methods that
 * sit on top of the accessors made from those fields. The rows run in order of dependence:
 * addresses, organisations, sites and placed texts come before the annotations that hold them, and
 * TvxPMINote comes before the classes derived from it. Field names are pasted into method names,
 * so renaming a field also renames its accessors and can break the extras that call them.
 */
#pragma once

// PMI family: notes and the annotations written like them (coordinate, attribute and
// bundle notes, balloons, e-markings, user-defined symbols, circle centres,
// MaterialSpec, PartSpec and ProcessSpec annotations, organisations).

#define TVX_CLASSES_PMI_NOTES(CLASS)                                                                  \
    CLASS(TvxAddress, TvxRefCounted, 304, TVX_FIELDS_TvxAddress, TVX_NONE)                            \
    CLASS(TvxOrganisation, TvxRefCounted, 305, TVX_FIELDS_TvxOrganisation, TVX_EXTRAS_TvxOrganisation) \
    CLASS(TvxSite, TvxRefCounted, 306, TVX_FIELDS_TvxSite, TVX_EXTRAS_TvxSite)                        \
    CLASS(TvxPMIPlacedText, TvxRefCounted, 307, TVX_FIELDS_TvxPMIPlacedText, TVX_EXTRAS_TvxPMIPlacedText) \
    CLASS(TvxPMINote, TvxPMIAnnotation, 136, TVX_FIELDS_TvxPMINote, TVX_EXTRAS_TvxPMINote)             \
    CLASS(TvxPMICoordinateNote, TvxPMINote, 142, TVX_FIELDS_TvxPMICoordinateNote, TVX_NONE)           \
    CLASS(TvxPMIAttributeNote, TvxPMINote, 143, TVX_FIELDS_TvxPMIAttributeNote, TVX_NONE)             \
    CLASS(TvxPMIBundleDressingNote, TvxPMINote, 144, TVX_FIELDS_TvxPMIBundleDressingNote, TVX_NONE)   \
    CLASS(TvxPMIBalloon, TvxPMINote, 137, TVX_FIELDS_TvxPMIBalloon, TVX_NONE)                         \
    CLASS(TvxPMIeMarking, TvxPMINote, 147, TVX_FIELDS_TvxPMIeMarking, TVX_NONE)                       \
    CLASS(TvxPMIUserDefinedSymbol, TvxPMIAnnotation, 140, TVX_FIELDS_TvxPMIUserDefinedSymbol,          \
          TVX_EXTRAS_TvxPMIUserDefinedSymbol)                                                         \
    CLASS(TvxPMICircleCentre, TvxPMIAnnotation, 141, TVX_FIELDS_TvxPMICircleCentre,                    \
          TVX_EXTRAS_TvxPMICircleCentre)                                                              \
    CLASS(TvxPMIMaterialSpec, TvxPMIAnnotation, 132, TVX_FIELDS_PMISpecTexts, TVX_EXTRAS_PMISpecTexts) \
    CLASS(TvxPMIProcessSpec, TvxPMIAnnotation, 133, TVX_FIELDS_PMISpecTexts, TVX_EXTRAS_PMISpecTexts)  \
    CLASS(TvxPMIPartSpec, TvxPMIAnnotation, 134, TVX_FIELDS_TvxPMIPartSpec, TVX_NONE)                 \
    CLASS(TvxPMIOrganisation, TvxPMIAnnotation, 135, TVX_FIELDS_TvxPMIOrganisation,                    \
          TVX_EXTRAS_TvxPMIOrganisation)

// The accessors of texts an entity makes and holds in a list Name##s: add##Name(out)
// appends a new one, num##Name, get##Name(index, out).
#define TVX_TEXT_LIST(Name)                                                                  \
    int add##Name(TvxPMIText*& text);                                                        \
    int num##Name() const { return num##Name##ss(); }                                        \
    int get##Name(int index, TvxPMIText*& text) const { return get##Name##s(index, text); }

// A text placed on its own, as a note or a user-defined symbol holds it: addX() appends
// one, addXText(index, out) makes its text, setXOrigin/setXDirection(index, ...) place
// it; numX, getXText(index, out), getXOrigin/getXDirection(index, ...) read it.
#define TVX_FIELDS_TvxPMIPlacedText(F) \
    F(REF, TvxPMIText, Text)           \
    F(PXYZ, double, Origin)            \
    F(PXYZ, double, Direction)

// The type and name repeat those of the REF row in the field table, so the two have to change
// together. Origin and Direction need no entry here, since the PXYZ rows cover them.
#define TVX_EXTRAS_TvxPMIPlacedText() TVX_MAKE_MEMBER(TvxPMIText, Text)

// Needs a REFS field called Name plus one "s", because the count of a REFS field is itself named
// with a further "s". For NoteText the field is NoteTexts, and numNoteText() calls
// numNoteTextss(). Except for that count these are declarations only, so a class that uses this
// macro also needs definitions elsewhere. The methods taking an index work on an element that
// exists already: append with add first, then make its text and place it. The origin and the
// direction each take their own visibility.
#define TVX_PLACED_TEXTS(Name)                                                                          \
    int add##Name();                                                                                    \
    int num##Name() const { return num##Name##ss(); }                                                   \
    int add##Name##Text(int index, TvxPMIText*& text);                                                  \
    int set##Name##Origin(int index, double x, double y, double z, int visibility);                     \
    int set##Name##Direction(int index, double x, double y, double z, int visibility);                  \
    int get##Name##Text(int index, TvxPMIText*& text) const;                                            \
    int get##Name##Origin(int index, double& x, double& y, double& z) const;                            \
    int get##Name##Direction(int index, double& x, double& y, double& z) const;

// The five note classes derived from this one inherit these fields, so a row added here reaches
// them all and its name must not collide with theirs. Texts and AltTexts hold texts directly,
// while NoteTexts holds placed texts, each with its own origin and direction.
#define TVX_FIELDS_TvxPMINote(F)                   \
    F(REFS, TvxPMIText, Texts)                     \
    F(REFS, TvxPMIText, AltTexts)                  \
    F(REFS, TvxPMIPlacedText, NoteTexts)           \
    F(PVAL, int, Standard)                         \
    F(PVAL, TvxString, Identifier)                 \
    F(PVAL, TvxString, Category)                   \
    F(PVAL, TvxString, Revision)                   \
    F(PVAL, int, DisplayType)                      \
    F(PVAL, int, DatumOnLeader)                    \
    F(PVAL, int, AllAround)                        \
    F(PVAL, int, AllOver)

// The three lists stay apart because the pasted names differ: addText(out) appends to Texts,
// addNoteText() appends an empty placed text, and addNoteTextText(index, out) makes the text
// inside it. Derived notes pass TVX_NONE and get these methods by inheritance.
#define TVX_EXTRAS_TvxPMINote() TVX_TEXT_LIST(Text) TVX_TEXT_LIST(AltText) TVX_PLACED_TEXTS(NoteText)

// This class derives from the annotation and not from the note, so it has no Texts, AltTexts or
// Identifier. Its texts are all placed ones.
#define TVX_FIELDS_TvxPMIUserDefinedSymbol(F)        \
    F(PVAL, int, LineStyle)                          \
    F(PVAL, double, Scale)                           \
    F(PVAL, TvxString, Filename)                     \
    F(REFS, TvxPMIPlacedText, UserDefinedSymbolTexts)

// The doubled word in addUserDefinedSymbolTextText comes from pasting: the first "Text" belongs to
// the list's name, the second names the part being made.
#define TVX_EXTRAS_TvxPMIUserDefinedSymbol() TVX_PLACED_TEXTS(UserDefinedSymbolText)

// The spelling CoordinatedEntitys is required: TVX_TEXT_LIST adds a plain "s" to
// CoordinatedEntity, so a field named with the regular plural would leave its calls without a
// target.
#define TVX_FIELDS_TvxPMICircleCentre(F)        \
    F(PVAL, double, Diameter)                   \
    F(PVAL, int, DiameterOverride)              \
    F(PXYZ, double, AxisDirection)              \
    F(PXYZ, double, NormalDirection)            \
    F(PXYZ, double, Position)                   \
    F(REFS, TvxPMIText, CoordinatedEntitys)     \
    F(PVAL, int, Precision)                     \
    F(PVAL, int, DisplayType)

// Here numCoordinatedEntity() resolves to numCoordinatedEntityss(), and
// getCoordinatedEntity(index, out) to getCoordinatedEntitys(index, out).
#define TVX_EXTRAS_TvxPMICircleCentre() TVX_TEXT_LIST(CoordinatedEntity)

// Material and process specifications.
#define TVX_FIELDS_PMISpecTexts(F)      \
    F(PVAL, TvxString, Identifier)      \
    F(PVAL, TvxString, Revision)        \
    F(REF, TvxPMIText, Nomenclature)    \
    F(REF, TvxPMIText, OpenField)

// Material and process specifications share this macro and the field table, so a change to either
// affects both classes.
#define TVX_EXTRAS_PMISpecTexts() TVX_MAKE_MEMBER(TvxPMIText, Nomenclature) TVX_MAKE_MEMBER(TvxPMIText, OpenField)

// Every field is a plain string with no held object, which is why the class row passes TVX_NONE
// for its extras.
#define TVX_FIELDS_TvxPMIPartSpec(F)           \
    F(PVAL, TvxString, Identifier)             \
    F(PVAL, TvxString, Revision)               \
    F(PVAL, TvxString, NameModifier)           \
    F(PVAL, TvxString, DescriptiveModifier)    \
    F(PVAL, TvxString, ItemName)

// One organisation and one site, each with its address.
#define TVX_FIELDS_TvxPMIOrganisation(F)        \
    F(REF, TvxOrganisation, Organisation)       \
    F(REF, TvxSite, Site)

// Addresses are reached in two steps, through the organisation or the site, as the annotation has
// no address field of its own.
#define TVX_EXTRAS_TvxPMIOrganisation() TVX_MAKE_MEMBER(TvxOrganisation, Organisation) TVX_MAKE_MEMBER(TvxSite, Site)

// Although this is a held object and not an annotation, its strings are PVAL fields, so each
// setter takes a visibility along with the value.
#define TVX_FIELDS_TvxOrganisation(F)     \
    F(PVAL, TvxString, Name)              \
    F(PVAL, TvxString, CageCode)          \
    F(REF, TvxAddress, Address)

// The address is a field separate from the site's, so each has to be made on its own holder.
#define TVX_EXTRAS_TvxOrganisation() TVX_MAKE_MEMBER(TvxAddress, Address)

// Has the shape of the organisation's table, with SiteId in place of CageCode; the tables are
// independent, so a row added to one does not appear in the other.
#define TVX_FIELDS_TvxSite(F)             \
    F(PVAL, TvxString, Name)              \
    F(PVAL, TvxString, SiteId)            \
    F(REF, TvxAddress, Address)

#define TVX_EXTRAS_TvxSite() TVX_MAKE_MEMBER(TvxAddress, Address)

// The coordinate system is the id of a coordinate-system entity of the node, or one
// given in place (origin, x axis, z axis, in the part's units); overrides are lengths.
#define TVX_FIELDS_TvxPMICoordinateNote(F) \
    F(PVAL, int, TextBox) \
    F(PVAL, int, IncludeX) \
    F(PVAL, TvxString, XPrefix) \
    F(PVAL, TvxString, XSuffix) \
    F(PVAL, int, IncludeY) \
    F(PVAL, TvxString, YPrefix) \
    F(PVAL, TvxString, YSuffix) \
    F(PVAL, int, IncludeZ) \
    F(PVAL, TvxString, ZPrefix) \
    F(PVAL, TvxString, ZSuffix) \
    F(PVAL, int, IncludeI) \
    F(PVAL, TvxString, IPrefix) \
    F(PVAL, TvxString, ISuffix) \
    F(PVAL, int, IncludeJ) \
    F(PVAL, TvxString, JPrefix) \
    F(PVAL, TvxString, JSuffix) \
    F(PVAL, int, IncludeK) \
    F(PVAL, TvxString, KPrefix) \
    F(PVAL, TvxString, KSuffix) \
    F(PVAL, int, IncludeLabel) \
    F(PVAL, TvxString, LabelPrefix) \
    F(PVAL, TvxString, LabelSuffix) \
    F(PVAL, int, IncludeLevel) \
    F(PVAL, TvxString, LevelPrefix) \
    F(PVAL, TvxString, LevelSuffix) \
    F(PVAL, int, Precision) \
    F(PVAL, int, CoordinateSystemRef) \
    F(VAL, TvxDouble9, CoordinateSystem) \
    F(PVAL, double, XOverride) \
    F(PVAL, double, YOverride) \
    F(PVAL, double, ZOverride) \
    F(PVAL, double, IOverride) \
    F(PVAL, double, JOverride) \
    F(PVAL, double, KOverride)

// AttributeName is a PVALS list: names are added one at a time, each with its own visibility, and
// counted by numAttributeName() without a further "s", unlike REFS fields. IncludeLabels is one
// value for the whole list. The bundle dressing note repeats both rows because it derives from
// TvxPMINote, not from this class.
#define TVX_FIELDS_TvxPMIAttributeNote(F) \
    F(PVALS, TvxString, AttributeName)    \
    F(PVAL, int, IncludeLabels)

// Only Type is added; identifier, category, revision and texts come from TvxPMINote.
#define TVX_FIELDS_TvxPMIeMarking(F) F(PVAL, int, Type)

// The standard is the note's.
#define TVX_FIELDS_TvxPMIBundleDressingNote(F) \
    F(PVAL, int, Type)                         \
    F(PVAL, double, LocationOnCurve)           \
    F(PVALS, TvxString, AttributeName)         \
    F(PVAL, int, Precision)                    \
    F(PVAL, int, IncludeLabels)

// The radius is in the part's units.
#define TVX_FIELDS_TvxPMIBalloon(F)  \
    F(PVAL, TvxString, BalloonId)    \
    F(PVAL, double, Radius)          \
    F(PVAL, int, Shape)              \
    F(PVAL, int, LeaderType)

// A postal address, as an organisation or its site carries it.
#define TVX_FIELDS_TvxAddress(F)           \
    F(PVAL, TvxString, InternalLocation)   \
    F(PVAL, TvxString, StreetNumber)       \
    F(PVAL, TvxString, Street)             \
    F(PVAL, TvxString, Town)               \
    F(PVAL, TvxString, Region)             \
    F(PVAL, TvxString, PostalCode)         \
    F(PVAL, TvxString, Country)            \
    F(PVAL, TvxString, EMailAddress)       \
    F(PVAL, TvxString, Telephone)          \
    F(PVAL, TvxString, Web)
