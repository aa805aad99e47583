#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "runtime/core/Clocks.h"
#include "runtime/core/EngineService.h"
#include "runtime/core/Routine.h"

namespace quarn::rt {

class Object;
class Component;
class SceneObject;
class Scene;
class Resources;
class ModuleSet;
struct RuntimeSettings;
struct TypeInfo;

// The engine runtime: loaded scenes, clocks, the frame loop, component lifecycle, timed routines, deferred
// destruction and the services (physics, UI, tweening, audio) that hang off the frame. One engine is current at
// a time (Engine::current()); everything runs on the thread that calls tick().
//
// One tick: advance clocks -> fixed steps (fixed-update hooks, PhysicsStep services, fixed-step routines) ->
// Input services -> before-first-frame hooks -> update hooks -> routines (next frame, game and real seconds) ->
// Tween services -> late-update hooks -> Layout services -> Render services -> end-of-frame routines ->
// EndOfFrame services -> deferred destruction. Within a phase, services run in the order of their declared places.
//
// An engine made from modules (the player's, and fixtures that want the program's frame) makes every service the
// modules declare up front, in module order, and refuses services no module declares. A bare engine (unit tests
// of one runtime part) makes services on first use and runs each after the declared ones of its phases, in the
// order they were made.
class Engine {
public:
    Engine();
    explicit Engine(const RuntimeSettings& settings);
    // Throws EngineError when two modules declare one service, two services claim one place, or a service's
    // declared phases differ from the phases it runs in.
    Engine(const RuntimeSettings& settings, const ModuleSet& modules);
    explicit Engine(const ModuleSet& modules);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The current engine; throws if there is none.
    static Engine& current();
    static Engine* tryCurrent() noexcept;

    // --- frame loop
    // Runs one frame with `realDeltaSeconds` of real time (game time advances by that × time scale).
    void tick(double realDeltaSeconds);
    Clocks& clocks() noexcept { return clocks_; }
    const Clocks& clocks() const noexcept { return clocks_; }
    enum class Phase { Idle, FixedUpdate, Input, FirstFrame, Update, Routines, Tween, LateUpdate, Layout, Render,
                       EndOfFrame, Destruction };
    Phase phase() const noexcept { return phase_; }

    // --- scenes
    Scene& activeScene();
    Scene& persistentScene();
    // Unloads every non-persistent scene (objects marked to survive stay) and makes a new empty active one.
    Scene& loadEmptyScene(std::string name);
    Scene& addScene(std::string name);
    void setActiveScene(Scene& scene);
    void unloadScene(Scene& scene);
    int sceneCount() const noexcept { return static_cast<int>(scenes_.size()); }
    Scene& sceneAt(int index) const;

    // First component of the type on an object active in the hierarchy, across loaded scenes.
    Component* findFirstActive(const TypeInfo& type) const;
    template <class T>
    T* findFirstActive() const {
        return static_cast<T*>(findFirstActive(T::staticType()));
    }
    // An active object by name, or by path "/root/child" when the text has a '/'.
    SceneObject* findObject(std::string_view nameOrPath) const;

    // --- destruction
    // Destroys at the end of the frame (a scene object with its subtree, or one component).
    void destroy(Object* object);
    // Destroys now: hooks run inside this call and references read empty when it returns.
    void destroyNow(Object* object);

    // --- services
    // The engine's service T. A bare engine makes it on first use; an engine made from modules throws
    // EngineError when no module declares T.
    template <class T>
    T& service() {
        if (EngineService* s = findService(typeid(T))) return static_cast<T&>(*s);
        if (EngineService* s = declaredService(typeid(T))) return static_cast<T&>(*s);
        auto owned = std::make_unique<T>(*this);
        T& ref = *owned;
        addService(typeid(T), std::move(owned));
        return ref;
    }
    template <class T>
    T* tryService() const {
        return static_cast<T*>(findService(typeid(T)));
    }

    // --- settings, resources, messages
    RuntimeSettings& settings() noexcept { return *settings_; }
    const RuntimeSettings& settings() const noexcept { return *settings_; }
    Resources& resources() noexcept { return *resources_; }

    // Resolves send-message calls by method name; installed by the reflection registry.
    using MessageDispatcher = std::function<bool(Component&, std::string_view method, std::string_view argument)>;
    void setMessageDispatcher(MessageDispatcher dispatcher) { messageDispatcher_ = std::move(dispatcher); }
    const MessageDispatcher& messageDispatcher() const noexcept { return messageDispatcher_; }

    // --- quitting
    void requestQuit(int exitCode = 0);
    bool quitRequested() const noexcept { return quitRequested_; }
    // True while the engine tears everything down (quit or destruction); no new objects may be made then.
    bool shuttingDown() const noexcept { return shuttingDown_; }
    int exitCode() const noexcept { return exitCode_; }
    // The application-quit hook on every live component, then teardown of every scene. Runs once.
    void applicationQuit();

    // Statistics for tests and benchmarks.
    std::size_t activeComponentCount() const noexcept;

private:
    friend class SceneObject;
    friend class Component;

    struct RoutineEntry;
    struct Impl;

    EngineService* findService(const std::type_info& type) const;
    // A service of an engine made from modules, made now if it is declared and not made yet; null for a bare
    // engine; throws for a service no module declares.
    EngineService* declaredService(const std::type_info& type);
    void addService(const std::type_info& type, std::unique_ptr<EngineService> service);
    void makeDeclaredServices(const ModuleSet& modules);
    void rebuildServiceSchedule();
    void runServices(FramePhase phase);

    // Lifecycle plumbing used by SceneObject and Component.
    void activateTree(SceneObject& root);
    void deactivateTree(SceneObject& root);
    void activateComponent(Component& c);
    void enableComponent(Component& c);
    void addToActiveList(Component& c);
    void disableComponent(Component& c);
    void teardown(SceneObject& object);
    void teardownComponent(Component& c);
    void retire(std::unique_ptr<SceneObject> object);
    void retire(std::unique_ptr<Component> component);
    void callHook(Component& c, void (Component::*hook)());
    void runFirstFrameHooks();
    template <void (Component::*Hook)(), std::size_t List>
    void runActiveList();
    void compactActiveList();
    void runDeferredDestruction();

    // Routines.
    RoutineHandle startRoutine(Component& owner, std::unique_ptr<RoutineBody> body);
    void stopRoutine(Component& owner, RoutineHandle handle);
    void stopAllRoutines(Component& owner);
    void resumeRoutines(int kindMask);
    void scheduleRoutine(RoutineEntry& entry, const RoutineWait& wait);

    Clocks clocks_;
    Phase phase_ = Phase::Idle;
    std::unique_ptr<RuntimeSettings> settings_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<Impl> impl_;
    MessageDispatcher messageDispatcher_;
    bool quitRequested_ = false;
    bool quitDone_ = false;
    bool shuttingDown_ = false;
    int exitCode_ = 0;
    std::vector<std::unique_ptr<Scene>> scenes_;  // [0] is the persistent scene
    Scene* activeScene_ = nullptr;
};

}  // namespace quarn::rt
