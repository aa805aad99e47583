#pragma once
// What the script host itself offers: the script-visible classes quarn.QuarnBehaviour and
// quarn.EditorResourceManager, and, scene-only, the host components that scene files may place although scripts
// cannot see them (Main, QuarnConsole).

#include <vector>

#include "runtime/script/ApiReference.h"

namespace quarn::rt {
class ClassRegistry;
}  // namespace quarn::rt

namespace quarn {

void registerEngineHostClasses(rt::ClassRegistry& registry);

// The globals the host's start-up makes (lbind_quarn, platform_task) and the dispatcher scripts define, for the
// generated reference.
std::vector<rt::ScriptGlobal> hostScriptGlobals();

}  // namespace quarn
