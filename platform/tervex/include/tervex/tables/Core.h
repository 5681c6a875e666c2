#pragma once

#include <absl/container/flat_hash_map.h>

// Lists, stacks, properties, tessellation parameters, reference maps, faults and
// kernel bodies.

#define TVX_CLASSES_CORE(CLASS)                                                          \
    CLASS(TvxEntityList, TvxRefCounted, 13, TVX_FIELDS_TvxEntityList, TVX_EXTRAS_TvxEntityList) \
    CLASS(TvxEntityStack, TvxRefCounted, 14, TVX_FIELDS_TvxEntityStack, TVX_EXTRAS_TvxEntityStack) \
    CLASS(TvxProperty, TvxRefCounted, 15, TVX_FIELDS_TvxProperty, TVX_EXTRAS_TvxProperty) \
    CLASS(TvxTessParams, TvxRefCounted, 16, TVX_FIELDS_TvxTessParams, TVX_EXTRAS_TvxTessParams) \
    CLASS(TvxXTTessParams, TvxTessParams, 17, TVX_FIELDS_TvxXTTessParams, TVX_EXTRAS_TvxXTTessParams) \
    CLASS(TvxReferenceMap, TvxRefCounted, 18, TVX_NONE, TVX_EXTRAS_TvxReferenceMap)    \
    CLASS(TvxFault, TvxRefCounted, 207, TVX_FIELDS_TvxFault, TVX_NONE)                  \
    CLASS(TvxXTBody, TvxRefCounted, 174, TVX_FIELDS_TvxXTBody, TVX_EXTRAS_TvxXTBody)    \
    CLASS(TvxXTSharingGroup, TvxRefCounted, 41, TVX_FIELDS_TvxXTSharingGroup, TVX_EXTRAS_TvxXTSharingGroup) \
    CLASS(TvxXTSharingManager, TvxRefCounted, 34, TVX_FIELDS_TvxXTSharingManager, TVX_NONE)

#define TVX_FIELDS_TvxEntityList(F) F(DATA, TvxRefList<TvxRefCounted>, Entities)

#define TVX_EXTRAS_TvxEntityList()                                                       \
    int add(TvxEntity* entity);                                                          \
    int count() const { return static_cast<int>(fEntities.value().size()); }             \
    TvxEntity* operator[](int index) const;                                              \
    int remove(int index);                                                               \
    void clear() { fEntities.value().clear(); }

#define TVX_FIELDS_TvxEntityStack(F) F(DATA, TvxRefList<TvxRefCounted>, Entities)

#define TVX_EXTRAS_TvxEntityStack()                                                      \
    int push(TvxEntity* entity);                                                         \
    /* Drops the top entity; 0 when the stack is empty. */                             \
    int pop();                                                                           \
    /* The top entity, null when empty. */                                              \
    TvxEntity* top() const;                                                              \
    int size() const { return static_cast<int>(fEntities.value().size()); }

// A named value: subtype 0 text, 1 integer, 2 real (single precision), 3 date.
// The state holds placement flags: bit 0 instance level, bit 1 hidden.
#define TVX_FIELDS_TvxProperty(F)     \
    F(VAL, TvxString, Key)            \
    F(VAL, int, SubType)              \
    F(VAL, TvxString, TextValue)      \
    F(VAL, int, IntValue)             \
    F(VAL, float, RealValue)          \
    F(DATA, TvxDate, DateValue)       \
    F(VAL, int, CreationArg1)         \
    F(VAL, int, CreationArg2)         \
    F(VAL, int, State)

#define TVX_EXTRAS_TvxProperty()                                                         \
    enum { kText = 0, kInteger = 1, kReal = 2, kDate = 3 };                              \
    /* The key with the value of the property's own kind; 0 for another kind. */       \
    int getInternal(TvxString& key, TvxString& value) const;                             \
    int getInternal(TvxString& key, int& value) const;                                   \
    int getInternal(TvxString& key, float& value) const;                                 \
    int getInternal(TvxString& key, short& year, short& month, short& day, short& hour,  \
                    short& minute, short& second, int& utc) const;                       \
    /* The value as text, whatever its kind. */                                         \
    TvxString valueText() const;

// Seven single-precision parameters (1 chordal, 2 angular in radians, 3 length,
// 4 maximum aspect, 5 minimum angle in radians, 6 B-rep simplification, 7 unused)
// and further ones by number up to 15 (10 mixed compression, 11 simplification).
#define TVX_FIELDS_TvxTessParams(F)       \
    F(DATA, TvxFloatParams, Parameters)   \
    F(VAL, int, Flags)                    \
    F(VAL, TvxString, Label)

#define TVX_EXTRAS_TvxTessParams()                                                       \
    int setParameter(int number, float value);                                           \
    int getParameter(int number, float& value) const;

#define TVX_FIELDS_TvxXTTessParams(F) F(DATA, TvxDoubleParams, XTParameters)

// XT parameters: 1 minimum facet width, 2 curve chordal maximum, 3 maximum surface-plane
// distance, 4 maximum surface-plane angle (radians).
#define TVX_EXTRAS_TvxXTTessParams()                                                     \
    int setXTParameter(int number, double value);                                        \
    int getXTParameter(int number, double& value) const;

#define TVX_EXTRAS_TvxReferenceMap()                                                     \
    int add(const TvxString& id, TvxHierarchy* node);                                    \
    /* The first node registered under the id, null when none. */                      \
    TvxHierarchy* find(const TvxString& id) const;                                       \
    int count() const { return count_; }                                                 \
                                                                                         \
private:                                                                                 \
    absl::flat_hash_map<std::u16string, TvxHierarchy*> entries_;                                    \
    int count_ = 0;

// A fault of the importer or exporter. Severity 1 fatal, 2 error, 3 warning, 4 note;
// category 1 file, 2 content.
#define TVX_FIELDS_TvxFault(F) \
    F(VAL, int, Code)          \
    F(VAL, int, Severity)      \
    F(VAL, int, Category)      \
    F(VAL, TvxString, Message) \
    F(VAL, TvxString, Context)

// A kernel body (XT); in a JT file it is stored by transmitting it through the kernel.
#define TVX_FIELDS_TvxXTBody(F) F(VAL, TvxKernelBody, Body)

#define TVX_EXTRAS_TvxXTBody() \
    GX_BODY_t getBodyTag() const { return fBody.value().tag; }

#define TVX_FIELDS_TvxXTSharingGroup(F) F(DATA, TvxRefList<TvxEntityList>, Lists)

#define TVX_EXTRAS_TvxXTSharingGroup()                                                   \
    int addEntityList(TvxEntityList* list);                                              \
    int numEntityLists() const { return static_cast<int>(fLists.value().size()); }

#define TVX_FIELDS_TvxXTSharingManager(F) F(REF, TvxXTSharingGroup, CurrentGroup)
