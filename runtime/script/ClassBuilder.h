#pragma once
// The fluent declaration of one class for ClassRegistry. Include this header in the .cpp that registers a
// module's classes (it instantiates the binding templates there, once).
//
//   reg.add<AudioManager>("AudioManager")
//       .base<SingletonComponent<AudioManager>>()      // or .base("ScriptName")
//       .doc("plays music, sound effects and voices")
//       .method("PlaySE", &AudioManager::playEffect, "plays a sound effect", {"name"})  // script name, C++ member
//       .staticMethod("Find", &AudioManager::find, "the first active manager", {})
//       .field("bgmVolume", &AudioManager::bgmVolume, "music volume, 0 to 1")
//       .field("clipCount", &AudioManager::clipCount, "clips loaded", Access::ReadOnly)
//       .field("defaultClip", &AudioManager::defaultClip, "set in the scene", Access::SceneOnly)
//       .property("playing", &AudioManager::isPlaying, "true while music plays")           // read-only
//       .property("volume", &AudioManager::volume, &AudioManager::setVolume, "master volume");
//
//   reg.add<ScrollDirection>("ScrollDirection").value("Horizontal", ScrollDirection::Horizontal)
//       .value("Vertical", ScrollDirection::Vertical);                 // IntToEnum and ToInt come with it
//   reg.add<CurveScrollRect::ItemSelectEvent_int>("ItemSelectEvent_int").module("CurveScrollRect")
//       .base<ScriptEvent<int>>().constructor();                       // CurveScrollRect.ItemSelectEvent_int.New()
//   reg.addStatic("Time").staticProperty("deltaTime", &deltaTime, "seconds of game time of this frame");
//
// Callables: member functions (const or not), or plain functions / captureless lambdas whose first parameter is
// the object (T&, const T& or T*) for instance members; plain functions without the object for static ones.
// Parameter names are optional but, when given, must match the script-visible parameter count. One function
// per name (no overloads); use std::optional<T> parameters for optional trailing arguments.
// The kind follows the C++ type (Component subclass -> Component, enum -> Enumeration, ScriptEvent -> EventType,
// anything else Plain) unless set with component() / plain() / staticClass() / eventType().
#include <initializer_list>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/script/ClassRegistry.h"
#include "runtime/script/FastPathApi.h"
#include "runtime/script/FieldValueConvert.h"
#include "runtime/script/ScriptMarshal.h"

namespace quarn::rt {

namespace detail {

// --- callable traits -------------------------------------------------------------------------------------------

template <class F>
struct Callable;

// Canonical: the traits of the plain signature (what the thunks specialise on); Plain: the pointer type that
// is stored (noexcept dropped, const kept).
template <class R, class... A>
struct Callable<R (*)(A...)> {
    using Result = R;
    using Args = ArgList<A...>;
    using Canonical = Callable<R (*)(A...)>;
    using Plain = R (*)(A...);
    static constexpr bool member = false;
    using First = std::tuple_element_t<0, std::tuple<A..., void>>;
};
template <class R, class... A>
struct Callable<R (*)(A...) noexcept> : Callable<R (*)(A...)> {};

template <class C, class R, class... A>
struct Callable<R (C::*)(A...)> {
    using Result = R;
    using Class = C;
    using Args = ArgList<A...>;
    using Canonical = Callable<R (C::*)(A...)>;
    using Plain = R (C::*)(A...);
    static constexpr bool member = true;
};
template <class C, class R, class... A>
struct Callable<R (C::*)(A...) const> : Callable<R (C::*)(A...)> {
    using Plain = R (C::*)(A...) const;
};
template <class C, class R, class... A>
struct Callable<R (C::*)(A...) noexcept> : Callable<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct Callable<R (C::*)(A...) const noexcept> : Callable<R (C::*)(A...)> {
    using Plain = R (C::*)(A...) const;
};

// Member pointers and function pointers stay (noexcept dropped); captureless lambdas become function pointers.
template <class F>
auto asPointer(F f) {
    if constexpr (std::is_member_function_pointer_v<F> || std::is_pointer_v<F>) {
        return static_cast<typename Callable<F>::Plain>(f);
    } else {
        return static_cast<typename Callable<decltype(+f)>::Plain>(+f);
    }
}

template <class T, BoxHeader* (*Reached)(lua_State*, int) noexcept = toBox>
inline T* selfOf(lua_State* L, int idx, const ClassInfo* owner) {
    if constexpr (isObjectClass<T>()) {
        return static_cast<T*>(selfObject<Reached>(L, idx, owner));
    } else {
        return static_cast<T*>(selfValue<Reached>(L, idx, owner));
    }
}
// The object of an instance property's getter or setter: only the class's metatable calls those.
template <class T>
inline T* propertySelf(lua_State* L, const ClassInfo* owner) {
    return selfOf<T, toMetatableBox>(L, 1, owner);
}

// The object parameter of a free function used as an instance member: T&, const T& or T* (const or not).
template <class S, class T>
inline decltype(auto) selfArgument(T* self) {
    if constexpr (std::is_pointer_v<S>) {
        return self;
    } else {
        return (*self);
    }
}
template <class S>
using SelfClass = Bare<std::remove_pointer_t<Bare<S>>>;

template <class Tuple, class... A, std::size_t... I, class F>
inline decltype(auto) applyStored(Tuple& t, std::index_sequence<I...>, F&& f) {
    return f(Marshal<Bare<A>>::use(std::get<I>(t))...);
}

// --- bound function bodies -------------------------------------------------------------------------------------

template <class T, class P, class Traits = typename Callable<P>::Canonical>
struct MemberMethod;
template <class T, class P, class C, class R, class... A>
struct MemberMethod<T, P, Callable<R (C::*)(A...)>> {
    static int body(lua_State* L, const MemberInfo& info, BindingCore* core) {
        const auto& m = static_cast<const MethodInfo&>(info);
        T* self = selfOf<T>(L, 1, m.owner);
        auto args = ArgList<A...>::read(L, core, 2);
        P pm = m.targetAs<P>();
        return pushResult<R>(L, core, [&]() -> decltype(auto) {
            return applyStored<decltype(args), A...>(args, std::index_sequence_for<A...>{},
                                                     [&](auto&&... a) -> decltype(auto) {
                                                         return (self->*pm)(std::forward<decltype(a)>(a)...);
                                                     });
        });
    }
    static int entry(lua_State* L) { return protect(L, &body); }
};

// A free function whose first parameter is the object.
template <class T, class P, class Traits = void>
struct ExtensionMethod;
template <class T, class R, class S, class... A>
struct ExtensionMethod<T, R (*)(S, A...), void> {
    using P = R (*)(S, A...);
    static int body(lua_State* L, const MemberInfo& info, BindingCore* core) {
        const auto& m = static_cast<const MethodInfo&>(info);
        T* self = selfOf<T>(L, 1, m.owner);
        auto args = ArgList<A...>::read(L, core, 2);
        P fn = m.targetAs<P>();
        return pushResult<R>(L, core, [&]() -> decltype(auto) {
            return applyStored<decltype(args), A...>(args, std::index_sequence_for<A...>{},
                                                     [&](auto&&... a) -> decltype(auto) {
                                                         return fn(selfArgument<S>(self),
                                                                   std::forward<decltype(a)>(a)...);
                                                     });
        });
    }
    static int entry(lua_State* L) { return protect(L, &body); }
};

template <class P>
struct StaticMethod;
template <class R, class... A>
struct StaticMethod<R (*)(A...)> {
    using P = R (*)(A...);
    static int body(lua_State* L, const MemberInfo& info, BindingCore* core) {
        const auto& m = static_cast<const MethodInfo&>(info);
        auto args = ArgList<A...>::read(L, core, 1);
        P fn = m.targetAs<P>();
        return pushResult<R>(L, core, [&]() -> decltype(auto) {
            return applyStored<decltype(args), A...>(
                args, std::index_sequence_for<A...>{},
                [&](auto&&... a) -> decltype(auto) { return fn(std::forward<decltype(a)>(a)...); });
        });
    }
    static int entry(lua_State* L) { return protect(L, &body); }
};

// New for value classes: constructs straight into the Lua-owned storage.
template <class T, class... A>
struct ValueConstructor {
    static int body(lua_State* L, const MemberInfo&, BindingCore* core) {
        auto args = ArgList<A...>::read(L, core, 1);
        void* p = newValueBox(L, core, typeSlot<T>(), sizeof(T));
        applyStored<decltype(args), A...>(args, std::index_sequence_for<A...>{}, [&](auto&&... a) {
            // Aggregates by braces: not every compiler takes parentheses for them (C++20's aggregate init).
            if constexpr (std::is_constructible_v<T, A...>) {
                new (p) T(std::forward<decltype(a)>(a)...);
            } else {
                new (p) T{std::forward<decltype(a)>(a)...};
            }
        });
        finishValueBox(L, core, typeSlot<T>());
        return 1;
    }
    static int entry(lua_State* L) { return protect(L, &body); }
};

// A hand-written lua_CFunction member, still run inside the boundary.
struct RawMethod {
    static int body(lua_State* L, const MemberInfo& info, BindingCore*) {
        return static_cast<const MethodInfo&>(info).targetAs<lua_CFunction>()(L);
    }
    static int entry(lua_State* L) { return protect(L, &body); }
};

// send-message: methods of engine objects taking nothing or one string.
template <class T, class P, class Traits = typename Callable<P>::Canonical>
struct MessageCaller {
    static constexpr MethodInfo::MessageCall get() { return nullptr; }
};
template <class T, class P, class C, class R>
struct MessageCaller<T, P, Callable<R (C::*)()>> {
    static void call(const MethodInfo& m, Object& self, std::string_view) {
        (static_cast<T*>(&self)->*m.targetAs<P>())();
    }
    static constexpr MethodInfo::MessageCall get() {
        if constexpr (isObjectClass<T>()) return &call;
        return nullptr;
    }
};
template <class T, class P, class C, class R, class S>
struct MessageCaller<T, P, Callable<R (C::*)(S)>> {
    static void call(const MethodInfo& m, Object& self, std::string_view arg) {
        (static_cast<T*>(&self)->*m.targetAs<P>())(Bare<S>(arg));
    }
    static constexpr MethodInfo::MessageCall get() {
        if constexpr (isObjectClass<T>() && (std::is_same_v<Bare<S>, std::string> ||
                                             std::is_same_v<Bare<S>, std::string_view>)) {
            return &call;
        }
        return nullptr;
    }
};

// --- fields and properties -------------------------------------------------------------------------------------

// --- describing values (the reference's defaults) -----------------------------------------------------------

template <class V>
struct ListTraits {
    static constexpr bool isList = false;
    static constexpr bool ofValues = false;
};
template <class E, class A>
struct ListTraits<std::vector<E, A>> {
    static constexpr bool isList = true;
    static constexpr bool ofValues = isValueClass<E>();
    using Element = E;
};


std::string describeNumber(double value, bool asFloat);
std::string describeString(const std::string& value);
std::string describeEnum(const ClassRegistry& registry, int slot, std::int64_t value);
std::string describeObject(const Object* object);
std::string describeValueFields(const ClassRegistry& registry, int slot, const void* value);

template <class V>
std::string describeValue(const V& v, const ClassRegistry& reg) {
    if constexpr (std::is_same_v<V, bool>) {
        return v ? "true" : "false";
    } else if constexpr (std::is_integral_v<V>) {
        return std::to_string(v);
    } else if constexpr (std::is_floating_point_v<V>) {
        return describeNumber(static_cast<double>(v), std::is_same_v<V, float>);
    } else if constexpr (std::is_same_v<V, std::string>) {
        return describeString(v);
    } else if constexpr (std::is_enum_v<V>) {
        return describeEnum(reg, typeSlot<V>(), static_cast<std::int64_t>(v));
    } else if constexpr (std::is_pointer_v<V> && isObjectClass<std::remove_cv_t<std::remove_pointer_t<V>>>()) {
        return describeObject(v);
    } else if constexpr (ListTraits<V>::isList) {
        return v.empty() ? "[]" : "[" + std::to_string(v.size()) + " entries]";
    } else if constexpr (isValueClass<V>()) {
        return describeValueFields(reg, typeSlot<V>(), &v);
    } else {
        return "";
    }
}
template <class T>
std::string describeValue(const Ref<T>& r, const ClassRegistry&) {
    return describeObject(r.get());
}

template <class M>
constexpr bool canAssign() {
    return requires(M& d, typename Marshal<Bare<M>>::Stored& s) { Marshal<Bare<M>>::assign(d, s); };
}

template <class T, class C, class M>
struct MemberField {
    using P = M C::*;
    using List = ListTraits<Bare<M>>;
    static int get(lua_State* L, const MemberInfo& info, BindingCore* core) {
        const auto& f = static_cast<const FieldInfo&>(info);
        T* self = propertySelf<T>(L, f.owner);
        Marshal<Bare<M>>::push(L, core, self->*f.getAs<P>());
        if constexpr (isEventClass<Bare<M>>()) nameFieldEvent(L, f);
        if constexpr (List::isList) {
            if (f.scriptWritable()) linkList(L, core, 1, f, lua_gettop(L));
        }
        return 1;
    }
    static int set(lua_State* L, const MemberInfo& info, BindingCore* core) {
        const auto& f = static_cast<const FieldInfo&>(info);
        T* self = propertySelf<T>(L, f.owner);
        auto s = Marshal<Bare<M>>::read(L, core, 3);  // (self, key, value): the __newindex arguments
        Marshal<Bare<M>>::assign(self->*f.getAs<P>(), s);
        if constexpr (List::isList) linkList(L, core, 1, f, 3);  // the assigned table stays linked
        return 0;
    }

    static bool scene(const FieldInfo& f, void* self, const FieldValue& v, std::string& error) {
        return SceneConvert<Bare<M>>::convert(v, static_cast<T*>(self)->*f.getAs<P>(), f.owner->registry(), error);
    }
    static int getEntry(lua_State* L) { return protect(L, &get); }
    static int setEntry(lua_State* L) { return protect(L, &set); }
};

template <class T, class G>
decltype(auto) callGetter(G g, T& self) {
    if constexpr (std::is_member_function_pointer_v<G>) {
        return (self.*g)();
    } else {
        return g(selfArgument<typename Callable<G>::First>(&self));
    }
}

template <class T, class G>
struct PropertyGet {
    using R = typename Callable<G>::Result;
    static int get(lua_State* L, const MemberInfo& info, BindingCore* core) {
        const auto& f = static_cast<const FieldInfo&>(info);
        T* self = propertySelf<T>(L, f.owner);
        G g = f.getAs<G>();
        decltype(auto) v = callGetter(g, *self);
        Marshal<Bare<R>>::push(L, core, v);
        if constexpr (isEventClass<Bare<R>>()) nameFieldEvent(L, f);
        if constexpr (ListTraits<Bare<R>>::isList) {
            if (f.scriptWritable()) linkList(L, core, 1, f, lua_gettop(L));
        }
        return 1;
    }
    static int entry(lua_State* L) { return protect(L, &get); }
};

template <class S>
struct SetterValue;
template <class C, class R, class V>
struct SetterValue<R (C::*)(V)> {
    using Type = V;
};
template <class R, class Self, class V>
struct SetterValue<R (*)(Self, V)> {
    using Type = V;
};

template <class T, class S, class V>
void callSetter(S s, T& self, V&& v) {
    if constexpr (std::is_member_function_pointer_v<S>) {
        (self.*s)(std::forward<V>(v));
    } else {
        using Self = typename Callable<S>::First;
        s(selfArgument<Self>(&self), std::forward<V>(v));
    }
}

template <class T, class S>
struct PropertySet {
    using V = typename SetterValue<S>::Type;
    static int set(lua_State* L, const MemberInfo& info, BindingCore* core) {
        const auto& f = static_cast<const FieldInfo&>(info);
        T* self = propertySelf<T>(L, f.owner);
        auto stored = Marshal<Bare<V>>::read(L, core, 3);  // (self, key, value): the __newindex arguments
        callSetter(f.setAs<S>(), *self, Marshal<Bare<V>>::use(stored));
        if constexpr (ListTraits<Bare<V>>::isList) linkList(L, core, 1, f, 3);
        return 0;
    }
    static bool scene(const FieldInfo& f, void* self, const FieldValue& v, std::string& error) {
        if constexpr (std::is_default_constructible_v<Bare<V>>) {
            Bare<V> value{};
            if (!SceneConvert<Bare<V>>::convert(v, value, f.owner->registry(), error)) return false;
            callSetter(f.setAs<S>(), *static_cast<T*>(self), value);
            return true;
        } else {
            error = "this property cannot be set from a scene file";
            return false;
        }
    }
    static int entry(lua_State* L) { return protect(L, &set); }
};

template <class G>
struct StaticGet {
    using R = typename Callable<G>::Result;
    static int get(lua_State* L, const MemberInfo& info, BindingCore* core) {
        if (lua_gettop(L) > 0) throwTooManyArguments(L, 0);
        G g = static_cast<const FieldInfo&>(info).getAs<G>();
        decltype(auto) v = g();
        Marshal<Bare<R>>::push(L, core, v);
        return 1;
    }
    static int entry(lua_State* L) { return protect(L, &get); }
};
template <class S>
struct StaticSet;
template <class R, class V>
struct StaticSet<R (*)(V)> {
    static int set(lua_State* L, const MemberInfo& info, BindingCore* core) {
        auto stored = Marshal<Bare<V>>::read(L, core, 1);
        static_cast<const FieldInfo&>(info).setAs<R (*)(V)>()(Marshal<Bare<V>>::use(stored));
        return 0;
    }
    static int entry(lua_State* L) { return protect(L, &set); }
};
template <class V>
struct StaticVariable {
    static int get(lua_State* L, const MemberInfo& info, BindingCore* core) {
        Marshal<Bare<V>>::push(L, core, *static_cast<const FieldInfo&>(info).getAs<V*>());
        return 1;
    }
    static int set(lua_State* L, const MemberInfo& info, BindingCore* core) {
        auto stored = Marshal<Bare<V>>::read(L, core, 1);
        Marshal<Bare<V>>::assign(*static_cast<const FieldInfo&>(info).getAs<V*>(), stored);
        return 0;
    }
    static int getEntry(lua_State* L) { return protect(L, &get); }
    static int setEntry(lua_State* L) { return protect(L, &set); }
};

// --- class hooks -----------------------------------------------------------------------------------------------

template <class T>
void fillHooks(ClassInfo::Hooks& h) {
    if constexpr (!std::is_void_v<T> && !std::is_enum_v<T>) {
        if constexpr (isObjectClass<T>()) {
            h.fromObject = [](Object* o) -> void* { return static_cast<T*>(o); };
        } else {
            if constexpr (!std::is_trivially_destructible_v<T>) h.destroy = [](void* p) { static_cast<T*>(p)->~T(); };
            if constexpr (std::is_copy_constructible_v<T>) {
                h.copy = [](void* d, const void* s) { new (d) T(*static_cast<const T*>(s)); };
            }
            if constexpr (std::is_default_constructible_v<T>) h.construct = [](void* d) { new (d) T(); };
            if constexpr (isEventClass<T>()) {
                h.isEvent = true;
                h.asEvent = [](void* p) -> ScriptEventBase* { return static_cast<T*>(p); };
            }
        }
    }
}

template <class T>
constexpr ClassKind defaultKind() {
    if constexpr (std::is_void_v<T>) {
        return ClassKind::Static;
    } else if constexpr (std::is_enum_v<T>) {
        return ClassKind::Enumeration;
    } else if constexpr (isEventClass<T>()) {
        return ClassKind::EventType;
    } else if constexpr (isObjectClass<T>() && std::is_base_of_v<Component, T>) {
        return ClassKind::Component;
    } else {
        return ClassKind::Plain;
    }
}

// Non-template parts of the builder (ClassBuilder.cpp).
MethodInfo& addMethod(ClassInfo& cls, std::string name, std::string doc, std::vector<std::string> paramNames,
                      MemberKind kind);
void finishMethod(MethodInfo& m, MethodInfo::Function fn, const void* target, std::size_t targetSize,
                  std::vector<const TypeDesc*> params, const TypeDesc* result);
FieldInfo& addField(ClassInfo& cls, std::string name, std::string doc, Access access, MemberKind kind,
                    const TypeDesc* type);
void setFieldTargets(FieldInfo& f, const void* get, std::size_t getSize, const void* set, std::size_t setSize);
void setModule(ClassInfo& cls, std::string module);
void setKind(ClassInfo& cls, ClassKind kind, const char* typeRequirement, bool allowed);
void setSceneOnly(ClassInfo& cls);
void setBase(ClassInfo& cls, std::string baseName, int baseSlot, void* (*toBase)(void*));
void setDoc(ClassInfo& cls, std::string doc);
void addEnumValue(ClassInfo& cls, std::string name, std::int64_t value, std::string doc);
void setValueStorage(ClassInfo& cls, std::size_t size, const ClassInfo::Hooks& hooks);
void setScriptHold(ClassInfo& cls, void (*hold)(void*, bool));
// Gives the member `name` declared by `cls` itself its fast path (a property, or a static method).
void setFastPath(ClassInfo& cls, std::string_view name, const FastPath& fast);
[[noreturn]] void throwRegistrationError(const ClassInfo& cls, const std::string& member, const std::string& why);

}  // namespace detail

template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(&info) {}

    ClassInfo& info() const noexcept { return *info_; }

    // The module table the class lives in: "quarn", a widget's name for its nested event types, "" for global.
    ClassBuilder& module(std::string name) {
        detail::setModule(*info_, std::move(name));
        return *this;
    }
    ClassBuilder& doc(std::string text) {
        detail::setDoc(*info_, std::move(text));
        return *this;
    }
    // The registered base, by C++ type (which must be a C++ base of T) ...
    template <class B>
    ClassBuilder& base() {
        static_assert(!std::is_void_v<T>, "static classes name their base by script name");
        static_assert(std::is_base_of_v<B, T>, "base<B>() needs a C++ base class of T");
        detail::setBase(*info_, {}, typeSlot<B>(), [](void* p) -> void* {
            return static_cast<B*>(static_cast<T*>(p));
        });
        return *this;
    }
    // ... or by full script name (static classes, or classes whose script base has no C++ relation).
    ClassBuilder& base(std::string scriptName) {
        detail::setBase(*info_, std::move(scriptName), -1, nullptr);
        return *this;
    }

    ClassBuilder& component() {
        detail::setKind(*info_, ClassKind::Component, "a Component subclass", [] {
            if constexpr (std::is_void_v<T>) {
                return false;
            } else {
                return std::is_base_of_v<Component, T>;
            }
        }());
        return *this;
    }
    ClassBuilder& plain() {
        detail::setKind(*info_, ClassKind::Plain, "a class type", std::is_class_v<T>);
        return *this;
    }
    ClassBuilder& staticClass() {
        detail::setKind(*info_, ClassKind::Static, "", true);
        return *this;
    }
    // Visible to scene files only (components that scenes place but scripts must not see): the loader finds
    // the class by its name and sets its fields; Lua, the API reference and summary() leave it out.
    ClassBuilder& sceneOnly() {
        detail::setSceneOnly(*info_);
        return *this;
    }
    // Value classes that are handles: Hold(value, true) runs when a Lua box starts holding a value of T and
    // Hold(value, false) when the box is collected, so that what the handle refers to stays readable while a
    // script keeps it (a tween's outcome after it ended, for example). Hold is a function void(T&, bool).
    template <auto Hold>
    ClassBuilder& scriptHolds() {
        static_assert(detail::isValueClass<T>(), "scriptHolds() is for value classes");
        detail::setScriptHold(*info_, [](void* v, bool held) { Hold(*static_cast<T*>(v), held); });
        return *this;
    }
    ClassBuilder& eventType() {
        detail::setKind(*info_, ClassKind::EventType, "a ScriptEvent class", detail::isEventClass<T>());
        return *this;
    }

    // New(args...) for value classes and event types: constructs T in Lua-owned storage.
    template <class... A>
    ClassBuilder& constructor(std::string doc = {}, std::vector<std::string> params = {}) {
        static_assert(detail::isValueClass<T>() || detail::isEventClass<T>(),
                      "constructor<>() is for value classes and events; engine objects use constructWith()");
        static_assert(std::is_constructible_v<T, A...> || (std::is_aggregate_v<T> && requires(A... a) { T{a...}; }));
        MethodInfo& m = detail::addMethod(*info_, "New", std::move(doc), std::move(params), MemberKind::Constructor);
        std::vector<const TypeDesc*> ps;
        detail::ArgList<A...>::describe(ps);
        detail::finishMethod(m, &detail::ValueConstructor<T, A...>::entry, nullptr, 0, std::move(ps),
                             &detail::Marshal<T>::desc());
        return *this;
    }
    // New(args...) through a factory function (engine objects: create and return T*).
    template <class F>
    ClassBuilder& constructWith(F factory, std::string doc = {}, std::vector<std::string> params = {}) {
        auto fn = detail::asPointer(factory);
        using P = decltype(fn);
        MethodInfo& m = detail::addMethod(*info_, "New", std::move(doc), std::move(params), MemberKind::Constructor);
        finishCallable<P>(m, fn, &detail::StaticMethod<P>::entry);
        return *this;
    }

    // An instance method: member function, or free function / captureless lambda taking the object first.
    template <class F>
    ClassBuilder& method(std::string name, F f, std::string doc = {}, std::vector<std::string> params = {}) {
        static_assert(!std::is_void_v<T>, "static classes have static methods only");
        auto fn = detail::asPointer(f);
        using P = decltype(fn);
        MethodInfo& m = detail::addMethod(*info_, std::move(name), std::move(doc), std::move(params),
                                          MemberKind::Method);
        if constexpr (std::is_member_function_pointer_v<P>) {
            static_assert(std::is_base_of_v<typename detail::Callable<P>::Class, T>,
                          "the member function belongs to another class");
            finishCallable<P>(m, fn, &detail::MemberMethod<T, P>::entry);
            m.message = detail::MessageCaller<T, P>::get();
        } else {
            using S = typename detail::Callable<P>::First;
            static_assert(std::is_base_of_v<detail::SelfClass<S>, T>,
                          "an instance method's first parameter must be the object (T&, const T& or T*)");
            std::vector<const TypeDesc*> ps;
            describeAfterSelf<P>(ps);
            detail::finishMethod(m, &detail::ExtensionMethod<T, P>::entry, &fn, sizeof fn, std::move(ps),
                                 detail::resultDesc<typename detail::Callable<P>::Result>());
        }
        return *this;
    }
    template <class F>
    ClassBuilder& staticMethod(std::string name, F f, std::string doc = {}, std::vector<std::string> params = {}) {
        auto fn = detail::asPointer(f);
        using P = decltype(fn);
        static_assert(!std::is_member_function_pointer_v<P>, "static methods are plain functions");
        MethodInfo& m = detail::addMethod(*info_, std::move(name), std::move(doc), std::move(params),
                                          MemberKind::StaticMethod);
        finishCallable<P>(m, fn, &detail::StaticMethod<P>::entry);
        return *this;
    }
    // Fast paths through LuaJIT's FFI (FastPathApi.h) for members declared above that scripts call per frame per
    // object. With the JIT on, scripts reach them without a C API call; what the C functions do not handle goes
    // on to the member's C API function, so behaviour and errors stay the same.
    // A property whose type is the value class V; `get` or `set` may be null.
    template <class V>
    ClassBuilder& fastProperty(std::string_view name, quarn_fast_get get, quarn_fast_set set) {
        static_assert(detail::isValueClass<V>(), "fast properties carry a value class");
        FastPath f;
        f.shape = FastPath::Shape::Property;
        f.get = reinterpret_cast<void*>(get);
        f.set = reinterpret_cast<void*>(set);
        f.valueSlot = typeSlot<V>();
        detail::setFastPath(*info_, name, f);
        return *this;
    }
    // A static method (object, value of class V, number, optional boolean) -> value of class R.
    template <class R, class V>
    ClassBuilder& fastStaticMethod(std::string_view name, quarn_fast_object_value_call call) {
        static_assert(detail::isValueClass<R>() && detail::isValueClass<V>(), "fast calls pass value classes");
        FastPath f;
        f.shape = FastPath::Shape::ObjectValueCall;
        f.get = reinterpret_cast<void*>(call);
        f.valueSlot = typeSlot<V>();
        f.resultSlot = typeSlot<R>();
        detail::setFastPath(*info_, name, f);
        return *this;
    }
    // A hand-written lua_CFunction; `signature` documents it ("(path: string, cls?: Class) -> Object?").
    // It runs inside the same boundary (C++ exceptions become Lua errors), and must not keep C++ objects with
    // destructors alive across the luaL_check* calls it makes.
    ClassBuilder& luaMethod(std::string name, lua_CFunction fn, std::string doc, std::string signature,
                            bool isStatic = false) {
        MethodInfo& m = detail::addMethod(*info_, std::move(name), std::move(doc), {},
                                          isStatic ? MemberKind::StaticMethod : MemberKind::Method);
        m.signatureDoc = std::move(signature);
        detail::finishMethod(m, &detail::RawMethod::entry, &fn, sizeof fn, {}, nullptr);
        return *this;
    }
    // A metamethod: "__add", "__sub", "__mul", "__div", "__unm", "__eq", "__lt", "__le", "__tostring",
    // "__len", "__concat". Typed functions take the operands as parameters.
    template <class F>
    ClassBuilder& meta(std::string name, F f) {
        auto fn = detail::asPointer(f);
        using P = decltype(fn);
        MethodInfo& m = detail::addMethod(*info_, std::move(name), {}, {}, MemberKind::Metamethod);
        if constexpr (std::is_same_v<P, lua_CFunction>) {
            detail::finishMethod(m, &detail::RawMethod::entry, &fn, sizeof fn, {}, nullptr);
        } else {
            finishCallable<P>(m, fn, &detail::StaticMethod<P>::entry);
        }
        return *this;
    }

    // A data member. ReadOnly, SceneOnly and ScriptOnly as described at Access; const members are read-only.
    template <class C, class M>
    ClassBuilder& field(std::string name, M C::*member, std::string doc = {}, Access access = Access::ReadWrite) {
        static_assert(!std::is_void_v<T> && std::is_base_of_v<C, T>, "the field belongs to another class");
        static_assert(!std::is_member_function_pointer_v<M C::*>, "field() takes a data member; use property()");
        using Field = detail::MemberField<T, C, M>;
        FieldInfo& f = detail::addField(*info_, std::move(name), std::move(doc), access, MemberKind::Field,
                                        &detail::Marshal<detail::Bare<M>>::desc());
        detail::setFieldTargets(f, &member, sizeof member, nullptr, 0);
        const bool scriptWrites = access == Access::ReadWrite || access == Access::ScriptOnly;
        if (access != Access::SceneOnly) f.getter = &Field::getEntry;
        if constexpr (!std::is_const_v<M> && detail::canAssign<M>()) {
            if (scriptWrites) {
                f.setter = &Field::setEntry;
                f.setBody = &Field::set;
            }
        } else {
            if (scriptWrites) detail::throwRegistrationError(*info_, f.name, "it cannot be written");
        }
        if constexpr (!std::is_const_v<M> && detail::SceneConvert<detail::Bare<M>>::supported) {
            if (access != Access::ScriptOnly) f.assign = &Field::scene;
        }
        f.describe = [](const FieldInfo& fi, const void* self) {
            using P = M C::*;
            return detail::describeValue(static_cast<const T*>(self)->*fi.getAs<P>(), fi.owner->registry());
        };
        return *this;
    }
    template <class C, class M>
    ClassBuilder& field(std::string name, M C::*member, Access access) {
        return field(std::move(name), member, std::string(), access);
    }

    // A read-only property: getter is a const member function or a free function taking the object.
    template <class G>
    ClassBuilder& property(std::string name, G getter, std::string doc = {}) {
        addProperty(std::move(name), detail::asPointer(getter), nullptr, std::move(doc), Access::ReadOnly);
        return *this;
    }
    // A read-write property (or SceneOnly: settable by scene files only).
    template <class G, class S>
        requires(!std::is_convertible_v<S, std::string_view>)
    ClassBuilder& property(std::string name, G getter, S setter, std::string doc = {},
                           Access access = Access::ReadWrite) {
        addProperty(std::move(name), detail::asPointer(getter), detail::asPointer(setter), std::move(doc), access);
        return *this;
    }

    // Static properties: getter R(), setter void(V) (plain functions or captureless lambdas).
    template <class G>
    ClassBuilder& staticProperty(std::string name, G getter, std::string doc = {}) {
        auto g = detail::asPointer(getter);
        using GP = decltype(g);
        using R = typename detail::Callable<GP>::Result;
        FieldInfo& f = detail::addField(*info_, std::move(name), std::move(doc), Access::ReadOnly,
                                        MemberKind::StaticField, &detail::Marshal<detail::Bare<R>>::desc());
        detail::setFieldTargets(f, &g, sizeof g, nullptr, 0);
        f.getter = &detail::StaticGet<GP>::entry;
        return *this;
    }
    template <class G, class S>
        requires(!std::is_convertible_v<S, std::string_view>)
    ClassBuilder& staticProperty(std::string name, G getter, S setter, std::string doc = {}) {
        auto g = detail::asPointer(getter);
        auto s = detail::asPointer(setter);
        using GP = decltype(g);
        using SP = decltype(s);
        using R = typename detail::Callable<GP>::Result;
        FieldInfo& f = detail::addField(*info_, std::move(name), std::move(doc), Access::ReadWrite,
                                        MemberKind::StaticField, &detail::Marshal<detail::Bare<R>>::desc());
        detail::setFieldTargets(f, &g, sizeof g, &s, sizeof s);
        f.getter = &detail::StaticGet<GP>::entry;
        f.setter = &detail::StaticSet<SP>::entry;
        return *this;
    }
    // A static variable, read-write unless `access` says ReadOnly.
    template <class V>
    ClassBuilder& staticField(std::string name, V* variable, std::string doc = {}, Access access = Access::ReadWrite) {
        using Var = detail::StaticVariable<V>;
        FieldInfo& f = detail::addField(*info_, std::move(name), std::move(doc), access, MemberKind::StaticField,
                                        &detail::Marshal<detail::Bare<V>>::desc());
        detail::setFieldTargets(f, &variable, sizeof variable, nullptr, 0);
        f.getter = &Var::getEntry;
        if constexpr (!std::is_const_v<V> && detail::canAssign<V>()) {
            if (access == Access::ReadWrite) f.setter = &Var::setEntry;
        }
        return *this;
    }

    // An enumerator (enumeration classes).
    template <class E = T>
    ClassBuilder& value(std::string name, E enumerator, std::string doc = {}) {
        static_assert(std::is_enum_v<T> && std::is_same_v<E, T>, "value() takes an enumerator of the class");
        detail::addEnumValue(*info_, std::move(name), static_cast<std::int64_t>(enumerator), std::move(doc));
        return *this;
    }

private:
    template <class P>
    void finishCallable(MethodInfo& m, P fn, MethodInfo::Function entry) {
        using Traits = detail::Callable<P>;
        std::vector<const TypeDesc*> ps;
        Traits::Args::describe(ps);
        detail::finishMethod(m, entry, &fn, sizeof fn, std::move(ps), detail::resultDesc<typename Traits::Result>());
    }
    template <class P>
    static void describeAfterSelf(std::vector<const TypeDesc*>& out) {
        describeTail(static_cast<P>(nullptr), out);
    }
    template <class R, class S, class... A>
    static void describeTail(R (*)(S, A...), std::vector<const TypeDesc*>& out) {
        detail::ArgList<A...>::describe(out);
    }

    template <class GP, class SP>
    void addProperty(std::string name, GP g, SP s, std::string doc, Access access) {
        static_assert(!std::is_void_v<T>, "static classes use staticProperty()");
        using R = typename detail::Callable<GP>::Result;
        FieldInfo& f = detail::addField(*info_, std::move(name), std::move(doc), access, MemberKind::Field,
                                        &detail::Marshal<detail::Bare<R>>::desc());
        if (access != Access::SceneOnly) f.getter = &detail::PropertyGet<T, GP>::entry;
        if constexpr (!std::is_void_v<R>) {
            f.describe = [](const FieldInfo& fi, const void* self) {
                decltype(auto) v = detail::callGetter(fi.getAs<GP>(), *const_cast<T*>(static_cast<const T*>(self)));
                return detail::describeValue(v, fi.owner->registry());
            };
        }
        if constexpr (std::is_same_v<SP, std::nullptr_t>) {
            detail::setFieldTargets(f, &g, sizeof g, nullptr, 0);
            if (access != Access::ReadOnly) detail::throwRegistrationError(*info_, f.name, "it has no setter");
        } else {
            detail::setFieldTargets(f, &g, sizeof g, &s, sizeof s);
            if (access == Access::ReadWrite || access == Access::ScriptOnly) {
                f.setter = &detail::PropertySet<T, SP>::entry;
                f.setBody = &detail::PropertySet<T, SP>::set;
            }
            using V = typename detail::SetterValue<SP>::Type;
            if constexpr (detail::SceneConvert<detail::Bare<V>>::supported) {
                if (access != Access::ScriptOnly) f.assign = &detail::PropertySet<T, SP>::scene;
            }
        }
    }

    ClassInfo* info_;
};

template <class T>
ClassBuilder<T> ClassRegistry::add(std::string scriptName) {
    static_assert(!std::is_void_v<T>);
    const TypeInfo* objectType = nullptr;
    if constexpr (detail::isObjectClass<T>()) objectType = &T::staticType();
    ClassInfo& info = createClass(std::move(scriptName), typeSlot<T>(), objectType);
    ClassBuilder<T> builder(info);
    ClassInfo::Hooks hooks;
    detail::fillHooks<T>(hooks);
    std::size_t size = 0;
    if constexpr (std::is_enum_v<T>) {
        size = sizeof(std::int64_t);
    } else if constexpr (!detail::isObjectClass<T>()) {
        size = sizeof(T);
    }
    detail::setValueStorage(info, size, hooks);
    detail::setKind(info, detail::defaultKind<T>(), "", true);
    return builder;
}

namespace detail {
template <class... A>
struct EventMembers {
    using E = ScriptEvent<A...>;
    static void addListener(E& e, ScriptCallback<A...> listener) {
        if (!listener.isScript()) throwArgumentError(2, simpleDesc<ValueKind::Function>());
        e.addLuaListener(listener.delegate());
    }
    static void removeListener(E& e, ScriptCallback<A...> listener) {
        if (const LuaFunction* f = listener.luaFunction()) e.removeLuaListener(*f);
    }
    static void removeAllListeners(E& e) { e.removeAllListeners(); }
    static void invoke(E& e, A... args) { e.invoke(args...); }
    static int listenerCount(const E& e) { return static_cast<int>(e.listenerCount()); }
};
}  // namespace detail

// Registers the typed event class ScriptEvent<A...> (the base of widgets' nested event types) with
// AddListener(fn), RemoveListener(fn), RemoveAllListeners(), Invoke(...), listenerCount and New().
template <class... A>
ClassBuilder<ScriptEvent<A...>> registerScriptEvent(ClassRegistry& registry, std::string scriptName,
                                                    std::string doc = {}) {
    using M = detail::EventMembers<A...>;
    std::vector<std::string> argNames;
    for (std::size_t i = 0; i < sizeof...(A); ++i) argNames.push_back("arg" + std::to_string(i + 1));
    auto builder = registry.add<ScriptEvent<A...>>(std::move(scriptName));
    builder.doc(std::move(doc))
        .constructor("a new event without listeners")
        .method("AddListener", &M::addListener, "adds a Lua function that runs on every Invoke", {"listener"})
        .method("RemoveListener", &M::removeListener, "removes every listener that is this function", {"listener"})
        .method("RemoveAllListeners", &M::removeAllListeners, "removes every listener (C++ ones too)")
        .method("Invoke", &M::invoke, "calls the listeners in the order they were added", argNames)
        .property("listenerCount", &M::listenerCount, "listeners that run on the next Invoke");
    return builder;
}

}  // namespace quarn::rt
