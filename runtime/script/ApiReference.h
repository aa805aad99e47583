#pragma once
// The script API reference, generated from the registry: a Markdown page for people and a LuaLS annotation
// file (---@class, ---@field, ---@param, ---@return) that gives editors completion and type checks.
#include <iosfwd>

namespace quarn::rt {

class ClassRegistry;

// Writes both documents for every class of `registry` (which must be finalized).
void writeApiReference(const ClassRegistry& registry, std::ostream& markdown, std::ostream& luaAnnotations);

}  // namespace quarn::rt
