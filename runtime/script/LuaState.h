#pragma once
// The binding layer's state object, wrapped around an existing raw Lua state (the native core's). It never
// creates a second state and never closes the raw one; it installs its own support into it (the object
// back-map, the reference table, the error handler) and binds the registry's classes.
//
// Exposure rules of bindClasses():
//   - every class is a table named after the class, in the module table of its module ("quarn" ->
//     quarn.QuarnBehaviour; a widget's name -> CurveScrollRect.ItemSelectEvent_int, sharing the widget's class
//     table; "" -> a global)
//   - a class table holds its methods (instance methods take the object first, so obj:Method(...) and
//     Class.Method(obj, ...) both work), its static methods, static fields and properties (Time.deltaTime),
//     `New` for constructible classes, and for enumerations the values and IntToEnum; what its base offers is
//     reachable through it
//   - instances (userdata) have their class's methods, fields and properties, base members included; reading or
//     writing a name that is not a script-visible member is an error, so is writing a read-only one
//   - engine objects compare with the engine's object equality (__eq: a destroyed object equals a destroyed
//     one, and Object.IsValid(x) is false for nil and destroyed objects alike)
//
// Errors: wrong argument types / counts raise the usual "bad argument #n to 'Member' (x expected, got y)"
// (numbered as written: obj:M(a) makes `a` argument #1; a missing one is "got no value"); a call on a destroyed
// object raises "<Class>.<Member>: the <Type> '<its last name>' has been destroyed"; C++ exceptions never
// cross a Lua frame. Lua errors reach C++ as LuaError (message + traceback).
//
// Main thread only, like everything the engine runs.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/script/LuaFunction.h"

struct lua_State;
using lua_CFunction = int (*)(lua_State*);

namespace quarn::rt {

class ClassRegistry;
class Component;
class Object;

namespace detail {
struct BindingCore;
}

class LuaState {
public:
    // Attaches to `L` (a main state). Installs the binding's support tables into its registry.
    explicit LuaState(lua_State* L);
    // Never touches the raw state (it may already be closed); Lua-side objects stay safe to use after this.
    ~LuaState();
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    lua_State* raw() const noexcept;
    // True once the raw state has been closed (the binding notices it when the state's finalizers run).
    bool closed() const noexcept;

    // --- classes and modules
    // Creates every class table of the (finalized) registry. Once per state; the registry is kept alive.
    void bindClasses(std::shared_ptr<const ClassRegistry> registry);
    // The same, finalizing the registry first.
    void bindClasses(std::shared_ptr<ClassRegistry> registry);
    const ClassRegistry* registry() const noexcept;
    // True when bindClasses found the JIT on and bound the members' fast paths (FastPathApi.h) beside their C
    // API functions; with the JIT off (or no jit library opened) scripts reach every member through the C API.
    bool fastPathsBound() const noexcept;
    // How many member calls the fast paths have done (the calls they handed to the C API path not counted).
    std::uint64_t fastCallCount() const noexcept;
    // Opens a module table for registerFunction: "" is the globals table; "a.b" nests (created as needed).
    // Calls nest; each begin needs its end.
    void beginModule(std::string_view name);
    void registerFunction(std::string_view name, lua_CFunction fn);
    void endModule();

    // The binding's own start-up: records the stack top that checkStackBalance() compares with, and routes the
    // scripts' print() to the engine log (as information, in order with everything else logged).
    void start();
    bool started() const noexcept;

    // Loads and runs `code` with `chunkName` (the name Lua shows in messages). Throws LuaError (syntax errors
    // carry no traceback).
    void runChunk(std::string_view code, std::string_view chunkName);
    // Compares the stack top with the one recorded by start() (or recordStackTop()); when they differ, logs an
    // error naming both, restores the recorded top and returns false.
    bool checkStackBalance();
    void recordStackTop();

    // The function at a dotted path from the globals table ("lbind_quarn.__event_func__"). Returns an empty
    // reference when a part is missing or not a function; with reportMissing, that is logged as an error naming
    // the path.
    LuaFunction getFunction(std::string_view dottedPath, bool reportMissing = true);
    // Calls with integer arguments; results are dropped. Throws LuaError; an empty or released function throws
    // EngineError naming the problem.
    void call(const LuaFunction& fn);
    void call(const LuaFunction& fn, int a);
    void call(const LuaFunction& fn, int a, int b);
    // Same as fn.release().
    void release(LuaFunction& fn) noexcept;

    // --- housekeeping
    // Releases the references queued for release (functions and routine threads dropped from C++).
    void collect();
    // The same for at most `budget` of them: the bounded step a host runs every frame, so that references
    // are released without any script asking (each costs a few table writes).
    void collect(std::size_t budget);
    static constexpr std::size_t kCollectBudgetPerFrame = 4096;
    // References waiting for collect().
    std::size_t queuedReleaseCount() const noexcept;
    // Writes the list tables that scripts changed back into the fields they were read from (this also happens
    // before every bound call and when a call from C++ into Lua ends); the host calls it after the game's tick.
    void flushLists();
    // One step of the incremental sweep of script-held engine objects: looks at a bounded number of back-map
    // entries (stepCollectBudget(), 256 by default) from where the last step stopped and removes those whose
    // object has been destroyed. Allocates nothing.
    void stepCollect();
    void setStepCollectBudget(int entries) noexcept;
    int stepCollectBudget() const noexcept;

    // objectBackMapCount: engine objects in the object back-map, i.e. handed to scripts (one userdata each);
    //   destroyed ones stay counted until stepCollect() removes them.
    // functionMapCount: distinct Lua functions that C++ holds at least one reference to (LuaFunction,
    //   ScriptCallback, ScriptEvent listeners).
    // functionRefMapCount: slots in use in the reference table: the functions above, routine threads, and
    //   slots whose last reference is gone but that wait for collect().
    // delegateMapCount: typed callbacks currently wrapping a Lua function (each ScriptCallback holding one and
    //   each Lua listener of a ScriptEvent; copies count separately).
    std::size_t objectBackMapCount() const noexcept;
    std::size_t functionMapCount() const noexcept;
    std::size_t functionRefMapCount() const noexcept;
    std::size_t delegateMapCount() const noexcept;

    // --- timed routines
    // Installs the global table `Routine` whose routines run on `host` (they stop when it is disabled or
    // destroyed): Routine.Start(fn or coroutine, ...) -> id, Routine.Stop(id), Routine.StopAll(), and the waits
    // a routine yields: coroutine.yield() / Routine.Yield() (next frame), coroutine.yield(seconds) /
    // Routine.WaitSeconds(s) (game time), Routine.WaitRealSeconds(s), Routine.WaitForFixedStep(),
    // Routine.WaitForEndOfFrame(). Calling it again moves routine support to another host.
    void registerRoutineSupport(Component& host);

    // --- C++ access
    // Pushes an engine object (its one userdata) or nil.
    void pushObject(Object* object);
    const std::shared_ptr<detail::BindingCore>& core() const noexcept { return core_; }

private:
    std::shared_ptr<detail::BindingCore> core_;
};

}  // namespace quarn::rt
