/*
 * Converts reflected fields to JSON and back, and parses JSON text and CBOR with a cap on nesting.
 * Outside data goes through ParseJsonBounded or ParseCborBounded first; the resulting tree can
 * then be handed to FromJson, which walks it alongside the field's ValueKind and calls itself for
 * list items and record fields. ToJson makes the same walk the other way. Errors travel as
 * strings, with empty meaning success: a leaf reports text starting with a colon, and each
 * enclosing list or record puts its index or name in front through Place.
 */
#include "platform/engine/JsonValue.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace roamer {
namespace {

// type_name() says "number" for every numeric value, so the two numeric kinds are told apart
// first; unsigned values count as integers too.
std::string JsonTypeName(const Json& j) {
    if (j.is_number_integer())
        return "int";
    if (j.is_number_float())
        return "float";
    return j.type_name();
}

std::string Mismatch(const std::string& want, const Json& got) {
    return "expected " + want + ", got " + JsonTypeName(got);
}

// Builds the path from the inside out while FromJson returns: ": expected int, got string" becomes
// "Id: expected int, got string", then "2.Id: ...", then "OwnedCars.2.Id: ...". A leading colon
// marks text that has no place yet, so no dot is put before it.
std::string Place(std::string_view name, const std::string& inner) {
    if (inner.empty())
        return inner;
    // Keep the innermost place first in the path: "OwnedCars.2.Id: ..."
    if (inner.front() == ':')
        return std::string(name) + inner;
    return std::string(name) + "." + inner;
}

template <class V> Json VecToJson(const V& v, int n) {
    Json a = Json::array();
    for (int i = 0; i < n; ++i)
        a.push_back(v[i]);
    return a;
}

// dump() writes NaN and infinities as null, which would hide the bad value in an error text, so
// they are spelled out here.
std::string NumberText(const Json& j) {
    const double d = j.get<double>();
    if (std::isnan(d))
        return "NaN";
    if (std::isinf(d))
        return d > 0 ? "inf" : "-inf";
    return j.dump();
}

// A number fit for a float (or double) field: finite, representable and
// within the caller's bound.
std::string CheckNumber(const Json& j, bool single, double limit) {
    // Compared as a double, because 1e39 is finite there but would not fit a float; single turns
    // on that check.
    const double d = j.get<double>();
    if (!std::isfinite(d) || (single && std::abs(d) > FLT_MAX))
        return ": expected a finite number, got " + NumberText(j);
    if (std::abs(d) > limit)
        return ": " + NumberText(j) + " is out of range (at most " + Json(limit).dump() + ")";
    return {};
}

// Reads all n or none, so a bad element leaves the field as it was.
std::string ReadFloats(const Json& j, float* out, std::size_t n, const char* what, double limit) {
    if (!j.is_array() || j.size() != n)
        return std::string(": expected ") + what;
    float read[4];
    for (std::size_t i = 0; i < n; ++i) {
        if (!j[i].is_number())
            return std::string(": expected ") + what;
        if (std::string error = CheckNumber(j[i], true, limit); !error.empty())
            return error;
        read[i] = j[i].get<float>();
    }
    std::copy(read, read + n, out);
    return {};
}

// Builds the tree through the library's own builder, refusing to open one
// level more than allowed.
class BoundedBuilder {
public:
    using Dom = nlohmann::detail::json_sax_dom_parser<Json>;
    BoundedBuilder(Json& into, int maxNesting) : dom(into, false), maxNesting(maxNesting) {}

    bool null() { return dom.null(); }
    bool boolean(bool value) { return dom.boolean(value); }
    bool number_integer(Json::number_integer_t value) { return dom.number_integer(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return dom.number_unsigned(value); }
    bool number_float(Json::number_float_t value, const Json::string_t& text) {
        return dom.number_float(value, text);
    }
    bool string(Json::string_t& value) { return dom.string(value); }
    bool binary(Json::binary_t& value) { return dom.binary(value); }
    bool start_object(std::size_t size) { return Open() && dom.start_object(size); }
    bool key(Json::string_t& value) { return dom.key(value); }
    bool end_object() {
        --depth;
        return dom.end_object();
    }
    bool start_array(std::size_t size) { return Open() && dom.start_array(size); }
    bool end_array() {
        --depth;
        return dom.end_array();
    }
    template <class Exception> bool parse_error(std::size_t, const std::string&, const Exception& e) {
        error = e.what();
        return false;
    }

    std::string error;

private:
    // Arrays and objects share one depth count, raised here and lowered by end_object and
    // end_array. With maxNesting 2, the text [[[ brings depth to 3 at its third bracket, and the
    // false returned ends the parse there.
    bool Open() {
        if (++depth <= maxNesting)
            return true;
        error = "nested deeper than " + std::to_string(maxNesting) + " levels";
        return false;
    }

    Dom dom;
    int maxNesting;
    int depth = 0;
};

// Walks the CBOR items without building anything, with a stack of its own,
// and refuses what our writer never makes.
std::string CheckCborShape(std::string_view bytes, int maxNesting) {
    // Each entry counts the items still to come at that level. For the bytes A1 61 61 01, which
    // are {"a": 1}, the map header pushes 2, the key and the value bring it to 0, and the level is
    // popped; the walk ends when the root entry is popped too.
    std::vector<std::uint64_t> itemsLeft{1}; // per open level; the top holds one item
    std::size_t at = 0;
    auto left = [&] { return static_cast<std::uint64_t>(bytes.size() - at); };
    while (!itemsLeft.empty()) {
        if (itemsLeft.back() == 0) {
            itemsLeft.pop_back();
            continue;
        }
        // Counted before the item's contents are walked, so a level whose last item is itself a
        // list stays on the stack at 0 until that list is done, and size() keeps giving the true
        // depth.
        --itemsLeft.back();
        if (left() == 0)
            return "unexpected end of the data at byte " + std::to_string(at);
        const auto head = static_cast<std::uint8_t>(bytes[at++]);
        // The top three bits give the kind of item and the low five its argument: a value below 24
        // is the argument itself, while 24 to 27 say that 1, 2, 4 or 8 bytes follow, highest byte
        // first. The bytes 19 01 00 have info 25, so two bytes are read and the argument is 256.
        const int major = head >> 5;
        const int info = head & 31;
        std::uint64_t argument = static_cast<std::uint64_t>(info);
        if (info >= 24 && info <= 27) {
            const std::size_t width = std::size_t{1} << (info - 24);
            if (left() < width)
                return "unexpected end of the data at byte " + std::to_string(at);
            argument = 0;
            for (std::size_t i = 0; i < width; ++i)
                argument = (argument << 8) | static_cast<std::uint8_t>(bytes[at++]);
        } else if (info > 27) {
            return "an indefinite or reserved length at byte " + std::to_string(at - 1);
        }
        switch (major) {
        case 2:
        case 3:
            // Compared with what is left before at moves, so at can never pass the end and the
            // cast to size_t loses nothing.
            if (argument > left())
                return "a string longer than the data at byte " + std::to_string(at);
            at += static_cast<std::size_t>(argument);
            break;
        case 4:
        case 5: {
            // Every item takes at least a byte, which bounds an honest count.
            if (argument > left() || (major == 5 && argument > left() / 2))
                return "a list longer than the data at byte " + std::to_string(at);
            if (argument == 0)
                break;
            // The root entry takes up one place, so size() equals the depth the new list would
            // have: with maxNesting 1, the first list sees size 1 and passes, while a non-empty
            // list inside it sees 2 and is refused.
            if (static_cast<int>(itemsLeft.size()) > maxNesting)
                return "nested deeper than " + std::to_string(maxNesting) + " levels";
            // A map of n pairs holds 2n items. The check against half the bytes left keeps the
            // doubling from overflowing.
            itemsLeft.push_back(major == 5 ? argument * 2 : argument);
            break;
        }
        case 6:
            return "a tag at byte " + std::to_string(at);
        default: // integers, simple values and floats: their bytes are read above
            break;
        }
    }
    if (at != bytes.size())
        return "bytes after the end of the record at byte " + std::to_string(at);
    return {};
}

} // namespace

bool ParseJsonBounded(std::string_view text, int maxNesting, Json& into, std::string& error) {
    // Built apart from into, which receives either the whole tree or null, never the part built
    // before an error.
    Json parsed;
    BoundedBuilder builder(parsed, maxNesting);
    bool ok = false;
    try {
        ok = Json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception& e) {
        builder.error = e.what();
    }
    if (!ok) {
        error = builder.error.empty() ? "not JSON" : builder.error;
        into = nullptr;
        return false;
    }
    into = std::move(parsed);
    return true;
}

bool ParseCborBounded(std::string_view bytes, int maxNesting, Json& into, std::string& error) {
    into = nullptr;
    // The shape check has to come first: it bounds the nesting before the library's reader, which
    // is given no limit, goes down the same bytes.
    if (std::string shape = CheckCborShape(bytes, maxNesting); !shape.empty()) {
        error = std::move(shape);
        return false;
    }
    // The shape check looks at lengths, tags and nesting, so the reader can still throw, for
    // instance on a map key that is not a string.
    try {
        into = Json::from_cbor(bytes.begin(), bytes.end());
    } catch (const std::exception& e) {
        error = e.what();
        into = nullptr;
        return false;
    }
    return true;
}

Json RefToPath(const RefBase& ref) {
    EngineObject* target = ref.GetObject();
    if (target == nullptr)
        return nullptr;
    if (auto* object = dynamic_cast<GameObject*>(target))
        return object->Path();
    if (auto* component = dynamic_cast<Component*>(target))
        return component->gameObject().Path();
    return nullptr;
}

Json ToJson(FieldRef v, const JsonOptions& options) {
    switch (v.Kind()) {
    case ValueKind::Int:
        return v.As<std::int32_t>();
    case ValueKind::Int64:
        return v.As<std::int64_t>();
    case ValueKind::Float:
        return v.As<float>();
    case ValueKind::Double:
        return v.As<double>();
    case ValueKind::Bool:
        return v.As<bool>();
    case ValueKind::String:
        return v.As<std::string>();
    case ValueKind::DateTime:
        return v.As<DateTime>().ToString();
    case ValueKind::Vec2:
        return VecToJson(v.As<glm::vec2>(), 2);
    case ValueKind::Vec3:
        return VecToJson(v.As<glm::vec3>(), 3);
    case ValueKind::Vec4:
        return VecToJson(v.As<glm::vec4>(), 4);
    case ValueKind::Quat: {
        const glm::quat q = v.As<glm::quat>();
        return Json::array({q.x, q.y, q.z, q.w});
    }
    case ValueKind::Enum:
        return v.ops->getEnum(v.ptr);
    case ValueKind::ObjectRef:
    case ValueKind::ComponentRef:
        return options.writeRef ? options.writeRef(v.As<RefBase>(), *v.ops) : RefToPath(v.As<RefBase>());
    case ValueKind::List: {
        // A null list is written as null and an empty one as [], so the two stay distinct.
        if (v.IsNullList())
            return nullptr;
        Json a = Json::array();
        for (std::size_t i = 0; i < v.Size(); ++i)
            a.push_back(ToJson(v.Element(i), options));
        return a;
    }
    case ValueKind::Record: {
        Json o = Json::object();
        if (options.recordTypes)
            o["$type"] = v.ops->typeName;
        const Reflector fields = ReflectRecord(v);
        for (const Reflector::Entry& e : fields.Fields())
            o[std::string(e.name)] = ToJson(e.field, options);
        return o;
    }
    }
    return nullptr;
}

// A plain value is checked before it is assigned, so a refused one leaves the field unchanged.
// Lists and records are written in place as the walk goes: when item 2 fails, items 0 and 1
// already hold their new values and the list has its new size. A caller that needs all or nothing
// must read into a copy.
std::string FromJson(const Json& j, FieldRef v, const JsonOptions& options) {
    auto err = [&](const std::string& want) { return ": " + Mismatch(want, j); };
    switch (v.Kind()) {
    case ValueKind::Int: {
        if (!j.is_number_integer())
            return err("int");
        const auto n = j.get<std::int64_t>();
        // Checked on the unsigned value, because the conversion to int64 wraps:
        // 18446744073709551615 would come out as -1 and pass the range test below.
        if (j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(INT32_MAX))
            return ": int out of range";
        if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
            return ": int out of range";
        v.As<std::int32_t>() = static_cast<std::int32_t>(n);
        return {};
    }
    case ValueKind::Int64:
        if (!j.is_number_integer() || (j.is_number_unsigned() && j.get<std::uint64_t>() > INT64_MAX))
            return err("long");
        v.As<std::int64_t>() = j.get<std::int64_t>();
        return {};
    case ValueKind::Float:
        if (!j.is_number())
            return err("float");
        if (std::string error = CheckNumber(j, true, options.maxMagnitude); !error.empty())
            return error;
        v.As<float>() = j.get<float>();
        return {};
    case ValueKind::Double:
        if (!j.is_number())
            return err("double");
        if (std::string error = CheckNumber(j, false, options.maxMagnitude); !error.empty())
            return error;
        v.As<double>() = j.get<double>();
        return {};
    case ValueKind::Bool:
        if (!j.is_boolean())
            return err("bool");
        v.As<bool>() = j.get<bool>();
        return {};
    case ValueKind::String:
        if (j.is_null()) { // an absent string reads as empty
            v.As<std::string>().clear();
            return {};
        }
        if (!j.is_string())
            return err("string");
        v.As<std::string>() = j.get<std::string>();
        return {};
    case ValueKind::DateTime: {
        if (!j.is_string())
            return err("date");
        const auto date = DateTime::Parse(j.get<std::string>());
        if (!date)
            return ": not a date: " + j.get<std::string>();
        v.As<DateTime>() = *date;
        return {};
    }
    case ValueKind::Vec2:
        return ReadFloats(j, &v.As<glm::vec2>()[0], 2, "an array of 2 numbers", options.maxMagnitude);
    case ValueKind::Vec3:
        return ReadFloats(j, &v.As<glm::vec3>()[0], 3, "an array of 3 numbers", options.maxMagnitude);
    case ValueKind::Vec4:
        return ReadFloats(j, &v.As<glm::vec4>()[0], 4, "an array of 4 numbers", options.maxMagnitude);
    case ValueKind::Quat: {
        float e[4];
        const double limit = options.maxMagnitude;
        if (j.is_array() && j.size() == 3) { // Euler angles in degrees, as scene authors write them
            if (std::string error = ReadFloats(j, e, 3, "3 Euler angles or a quaternion", limit);
                !error.empty())
                return error;
            v.As<glm::quat>() = Transform::FromEuler({e[0], e[1], e[2]});
            return {};
        }
        if (std::string error = ReadFloats(j, e, 4, "3 Euler angles or a quaternion", limit); !error.empty())
            return error;
        // Any other length is brought to 1; a zero one points nowhere.
        const glm::quat q(e[3], e[0], e[1], e[2]);
        // The array holds x, y, z, w, while glm's constructor takes w first. [0, 0, 0, 2] has
        // length 2 and is stored with w = 1, which is no rotation. isfinite refuses components so
        // large that their squares overflow a float.
        const float length = glm::length(q);
        if (!(length > 1e-6f) || !std::isfinite(length))
            return ": a quaternion of length 0 is no rotation";
        v.As<glm::quat>() = q / length;
        return {};
    }
    case ValueKind::Enum: {
        const EnumInfo& info = *v.ops->enumInfo;
        if (j.is_string()) {
            const EnumMember* m = info.ByName(j.get<std::string>());
            if (m == nullptr)
                return ": " + std::string(info.typeName) + " has no member " + j.get<std::string>();
            v.ops->setEnum(v.ptr, m->value);
            return {};
        }
        if (!j.is_number_integer())
            return err(std::string(info.typeName));
        // A number that names no member is damage, not a value to act on.
        const auto value = j.get<std::int64_t>();
        // An unsigned value above INT64_MAX wraps to a negative one, which could match a member
        // with a negative value; value < 0 on an unsigned number shows that this happened.
        if (info.ByValue(value) == nullptr || (j.is_number_unsigned() && value < 0))
            return ": " + std::string(info.typeName) + " has no member " + j.dump();
        v.ops->setEnum(v.ptr, value);
        return {};
    }
    case ValueKind::ObjectRef:
    case ValueKind::ComponentRef:
        // Null clears a reference even without readRef, so only a non-null one needs the callback.
        // Paths written by the default RefToPath can be read back only through a readRef that
        // understands them.
        if (j.is_null()) {
            v.As<RefBase>().Reset();
            return {};
        }
        if (!options.readRef)
            return ": references cannot be set here";
        return options.readRef(j, v.As<RefBase>(), *v.ops);
    case ValueKind::List: {
        if (j.is_null()) {
            if (!v.ops->nullable)
                return err("list");
            v.ops->setNull(v.ptr, true);
            return {};
        }
        if (!j.is_array())
            return err("list");
        v.ops->resize(v.ptr, j.size());
        for (std::size_t i = 0; i < j.size(); ++i)
            if (std::string e = FromJson(j[i], v.Element(i), options); !e.empty())
                return Place(std::to_string(i), e);
        return {};
    }
    case ValueKind::Record: {
        if (!j.is_object())
            return err(std::string(v.ops->typeName));
        // Checked before any field is touched, so a record of another type changes nothing. With
        // recordTypes off, a $type key is ignored like other unknown keys.
        if (options.recordTypes) {
            const auto type = j.find("$type");
            if (type == j.end() || !type->is_string() || type->get<std::string>() != v.ops->typeName)
                return ": not a " + std::string(v.ops->typeName) + " record";
        }
        // Walks the record's own fields and looks each one up in the JSON, not the other way
        // round, so extra keys are never visited.
        const Reflector fields = ReflectRecord(v);
        for (const Reflector::Entry& e : fields.Fields()) {
            const auto it = j.find(std::string(e.name));
            if (it == j.end())
                continue;
            if (std::string error = FromJson(*it, e.field, options); !error.empty())
                return Place(e.name, error);
        }
        return {};
    }
    }
    return ": unsupported field";
}

} // namespace roamer
