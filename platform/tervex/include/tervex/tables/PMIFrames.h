/*
 * Describes the frame, compartment, datum and indicator classes as macro lists, which produce no
 * code until an includer expands them. TVX_CLASSES_PMI_FRAMES hands each class's name, base,
 * number, field list and extra members to a CLASS macro of the includer's choosing, and a field
 * list in turn hands a kind, a type and a name to F. The same lists can thus be expanded more than
 * once for different output, so an entry added or reordered here reaches each expansion. A frame
 * owns the route to its parts: compartments hold datum groups, groups hold datum references, and
 * the frame's accessors walk that chain by position. Order within this header is free, because the
 * macro names inside a body are resolved at expansion, but TVX_MAKE_MEMBER and TVX_NONE must be
 * defined by then.
 */
#pragma once

// PMI family: feature control frames (single and composite) with their tolerance
// compartments, datum groups, datum references and indicators; datum feature symbols
// and datum targets.
//
// A frame addresses its compartments by position (setToleranceCompartmentValue(c, ...))
// and the datums of a compartment by compartment, group (0 primary, 1 secondary, 2
// tertiary) and position in the group; a setter or getter of a position that holds
// nothing fails. The frame's own datum groups and the indicators are objects of their
// own (addPrimary, addDatum, addDatumGroup give a new one, which replaces the one held
// before where there is one).

#define TVX_CLASSES_PMI_FRAMES(CLASS)                                                                   \
    CLASS(TvxPMIFeatureControlFrameDatumReference, TvxRefCounted, 330,                                  \
          TVX_FIELDS_TvxPMIFeatureControlFrameDatumReference, TVX_EXTRAS_TvxPMIFeatureControlFrameDatumReference) \
    CLASS(TvxPMIFeatureControlFrameDatumGroup, TvxRefCounted, 331, TVX_FIELDS_TvxPMIFeatureControlFrameDatumGroup, \
          TVX_EXTRAS_TvxPMIFeatureControlFrameDatumGroup)                                               \
    CLASS(TvxPMIFeatureControlFrameIndicator, TvxRefCounted, 332, TVX_FIELDS_TvxPMIFeatureControlFrameIndicator, \
          TVX_EXTRAS_TvxPMIFeatureControlFrameIndicator)                                                \
    CLASS(TvxPMIToleranceCompartment, TvxRefCounted, 333, TVX_FIELDS_TvxPMIToleranceCompartment,        \
          TVX_EXTRAS_TvxPMIToleranceCompartment)                                                        \
    CLASS(TvxPMIFCFText, TvxRefCounted, 334, TVX_FIELDS_TvxPMIFCFText, TVX_EXTRAS_TvxPMIFCFText)          \
    CLASS(TvxPMIFeatureControlFrame, TvxPMIAnnotation, 127, TVX_FIELDS_TvxPMIFeatureControlFrame,       \
          TVX_EXTRAS_TvxPMIFeatureControlFrame)                                                         \
    CLASS(TvxPMICompositeFeatureControlFrame, TvxPMIAnnotation, 162,                                    \
          TVX_FIELDS_TvxPMICompositeFeatureControlFrame, TVX_EXTRAS_TvxPMICompositeFeatureControlFrame) \
    CLASS(TvxPMIDatumFeatureSymbol, TvxPMIAnnotation, 128, TVX_FIELDS_TvxPMIDatumFeatureSymbol,          \
          TVX_EXTRAS_TvxPMIDatumFeatureSymbol)                                                          \
    CLASS(TvxPMIDatumTarget, TvxPMIAnnotation, 129, TVX_FIELDS_TvxPMIDatumTarget, TVX_NONE)

// ---- a datum reference: its material modifier, label, the datum feature symbol it
// refers to (id, CAD type, path, subtype), free state and projected flags
#define TVX_FIELDS_TvxPMIFeatureControlFrameDatumReference(F) \
    F(PVAL, int, Modifier)                                    \
    F(PVAL, TvxString, Label)                                 \
    F(DATA, TvxDatumReference, Reference)                     \
    F(PVAL, int, FreeState)                                   \
    F(PVAL, int, Projected)                                   \
    F(REF, TvxPMIText, TextLabel)

// The reference's id, CAD type, path and subtype travel together as one Reference value, so
// setReference takes all four at once and none of them has a setter of its own here. The subtype
// is read back through getReference; the frame's getToleranceCompartmentDatumReference has no
// output for it, so code that needs the subtype has to hold this object. addFreeState is
// shorthand: addFreeState(v) is setFreeState(1, v) and returns that call's result. TextLabel is a
// text object kept apart from the plain string Label, and the two are separate fields.
#define TVX_EXTRAS_TvxPMIFeatureControlFrameDatumReference()                                      \
    TVX_MAKE_MEMBER(TvxPMIText, TextLabel)                                                        \
    int setReference(int id, int cadType, const TvxString& path, int subtype, int visibility);   \
    int getReference(int& id, int& cadType, TvxString& path, int& subtype) const;                \
    int addFreeState(int visibility) { return setFreeState(1, visibility); }

// ---- a group of datum references
#define TVX_FIELDS_TvxPMIFeatureControlFrameDatumGroup(F)          \
    F(REFS, TvxPMIFeatureControlFrameDatumReference, DatumEntry) \
    F(REF, TvxPMIText, ExtendedText)

// numDatum and getDatum are thin names over the members generated for the DatumEntry list. The odd
// spelling numDatumEntrys comes from the field name with an s added, so renaming DatumEntry means
// changing both forwards. numDatum returns the count itself, while the frame's
// numToleranceCompartmentDatum hands the count back through a parameter and uses its return value
// for the outcome; mixing the two conventions still compiles, since both are int. addDatum gives
// the new reference through made, ready for its label, modifier and reference to be set on the
// object.
#define TVX_EXTRAS_TvxPMIFeatureControlFrameDatumGroup()                    \
    TVX_MAKE_MEMBER(TvxPMIText, ExtendedText)                              \
    int addDatum(TvxPMIFeatureControlFrameDatumReference*& made);          \
    int numDatum() const { return numDatumEntrys(); }                      \
    int getDatum(int index, TvxPMIFeatureControlFrameDatumReference*& datum) const { return getDatumEntry(index, datum); }

// ---- an indicator before or after a compartment
#define TVX_FIELDS_TvxPMIFeatureControlFrameIndicator(F) \
    F(PVAL, int, Type)                                   \
    F(PVAL, int, Symbol)                                 \
    F(REF, TvxPMIFeatureControlFrameDatumGroup, DatumGroup)

// An indicator has room for one datum group, so a second addDatumGroup call leaves the indicator
// with the new group and not the one handed out earlier. To add more datums, keep the pointer from
// the first call and use addDatum on it. The group is the same class that compartments and frames
// use, so it is filled the same way: addDatumGroup(group), then group->addDatum(datum), then the
// setters on datum.
#define TVX_EXTRAS_TvxPMIFeatureControlFrameIndicator() \
    int addDatumGroup(TvxPMIFeatureControlFrameDatumGroup*& made);

// ---- a tolerance compartment: its values (each reached through the frame as
// setToleranceCompartment<Name>(c, ...) and getToleranceCompartment<Name>(c, ...)), its
// datum groups and its indicators
#define TVX_COMPARTMENT_VALUES(F)          \
    F(PVAL, TvxString, Value)              \
    F(PVAL, int, Precision)                \
    F(PVAL, int, Modifier)                 \
    F(PVAL, int, ZoneShape)                \
    F(PVAL, int, Projected)                \
    F(PVAL, TvxString, ProjectedValue)     \
    F(PXYZ, double, ProjectionVector)      \
    F(PVAL, int, TangentPlane)             \
    F(PVAL, int, MaxBonus)                 \
    F(PVAL, double, MaxBonusValue)         \
    F(PVAL, TvxString, MaxBonusValueString) \
    F(PVAL, int, UnitBasis)                \
    F(PVAL, TvxString, UnitBasisValue)     \
    F(PVAL, int, CommonZone)               \
    F(PVAL, int, Unequal)                  \
    F(PVAL, TvxString, UnequalValue)       \
    F(PVAL, TvxString, Prefix)             \
    F(PVAL, TvxString, Suffix)             \
    F(PVAL, int, Statistical)              \
    F(PVAL, int, FreeState)                \
    F(PVAL, int, MinimaxFeature)           \
    F(PVAL, int, LeastSquaresFeature)      \
    F(PVAL, int, MinimumCircumscribedFeature) \
    F(PVAL, int, MaximumInscribedFeature)  \
    F(PVAL, int, DerivedFeature)           \
    F(PVAL, int, DynamicProfile)           \
    F(PVAL, int, ReciprocityRequirement)   \
    F(PVAL, int, UnequalDisplay)

// The plain values come from TVX_COMPARTMENT_VALUES because the frame expands that same list to
// declare its accessors; one new entry there adds both the field here and a setter and getter on
// the frame, and those two then need definitions. The groups, indicators and texts are listed
// outside it since they are objects, which the value accessors have no form for. The four Text
// names must match TVX_COMPARTMENT_TEXTS, which declares their members by name. TextPrefix and
// Prefix are distinct fields, one a text object and the other a string, as are the other such
// pairs.
#define TVX_FIELDS_TvxPMIToleranceCompartment(F)                    \
    TVX_COMPARTMENT_VALUES(F)                                       \
    F(REF, TvxPMIFeatureControlFrameDatumGroup, Primary)            \
    F(REF, TvxPMIFeatureControlFrameDatumGroup, Secondary)          \
    F(REF, TvxPMIFeatureControlFrameDatumGroup, Tertiary)           \
    F(REFS, TvxPMIFeatureControlFrameIndicator, BeforeIndicator)    \
    F(REFS, TvxPMIFeatureControlFrameIndicator, AfterIndicator)     \
    F(REF, TvxPMIText, TextUnitBasisValue)                          \
    F(REF, TvxPMIText, TextPrefix)                                  \
    F(REF, TvxPMIText, TextSuffix)                                  \
    F(REF, TvxPMIText, TextMaxBonusValue)

// The texts of a compartment, each reached through the frame as
// addToleranceCompartment<Name>(c, out) and getToleranceCompartment<Name>(c, out).
#define TVX_COMPARTMENT_TEXTS(X) X(TextUnitBasisValue) X(TextPrefix) X(TextSuffix) X(TextMaxBonusValue)
// TVX_COMPARTMENT_TEXTS passes a name alone, while TVX_MAKE_MEMBER wants a type too, so this
// adapter fixes the type. The name TextPrefix becomes TVX_MAKE_MEMBER(TvxPMIText, TextPrefix),
// which is why each name in that list has to be a TvxPMIText field of the compartment as well.
#define TVX_COMPARTMENT_TEXT_MEMBER(Name) TVX_MAKE_MEMBER(TvxPMIText, Name)
// Pastes the name into two declarations on the frame: TextSuffix gives
// addToleranceCompartmentTextSuffix(c, text) and getToleranceCompartmentTextSuffix(c, text). They
// are declarations only, so a fifth name in TVX_COMPARTMENT_TEXTS also needs its field and the two
// bodies. The getter is const on the frame yet hands out a non-const pointer, so a caller with a
// const frame can still change the text it gets.
#define TVX_COMPARTMENT_TEXT_ACCESSORS(Name)                               \
    int addToleranceCompartment##Name(int c, TvxPMIText*& text);          \
    int getToleranceCompartment##Name(int c, TvxPMIText*& text) const;

// The datum group of a code (0 primary, 1 secondary, 2 tertiary; null for another
// code or a group not made), made on first need when asked to.
#define TVX_EXTRAS_TvxPMIToleranceCompartment()                            \
    TvxPMIFeatureControlFrameDatumGroup* datumGroup(int group, bool make); \
    TVX_COMPARTMENT_TEXTS(TVX_COMPARTMENT_TEXT_MEMBER)

// ---- a text beside a frame, by its position (before 0, above 1, below 2, after 3)
#define TVX_FIELDS_TvxPMIFCFText(F) \
    F(PVAL, int, Position)          \
    F(REF, TvxPMIText, Text)

// The entry keeps where it stands and what it says as two fields, and they are filled in separate
// steps. Through the frame that is addFCFText, then setFCFTextPosition and addFCFTextText on the
// entry's index. The index is the place in the frame's list and says nothing about Position: the
// entry added first may well have Position 3 and stand after the frame.
#define TVX_EXTRAS_TvxPMIFCFText() TVX_MAKE_MEMBER(TvxPMIText, Text)

// The frame's accessors of a compartment value.
#define TVX_COMPARTMENT_ACCESSORS_PVAL(T, Name)                                  \
    int setToleranceCompartment##Name(int compartment, const T& v, int visibility); \
    int getToleranceCompartment##Name(int compartment, T& v) const;
// The vector form takes three doubles and one visibility for the whole vector, so a component
// can't be set alone. T is accepted only to keep the same two arguments as the PVAL form, which
// lets one dispatcher call either; the signature stays double whatever type the list gives. The
// entry (PXYZ, double, ProjectionVector) becomes
// setToleranceCompartmentProjectionVector(compartment, x, y, z, visibility) and its getter.
#define TVX_COMPARTMENT_ACCESSORS_PXYZ(T, Name)                                                     \
    int setToleranceCompartment##Name(int compartment, double x, double y, double z, int visibility); \
    int getToleranceCompartment##Name(int compartment, double& x, double& y, double& z) const;
// Chooses the accessor form by pasting the kind onto the macro name, so F(PVAL, TvxString, Prefix)
// goes to TVX_COMPARTMENT_ACCESSORS_PVAL(TvxString, Prefix) and declares
// setToleranceCompartmentPrefix(int, const TvxString&, int). Only PVAL and PXYZ have a form here.
// An entry of another kind in TVX_COMPARTMENT_VALUES would leave an unknown macro name in the
// class body and stop the build, so add its form first.
#define TVX_COMPARTMENT_ACCESSORS(Kind, T, Name) TVX_COMPARTMENT_ACCESSORS_##Kind(T, Name)

// ---- a feature control frame: its own values, compartments and datum groups
#define TVX_FIELDS_TvxPMIFeatureControlFrame(F)                 \
    F(PVAL, int, Standard)                                      \
    F(PVAL, int, Characteristic)                                \
    F(PXYZ, double, Direction)                                  \
    F(PVAL, int, AllAround)                                     \
    F(PVAL, int, MaxBonus)                                      \
    F(PVAL, double, MaxBonusValue)                              \
    F(PVAL, int, ProfileType)                                   \
    F(PVAL, double, ProfileValue)                               \
    F(PVAL, double, ProfileValue2)                              \
    F(PVAL, int, AllOver)                                       \
    F(PVAL, int, MaxBonusPrecision)                             \
    F(PVAL, int, ProjectedPrecision)                            \
    F(PVAL, int, AngleFormat)                                   \
    F(PVAL, int, LeadingZero)                                   \
    F(PVAL, int, TrailingZero)                                  \
    F(PVAL, int, DatumOnLeader)                                 \
    F(PVAL, int, ProjectedBelow)                                \
    F(PVAL, int, FCFTextUnderline)                              \
    F(REF, TvxPMIText, Text)                                    \
    F(REFS, TvxPMIFCFText, FCFTextEntry)                        \
    F(REFS, TvxPMIToleranceCompartment, Compartment)            \
    F(REF, TvxPMIFeatureControlFrameDatumGroup, Primary)        \
    F(REF, TvxPMIFeatureControlFrameDatumGroup, Secondary)      \
    F(REF, TvxPMIFeatureControlFrameDatumGroup, Tertiary)

// Parts must exist before they are addressed: addToleranceCompartment, then
// addToleranceCompartmentDatum(c, group), then the setters for (c, group, datum). Names shared
// with the compartment are separate state: the frame's own MaxBonus is not the one
// setToleranceCompartmentMaxBonus writes, and addPrimary makes the frame's group, not a
// compartment's. The add forms for Statistical and FreeState just set the value to 1.
// compartmentDatum reports absence by null instead of a return code, so test it before use. Notes
// inside this body have to be block comments, since a line comment would swallow the continued
// lines after it.
#define TVX_EXTRAS_TvxPMIFeatureControlFrame()                                                               \
    int addToleranceCompartment();                                                                         \
    int numToleranceCompartment(int& count) const;                                                         \
    TVX_COMPARTMENT_VALUES(TVX_COMPARTMENT_ACCESSORS)                                                      \
    int addToleranceCompartmentStatistical(int c, int visibility)                                          \
    {                                                                                                      \
        return setToleranceCompartmentStatistical(c, 1, visibility);                                       \
    }                                                                                                      \
    int addToleranceCompartmentFreeState(int c, int visibility) { return setToleranceCompartmentFreeState(c, 1, visibility); } \
    /* the datums of a compartment's group */                                                             \
    int addToleranceCompartmentDatum(int c, int group);                                                    \
    int numToleranceCompartmentDatum(int c, int group, int& count) const;                                  \
    int setToleranceCompartmentDatumModifier(int c, int group, int datum, int code, int visibility);       \
    int getToleranceCompartmentDatumModifier(int c, int group, int datum, int& code) const;                \
    int setToleranceCompartmentDatumLabel(int c, int group, int datum, const TvxString& label, int visibility); \
    int getToleranceCompartmentDatumLabel(int c, int group, int datum, TvxString& label) const;            \
    int setToleranceCompartmentDatumReference(int c, int group, int datum, int id, int cadType,            \
                                              const TvxString& path, int subtype);                         \
    int getToleranceCompartmentDatumReference(int c, int group, int datum, int& id, int& cadType,          \
                                              TvxString& path) const;                                      \
    int addToleranceCompartmentDatumFreeState(int c, int group, int datum, int visibility);                \
    int getToleranceCompartmentDatumFreeState(int c, int group, int datum, int& value) const;              \
    int setToleranceCompartmentDatumProjected(int c, int group, int datum, int value, int visibility);     \
    int getToleranceCompartmentDatumProjected(int c, int group, int datum, int& value) const;              \
    /* the indicators before and after a compartment */                                                   \
    int addToleranceCompartmentBeforeIndicator(int c, TvxPMIFeatureControlFrameIndicator*& made);          \
    int numToleranceCompartmentBeforeIndicator(int c, int& count) const;                                   \
    int getToleranceCompartmentBeforeIndicator(int c, int index, TvxPMIFeatureControlFrameIndicator*& indicator) const; \
    int addToleranceCompartmentAfterIndicator(int c, TvxPMIFeatureControlFrameIndicator*& made);           \
    int numToleranceCompartmentAfterIndicator(int c, int& count) const;                                    \
    int getToleranceCompartmentAfterIndicator(int c, int index, TvxPMIFeatureControlFrameIndicator*& indicator) const; \
    /* the texts of a compartment, of a compartment's datum and of a compartment's datum group */        \
    TVX_COMPARTMENT_TEXTS(TVX_COMPARTMENT_TEXT_ACCESSORS)                                                  \
    int addToleranceCompartmentDatumTextLabel(int c, int group, int datum, TvxPMIText*& text);             \
    int getToleranceCompartmentDatumTextLabel(int c, int group, int datum, TvxPMIText*& text) const;       \
    int addToleranceCompartmentExtendedText(int c, int group, TvxPMIText*& text);                          \
    int getToleranceCompartmentExtendedText(int c, int group, TvxPMIText*& text) const;                    \
    /* the frame's text, and the texts beside it by position */                                           \
    TVX_MAKE_MEMBER(TvxPMIText, Text)                                                                      \
    int addFCFText();                                                                                      \
    int numFCFText(int& count) const;                                                                      \
    int setFCFTextPosition(int index, int code, int visibility);                                           \
    int getFCFTextPosition(int index, int& code) const;                                                    \
    int addFCFTextText(int index, TvxPMIText*& text);                                                      \
    int getFCFTextText(int index, TvxPMIText*& text) const;                                                \
    /* the frame's own datum groups */                                                                    \
    int addPrimary(TvxPMIFeatureControlFrameDatumGroup*& made);                                            \
    int addSecondary(TvxPMIFeatureControlFrameDatumGroup*& made);                                          \
    int addTertiary(TvxPMIFeatureControlFrameDatumGroup*& made);                                           \
    /* the datum reference (c, group, datum); null when there is none */                                  \
    TvxPMIFeatureControlFrameDatumReference* compartmentDatum(int c, int group, int datum) const;

// A composite holds its frames; addFeatureControlFrame makes one.
#define TVX_FIELDS_TvxPMICompositeFeatureControlFrame(F) F(REFS, TvxPMIFeatureControlFrame, Frame)

// numFeatureControlFrames returns 1 in each case, also for an empty composite, where count becomes
// 0; loop on count, not on the return value. This differs from numDatumFeatureSymbolText, which
// returns the count directly. addFeatureControlFrame returns the new frame as a pointer rather
// than through a parameter, and getFeatureControlFrame passes its index straight to getFrame and
// returns that result. The held frames are full TvxPMIFeatureControlFrame objects, so their
// compartments and datums are built with the same calls as for a single frame.
#define TVX_EXTRAS_TvxPMICompositeFeatureControlFrame()                                          \
    TvxPMIFeatureControlFrame* addFeatureControlFrame();                                         \
    int numFeatureControlFrames(int& count) const                                                \
    {                                                                                            \
        count = numFrames();                                                                     \
        return 1;                                                                                \
    }                                                                                            \
    int getFeatureControlFrame(int index, TvxPMIFeatureControlFrame*& frame) const { return getFrame(index, frame); }

// ---- a datum feature symbol: the datum targets it refers to (id, CAD type and path of
// each) and its values
#define TVX_FIELDS_TvxPMIDatumFeatureSymbol(F)           \
    F(DATA, TvxGeometryRefList, DatumTargetReferences)   \
    F(PVAL, TvxString, Label)                            \
    F(PVAL, int, Standard)                               \
    F(PVAL, int, IndividuallyApplied)                    \
    F(PVAL, int, DatumOnLeader)                          \
    F(PVAL, int, AllAround)                              \
    F(REFS, TvxPMIDimensionText, SymbolText)

// The symbol keeps two lists of different kinds. Its texts are objects in a REFS field, so
// counting and fetching go to the generated members. The datum target references are one DATA
// value holding the whole list, so the count is taken from the size of that value and cast to int
// to match the other counts. Each reference names its target by id, CAD type and path, not by a
// pointer to a TvxPMIDatumTarget, so a caller has to look the target up from those three.
#define TVX_EXTRAS_TvxPMIDatumFeatureSymbol()                                                        \
    int addDatumFeatureSymbolText(TvxPMIDimensionText*& text);                                       \
    int numDatumFeatureSymbolText() const { return numSymbolTexts(); }                               \
    int getDatumFeatureSymbolText(int index, TvxPMIDimensionText*& text) const { return getSymbolText(index, text); } \
    int addDatumTargetReference(int id, int cadType, const TvxString& path, int visibility);         \
    int numDatumTargetReferences() const { return static_cast<int>(fDatumTargetReferences.value().size()); } \
    int getDatumTargetReference(int index, int& id, int& cadType, TvxString& path) const;

// ---- a datum target: lengths and points in the part's units, the stub lengths and the
// modifier angle as drawn
#define TVX_FIELDS_TvxPMIDatumTarget(F)          \
    F(PVAL, int, Standard)                       \
    F(PVAL, TvxString, Label)                    \
    F(PVAL, int, Index)                          \
    F(PVAL, int, Type)                           \
    F(PVAL, int, Planar)                         \
    F(PVAL, double, Diameter)                    \
    F(PVAL, double, Length)                      \
    F(PVAL, double, Width)                       \
    F(PXYZ, double, Point1)                      \
    F(PXYZ, double, Point2)                      \
    F(PVAL, double, InnerDiameter)               \
    F(PVAL, int, Movable)                        \
    F(PVAL, int, MovableTargetStubDirection)     \
    F(PVAL, double, MovableTargetStubLength)     \
    F(PVAL, int, TextStubDirection)              \
    F(PVAL, double, TextStubLength)              \
    F(PVAL, int, AreaShape)                      \
    F(PVAL, int, ShapeTextOutsideSymbol)         \
    F(PVAL, TvxString, Size)                     \
    F(PVAL, int, Precision)                      \
    F(PVAL, double, MovableModifierAngle)        \
    F(PVAL, int, Terminator)                     \
    F(PVAL, double, Radius)                      \
    F(PVAL, int, LeaderType)
