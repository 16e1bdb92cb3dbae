#pragma once

// Reflection of fields and operations by name.
//
// Every component (and every plain record such as a save-file record) lists its
// fields once, by their design names, in one Reflect(Reflector&) function:
//
//     void Reflect(Reflector& r) override {
//         r("boostCreditPower", boostCreditPower);
//         r.Op("IncrementCredits", this, &PointsManager::IncrementCredits);
//     }
//
// That one list serves scene loading, Instantiate (copy then remap references),
// the save files, the scenario runner's get/set/dump and the UI's bound actions.
// A field is seen through a FieldRef: a pointer plus a per-type table (TypeOps)
// that tells its kind and how to reach inside lists, records and references.
// Building the list allocates, so nothing on the per-frame path reflects.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/engine/DateTime.h"
#include "platform/engine/Ref.h"

namespace roamer {

class Component;
class GameObject;
class Reflector;

// A list that may be absent (null) and is shared by reference when a record is
// copied, as the saved records' lists are.
template <class T> using SharedList = std::shared_ptr<std::vector<T>>;

template <class T> SharedList<T> MakeList(std::initializer_list<T> items = {}) {
    return std::make_shared<std::vector<T>>(items);
}

enum class ValueKind {
    Int,
    Int64,
    Float,
    Double,
    Bool,
    String,
    DateTime,
    Vec2,
    Vec3,
    Vec4,
    Quat,
    Enum,
    ObjectRef,
    ComponentRef,
    List,
    Record,
};

struct EnumMember {
    std::string_view name;
    std::int64_t value;
};

struct EnumInfo {
    std::string_view typeName;
    std::vector<EnumMember> members;

    const EnumMember* ByName(std::string_view name) const;
    const EnumMember* ByValue(std::int64_t value) const;
};

// Specialise for each reflected enumeration, with ROAMER_ENUM below.
template <class E> const EnumInfo& EnumInfoOf();

// The enumeration's name without its namespace: "roamer::SemaforEnum" -> "SemaforEnum".
constexpr std::string_view UnqualifiedName(std::string_view name) {
    const std::size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// Use at global scope, after the enumeration, with its qualified name:
//     ROAMER_ENUM(roamer::SemaforEnum, {"rosu", 1}, {"galben", 2}, {"verde", 3})
#define ROAMER_ENUM(Type, ...)                                                                               \
    template <> inline const ::roamer::EnumInfo& ::roamer::EnumInfoOf<Type>() {                              \
        static const ::roamer::EnumInfo info{::roamer::UnqualifiedName(#Type), {__VA_ARGS__}};               \
        return info;                                                                                         \
    }

struct TypeOps {
    ValueKind kind;
    std::string_view typeName;

    // Enum
    const EnumInfo* enumInfo = nullptr;
    std::int64_t (*getEnum)(const void*) = nullptr;
    void (*setEnum)(void*, std::int64_t) = nullptr;

    // ComponentRef: whether a component may be stored in this reference
    bool (*accepts)(const Component*) = nullptr;

    // List
    const TypeOps* element = nullptr;
    bool nullable = false;
    bool (*isNull)(const void*) = nullptr;
    void (*setNull)(void*, bool) = nullptr; // false creates an empty list
    std::size_t (*size)(const void*) = nullptr;
    void (*resize)(void*, std::size_t) = nullptr;
    void* (*at)(void*, std::size_t) = nullptr;

    // Record
    void (*reflect)(void*, Reflector&) = nullptr;
};

// One reflected value: where it lives and what it is.
struct FieldRef {
    void* ptr = nullptr;
    const TypeOps* ops = nullptr;

    explicit operator bool() const { return ptr != nullptr; }
    ValueKind Kind() const { return ops->kind; }
    template <class T> T& As() const { return *static_cast<T*>(ptr); }

    // Lists
    bool IsNullList() const { return ops->nullable && ops->isNull(ptr); }
    std::size_t Size() const { return IsNullList() ? 0 : ops->size(ptr); }
    FieldRef Element(std::size_t i) const { return {ops->at(ptr, i), ops->element}; }
};

// Argument of a bound operation.
using OpArg = std::variant<std::monostate, int, float, bool, std::string>;

enum class ArgKind { None, Int, Float, Bool, String };

struct Operation {
    std::string_view name;
    ArgKind arg = ArgKind::None;
    std::function<void(const OpArg&)> call;
};

template <class T> const TypeOps& TypeOpsOf();

// Collects the fields and operations of one object, in the order it lists them.
class Reflector {
public:
    struct Entry {
        std::string_view name;
        FieldRef field;
    };

    template <class T> Reflector& operator()(std::string_view name, T& value) {
        fields.push_back({name, FieldRef{&value, &TypeOpsOf<T>()}});
        return *this;
    }

    template <class C, class R> void Op(std::string_view name, C* self, R (C::*method)()) {
        ops.push_back({name, ArgKind::None, [self, method](const OpArg&) { (self->*method)(); }});
    }
    template <class C, class R, class A> void Op(std::string_view name, C* self, R (C::*method)(A)) {
        using Arg = std::remove_cvref_t<A>;
        ops.push_back(
            {name, KindOf<Arg>(), [self, method](const OpArg& arg) { (self->*method)(std::get<Arg>(arg)); }});
    }
    void Op(std::string_view name, ArgKind kind, std::function<void(const OpArg&)> call) {
        ops.push_back({name, kind, std::move(call)});
    }

    const std::vector<Entry>& Fields() const { return fields; }
    const std::vector<Operation>& Operations() const { return ops; }
    FieldRef Find(std::string_view name) const;
    const Operation* FindOperation(std::string_view name) const;

private:
    template <class A> static constexpr ArgKind KindOf() {
        if constexpr (std::is_same_v<A, int>)
            return ArgKind::Int;
        else if constexpr (std::is_same_v<A, float>)
            return ArgKind::Float;
        else if constexpr (std::is_same_v<A, bool>)
            return ArgKind::Bool;
        else {
            static_assert(std::is_same_v<A, std::string>, "bound operations take int, float, bool or string");
            return ArgKind::String;
        }
    }

    std::vector<Entry> fields;
    std::vector<Operation> ops;
};

// A plain record: a type with `void Reflect(Reflector&)` and a static kTypeName.
template <class T>
concept ReflectedRecord = requires(T& t, Reflector& r) {
    t.Reflect(r);
    { T::kTypeName } -> std::convertible_to<std::string_view>;
};

template <class T> struct IsSharedList : std::false_type {};
template <class T> struct IsSharedList<SharedList<T>> : std::true_type { using Element = T; };
template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type { using Element = T; };
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };

namespace reflection_detail {
const TypeOps& ScalarOps(ValueKind kind);

// Element access shared by plain vectors and nullable shared lists.
template <class T> struct ListAccess {
    static constexpr bool kShared = IsSharedList<T>::value;
    using Element = typename std::conditional_t<kShared, IsSharedList<T>, IsVector<T>>::Element;
    using Vector = std::vector<Element>;

    static Vector& Get(void* p) {
        if constexpr (kShared)
            return **static_cast<T*>(p);
        else
            return *static_cast<T*>(p);
    }
    static bool IsNull(const void* p) {
        if constexpr (kShared)
            return *static_cast<const T*>(p) == nullptr;
        else
            return false;
    }
    static void SetNull(void* p, bool null) {
        if constexpr (kShared) {
            T& list = *static_cast<T*>(p);
            if (null)
                list.reset();
            else if (!list)
                list = std::make_shared<Vector>();
        }
    }
    static std::size_t Size(const void* p) { return IsNull(p) ? 0 : Get(const_cast<void*>(p)).size(); }
    static void Resize(void* p, std::size_t n) {
        SetNull(p, false);
        Get(p).resize(n);
    }
    static void* At(void* p, std::size_t i) { return &Get(p)[i]; }
};
} // namespace reflection_detail

template <class T> const TypeOps& TypeOpsOf() {
    using reflection_detail::ScalarOps;
    if constexpr (std::is_same_v<T, std::int32_t>)
        return ScalarOps(ValueKind::Int);
    else if constexpr (std::is_same_v<T, std::int64_t>)
        return ScalarOps(ValueKind::Int64);
    else if constexpr (std::is_same_v<T, float>)
        return ScalarOps(ValueKind::Float);
    else if constexpr (std::is_same_v<T, double>)
        return ScalarOps(ValueKind::Double);
    else if constexpr (std::is_same_v<T, bool>)
        return ScalarOps(ValueKind::Bool);
    else if constexpr (std::is_same_v<T, std::string>)
        return ScalarOps(ValueKind::String);
    else if constexpr (std::is_same_v<T, DateTime>)
        return ScalarOps(ValueKind::DateTime);
    else if constexpr (std::is_same_v<T, glm::vec2>)
        return ScalarOps(ValueKind::Vec2);
    else if constexpr (std::is_same_v<T, glm::vec3>)
        return ScalarOps(ValueKind::Vec3);
    else if constexpr (std::is_same_v<T, glm::vec4>)
        return ScalarOps(ValueKind::Vec4);
    else if constexpr (std::is_same_v<T, glm::quat>)
        return ScalarOps(ValueKind::Quat);
    else if constexpr (std::is_same_v<T, Ref<GameObject>>)
        return ScalarOps(ValueKind::ObjectRef);
    else if constexpr (std::is_enum_v<T>) {
        static const TypeOps ops{
            .kind = ValueKind::Enum,
            .typeName = EnumInfoOf<T>().typeName,
            .enumInfo = &EnumInfoOf<T>(),
            .getEnum = [](const void* p) { return static_cast<std::int64_t>(*static_cast<const T*>(p)); },
            .setEnum = [](void* p, std::int64_t v) { *static_cast<T*>(p) = static_cast<T>(v); },
        };
        return ops;
    } else if constexpr (IsRef<T>::value) {
        using Target = typename IsRef<T>::Target;
        static const TypeOps ops{
            .kind = ValueKind::ComponentRef,
            .typeName = "Ref",
            .accepts = [](const Component* c) { return dynamic_cast<const Target*>(c) != nullptr; },
        };
        return ops;
    } else if constexpr (IsVector<T>::value || IsSharedList<T>::value) {
        using Ops = reflection_detail::ListAccess<T>;
        static const TypeOps ops{
            .kind = ValueKind::List,
            .typeName = "List",
            .element = &TypeOpsOf<typename Ops::Element>(),
            .nullable = Ops::kShared,
            .isNull = &Ops::IsNull,
            .setNull = &Ops::SetNull,
            .size = &Ops::Size,
            .resize = &Ops::Resize,
            .at = &Ops::At,
        };
        return ops;
    } else {
        static_assert(ReflectedRecord<T>, "field type cannot be reflected");
        static const TypeOps ops{
            .kind = ValueKind::Record,
            .typeName = T::kTypeName,
            .reflect = [](void* p, Reflector& r) { static_cast<T*>(p)->Reflect(r); },
        };
        return ops;
    }
}

// Reflects a record or a component into a fresh field list.
Reflector ReflectRecord(FieldRef record);

// Copies src's value into dst (same type). References are passed through
// remap, which Instantiate uses to point references inside a copied tree at
// the copy; the identity leaves them as they are.
using RefRemap = std::function<ObjectHandle(ObjectHandle)>;
void CopyValue(FieldRef src, FieldRef dst, const RefRemap& remap);

// Visits every reference held by a value (records and lists searched through).
void ForEachRef(FieldRef value, const std::function<void(RefBase&, const TypeOps&)>& visit);

std::string_view KindName(ValueKind kind);

} // namespace roamer
