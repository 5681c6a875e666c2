#pragma once

// The values of a coordinate note that both roads carry alike: for each of X, Y, Z, I,
// J, K, the label and the level an include flag, a prefix and a suffix; and the
// overrides of the six values (lengths). One row per value, read by the writer from the
// document into the toolkit and by the reader back.

#include "norix60/Model.h"
#include "tervex/Tvx.h"

namespace morvane::coordinate_note_fields {

using Note = norix60::CoordinateNote;
using Entity = TvxPMICoordinateNote;

// A document value (read as Value, set from Argument) and the toolkit's (Stored).
template <class Value, class Argument, class Stored>
struct Field {
    bool (Note::*has)() const;
    Value (Note::*get)() const;
    norix_api::Result (Note::*set)(Argument);
    int (Entity::*write)(const Stored&, int);
    int (Entity::*read)(Stored&) const;
};

using Flag = Field<bool, bool, int>;
using Affix = Field<norix_api::String, const norix_api::String&, TvxString>;
using Length = Field<double, double, double>;

struct Component {
    Flag include;
    Affix prefix;
    Affix suffix;
};

#define MORVANE_COORDINATE_VALUE(Name) \
    {&Note::Has##Name, &Note::Get##Name, &Note::Set##Name, &Entity::set##Name, &Entity::get##Name}
#define MORVANE_COORDINATE_COMPONENT(Name) \
    {MORVANE_COORDINATE_VALUE(Include##Name), MORVANE_COORDINATE_VALUE(Name##Prefix), MORVANE_COORDINATE_VALUE(Name##Suffix)}

// In the order both roads write them.
inline constexpr Component kComponents[] = {
    MORVANE_COORDINATE_COMPONENT(X),     MORVANE_COORDINATE_COMPONENT(Y), MORVANE_COORDINATE_COMPONENT(Z),
    MORVANE_COORDINATE_COMPONENT(I),     MORVANE_COORDINATE_COMPONENT(J), MORVANE_COORDINATE_COMPONENT(K),
    MORVANE_COORDINATE_COMPONENT(Label), MORVANE_COORDINATE_COMPONENT(Level),
};

inline constexpr Length kOverrides[] = {
    MORVANE_COORDINATE_VALUE(XOverride), MORVANE_COORDINATE_VALUE(YOverride), MORVANE_COORDINATE_VALUE(ZOverride),
    MORVANE_COORDINATE_VALUE(IOverride), MORVANE_COORDINATE_VALUE(JOverride), MORVANE_COORDINATE_VALUE(KOverride),
};

#undef MORVANE_COORDINATE_COMPONENT
#undef MORVANE_COORDINATE_VALUE

}  // namespace morvane::coordinate_note_fields
