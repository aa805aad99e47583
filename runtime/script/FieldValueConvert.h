#pragma once
// Converts a FieldValue into a C++ field of type T, for the registration templates (ClassBuilder.h): how a
// scene file's value reaches a field that scripts see through the binding. Apart from FieldValue.h so that
// code that only builds values (the scene loader) does not pull in the binding.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "runtime/script/ClassInfo.h"
#include "runtime/script/FieldValue.h"
#include "runtime/script/ScriptMarshal.h"

namespace quarn::rt {

namespace detail {

// Sets the fields of a value-class instance from a Map (by name) or an Array (in declaration order).
bool assignValueFields(const ClassInfo& cls, void* instance, const FieldValue& value, std::string& error);
bool sceneNumber(const FieldValue& v, double& out, std::string& error);
bool sceneEnum(const ClassRegistry& registry, int slot, const FieldValue& v, std::int64_t& out, std::string& error);
bool sceneObject(const FieldValue& v, const TypeInfo& type, Object*& out, std::string& error);
bool sceneValueClass(const ClassRegistry& registry, int slot, void* instance, const FieldValue& v, std::string& error);
template <class T>
constexpr bool sceneIsObjectClass() {
    if constexpr (std::is_class_v<T>) return std::is_base_of_v<Object, T>;
    return false;
}

// Converts a FieldValue into a C++ field of type T. `supported` is false for types scene files cannot set
// (events, callbacks, Lua functions).
template <class T, class Enable = void>
struct SceneConvert {
    static constexpr bool supported = false;
};

template <>
struct SceneConvert<bool> {
    static constexpr bool supported = true;
    static bool convert(const FieldValue& v, bool& out, const ClassRegistry&, std::string& error) {
        if (v.type() != FieldValue::Type::Boolean) {
            error = std::string("a boolean expected, got ") + v.describe();
            return false;
        }
        out = v.boolean();
        return true;
    }
};

template <class I>
struct SceneConvert<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static constexpr bool supported = true;
    static bool convert(const FieldValue& v, I& out, const ClassRegistry&, std::string& error) {
        double n;
        if (!sceneNumber(v, n, error)) return false;
        if (std::isnan(n)) {
            out = 0;
        } else if (n <= static_cast<double>(std::numeric_limits<I>::min())) {
            out = std::numeric_limits<I>::min();
        } else if (n >= static_cast<double>(std::numeric_limits<I>::max())) {
            out = std::numeric_limits<I>::max();
        } else {
            out = static_cast<I>(n);
        }
        return true;
    }
};

template <class F>
struct SceneConvert<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static constexpr bool supported = true;
    static bool convert(const FieldValue& v, F& out, const ClassRegistry&, std::string& error) {
        double n;
        if (!sceneNumber(v, n, error)) return false;
        out = numberToFloat<F>(n);
        return true;
    }
};

template <>
struct SceneConvert<std::string> {
    static constexpr bool supported = true;
    static bool convert(const FieldValue& v, std::string& out, const ClassRegistry&, std::string& error) {
        if (v.type() != FieldValue::Type::String) {
            error = std::string("a string expected, got ") + v.describe();
            return false;
        }
        out = v.string();
        return true;
    }
};

// A view of the file's string, for setters that copy what they keep (valid while the field is being set).
template <>
struct SceneConvert<std::string_view> {
    static constexpr bool supported = true;
    static bool convert(const FieldValue& v, std::string_view& out, const ClassRegistry& reg, std::string& error) {
        if (v.type() != FieldValue::Type::String) {
            error = std::string("a string expected, got ") + v.describe();
            return false;
        }
        out = v.string();
        return true;
    }
};

template <class E>
struct SceneConvert<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr bool supported = true;
    static bool convert(const FieldValue& v, E& out, const ClassRegistry& reg, std::string& error) {
        std::int64_t n;
        if (!sceneEnum(reg, typeSlot<E>(), v, n, error)) return false;
        out = static_cast<E>(n);
        return true;
    }
};

template <class T>
struct SceneConvert<T*, std::enable_if_t<sceneIsObjectClass<T>()>> {
    static constexpr bool supported = true;
    static bool convert(const FieldValue& v, T*& out, const ClassRegistry&, std::string& error) {
        Object* o;
        if (!sceneObject(v, T::staticType(), o, error)) return false;
        out = static_cast<T*>(o);
        return true;
    }
};

template <class T>
struct SceneConvert<Ref<T>> {
    static constexpr bool supported = true;
    static bool convert(const FieldValue& v, Ref<T>& out, const ClassRegistry&, std::string& error) {
        Object* o;
        if (!sceneObject(v, T::staticType(), o, error)) return false;
        out = Ref<T>(static_cast<T*>(o));
        return true;
    }
};

template <class T>
struct SceneConvert<std::optional<T>, std::enable_if_t<SceneConvert<T>::supported>> {
    static constexpr bool supported = true;
    static bool convert(const FieldValue& v, std::optional<T>& out, const ClassRegistry& reg, std::string& error) {
        if (v.isNull()) {
            out.reset();
            return true;
        }
        T inner{};
        if (!SceneConvert<T>::convert(v, inner, reg, error)) return false;
        out = std::move(inner);
        return true;
    }
};

template <class T, class A>
struct SceneConvert<std::vector<T, A>, std::enable_if_t<SceneConvert<T>::supported>> {
    static constexpr bool supported = true;
    static bool convert(const FieldValue& v, std::vector<T, A>& out, const ClassRegistry& reg, std::string& error) {
        if (v.type() != FieldValue::Type::Array) {
            error = std::string("an array expected, got ") + v.describe();
            return false;
        }
        std::vector<T, A> result;
        result.reserve(v.items().size());
        for (std::size_t i = 0; i < v.items().size(); ++i) {
            T e{};
            if (!SceneConvert<T>::convert(v.items()[i], e, reg, error)) {
                error = "element " + std::to_string(i) + ": " + error;
                return false;
            }
            result.push_back(std::move(e));
        }
        out = std::move(result);
        return true;
    }
};

// Value classes (registered, not engine objects, not events): from a map of their fields or an array.
template <class T>
struct SceneConvert<T, std::enable_if_t<isValueClass<T>() && std::is_copy_assignable_v<T>>> {
    static constexpr bool supported = true;
    static bool convert(const FieldValue& v, T& out, const ClassRegistry& reg, std::string& error) {
        T copy = out;  // fields not named keep their values; a failure leaves `out` untouched
        if (!sceneValueClass(reg, typeSlot<T>(), &copy, v, error)) return false;
        out = std::move(copy);
        return true;
    }
};

}  // namespace detail

}  // namespace quarn::rt
