#pragma once
// What the script host itself offers: the script-visible classes quarn.QuarnBehaviour and
// quarn.EditorResourceManager, and, scene-only, the host components that scene files may place although scripts
// cannot see them (Main, QuarnConsole).

namespace quarn::rt {
class ClassRegistry;
}  // namespace quarn::rt

namespace quarn {

void registerEngineHostClasses(rt::ClassRegistry& registry);

}  // namespace quarn
