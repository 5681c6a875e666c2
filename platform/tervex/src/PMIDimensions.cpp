// Dimensions and their kin: the lists of texts placed beside a dimension, addressed by
// position, and the objects a dimension or an edge condition makes and holds.

#include "Registry.h"
#include "tervex/Tvx.h"

namespace {

// A new entity of the class for a holder; null while the toolkit is not started.
template <class T>
T* MakeHeld(const TvxEntity* holder, const char* call)
{
    // The session test comes first, so Refused is consulted only while a session is active, and it
    // is skipped altogether while the refusals counter is zero. Either way the caller gets null,
    // and the add members below turn that null into a return of 0.
    if (!TvxSessionActive() || (tvx_detail::refusals != 0 && tvx_detail::Refused(holder, call))) return nullptr;
    // The cast is unchecked. It relies on classTypeID of T being the code from which
    // TvxCreateByCode builds an object of class T, so a class used here must carry its own code
    // and not inherit that of its base.
    return static_cast<T*>(TvxCreateByCode(T::classTypeID()));
}

}  // namespace

#define TVX_DEFINE_PLACED_TEXTS(Holder, Name)                                          \
    int Holder::add##Name()                                                           \
    {                                                                                 \
        auto* text = MakeHeld<TvxPMIDimensionText>(this, "add" #Name);                \
        return text ? add##Name(text) : 0;                                            \
    }                                                                                 \
    int Holder::set##Name##Position(int index, int code, int visibility)             \
    {                                                                                 \
        if (TVX_REFUSED("set" #Name "Position")) return 0;                            \
        TvxPMIDimensionText* text = get##Name(index);                                 \
        return text ? text->setPosition(code, visibility) : 0;                        \
    }                                                                                 \
    int Holder::num##Name(int& count) const                                           \
    {                                                                                 \
        count = 0;                                                                    \
        if (TVX_REFUSED("num" #Name)) return 0;                                       \
        count = num##Name##s();                                                       \
        return 1;                                                                     \
    }                                                                                 \
    int Holder::get##Name##Position(int index, int& code) const                       \
    {                                                                                 \
        TvxPMIDimensionText* text = get##Name(index);                                 \
        return text ? text->getPosition(code) : 0;                                    \
    }                                                                                 \
    int Holder::add##Name##Text(int index, TvxPMIText*& made)                         \
    {                                                                                 \
        made = nullptr;                                                               \
        TvxPMIDimensionText* text = get##Name(index);                                 \
        return text && !TVX_REFUSED("add" #Name "Text") ? text->addText(made) : 0;    \
    }                                                                                 \
    int Holder::get##Name##Text(int index, TvxPMIText*& shown) const                  \
    {                                                                                 \
        shown = nullptr;                                                              \
        TvxPMIDimensionText* text = get##Name(index);                                 \
        return text && !TVX_REFUSED("get" #Name "Text") ? text->getText(shown) : 0;   \
    }

// For DimensionText the expansion gives addDimensionText(), setDimensionTextPosition,
// numDimensionText, getDimensionTextPosition, addDimensionTextText and getDimensionTextText. The
// doubled Text in the last two is intended: the first names the list, the second the text held by
// the entry. The num member takes its count from numDimensionTexts(), so the name passed here must
// be the singular form.
TVX_DEFINE_PLACED_TEXTS(TvxPMIDimension, DimensionText)
TVX_DEFINE_PLACED_TEXTS(TvxPMIDimension, DualDimensionText)
TVX_DEFINE_PLACED_TEXTS(TvxPMIDimension, ReferenceText)
TVX_DEFINE_PLACED_TEXTS(TvxPMIFitDesignation, FitDesignationText)

#undef TVX_DEFINE_PLACED_TEXTS

// A member held in one place: the new one replaces the one held before.
#define TVX_DEFINE_MAKE_MEMBER(Holder, Class, Name)                                   \
    int Holder::add##Name(Class*& made)                                               \
    {                                                                                 \
        made = MakeHeld<Class>(this, "add" #Name);                                    \
        return made ? set##Name(made) : 0;                                            \
    }

TVX_DEFINE_MAKE_MEMBER(TvxPMIDimensionText, TvxPMIText, Text)
TVX_DEFINE_MAKE_MEMBER(TvxPMIDimension, TvxPMIText, ValueText)
TVX_DEFINE_MAKE_MEMBER(TvxPMIDimension, TvxPMIText, DualValueText)
TVX_DEFINE_MAKE_MEMBER(TvxPMIDimension, TvxPMIText, StyleText)
TVX_DEFINE_MAKE_MEMBER(TvxPMIDimension, TvxPMITextFormat, ToleranceTextFormat)
TVX_DEFINE_MAKE_MEMBER(TvxPMIChamfer, TvxPMIText, ChamferSymbol)
TVX_DEFINE_MAKE_MEMBER(TvxPMIFitDesignation, TvxPMIText, ValueText)
TVX_DEFINE_MAKE_MEMBER(TvxPMIFitDesignation, TvxPMITextFormat, ToleranceTextFormat)

#undef TVX_DEFINE_MAKE_MEMBER

int TvxPMIDimension::addDualUnitSymbol(TvxPMIText*& text)
{
    // The reference is written before the text is attached. It is null when nothing could be made,
    // but it still points to the new text if the attaching call on the next line returns 0, so
    // callers should go by the return value.
    text = MakeHeld<TvxPMIText>(this, "addDualUnitSymbol");
    // Goes to the add method of a list, where the single members above go through a set method.
    return text ? addDualUnitSymbols(text) : 0;
}

// The return value tells whether the call was accepted, and the number comes back through count.
// An empty list therefore gives 1 with count 0, while a refused call gives 0 with count 0.
int TvxPMIDimension::numDualUnitSymbol(int& count) const
{
    // Cleared before the refusal test, so a refused call does not leave the caller's old number in
    // place.
    count = 0;
    if (TVX_REFUSED("numDualUnitSymbol")) return 0;
    // The doubled s is the real name: the count method is the list name plus an s, and this list's
    // name already ends in one.
    count = numDualUnitSymbolss();
    return 1;
}

// Adds no test of its own. What happens for an index out of range or a refused call, and what text
// then holds, is decided by getDualUnitSymbols.
int TvxPMIDimension::getDualUnitSymbol(int index, TvxPMIText*& text) const
{
    return getDualUnitSymbols(index, text);
}

int TvxPMIDimension::addGeneralToleranceISO(TvxPMIDimensionGeneralToleranceISO*& made)
{
    // MakeHeld carries the refusal test, so none is repeated here. The name passed to it is the
    // one under which a refusal of this call is judged.
    made = MakeHeld<TvxPMIDimensionGeneralToleranceISO>(this, "addGeneralToleranceISO");
    return made ? setGeneralToleranceISO(made) : 0;
}

// All directions share one class, so it is the set##Name call alone that decides which place on
// the edge condition the new object takes.
#define TVX_DEFINE_DIRECTION(Name)                                                    \
    int TvxPMIEdgeCondition::add##Name(TvxPMIEdgeConditionDirection*& made)           \
    {                                                                                 \
        made = MakeHeld<TvxPMIEdgeConditionDirection>(this, "add" #Name);             \
        return made ? set##Name(made) : 0;                                            \
    }

// Each line makes one add member: addVertical, for example, creates a TvxPMIEdgeConditionDirection
// and hands it to setVertical. VerticalHorizontal is a member with an object of its own, not a
// shorthand for calling the other two.
TVX_DEFINE_DIRECTION(Vertical)
TVX_DEFINE_DIRECTION(Horizontal)
TVX_DEFINE_DIRECTION(VerticalHorizontal)

#undef TVX_DEFINE_DIRECTION
