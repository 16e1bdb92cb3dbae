/*
 * Looks up reflected names and walks reflected values by their kind. CopyValue and ForEachRef
 * share one pattern: they switch on the kind, recurse through lists and records, and act when they
 * reach a plain value or a reference. Records are opened with ReflectRecord, whose entries point
 * into the record itself, so writes through them land in the original. A new ValueKind needs a
 * place in these switches and, if it is a scalar, in the ScalarOps table.
 */
#include "platform/engine/Reflection.h"

#include <array>

namespace roamer {

const EnumMember* EnumInfo::ByName(std::string_view name) const {
    for (const EnumMember& m : members)
        if (m.name == name)
            return &m;
    return nullptr;
}

// When two members share a value, the first one listed wins.
const EnumMember* EnumInfo::ByValue(std::int64_t value) const {
    for (const EnumMember& m : members)
        if (m.value == value)
            return &m;
    return nullptr;
}

// A miss gives an empty FieldRef, which must be tested before use, since Kind reads through its
// null ops.
FieldRef Reflector::Find(std::string_view name) const {
    for (const Entry& e : fields)
        if (e.name == name)
            return e.field;
    return {};
}

// The pointer is into the ops vector: it is good only while this Reflector lives and no further
// operation is added.
const Operation* Reflector::FindOperation(std::string_view name) const {
    for (const Operation& op : ops)
        if (op.name == name)
            return &op;
    return nullptr;
}

namespace reflection_detail {

// Rows are indexed by the enumerator's value, so they must stay in ValueKind order. ObjectRef, at
// index 12, is the last valid argument; the kinds after it need a table per type, which TypeOpsOf
// builds. Real enumerations also get their own table there, with the accessors this enum row
// lacks.
const TypeOps& ScalarOps(ValueKind kind) {
    static const std::array<TypeOps, 13> table{{
        {.kind = ValueKind::Int, .typeName = "int"},
        {.kind = ValueKind::Int64, .typeName = "long"},
        {.kind = ValueKind::Float, .typeName = "float"},
        {.kind = ValueKind::Double, .typeName = "double"},
        {.kind = ValueKind::Bool, .typeName = "bool"},
        {.kind = ValueKind::String, .typeName = "string"},
        {.kind = ValueKind::DateTime, .typeName = "DateTime"},
        {.kind = ValueKind::Vec2, .typeName = "Vector2"},
        {.kind = ValueKind::Vec3, .typeName = "Vector3"},
        {.kind = ValueKind::Vec4, .typeName = "Vector4"},
        {.kind = ValueKind::Quat, .typeName = "Quaternion"},
        {.kind = ValueKind::Enum, .typeName = "enum"},
        {.kind = ValueKind::ObjectRef, .typeName = "GameObject"},
    }};
    return table[static_cast<std::size_t>(kind)];
}

} // namespace reflection_detail

// Anything but a record gives an empty field list.
Reflector ReflectRecord(FieldRef record) {
    Reflector r;
    if (record && record.Kind() == ValueKind::Record)
        record.ops->reflect(record.ptr, r);
    return r;
}

// Only src's kind is examined and the casts are unchecked, so dst must have the same type.
void CopyValue(FieldRef src, FieldRef dst, const RefRemap& remap) {
    switch (src.Kind()) {
    case ValueKind::Int:
        dst.As<std::int32_t>() = src.As<std::int32_t>();
        break;
    case ValueKind::Int64:
        dst.As<std::int64_t>() = src.As<std::int64_t>();
        break;
    case ValueKind::Float:
        dst.As<float>() = src.As<float>();
        break;
    case ValueKind::Double:
        dst.As<double>() = src.As<double>();
        break;
    case ValueKind::Bool:
        dst.As<bool>() = src.As<bool>();
        break;
    case ValueKind::String:
        dst.As<std::string>() = src.As<std::string>();
        break;
    case ValueKind::DateTime:
        dst.As<DateTime>() = src.As<DateTime>();
        break;
    case ValueKind::Vec2:
        dst.As<glm::vec2>() = src.As<glm::vec2>();
        break;
    case ValueKind::Vec3:
        dst.As<glm::vec3>() = src.As<glm::vec3>();
        break;
    case ValueKind::Vec4:
        dst.As<glm::vec4>() = src.As<glm::vec4>();
        break;
    case ValueKind::Quat:
        dst.As<glm::quat>() = src.As<glm::quat>();
        break;
    case ValueKind::Enum:
        // Enumerations differ in size, so the value travels as an int64 through each side's own
        // accessors.
        dst.ops->setEnum(dst.ptr, src.ops->getEnum(src.ptr));
        break;
    case ValueKind::ObjectRef:
    case ValueKind::ComponentRef:
        // Calling an empty std::function would throw, so without a remap the handle is copied
        // unchanged.
        dst.As<RefBase>().SetHandle(remap ? remap(src.As<RefBase>().Handle()) : src.As<RefBase>().Handle());
        break;
    case ValueKind::List: {
        // Null is kept distinct from empty; resize would create an empty list instead.
        if (src.IsNullList()) {
            dst.ops->setNull(dst.ptr, true);
            break;
        }
        const std::size_t n = src.Size();
        // A null dst gets a new vector here, but an existing one is resized in place, so a shared
        // list changes for all its holders.
        dst.ops->resize(dst.ptr, n);
        for (std::size_t i = 0; i < n; ++i)
            CopyValue(src.Element(i), dst.Element(i), remap);
        break;
    }
    case ValueKind::Record: {
        const Reflector from = ReflectRecord(src);
        const Reflector to = ReflectRecord(dst);
        // Fields pair up by position, not by name, which relies on Reflect listing them in the
        // same order for both.
        for (std::size_t i = 0; i < from.Fields().size() && i < to.Fields().size(); ++i)
            CopyValue(from.Fields()[i].field, to.Fields()[i].field, remap);
        break;
    }
    }
}

void ForEachRef(FieldRef value, const std::function<void(RefBase&, const TypeOps&)>& visit) {
    switch (value.Kind()) {
    case ValueKind::ObjectRef:
    case ValueKind::ComponentRef:
        visit(value.As<RefBase>(), *value.ops);
        break;
    case ValueKind::List:
        // A null list has size 0, so it needs no test of its own.
        for (std::size_t i = 0; i < value.Size(); ++i)
            ForEachRef(value.Element(i), visit);
        break;
    case ValueKind::Record: {
        const Reflector fields = ReflectRecord(value);
        for (const Reflector::Entry& e : fields.Fields())
            ForEachRef(e.field, visit);
        break;
    }
    default:
        break;
    }
}

// These words differ from TypeOps::typeName: a DateTime is "date" here and "DateTime" there, so
// the two are not interchangeable.
std::string_view KindName(ValueKind kind) {
    switch (kind) {
    case ValueKind::Int:
        return "int";
    case ValueKind::Int64:
        return "long";
    case ValueKind::Float:
        return "float";
    case ValueKind::Double:
        return "double";
    case ValueKind::Bool:
        return "bool";
    case ValueKind::String:
        return "string";
    case ValueKind::DateTime:
        return "date";
    case ValueKind::Vec2:
        return "vector2";
    case ValueKind::Vec3:
        return "vector3";
    case ValueKind::Vec4:
        return "vector4";
    case ValueKind::Quat:
        return "quaternion";
    case ValueKind::Enum:
        return "enum";
    case ValueKind::ObjectRef:
        return "object reference";
    case ValueKind::ComponentRef:
        return "component reference";
    case ValueKind::List:
        return "list";
    case ValueKind::Record:
        return "record";
    }
    return "?";
}

} // namespace roamer
