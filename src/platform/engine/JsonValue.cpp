#include "platform/engine/JsonValue.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace roamer {
namespace {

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

std::string ReadFloats(const Json& j, float* out, std::size_t n, const char* what) {
    if (!j.is_array() || j.size() != n)
        return std::string(": expected ") + what;
    for (std::size_t i = 0; i < n; ++i) {
        if (!j[i].is_number())
            return std::string(": expected ") + what;
        out[i] = j[i].get<float>();
    }
    return {};
}

} // namespace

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

std::string FromJson(const Json& j, FieldRef v, const JsonOptions& options) {
    auto err = [&](const std::string& want) { return ": " + Mismatch(want, j); };
    switch (v.Kind()) {
    case ValueKind::Int: {
        if (!j.is_number_integer())
            return err("int");
        const auto n = j.get<std::int64_t>();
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
        v.As<float>() = j.get<float>();
        return {};
    case ValueKind::Double:
        if (!j.is_number())
            return err("double");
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
        return ReadFloats(j, &v.As<glm::vec2>()[0], 2, "an array of 2 numbers");
    case ValueKind::Vec3:
        return ReadFloats(j, &v.As<glm::vec3>()[0], 3, "an array of 3 numbers");
    case ValueKind::Vec4:
        return ReadFloats(j, &v.As<glm::vec4>()[0], 4, "an array of 4 numbers");
    case ValueKind::Quat: {
        float e[4];
        if (j.is_array() && j.size() == 3) { // Euler angles in degrees, as scene authors write them
            if (std::string error = ReadFloats(j, e, 3, "3 Euler angles or a quaternion"); !error.empty())
                return error;
            v.As<glm::quat>() = Transform::FromEuler({e[0], e[1], e[2]});
            return {};
        }
        if (std::string error = ReadFloats(j, e, 4, "3 Euler angles or a quaternion"); !error.empty())
            return error;
        v.As<glm::quat>() = glm::normalize(glm::quat(e[3], e[0], e[1], e[2]));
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
        if (info.ByValue(value) == nullptr || (j.is_number_unsigned() && value < 0))
            return ": " + std::string(info.typeName) + " has no member " + j.dump();
        v.ops->setEnum(v.ptr, value);
        return {};
    }
    case ValueKind::ObjectRef:
    case ValueKind::ComponentRef:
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
        if (options.recordTypes) {
            const auto type = j.find("$type");
            if (type == j.end() || !type->is_string() || type->get<std::string>() != v.ops->typeName)
                return ": not a " + std::string(v.ops->typeName) + " record";
        }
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
