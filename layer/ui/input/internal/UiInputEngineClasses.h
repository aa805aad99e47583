#pragma once
// Engine classes that the pointer and trigger components' members take or return. Each is registered only when
// the registry does not have it yet, so the engine's own registration of it, run first, wins.

namespace quarn::rt {
class ClassRegistry;
}

namespace quarn::detail {

void registerUiInputEngineClasses(rt::ClassRegistry& registry);

}  // namespace quarn::detail
