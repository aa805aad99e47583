/*
 * Declares the engine's built-in classes to the script registry: scene objects, components, text
 * assets, event types and the static classes for time, logging, resources and the application.
 * Each declaration binds script names to member functions, free helpers or captureless lambdas,
 * which the unary plus turns into plain function pointers. The bound functions keep no state and
 * reach the engine through engine() when a script calls them. Component lookups and creation pass
 * through componentType(), which rejects unsuitable classes. Finalizing the registry is left to
 * the caller.
 */
#include "runtime/script/EngineClasses.h"

#include <cmath>
#include <string>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Errors.h"
#include "runtime/core/Log.h"
#include "runtime/core/Resources.h"
#include "runtime/core/RuntimeSettings.h"
#include "runtime/core/SceneObject.h"
#include "runtime/script/ClassBuilder.h"
#include "runtime/script/EngineFastPaths.h"

namespace quarn::rt {

namespace detail {
// Declared by hand here, so it has to match the definition's signature and namespace; a mismatch
// shows up only when linking.
void registerMathClasses(ClassRegistry& reg);
}

namespace {

// Fetched on each call instead of being stored, so a bound function works on whichever engine is
// current when the script runs it.
Engine& engine() { return Engine::current(); }

// Object.IsValid(x): false for nil, destroyed objects and anything that is not an engine object.
int isValid(lua_State* L) {
    // Written as a raw Lua function because it must accept any argument without raising an error.
    // The storage kind is tested before the id is resolved, as only object boxes hold a handle
    // into the object table.
    detail::BoxHeader* b = detail::toBox(L, 1);
    lua_pushboolean(L, b && b->storage == detail::BoxStorage::Object && ObjectTable::resolve(b->id) ? 1 : 0);
    return 1;
}

// Turns a script's class argument into the runtime type that the component functions need. Classes
// without an object type, such as static ones, are caught by the null test before isA() is called
// on it. A class that is not a component is therefore an error, not an empty result. `cls` itself
// must not be null.
const TypeInfo& componentType(const ClassInfo* cls) {
    if (!cls->objectType() || !cls->objectType()->isA(Component::staticType())) {
        throw EngineError(cls->fullName() + " is not a component class");
    }
    return *cls->objectType();
}

// Creates a component from its class description and passes its ownership to the scene object; the
// returned pointer does not own it. A type without a create function is refused before anything is
// built.
Component* addComponent(SceneObject& so, const ClassInfo* cls) {
    const TypeInfo& type = componentType(cls);
    if (!type.create) throw EngineError(cls->fullName() + " cannot be added by scripts (it has no default constructor)");
    // The static_cast relies on componentType() having checked that the type derives from
    // Component. Wrapping the raw pointer at once means it is freed if something throws before the
    // scene object takes it.
    std::unique_ptr<Component> c(static_cast<Component*>(type.create()));
    return so.addComponent(std::move(c));
}

// Finding nothing gives an empty list, while a class that is not a component throws.
std::vector<Component*> getComponents(const SceneObject& so, const ClassInfo* cls) {
    std::vector<Component*> out;
    so.getComponents(componentType(cls), out);
    return out;
}

// Builds a separate list, so a script can re-parent or remove children while looping over it. The
// list counts from 1 in Lua but GetChild counts from 0: children[1] and GetChild(0) are the same
// child.
std::vector<SceneObject*> children(const SceneObject& so) {
    std::vector<SceneObject*> out;
    out.reserve(static_cast<std::size_t>(so.childCount()));
    for (int i = 0; i < so.childCount(); ++i) out.push_back(so.child(i));
    return out;
}

std::string traceOf(lua_State* L) {
    // Level 1 leaves out the running C function itself, so the trace starts at the script code
    // that called it.
    luaL_traceback(L, L, nullptr, 1);
    // The text is copied before the pop, because the string belongs to Lua and may be collected
    // once it is off the stack. The null test matters because building a std::string from a null
    // pointer is undefined.
    std::string t = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return t;
}

void registerObjects(ClassRegistry& reg) {
    // Destroy takes a pointer, so nil reaches the lambda as null and is ignored. IsValid is bound
    // as a raw Lua function, so its signature is spelled out as text for the documentation.
    reg.add<Object>("Object")
        .doc("Base of every engine object (scene objects, components, assets). A destroyed object reads as "
             "invalid: use Object.IsValid(x), since `x == nil` is false for a destroyed object in Lua.")
        .property("name", +[](const Object& o) -> const std::string& { return o.name(); },
                  +[](Object& o, std::string_view n) { o.setName(n); }, "the object's name")
        .luaMethod("IsValid", &isValid, "true for a live engine object, false for nil and destroyed ones",
                   "(x: any) -> boolean", true)
        .staticMethod("Destroy", +[](Object* o) { if (o) engine().destroy(o); },
                      "destroys a scene object (with its children) or a component at the end of the frame",
                      {"object"});

    // localPosition and position are each declared twice on purpose: property() supplies the
    // normal C API path and the documentation, and fastProperty() adds the plain C functions that
    // JIT-compiled code calls for the same name. A change in the behaviour of one path has to be
    // made in the other too, or a script's result would depend on whether the JIT is on.
    reg.add<SceneObject>("SceneObject")
        .base<Object>()
        .doc("A node of the scene tree: active flag, parent and children, placement, components.")
        .constructWith(+[](std::string_view name, SceneObject* parent) { return SceneObject::create(name, parent); },
                       "a new object, a root of the active scene or a child of parent", {"name", "parent"})
        .staticMethod("Find", +[](std::string_view nameOrPath) { return engine().findObject(nameOrPath); },
                      "an active object by name, or by path \"/root/child\"", {"nameOrPath"})
        .staticMethod("Copy", +[](const SceneObject& source, SceneObject* parent, std::optional<bool> worldPositionStays) {
            // A missing flag counts as false here but as true in SetParent, so the two defaults
            // must not be merged.
            return SceneObject::copy(source, parent, worldPositionStays.value_or(false));
        }, "a deep copy of a template object under parent (its hooks run inside)",
                      {"template", "parent", "worldPositionStays"})
        .property("active", &SceneObject::activeSelf, &SceneObject::setActive, "the object's own active flag")
        .property("activeInHierarchy", &SceneObject::activeInHierarchy, "active, and every ancestor is")
        .method("SetActive", &SceneObject::setActive, "sets the active flag", {"active"})
        .property("parent", &SceneObject::parent,
                  +[](SceneObject& so, SceneObject* p) { so.setParent(p, true); },
                  "the parent (nil for a root); setting it keeps the world placement")
        .method("SetParent", +[](SceneObject& so, SceneObject* p, std::optional<bool> worldPositionStays) {
            // The default agrees with the parent property, whose setter passes true: `so.parent =
            // p` and `so:SetParent(p)` do the same thing.
            so.setParent(p, worldPositionStays.value_or(true));
        }, "re-parents; worldPositionStays (default true) keeps the world placement", {"parent", "worldPositionStays"})
        .property("childCount", &SceneObject::childCount, "number of children")
        .method("GetChild", &SceneObject::child, "the child at a 0-based index, or nil", {"index"})
        .property("children", &children, "the children, as a Lua list (1-based, a copy)")
        .property("siblingIndex", &SceneObject::siblingIndex, &SceneObject::setSiblingIndex,
                  "0-based position among the siblings")
        .method("SetAsFirstSibling", &SceneObject::setAsFirstSibling, "moves to the first sibling position")
        .method("SetAsLastSibling", &SceneObject::setAsLastSibling, "moves to the last sibling position")
        .method("FindChild", &SceneObject::find, "a descendant by relative path \"a/b\" (inactive ones too)", {"path"})
        .method("IsChildOf", &SceneObject::isChildOf, "true when ancestor is this object or one of its ancestors",
                {"ancestor"})
        .property("path", &SceneObject::path, "the object's path \"/root/child\"")
        .property("localPosition", &SceneObject::localPosition, &SceneObject::setLocalPosition,
                  "position relative to the parent")
        .property("position", &SceneObject::position, &SceneObject::setPosition, "world position")
        .fastProperty<Vector3>("localPosition", &quarn_scene_object_local_position,
                               &quarn_scene_object_set_local_position)
        .fastProperty<Vector3>("position", &quarn_scene_object_position, &quarn_scene_object_set_position)
        .property("localRotation", &SceneObject::localRotation, &SceneObject::setLocalRotation,
                  "rotation relative to the parent")
        .property("rotation", &SceneObject::rotation, &SceneObject::setRotation, "world rotation")
        .property("localEulerAngles", &SceneObject::localEulerAngles, &SceneObject::setLocalEulerAngles,
                  "local rotation as Euler angles in degrees")
        .property("eulerAngles", &SceneObject::eulerAngles, &SceneObject::setEulerAngles,
                  "world rotation as Euler angles in degrees")
        .property("localScale", &SceneObject::localScale, &SceneObject::setLocalScale, "scale relative to the parent")
        .property("lossyScale", &SceneObject::lossyScale, "approximate world scale")
        .method("TransformPoint", &SceneObject::transformPoint, "local point -> world", {"point"})
        .method("InverseTransformPoint", &SceneObject::inverseTransformPoint, "world point -> local", {"point"})
        .method("TransformDirection", &SceneObject::transformDirection, "local direction -> world", {"direction"})
        .method("InverseTransformDirection", &SceneObject::inverseTransformDirection, "world direction -> local",
                {"direction"})
        .method("AddComponent", &addComponent, "attaches a new component of a class (a class table or its name)",
                {"class"})
        .method("GetComponent", +[](const SceneObject& so, const ClassInfo* cls) {
            // A class that is not a component raises an error, while a component that is merely
            // absent gives nil.
            return so.getComponent(componentType(cls));
        }, "the first component of a class, or nil", {"class"})
        .method("GetComponents", &getComponents, "every component of a class, as a Lua list", {"class"})
        .method("GetComponentInChildren", +[](const SceneObject& so, const ClassInfo* cls, std::optional<bool> inactive) {
            // Without the flag, inactive objects are left out of the search; GetComponentInParent
            // has the same default.
            return so.getComponentInChildren(componentType(cls), inactive.value_or(false));
        }, "the first component of a class on this object or a descendant", {"class", "includeInactive"})
        .method("GetComponentInParent", +[](const SceneObject& so, const ClassInfo* cls, std::optional<bool> inactive) {
            return so.getComponentInParent(componentType(cls), inactive.value_or(false));
        }, "the first component of a class on this object or an ancestor", {"class", "includeInactive"})
        .method("MarkSurviveSceneLoads", &SceneObject::markSurviveSceneLoads,
                "keeps the object (a root) when another scene loads")
        .method("SendMessage", +[](SceneObject& so, std::string_view method, std::optional<std::string> argument) {
            // A missing argument becomes an empty string, so SendMessage("Open") and
            // SendMessage("Open", "") make the same call and the receiver cannot tell them apart.
            return so.sendMessage(method, argument.value_or(std::string()));
        }, "calls the named method (taking one string or nothing) on every component; true if any had it",
                {"method", "argument"});

    reg.add<Component>("Component")
        .base<Object>()
        .doc("A behaviour attached to one scene object.")
        .property("enabled", &Component::enabled, &Component::setEnabled, "enabled components receive their hooks")
        .property("isActiveAndEnabled", &Component::isActiveAndEnabled, "enabled on an object active in the hierarchy")
        .property("sceneObject", &Component::sceneObject, "the scene object it is attached to")
        .method("GetComponent", +[](const Component& c, const ClassInfo* cls) -> Component* {
            // A component may have no scene object, in which case the result is nil. The class
            // argument is not checked on that path, so even an unsuitable class gives nil there
            // instead of an error.
            SceneObject* so = c.sceneObject();
            return so ? so->getComponent(componentType(cls)) : nullptr;
        }, "the first component of a class on the same scene object", {"class"});

    // `text` has no setter, so scripts can read the contents but not replace them.
    reg.add<TextAsset>("TextAsset")
        .base<Object>()
        .doc("Text loaded from a resource file.")
        .property("text", &TextAsset::text, "the file's contents");
}

void registerEvents(ClassRegistry& reg) {
    // The suffixes spell out the template arguments in order, as in <int, int> and
    // ScriptEvent_int_int. Name, arguments and description are written separately, so a change to
    // one needs the others changed as well.
    registerScriptEvent<>(reg, "ScriptEvent", "an event without arguments");
    registerScriptEvent<int>(reg, "ScriptEvent_int", "an event with one integer");
    registerScriptEvent<int, int>(reg, "ScriptEvent_int_int", "an event with two integers");
    registerScriptEvent<float, float>(reg, "ScriptEvent_float_float", "an event with two numbers");
    registerScriptEvent<std::string>(reg, "ScriptEvent_string", "an event with one string");
    registerScriptEvent<bool, float>(reg, "ScriptEvent_bool_float", "an event with a boolean and a number");
}

void registerStatics(ClassRegistry& reg) {
    // Only timeScale, fixedDeltaTime and maximumDeltaTime have setters; the other clock values are
    // read-only for scripts. frameCount is cast to double, LuaJIT's ordinary number type, which
    // holds whole numbers exactly up to 2^53.
    reg.addStatic("Time")
        .doc("The clocks. Game time follows timeScale; the real-time clock does not.")
        .staticProperty("deltaTime", +[] { return engine().clocks().deltaTime(); },
                        "game seconds of this frame (of the physics step inside a fixed update)")
        .staticProperty("time", +[] { return engine().clocks().time(); }, "game seconds since start-up")
        .staticProperty("unscaledDeltaTime", +[] { return engine().clocks().unscaledDeltaTime(); },
                        "real seconds of this frame")
        .staticProperty("unscaledTime", +[] { return engine().clocks().unscaledTime(); },
                        "real seconds since start-up, frame-stepped")
        .staticProperty("realtimeSinceStartup", +[] { return engine().clocks().realtimeSinceStartup(); },
                        "real seconds since start-up")
        .staticProperty("fixedTime", +[] { return engine().clocks().fixedTime(); }, "game time of the physics steps")
        .staticProperty("frameCount", +[] { return static_cast<double>(engine().clocks().frameCount()); },
                        "frames run so far")
        .staticProperty("timeScale", +[] { return engine().clocks().timeScale(); },
                        +[](double s) {
                            // NaN and the infinities are refused before they can reach the clocks.
                            // In the message NaN has to be tested before the sign, because NaN > 0
                            // is false and it would otherwise be reported as "-inf".
                            if (!std::isfinite(s))
                                throw EngineError("Time.timeScale must be a finite number from 0 to " +
                                                  std::to_string(static_cast<int>(Clocks::kMaxTimeScale)) + ", not " +
                                                  (std::isnan(s) ? "NaN" : s > 0 ? "inf" : "-inf"));
                            // Finite values outside the range are not errors: -1 or 250 is passed
                            // on unchanged, and limiting it is left to setTimeScale().
                            engine().clocks().setTimeScale(s);
                        }, "game time speed, 0 to 100 (0 pauses; negative values count as 0, larger ones as 100)")
        .staticProperty("fixedDeltaTime", +[] { return engine().clocks().fixedDeltaTime(); },
                        +[](double s) { engine().clocks().setFixedDeltaTime(s); }, "seconds per physics step")
        .staticProperty("maximumDeltaTime", +[] { return engine().clocks().maximumDeltaTime(); },
                        +[](double s) { engine().clocks().setMaximumDeltaTime(s); },
                        "the most game time one frame advances");

    // The lua_State* parameter of Error is filled in by the binding and is not a script argument,
    // so scripts still call Log.Error(message). Info and Warning do without it because they record
    // no traceback.
    reg.addStatic("Log")
        .doc("The engine log.")
        .staticMethod("Info", +[](std::string_view message) { Log::info(message); }, "logs a message", {"message"})
        .staticMethod("Warning", +[](std::string_view message) { Log::warning(message); }, "logs a warning",
                      {"message"})
        .staticMethod("Error", +[](lua_State* L, std::string_view message) { Log::error(message, traceOf(L)); },
                      "logs an error with the script's traceback", {"message"});

    reg.addStatic("Resources")
        .doc("Assets by path under the resource root (paths may not leave it).")
        .staticMethod("Load", +[](std::string_view path, std::optional<const ClassInfo*> cls) -> Object* {
            // Without a class the wanted type is Object, the base of every engine object, so an
            // asset of any kind matches.
            const TypeInfo* type = &Object::staticType();
            if (cls) {
                // The optional holds a pointer, hence the double dereference. A class without an
                // object type, such as the static class Time, cannot describe an asset and is
                // refused before loading starts.
                if (!(*cls)->objectType()) throw EngineError((*cls)->fullName() + " is not an asset class");
                type = (*cls)->objectType();
            }
            return engine().resources().load(path, *type);
        }, "the asset at path (of a class, or whatever the file is), or nil", {"path", "class"});

    // Paths and platform are read from the engine's settings on each access, so scripts see the
    // current values. Quit only files a request; the script carries on after the call.
    reg.addStatic("Application")
        .doc("The running application.")
        .staticProperty("platform", +[] { return std::string(platformName(engine().settings().platform)); },
                        "the platform name: AndroidPlayer, IPhonePlayer, WindowsPlayer, LinuxDesktop ...")
        .staticProperty("isMobilePlatform", +[] {
            Platform p = engine().settings().platform;
            // The mobile platforms are listed by name, so a new one reads as false until it is
            // added here.
            return p == Platform::AndroidPlayer || p == Platform::IPhonePlayer;
        }, "true on phones")
        .staticProperty("persistentDataPath", +[] { return engine().settings().persistentDataPath; },
                        "the writable data folder")
        .staticProperty("streamingAssetsPath", +[] { return engine().settings().streamingAssetsPath; },
                        "the read-only assets folder")
        .staticProperty("dataPath", +[] { return engine().settings().dataPath; }, "the application's data folder")
        .staticMethod("Quit", +[](std::optional<int> exitCode) { engine().requestQuit(exitCode.value_or(0)); },
                      "asks the application to quit with an exit code (default 0)", {"exitCode"});
}

}  // namespace

// The order of the four calls is free, since bases are resolved later by finalize(). They must all
// run before finalize(), and only once per registry: a second run would throw at Object, whose C++
// type is already taken.
void registerEngineClasses(ClassRegistry& registry) {
    registerObjects(registry);
    detail::registerMathClasses(registry);
    registerEvents(registry);
    registerStatics(registry);
}

}  // namespace quarn::rt
