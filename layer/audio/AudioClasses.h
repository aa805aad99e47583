#pragma once
// The audio folder's classes for scripts: SingletonComponent<AudioManager> (its read-only static Instance) and
// AudioManager. The engine's audio classes they use (AudioClip, AudioSource, AudioListener) come from the
// runtime's audio module, which the layer's audio module depends on.

namespace quarn::rt {
class ClassRegistry;
}

namespace quarn {

void registerAudioClasses(rt::ClassRegistry& registry);

}  // namespace quarn
