#pragma once
// The audio folder's classes for scripts: SingletonComponent<AudioManager> (its read-only static Instance) and
// AudioManager, together with the engine's audio classes they use (AudioClip, AudioSource, AudioListener).

namespace quarn::rt {
class ClassRegistry;
}

namespace quarn {

void registerAudioClasses(rt::ClassRegistry& registry);

}  // namespace quarn
