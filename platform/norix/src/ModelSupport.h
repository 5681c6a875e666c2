#pragma once

// What the generated accessors of the model share (not a public header).

#include <atomic>
#include <string>
#include <string_view>

#include "norix_api/Array.h"
#include "norix_api/EnumBase.h"
#include "norix_api/Errors.h"
#include "norix_api/Geometry.h"
#include "norix_api/Handle.h"
#include "norix_api/Object.h"
#include "norix_api/Result.h"

namespace norix_api::internal {
// Whether any failure rule of the tests is set.
extern std::atomic<bool> g_anyFailureRule;
}  // namespace norix_api::internal

namespace norix_api::model {

// The "id" attribute, which every element may carry.
extern const AttributeInfo kIdAttribute;

// Failure injection: an error when a test asked this accessor to fail. Inline, since every
// accessor asks and nearly always no rule is set.
bool AccessorRuleFails(const Object* object, const char* accessor);
inline bool AccessorFails(const Object* object, const char* accessor)
{
    return internal::g_anyFailureRule.load(std::memory_order_relaxed) && AccessorRuleFails(object, accessor);
}
Result Refused(const Object* object, const char* accessor);
// False when a test made file writes fail (as on a full disk) before these bytes.
bool WriteAllowed(std::size_t bytes);

// Texts of values.
std::string FormatDouble(double value);
bool ParseDouble(std::string_view text, double& value);
bool ParseInt(std::string_view text, int& value);
bool ParseBool(std::string_view text, bool& value);
bool ParseDoubles(std::string_view text, Array<double>& values);
bool ParseInts(std::string_view text, Array<int>& values);
// The same into values: the first room numbers there, count all of them.
bool ParseDoublesInto(std::string_view text, double* values, std::size_t room, std::size_t& count);
std::string FormatDoubles(const double* values, std::size_t count);
// A transform that only moves (the identity bit for bit, a finite translation), kept as its
// three numbers. The sixteen numbers are the matrix column by column. ReadMove takes a
// text only when the move's own text (PutMoveText) is that text, byte for byte.
bool IsMove(const double* matrix);
void MoveMatrix(const double* move, double* matrix);
bool ReadMove(std::string_view text, double* move);
// The same for a move whose three numbers are each a short decimal, digits / 10^places
// (|digits| up to kLargestShortDigits, places up to kMostShortPlaces), read without going
// through doubles: true exactly when ReadMove takes the text and its numbers are those.
// False for any other text, which ReadMove then decides.
constexpr int kLargestShortDigits = (1 << 14) - 1;
constexpr int kMostShortPlaces = 7;
bool ReadShortMove(std::string_view text, int* digits, int* places);
// The move's own text, into out, whose block is kept when it is large enough.
void PutMoveText(const double* move, std::string& out);
std::string FormatInts(const int* values, std::size_t count);
std::string FormatVector(const Vector& v);
// Whether text reads as a value of the attribute's kind.
bool ValidText(const AttributeInfo& info, std::string_view text);

Result NotSet(const Object* object, const AttributeInfo* info);

// Plain attributes.
bool Has(const Object* object, const AttributeInfo* info);
Result Remove(Object* object, const AttributeInfo* info, const char* accessor);
String GetString(const Object* object, const AttributeInfo* info);
Result GetString(const Object* object, const AttributeInfo* info, String& value);
int GetInt(const Object* object, const AttributeInfo* info);
Result GetInt(const Object* object, const AttributeInfo* info, int& value);
double GetDouble(const Object* object, const AttributeInfo* info);
Result GetDouble(const Object* object, const AttributeInfo* info, double& value);
bool GetBool(const Object* object, const AttributeInfo* info);
Result GetBool(const Object* object, const AttributeInfo* info, bool& value);
Vector GetVector(const Object* object, const AttributeInfo* info);
Result GetVector(const Object* object, const AttributeInfo* info, Vector& value);
Array<double> GetDoubles(const Object* object, const AttributeInfo* info);
Result GetDoubles(const Object* object, const AttributeInfo* info, Array<double>& value);
Array<int> GetInts(const Object* object, const AttributeInfo* info);
Result GetInts(const Object* object, const AttributeInfo* info, Array<int>& value);
int GetEnum(const Object* object, const AttributeInfo* info);
Result GetEnum(const Object* object, const AttributeInfo* info, int& value);
Result SetEnum(Object* object, const AttributeInfo* info, int value, const char* accessor);

// Reference attributes.
std::size_t CountURIs(const Object* object, const AttributeInfo* info);
String GetURI(const Object* object, const AttributeInfo* info, std::size_t i);
Result SetURI(Object* object, const AttributeInfo* info, const String& uri, const char* accessor);
Result SetURI(Object* object, const AttributeInfo* info, Object* target, const char* accessor);
Result SetURI(Object* object, const AttributeInfo* info, const Handle& handle, const char* accessor);
Result AddURI(Object* object, const AttributeInfo* info, const String& uri, const char* accessor);
Result AddURI(Object* object, const AttributeInfo* info, Object* target, const char* accessor);
Result AddURI(Object* object, const AttributeInfo* info, const Handle& handle, const char* accessor);
Object* ResolveURI(const Object* object, const AttributeInfo* info, std::size_t i);
Result ResolveURI(const Object* object, const AttributeInfo* info, std::size_t i, Handle& handle, const char* accessor);
Result ResolveURIs(const Object* object, const AttributeInfo* info, Array<Handle>& handles, const char* accessor);
// The text of one reference item: "#id" of a live target in this document, or the bare
// id when bareId is set (as lists are written), or the text as it was given.
std::string ItemText(const RefItem& item, bool bareId);
void AppendItemText(const RefItem& item, bool bareId, std::string& out);
// Resolves one item: an object, a foreign handle, or an error.
Result ResolveItem(const Object* from, const RefItem& item, Handle& handle);
// Opens another PLM XML file named relative to the document of from (once per document;
// the document keeps it).
Result OpenExternalDocument(const Object* from, const std::string& file, Object*& document);
// Splits a URI list attribute's text into items; how many items it makes of text.
void ParseRefs(std::string_view text, bool list, RefList& items);
// The same into items that have room for them (CountRefs more).
void ParseRefsInto(std::string_view text, bool list, RefList& items);
std::size_t CountRefs(std::string_view text, bool list);

// Elements.
Object* NewElement(Object* owner, ClassId cls, const char* accessor);
Result AdoptElement(Object* owner, Object* element, ClassId cls, const char* accessor);
Result SetSingleElement(Object* owner, Object* element, ClassId cls, const char* accessor);

}  // namespace norix_api::model
