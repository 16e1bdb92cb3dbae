#pragma once

#include <optional>
#include <string_view>

#include <glm/vec3.hpp>

#include "app/ScriptLine.h"
#include "platform/engine/JsonValue.h"
#include "platform/engine/Reflection.h"

namespace roamer {

// Values as scripts write them and as the runner prints and compares them.

// A JSON literal (12, -0.5, true, null, "two words", [1, 2]) or else a bare
// word, taken as a string. A quoted word is always a string.
Json ParseValue(const ScriptWord& word);
Json ParseValueText(std::string_view text);

enum class CompareOp { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, Contains };

std::optional<CompareOp> ParseCompareOp(std::string_view text);

// Floats compare equal within this much.
inline constexpr double kFloatTolerance = 1e-4;

// Brings an expected value into the form the actual value reads in, given the
// actual value's reflected type (null when it is not a field): an enumeration
// member's name becomes its integer value (contains on a list of enumerations
// too), a date becomes the date's full text. Throws ScriptError for a name
// the enumeration does not have.
Json NormalizeExpected(const TypeOps* actualType, CompareOp op, const Json& expected);

// Whether `actual OP expected` holds. Numbers compare as numbers, with the
// float tolerance when either is not an integer; texts by their bytes; lists
// and records entry by entry. An absent actual value (null) fails every
// ordering and contains. Throws ScriptError for two values that cannot be
// ordered (a text and a number) or contains on something that is neither a
// text nor a list.
bool Compare(const Json& actual, CompareOp op, const Json& expected);

// Equality as `==` sees it.
bool ValuesEqual(const Json& a, const Json& b);

// A point (a position, a waypoint) as the runner prints it: [x, y, z].
Json Vec3Json(glm::vec3 v);

// Rewrites every number that is exactly a 32-bit float as the shortest
// decimal that reads back as that float, so a field of 0.1f prints as 0.1
// rather than 0.10000000149011612.
void ShortenFloats(Json& value);

} // namespace roamer
