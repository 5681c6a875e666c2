// Removes every row macro of norix60/Model.def. No include guard.

#undef NX_ENUM
#undef NX_VALUE
#undef NX_ENUM_END
#undef NX_CLASS
#undef NX_END
#undef NX_ATTR
#undef NX_ENUM_ATTR
#undef NX_REF
#undef NX_REFS
#undef NX_CHILD
#undef NX_CHILD1
#undef NX_METHOD
