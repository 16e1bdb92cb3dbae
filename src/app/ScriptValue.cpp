/*
 * Turns the text of script values into Json and evaluates comparisons between such values. Text
 * goes through ParseValueText, NormalizeExpected can then rewrite an expected value to suit the
 * reflected type of the field it is held against, and Compare applies the operator. Compare uses
 * ValuesEqual for equality and Order for the ordering operators, and both send pairs of numbers
 * through CompareNumbers, so == and <= agree on which numbers count as equal. Nothing is kept
 * between calls.
 */
#include "app/ScriptValue.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "app/ScriptError.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/FloatChars.h"

namespace roamer {
namespace {

// The library counts unsigned values as integers too, so signed and unsigned operands both take
// the exact path in CompareNumbers.
bool IsInteger(const Json& v) {
    return v.is_number_integer();
}

// -1, 0 or 1, with the float tolerance when either side is not an integer.
int CompareNumbers(const Json& a, const Json& b) {
    if (IsInteger(a) && IsInteger(b)) {
        // A value above INT64_MAX is held unsigned and would turn negative if read as int64. Such
        // values are settled first: 9223372036854775808 against -1 gives 1.
        const bool aHuge = a.is_number_unsigned() && a.get<std::uint64_t>() > INT64_MAX;
        const bool bHuge = b.is_number_unsigned() && b.get<std::uint64_t>() > INT64_MAX;
        if (aHuge || bHuge) {
            if (aHuge && bHuge) {
                const auto x = a.get<std::uint64_t>(), y = b.get<std::uint64_t>();
                return x < y ? -1 : (x > y ? 1 : 0);
            }
            return aHuge ? 1 : -1;
        }
        // Both values fit int64 here and are compared exactly, without the tolerance or the
        // rounding a double brings to large integers.
        const auto x = a.get<std::int64_t>(), y = b.get<std::int64_t>();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const double x = a.get<double>(), y = b.get<double>();
    // With one float side, 0.30005 against 0.3 differs by 0.00005 and gives 0, so <= and >= hold
    // for it while < and > do not.
    if (std::fabs(x - y) <= kFloatTolerance)
        return 0;
    return x < y ? -1 : 1;
}

std::string KindOf(const Json& v) {
    if (v.is_number())
        return "a number";
    if (v.is_string())
        return "a text";
    if (v.is_boolean())
        return "a bool";
    if (v.is_array())
        return "a list";
    if (v.is_object())
        return "a record";
    return "null";
}

int Order(const Json& actual, const Json& expected) {
    if (actual.is_number() && expected.is_number())
        return CompareNumbers(actual, expected);
    if (actual.is_string() && expected.is_string()) {
        // Texts order by bytes, so "10" comes before "9". compare may return any signed number,
        // which is reduced to its sign.
        const int c = actual.get_ref<const std::string&>().compare(expected.get_ref<const std::string&>());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    throw ScriptError("cannot order " + KindOf(actual) + " against " + KindOf(expected));
}

bool Contains(const Json& actual, const Json& expected) {
    if (actual.is_string()) {
        // An unquoted 12 in a script has been parsed as a number, so its JSON text is what gets
        // searched for: "room 12" contains 12.
        const std::string needle = expected.is_string() ? expected.get<std::string>() : expected.dump();
        return actual.get_ref<const std::string&>().find(needle) != std::string::npos;
    }
    if (actual.is_array()) {
        // Entries match by ValuesEqual, so the float tolerance applies here as well: [0.5, 2]
        // contains 2.00001.
        for (const Json& entry : actual)
            if (ValuesEqual(entry, expected))
                return true;
        return false;
    }
    throw ScriptError("contains needs a text or a list, not " + KindOf(actual));
}

} // namespace

// A value in a script nests a few levels at most; a deeper one would only
// take the stack of whatever compares or prints it.
constexpr int kMaxValueNesting = 64;

Json ParseValueText(std::string_view text) {
    Json parsed;
    std::string error;
    if (ParseJsonBounded(text, kMaxValueNesting, parsed, error))
        return parsed;
    // Only excessive nesting is an error; other text that is not JSON falls through and becomes a
    // string. The case is recognised by the start of the message, so this prefix must stay in step
    // with the wording ParseJsonBounded uses.
    if (error.rfind("nested deeper", 0) == 0)
        throw ScriptError("the value " + std::string(text.substr(0, 40)) + "... is " + error);
    return Json(std::string(text));
}

Json ParseValue(const ScriptWord& word) {
    // Quoting bypasses the JSON parser, which keeps "12" a text instead of the number 12.
    if (word.quoted)
        return Json(word.text);
    return ParseValueText(word.text);
}

std::optional<CompareOp> ParseCompareOp(std::string_view text) {
    if (text == "==")
        return CompareOp::Equal;
    if (text == "!=")
        return CompareOp::NotEqual;
    if (text == "<")
        return CompareOp::Less;
    if (text == "<=")
        return CompareOp::LessEqual;
    if (text == ">")
        return CompareOp::Greater;
    if (text == ">=")
        return CompareOp::GreaterEqual;
    if (text == "contains")
        return CompareOp::Contains;
    return std::nullopt;
}

Json NormalizeExpected(const TypeOps* actualType, CompareOp op, const Json& expected) {
    if (actualType == nullptr || !expected.is_string())
        return expected;
    const TypeOps* type = actualType;
    // contains compares with the entries of a list, so the element type decides how the expected
    // text is read.
    if (op == CompareOp::Contains && type->kind == ValueKind::List)
        type = type->element;
    if (type->kind == ValueKind::Enum) {
        const std::string& name = expected.get_ref<const std::string&>();
        const EnumMember* member = type->enumInfo->ByName(name);
        if (member == nullptr)
            throw ScriptError(std::string(type->enumInfo->typeName) + " has no member " + name);
        return member->value;
    }
    // With contains the expected text is a fragment to search for, so it is not expanded to a full
    // date. Text that does not parse as a date is returned unchanged.
    if (type->kind == ValueKind::DateTime && op != CompareOp::Contains) {
        if (const auto date = DateTime::Parse(expected.get<std::string>()))
            return date->ToString();
    }
    return expected;
}

bool ValuesEqual(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number())
        return CompareNumbers(a, b) == 0;
    if (a.is_array() && b.is_array()) {
        // The sizes must match before the loop, which indexes b with positions taken from a.
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!ValuesEqual(a[i], b[i]))
                return false;
        return true;
    }
    if (a.is_object() && b.is_object()) {
        // With equal sizes, finding each key of a in b proves that the key sets are the same,
        // whatever their order.
        if (a.size() != b.size())
            return false;
        for (const auto& [key, value] : a.items()) {
            const auto other = b.find(key);
            if (other == b.end() || !ValuesEqual(value, *other))
                return false;
        }
        return true;
    }
    // Texts, bools, nulls and pairs of different kinds end here; the text "1" does not equal the
    // number 1.
    return a == b;
}

bool Compare(const Json& actual, CompareOp op, const Json& expected) {
    switch (op) {
    case CompareOp::Equal:
        return ValuesEqual(actual, expected);
    case CompareOp::NotEqual:
        return !ValuesEqual(actual, expected);
    case CompareOp::Contains:
        return !actual.is_null() && Contains(actual, expected);
    default:
        break;
    }
    // Order would throw for a null, so an absent value is answered first: both < 5 and >= 5 are
    // false for it, while != 5 is true.
    if (actual.is_null())
        return false;
    const int order = Order(actual, expected);
    switch (op) {
    case CompareOp::Less:
        return order < 0;
    case CompareOp::LessEqual:
        return order <= 0;
    case CompareOp::Greater:
        return order > 0;
    case CompareOp::GreaterEqual:
        return order >= 0;
    default:
        return false;
    }
}

Json Vec3Json(glm::vec3 v) {
    return Json::array({v.x, v.y, v.z});
}

void ShortenFloats(Json& value) {
    if (value.is_array() || value.is_object()) {
        for (Json& entry : value)
            ShortenFloats(entry);
        return;
    }
    if (!value.is_number_float())
        return;
    const double d = value.get<double>();
    const auto f = static_cast<float>(d);
    // Only numbers that survive the trip through float unchanged are rewritten. The double 0.1 is
    // not exactly a float and stays, so a second pass over a shortened value changes nothing.
    if (!std::isfinite(d) || static_cast<double>(f) != d)
        return;
    char text[32];
    // The text has no terminating zero; written.ptr marks its end for the parse back into a
    // double.
    const auto written = FloatToChars(text, text + sizeof text, f);
    double shortest = d;
    DoubleFromChars(text, written.ptr, shortest);
    value = shortest;
}

} // namespace roamer
