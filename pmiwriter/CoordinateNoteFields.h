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

struct Flag {
    bool (Note::*has)() const;
    bool (Note::*get)() const;
    norix_api::Result (Note::*set)(bool);
    int (Entity::*write)(const int&, int);
    int (Entity::*read)(int&) const;
};

struct Affix {
    bool (Note::*has)() const;
    norix_api::String (Note::*get)() const;
    norix_api::Result (Note::*set)(const norix_api::String&);
    int (Entity::*write)(const TvxString&, int);
    int (Entity::*read)(TvxString&) const;
};

struct Length {
    bool (Note::*has)() const;
    double (Note::*get)() const;
    norix_api::Result (Note::*set)(double);
    int (Entity::*write)(const double&, int);
    int (Entity::*read)(double&) const;
};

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
