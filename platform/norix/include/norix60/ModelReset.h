// Sets every row macro of norix60/Model.def to expand to nothing, so that one
// expansion of the table can redefine only the rows it needs. No include guard:
// included before each expansion.

#include "norix60/ModelUndef.h"
#define NX_ENUM(E)
#define NX_VALUE(E, V, T)
#define NX_ENUM_END(E)
#define NX_CLASS(C, B)
#define NX_END(C)
#define NX_ATTR(C, K, S, X, ...)
#define NX_ENUM_ATTR(C, E, S, X, ...)
#define NX_REF(C, S, X)
#define NX_REFS(C, S, X)
#define NX_CHILD(C, T, S, P)
#define NX_CHILD1(C, T, S)
#define NX_METHOD(C, ...)
