// Attribute definitions and attributes.

#include <algorithm>
#include <cstring>

#include "Kernel.h"

namespace gx {

namespace {

// Classes refused here can never be listed as owners of an attribute definition, because
// CheckAttdef tests every owner class against this.
bool MayOwn(int cls)
{
    return cls != GX_CLASS_mfacet && cls != GX_CLASS_attdef && cls != GX_CLASS_attrib && cls != GX_CLASS_partition &&
           cls != GX_CLASS_pmark;
}

// Works as an allow-list: a class missing from the array makes CheckAttdef answer
// GX_ERROR_bad_value, so a new entity class has to be added here before a definition can name it
// as an owner.
bool KnownClass(int cls)
{
    static const int known[] = {GX_CLASS_point,  GX_CLASS_line,   GX_CLASS_circle, GX_CLASS_ellipse, GX_CLASS_bcurve,
                                GX_CLASS_plane,  GX_CLASS_vertex, GX_CLASS_edge,   GX_CLASS_loop,    GX_CLASS_face,
                                GX_CLASS_shell,  GX_CLASS_body,   GX_CLASS_region, GX_CLASS_transf,  GX_CLASS_mesh,
                                GX_CLASS_pline};
    return std::find(std::begin(known), std::end(known), cls) != std::end(known);
}

}  // namespace

// Validates without creating anything, so a refused definition leaves no trace in the session. A
// name has 1 to 1024 bytes. At least one owner class is required, while the field list may be
// empty and holds at most 1024 types. The range tests on klass and on field types rely on the
// enumerators between the two bounds being consecutive.
GX_ERROR_code_t CheckAttdef(const std::string& name, int klass, const std::vector<int>& owners,
                            const std::vector<int>& types)
{
    if (name.empty() || name.size() > 1024) return GX_ERROR_bad_value;
    if (klass < GX_ATTDEF_class_01 || klass > GX_ATTDEF_class_07) return GX_ERROR_bad_value;
    if (owners.empty() || types.size() > 1024) return GX_ERROR_bad_value;
    for (int o : owners)
        if (!KnownClass(o) || !MayOwn(o)) return GX_ERROR_bad_value;
    for (int t : types)
        if (t < GX_ATTRIB_field_int || t > GX_ATTRIB_field_string) return GX_ERROR_bad_value;
    return 0;
}

// Performs no validation and no duplicate check; CreateAttdef does both beforehand. Answers the
// new tag, or 0 when Insert gives no entity, in which case the name is not indexed.
int NewAttdef(const std::string& name, int klass, const std::vector<int>& owners, const std::vector<int>& types,
              const std::vector<std::string>& names, bool notTransmitted)
{
    auto d = std::make_unique<Attdef>();
    d->name = name;
    d->klass = klass;
    d->owners = owners;
    d->types = types;
    d->names = names;
    // Keeps names parallel to types: with three types and one name given, the other two names
    // become empty strings, and surplus names are dropped. NamedField can then use an index in
    // names as a field number.
    d->names.resize(types.size());
    d->notTransmitted = notTransmitted;
    Entity* e = Insert(std::move(d), GX_CLASS_attdef, 0);
    if (!e) return 0;
    // Assignment would silently redirect an existing name to the new tag, which is why
    // CreateAttdef refuses names already in the index.
    S().attdefs[name] = e->tag;
    return e->tag;
}

// Goes straight to NewAttdef, so these definitions skip the checks made for callers. Once they
// exist, GX_ATTDEF_find answers their tags and creating another definition under one of these
// names fails with GX_ERROR_name_in_use. Each holds a single real field, number 0.
void DefineSystemAttdefs()
{
    const std::vector<int> real{GX_ATTRIB_field_real};
    NewAttdef("QDM/TYSA_COLOUR", GX_ATTDEF_class_06, {GX_CLASS_face, GX_CLASS_edge, GX_CLASS_body, GX_CLASS_vertex},
              real, {"colour"}, false);
    NewAttdef("QDM/TYSA_TRANSLUCENCY", GX_ATTDEF_class_06, {GX_CLASS_face, GX_CLASS_body}, real, {"translucency"},
              false);
    NewAttdef("QDM/TYSA_COLOUR_2", GX_ATTDEF_class_06, {GX_CLASS_body}, real, {"colour"}, false);
    NewAttdef("QDM/TYSA_TRANSLUCENCY_2", GX_ATTDEF_class_06, {GX_CLASS_body}, real, {"translucency"}, false);
}

// Checks owner and definition completely before inserting, so a refused call changes nothing. On
// success three things agree: the attribute knows its owner, the owner lists the attribute, and
// the definition's use count has gone up by one.
GX_ERROR_code_t NewAttrib(int owner, int attdef, int& tag)
{
    tag = 0;
    Entity* o = Find(owner);
    if (!o) {
        int index;
        // A mesh facet is not found by Find but does exist, so it is reported as the wrong class
        // rather than as a bad tag.
        return FindFacet(owner, index) ? GX_ERROR_wrong_class : GX_ERROR_bad_tag;
    }
    Attdef* def;
    if (GX_ERROR_code_t e = Get(attdef, def)) return e;
    if (!std::count(def->owners.begin(), def->owners.end(), o->cls)) return GX_ERROR_wrong_class;
    auto a = std::make_unique<Attrib>();
    a->attdef = attdef;
    // One empty field per type of the definition, so field i of the attribute has the type
    // types[i]. FieldOf depends on this match.
    a->fields.resize(def->types.size());
    int partition = o->partition;
    Entity* e = Insert(std::move(a), GX_CLASS_attrib, partition);
    if (!e) return GX_ERROR_memory_full;
    e->owner = owner;
    // The owner is looked up afresh after Insert instead of reusing o, and its partition was read
    // beforehand for the same call. Appending keeps the list in creation order, which the queries
    // below report.
    Find(owner)->attribs.push_back(e->tag);
    ++def->uses;
    tag = e->tag;
    return 0;
}

}  // namespace gx

using namespace gx;

namespace {

// The field of an attribute, which must be of the type given.
GX_ERROR_code_t FieldOf(int attrib, int field, int type, Attrib::Field*& out)
{
    out = nullptr;
    Attrib* a;
    if (GX_ERROR_code_t e = Get(attrib, a)) return e;
    auto* def = As<Attdef>(a->attdef);
    // The sign is tested before the cast, since a negative int would turn into a huge size_t. The
    // bound on fields also covers types, as NewAttrib gives both the same length.
    if (field < 0 || size_t(field) >= a->fields.size() || !def || def->types[size_t(field)] != type)
        return GX_ERROR_bad_field;
    out = &a->fields[size_t(field)];
    return 0;
}

// Answers the first field bearing the name, so a later duplicate can be reached only by number.
// The field's type is not examined here; the caller has to do that.
GX_ERROR_code_t NamedField(int attrib, const char* name, int& field)
{
    Attrib* a;
    if (GX_ERROR_code_t e = Get(attrib, a)) return e;
    auto* def = As<Attdef>(a->attdef);
    for (size_t i = 0; def && i < def->names.size(); ++i)
        if (def->names[i] == name) {
            field = int(i);
            return 0;
        }
    return GX_ERROR_bad_field;
}

}  // namespace

extern "C" {

// An unknown name is not an error: the call succeeds with tag 0. Searching with find avoids adding
// an entry for a name that was merely asked about.
GX_ERROR_code_t GX_ATTDEF_find(const char* name, GX_ATTDEF_t* attdef)
{
    GX_ENTER("GX_ATTDEF_find");
    GX_NEED(name);
    GX_NEED(attdef);
    auto& index = S().attdefs;
    auto it = index.find(name);
    *attdef = it == index.end() ? 0 : it->second;
    return 0;
}

// Shared by both create calls, which pass in their own Call so that failures are reported through
// it. The output is zeroed before the other arguments are examined, so a failed call leaves 0
// there.
static GX_ERROR_code_t CreateAttdef(Call& call, const char* name, int klass, int n_owners, const GX_CLASS_t* owners,
                                    int n_fields, const int* types, const char* const* names, bool notTransmitted,
                                    GX_ATTDEF_t* attdef)
{
    GX_NEED(attdef);
    *attdef = 0;
    GX_NEED(name);
    // Negative counts must be refused before the counts are used as pointer offsets below. A count
    // of 0 owners passes here but is refused by CheckAttdef; 0 fields is valid.
    if (n_owners < 0 || n_fields < 0) return call.Fail(GX_ERROR_bad_value);
    if (n_owners > 0) GX_NEED(owners);
    if (n_fields > 0) GX_NEED(types);
    std::vector<int> ownerList(owners, owners + n_owners), typeList(types, types + n_fields);
    std::vector<std::string> nameList;
    // When given, names must have n_fields entries, of which single ones may be null and become
    // empty names.
    if (names)
        for (int i = 0; i < n_fields; ++i) nameList.emplace_back(names[i] ? names[i] : "");
    GX_CHECK(CheckAttdef(name, klass, ownerList, typeList));
    if (S().attdefs.count(name)) return call.Fail(GX_ERROR_name_in_use);
    *attdef = NewAttdef(name, klass, ownerList, typeList, nameList, notTransmitted);
    return *attdef ? 0 : call.Fail(GX_ERROR_memory_full);
}

GX_ERROR_code_t GX_ATTDEF_create(const char* name, int attdef_class, int n_owner_types, const GX_CLASS_t* owner_types,
                                 int n_fields, const int* field_types, GX_ATTDEF_t* attdef)
{
    GX_ENTER("GX_ATTDEF_create");
    return CreateAttdef(call, name, attdef_class, n_owner_types, owner_types, n_fields, field_types, nullptr, false,
                        attdef);
}

GX_ERROR_code_t GX_ATTDEF_create_2(const GX_ATTDEF_sf_t* sf, GX_ATTDEF_t* attdef)
{
    GX_ENTER("GX_ATTDEF_create_2");
    GX_NEED(sf);
    return CreateAttdef(call, sf->name, sf->attdef_class, sf->n_owner_types, sf->owner_types, sf->n_fields,
                        sf->field_types, sf->field_names, sf->not_transmitted != 0, attdef);
}

// NewAttrib zeroes the tag first, so a failed call still writes 0 to attrib. Any failure is
// reported against the owner.
GX_ERROR_code_t GX_ATTRIB_create_empty(GX_ENTITY_t owner, GX_ATTDEF_t attdef, GX_ATTRIB_t* attrib)
{
    GX_ENTER("GX_ATTRIB_create_empty");
    GX_NEED(attrib);
    int tag;
    GX_ERROR_code_t e = NewAttrib(owner, attdef, tag);
    *attrib = tag;
    return e ? call.Fail(e, owner) : 0;
}

// Replaces the whole list of the field; n_values of 0 empties it, and values may then be null.
GX_ERROR_code_t GX_ATTRIB_set_ints(GX_ATTRIB_t attrib, int field, int n_values, const int* values)
{
    GX_ENTER("GX_ATTRIB_set_ints");
    if (n_values < 0) return call.Fail(GX_ERROR_bad_value);
    if (n_values > 0) GX_NEED(values);
    Attrib::Field* f;
    GX_CHECK(FieldOf(attrib, field, GX_ATTRIB_field_int, f));
    f->ints.assign(values, values + n_values);
    return 0;
}

static GX_ERROR_code_t SetDoubles(Call& call, GX_ATTRIB_t attrib, int field, int n_values, const double* values)
{
    if (n_values < 0) return call.Fail(GX_ERROR_bad_value);
    if (n_values > 0) GX_NEED(values);
    // All values are tested before the field is touched, so one infinity or NaN at the end leaves
    // the old values in place.
    for (int i = 0; i < n_values; ++i)
        if (!Finite(values[i])) return call.Fail(GX_ERROR_bad_value);
    Attrib::Field* f;
    GX_CHECK(FieldOf(attrib, field, GX_ATTRIB_field_real, f));
    f->reals.assign(values, values + n_values);
    return 0;
}

GX_ERROR_code_t GX_ATTRIB_set_doubles(GX_ATTRIB_t attrib, int field, int n_values, const double* values)
{
    GX_ENTER("GX_ATTRIB_set_doubles");
    return SetDoubles(call, attrib, field, n_values, values);
}

// The name only yields a number; SetDoubles then checks the type, so naming an int or string field
// gives GX_ERROR_bad_field.
GX_ERROR_code_t GX_ATTRIB_set_named_doubles(GX_ATTRIB_t attrib, const char* field_name, int n_values,
                                            const double* values)
{
    GX_ENTER("GX_ATTRIB_set_named_doubles");
    GX_NEED(field_name);
    int field = 0;
    GX_CHECK(NamedField(attrib, field_name, field));
    return SetDoubles(call, attrib, field, n_values, values);
}

GX_ERROR_code_t GX_ATTRIB_set_string(GX_ATTRIB_t attrib, int field, const char* value)
{
    GX_ENTER("GX_ATTRIB_set_string");
    GX_NEED(value);
    Attrib::Field* f;
    GX_CHECK(FieldOf(attrib, field, GX_ATTRIB_field_string, f));
    f->text = value;
    return 0;
}

// n counts from 0: a field with three values accepts 0 to 2, and an empty field accepts none.
GX_ERROR_code_t GX_ATTRIB_ask_nth_int(GX_ATTRIB_t attrib, int field, int n, int* value)
{
    GX_ENTER("GX_ATTRIB_ask_nth_int");
    GX_NEED(value);
    Attrib::Field* f;
    GX_CHECK(FieldOf(attrib, field, GX_ATTRIB_field_int, f));
    if (n < 0 || size_t(n) >= f->ints.size()) return call.Fail(GX_ERROR_bad_value, attrib);
    *value = f->ints[size_t(n)];
    return 0;
}

GX_ERROR_code_t GX_ATTRIB_ask_nth_double(GX_ATTRIB_t attrib, int field, int n, double* value)
{
    GX_ENTER("GX_ATTRIB_ask_nth_double");
    GX_NEED(value);
    Attrib::Field* f;
    GX_CHECK(FieldOf(attrib, field, GX_ATTRIB_field_real, f));
    if (n < 0 || size_t(n) >= f->reals.size()) return call.Fail(GX_ERROR_bad_value, attrib);
    *value = f->reals[size_t(n)];
    return 0;
}

GX_ERROR_code_t GX_ATTRIB_ask_string(GX_ATTRIB_t attrib, int field, char** value)
{
    GX_ENTER("GX_ATTRIB_ask_string");
    GX_NEED(value);
    *value = nullptr;
    Attrib::Field* f;
    GX_CHECK(FieldOf(attrib, field, GX_ATTRIB_field_string, f));
    // The terminator is added to the copy, so a field never set gives an empty string and not
    // null. The length n is needed only by ReturnArray.
    std::vector<char> text(f->text.begin(), f->text.end());
    text.push_back('\0');
    int n;
    return call.Pass(ReturnArray(text, &n, value));
}

GX_ERROR_code_t GX_ATTRIB_ask_n_values(GX_ATTRIB_t attrib, int field, int* n_values)
{
    GX_ENTER("GX_ATTRIB_ask_n_values");
    GX_NEED(n_values);
    Attrib* a;
    GX_CHECK(Get(attrib, a));
    if (field < 0 || size_t(field) >= a->fields.size()) return call.Fail(GX_ERROR_bad_field, attrib);
    const Attrib::Field& f = a->fields[size_t(field)];
    *n_values = int(f.ints.size() + f.reals.size() + f.text.size());
    return 0;
}

// Takes the earliest created match. Finding none is a success with tag 0, but attdef itself must
// be a valid definition, unlike in GX_ENTITY_ask_attribs.
GX_ERROR_code_t GX_ENTITY_ask_first_attrib(GX_ENTITY_t entity, GX_ATTDEF_t attdef, GX_ATTRIB_t* attrib)
{
    GX_ENTER("GX_ENTITY_ask_first_attrib");
    GX_NEED(attrib);
    *attrib = 0;
    Attdef* def;
    GX_CHECK(Get(attdef, def));
    Entity* e;
    if (GX_ERROR_code_t code = Get(entity, e)) return call.Fail(code, entity);
    for (int a : e->attribs)
        if (auto* at = As<Attrib>(a); at && at->attdef == attdef) {
            *attrib = a;
            break;
        }
    return 0;
}

GX_ERROR_code_t GX_ENTITY_ask_attribs(GX_ENTITY_t entity, GX_ATTDEF_t attdef, int* n_attribs, GX_ATTRIB_t** attribs)
{
    GX_ENTER("GX_ENTITY_ask_attribs");
    GX_NEED(n_attribs);
    GX_NEED(attribs);
    *n_attribs = 0;
    *attribs = nullptr;
    // A tag of 0 stands for every definition: for attributes of definitions 5, 9 and 5, asking
    // with 5 gives two and asking with 0 gives three.
    if (attdef) {
        Attdef* def;
        GX_CHECK(Get(attdef, def));
    }
    Entity* e;
    if (GX_ERROR_code_t code = Get(entity, e)) return call.Fail(code, entity);
    std::vector<int> out;
    for (int a : e->attribs)
        if (auto* at = As<Attrib>(a); at && (!attdef || at->attdef == attdef)) out.push_back(a);
    return call.Pass(ReturnArray(out, n_attribs, attribs));
}

GX_ERROR_code_t GX_ENTITY_may_own_attdef(GX_ENTITY_t entity, GX_ATTDEF_t attdef, GX_logical_t* may_own)
{
    GX_ENTER("GX_ENTITY_may_own_attdef");
    GX_NEED(may_own);
    Attdef* def;
    GX_CHECK(Get(attdef, def));
    GX_CLASS_t cls;
    if (Entity* e = Find(entity)) {
        cls = e->cls;
    } else {
        int index;
        if (!FindFacet(entity, index)) return call.Fail(GX_ERROR_bad_tag, entity);
        // A facet gets an answer instead of an error, and it is no, as CheckAttdef keeps this
        // class out of owner lists.
        cls = GX_CLASS_mfacet;
    }
    *may_own = std::count(def->owners.begin(), def->owners.end(), cls) > 0;
    return 0;
}

}  // extern "C"
