#pragma once
// The script API reference, generated from the registry: a Markdown page for people, a LuaLS annotation file
// (---@class, ---@field, ---@param, ---@return) that gives editors completion and type checks, and a luacheck
// configuration naming the engine's globals. Globals that are not registry classes (the tables the script host
// makes) are described by ScriptGlobal values beside the code that makes them.
#include <iosfwd>
#include <string>
#include <vector>

namespace quarn::rt {

class ClassRegistry;

struct ScriptGlobalFunction {
    std::string name;
    std::string doc;
    std::string signature;  // "(name: type, optional?: type) -> result", as for ClassBuilder::luaMethod
};

struct ScriptGlobalField {
    std::string name;
    std::string type;  // a LuaLS type ("integer", "fun()?")
    std::string doc;
};

// A global table (its fields and functions) or, with a signature, a global function.
struct ScriptGlobal {
    std::string name;
    std::string doc;
    std::vector<ScriptGlobalField> fields;
    std::vector<ScriptGlobalFunction> functions;
    std::string signature;  // set: the global is a function the scripts define or call
    bool scriptsAssign = false;  // scripts set the global or its fields (luacheck must allow it)
};

struct ApiReferenceOptions {
    std::vector<ScriptGlobal> globals;
    // Builds one object of each scene-only class (with the current engine) to show its fields' defaults.
    bool sceneDefaults = false;
};

// Writes both documents for every class of `registry` (which must be finalized).
void writeApiReference(const ClassRegistry& registry, std::ostream& markdown, std::ostream& luaAnnotations,
                       const ApiReferenceOptions& options = {});
// A .luacheckrc for game scripts: the engine's globals, LuaJIT's standard library, globals defined at a
// script's top level allowed (a game's own tables).
void writeLuacheckConfig(const ClassRegistry& registry, std::ostream& out, const ApiReferenceOptions& options = {});

// The globals the script binding itself makes (Routine).
std::vector<ScriptGlobal> bindingScriptGlobals();

}  // namespace quarn::rt
