#pragma once
// The audio runtime's classes for scripts: AudioClip (an asset; scripts get clips from Resources.Load), and the
// AudioSource and AudioListener components.

namespace quarn::rt {

class ClassRegistry;

void registerAudioRuntimeClasses(ClassRegistry& registry);

}  // namespace quarn::rt
