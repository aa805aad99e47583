#pragma once
// The robustness sweep: every script-visible member of every class of a registry, called from Lua with wrong
// argument types, nil, too many arguments and on destroyed objects. Each call must succeed or fail with a Lua
// error string; run under the sanitizers, a crash or a report is the failure this catches.
#include <set>
#include <string>

struct lua_State;

namespace quarn::rt {
class ClassRegistry;
}

namespace quarn::test {

struct MemberSweepOptions {
    // Classes (full script names) left out, typically those another folder's sweep already covers.
    std::set<std::string> skipClasses;
    // Lua chunk returning the object under which instances are made; default: a plain root SceneObject.
    std::string makeHolder;
    // Lua chunk receiving (live, dead, holder) and returning a list of extra wrong values for this folder.
    std::string extraBadValues;
    // Lua chunk receiving the holder and returning { [full class name] = function() return instance end } for
    // classes whose instances neither AddComponent nor New makes (handles that factories return, say).
    std::string makeInstances;
};

struct MemberSweepCounts {
    double calls = 0;
    double failures = 0;
    double badErrors = 0;  // failures whose error was not a string
};

// Runs one sweep in `L` (a state the registry's classes are bound into). Throws std::runtime_error with the
// Lua message when the sweep itself cannot run.
MemberSweepCounts runMemberSweep(lua_State* L, const rt::ClassRegistry& registry, const MemberSweepOptions& options);

// The full script names of a registry's classes, for skipClasses.
std::set<std::string> classNamesOf(const rt::ClassRegistry& registry);

}  // namespace quarn::test
