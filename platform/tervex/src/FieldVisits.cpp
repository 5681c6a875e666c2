// Every table class hands its fields to a visitor: the one file that instantiates
// the codecs of all the field types.

#include "tervex/Tvx.h"

TVX_ALL_CLASSES(TVX_DEFINE_VISIT_FIELDS)
