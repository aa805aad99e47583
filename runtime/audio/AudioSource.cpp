#include "runtime/audio/AudioSource.h"

#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioMixer.h"
#include "runtime/audio/AudioService.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/SceneObject.h"

namespace quarn::rt {

AudioSource::AudioSource(const AudioSource& other)
    : Component(other), clip_(other.clip_), playOnStart_(other.playOnStart_) {
    voice_.setClip(clip_.get());
    voice_.setVolume(other.voice_.targetVolume());
    voice_.setBus(other.voice_.bus());
    voice_.setLoop(other.voice_.loop());
    voice_.setPitch(other.voice_.pitch());
}

AudioSource::~AudioSource() = default;

AudioClip* AudioSource::clip() const { return clip_.get(); }

void AudioSource::setClip(AudioClip* clip) {
    // Compare objects, not samples: a destroyed clip reads as none, and a new clip object replaces it even when
    // it shares its samples.
    if (clip_.get() == clip && voice_.hasClip() == (clip != nullptr)) return;
    clip_ = clip;
    voice_.setClip(clip);
}

void AudioSource::play() {
    if (!isActiveAndEnabled()) {
        std::string where = sceneObject() ? " on '" + sceneObject()->name() + "'" : std::string();
        Log::warning("AudioSource" + where + " cannot play while it is disabled or its object is inactive");
        return;
    }
    // A clip destroyed since it was set (a resource unload) is not played on from the samples left behind.
    if (!clip_) voice_.setClip(nullptr);
    voice_.play();
}

void AudioSource::onEnable() {
    Engine::current().service<AudioService>().mixer().add(voice_);
    if (!enabledBefore_) {
        enabledBefore_ = true;
        if (playOnStart_) play();
    }
}

void AudioSource::onDisable() {
    voice_.stop();
    if (AudioMixer* m = voice_.mixer()) m->remove(voice_);
}

void AudioSource::onDestroy() {
    if (AudioMixer* m = voice_.mixer()) m->remove(voice_);
}

}  // namespace quarn::rt
