// The audio manager as scripts see it: Instance, the equality test, playing clips loaded through Resources,
// and a play call without a clip turning into a Lua error instead of a crash.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "layer/audio/AudioModule.h"
#include "layer/audio/AudioManager.h"
#include "runtime/audio/AudioService.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/audio/NullAudioDevice.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Resources.h"
#include "runtime/core/SceneObject.h"
#include "runtime/script/ClassRegistry.h"
#include "runtime/script/LuaError.h"
#include "runtime/script/LuaState.h"
#include "runtime/script/ModuleRegistry.h"

namespace quarn {
namespace {

// Names just the audio module, yet the scripts below also use SceneObject, Resources and
// AudioSource, so those classes must be reachable with this registry too.
std::shared_ptr<const rt::ClassRegistry> audioRegistry() { return rt::registryFor({&layerAudioModule}); }

// A 16-bit mono WAV of `frames` samples of one value at 48 kHz.
void writeLevelWav(const std::string& path, std::uint32_t frames, std::int16_t value) {
    std::vector<char> b;
    // Writes the low bytes first, as WAV requires: 48000 in four bytes becomes 80 BB 00 00.
    auto put = [&](std::uint32_t v, int bytes) {
        for (int k = 0; k < bytes; ++k) b.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
    };
    auto id = [&](const char* s) { b.insert(b.end(), s, s + 4); };
    id("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 36 bytes of remaining header plus 2 bytes a
    // frame, so 48000 frames give 96036.
    put(36 + frames * 2, 4);
    id("WAVE");
    id("fmt ");
    put(16, 4);
    // Format 1 is uncompressed PCM; the next field is the channel count.
    put(1, 2);
    put(1, 2);
    put(48000, 4);
    // Bytes per second, 48000 frames of 2 bytes. It has to agree with the rate above and the frame
    // size below.
    put(96000, 4);
    put(2, 2);
    put(16, 2);
    id("data");
    put(frames * 2, 4);
    for (std::uint32_t i = 0; i < frames; ++i) put(static_cast<std::uint16_t>(value), 2);
    // The temporary stream closes at the end of this statement, so the file is complete before
    // anything loads it.
    std::ofstream(path, std::ios::binary).write(b.data(), static_cast<std::streamsize>(b.size()));
}

// Joins an engine on the null device to a Lua state with the audio classes bound, and gives
// Resources a temporary folder with one clip. The tests act through Lua chunks and check the
// result in Lua, in the C++ objects and in the mixed peak.
class AudioScriptTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60;

    AudioScriptTest() : L(luaL_newstate()) {
        luaL_openlibs(L);
        lua = std::make_unique<rt::LuaState>(L);
        lua->bindClasses(audioRegistry());
        lua->start();
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        dir = std::filesystem::temp_directory_path() / ("quarn_audio_script_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "sound");
        // 16384 of 32768 is level 0.5. The clip is written before the resource root is set, so it
        // can be loaded as "sound/half".
        writeLevelWav((dir / "sound" / "half.wav").string(), 48000, 16384);  // 1 s at level 0.5
        engine.resources().setRoot(dir.string());
    }
    ~AudioScriptTest() override {
        // The wrapper goes before the raw state it works on. Both go while the engine still
        // exists, since members are destroyed after this body.
        lua.reset();
        lua_close(L);
        // The error code overload reports a failed removal without throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // A failed assert inside the chunk comes out as a LuaError and so fails the test.
    void run(const std::string& code) { lua->runChunk(code, "test"); }
    float framePeak() {
        engine.tick(kFrame);
        return audio.nullDevice()->lastPeak();
    }

    rt::Engine engine;
    rt::AudioService& audio = engine.service<rt::AudioService>();
    std::filesystem::path dir;
    lua_State* L;
    std::unique_ptr<rt::LuaState> lua;
};

TEST_F(AudioScriptTest, InstanceIsReadOnlyFoundNeverCreatedAndEqualThroughBothTables) {
    run("assert(AudioManager.Instance == nil)");
    AudioManager* m = rt::SceneObject::create("Main")->addComponent<AudioManager>();
    run(R"(
        local a = AudioManager.Instance
        local b = _G["SingletonComponent<AudioManager>"].Instance
        assert(a ~= nil and a == b)
        manager = a
    )");
    // Assigning to the property raises an error, so scripts cannot replace the instance.
    EXPECT_THROW(run("AudioManager.Instance = manager"), rt::LuaError);
    // The Lua global still holds the manager after this. Its handle must turn invalid, while
    // Instance goes back to nil.
    engine.destroyNow(m->sceneObject());
    run(R"(
        assert(AudioManager.Instance == nil)
        assert(not Object.IsValid(manager))
    )");
}

TEST_F(AudioScriptTest, ScriptsPlayClipsLoadedThroughResources) {
    rt::SceneObject::create("Main")->addComponent<AudioManager>();
    run(R"(
        local clip = Resources.Load("sound/half", AudioClip)
        assert(clip ~= nil and math.abs(clip.length - 1) < 1e-9)
        local m = AudioManager.Instance
        m:SetEFFVolumScale(0.4)
        m:PlaySE(clip, "sound/half", false)
        m:PlayBGM(clip)
        m:PlayCV(clip, "line", true)
        assert(m:GetAudioCvLength() == 1)
        assert(m:GetAudioManager().name == "AudioManager")
    )");
    // The clip's level 0.5 is heard three times: the effect at the new scale 0.4, music and voice
    // at the default 0.5, in all 0.2 + 0.25 + 0.25 = 0.7.
    EXPECT_NEAR(framePeak(), 0.5f * 0.4f + 0.5f * 0.5f + 0.5f * 0.5f, 1e-4);
    run("AudioManager.Instance:StopAll()");
    EXPECT_FLOAT_EQ(framePeak(), 0.0f);
}

TEST_F(AudioScriptTest, APlayCallWithoutAClipIsALuaErrorNamingTheMember) {
    AudioManager* m = rt::SceneObject::create("Main")->addComponent<AudioManager>();
    run(R"(
        local ok, message = pcall(function() AudioManager.Instance:PlaySE(nil, "missing", false) end)
        assert(not ok)
        assert(string.find(message, "PlaySE", 1, true), message)
        assert(string.find(message, "AudioClip", 1, true), message)
        ok, message = pcall(function() AudioManager.Instance:PlayCV(nil, "missing", false) end)
        assert(not ok and string.find(message, "PlayCV", 1, true), message)
    )");
    // The calls fail at the same points as from C++: the effect is registered before its clip is
    // needed, the voice is not.
    EXPECT_EQ(m->registeredEffects().count("missing"), 1u);
    EXPECT_TRUE(m->registeredVoices().empty());
    rt::SceneObject* holder = m->audioManagerObject();
    // One effect object and one voice object were made before the errors, and both stay behind
    // idle.
    ASSERT_EQ(holder->childCount(), 2);
    for (int i = 0; i < holder->childCount(); ++i) {
        EXPECT_EQ(holder->child(i)->getComponent<rt::AudioSource>()->clip(), nullptr);
    }
    EXPECT_FLOAT_EQ(framePeak(), 0.0f);
    // The errors passed through the binding without leaving values on the Lua stack.
    EXPECT_TRUE(lua->checkStackBalance());
}

TEST_F(AudioScriptTest, ScriptsCanAttachTheManagerAndDriveAudioSources) {
    run(R"(
        local main = SceneObject.New("Main", nil)
        manager = main:AddComponent(AudioManager)
        assert(manager == AudioManager.Instance)
        local speaker = SceneObject.New("speaker", nil)
        source = speaker:AddComponent(AudioSource)
        source.clip = Resources.Load("sound/half", AudioClip)
        source.volume = 0.5
        source.loop = true
        source:Play()
        assert(source.isPlaying)
    )");
    // The manager's holder carries the listener; the source is heard through it.
    EXPECT_NEAR(framePeak(), 0.25f, 1e-4);
    run("source:Pause() assert(not source.isPlaying)");
    EXPECT_FLOAT_EQ(framePeak(), 0.0f);
    // A volume above 1 is clamped, not rejected, so after resuming the clip is heard at its own
    // level of 0.5.
    run("source:UnPause() source.volume = 2 assert(source.volume == 1)");
    EXPECT_NEAR(framePeak(), 0.5f, 1e-4);
    // Stopping also rewinds to the start, unlike the pause above.
    run("source:Stop() assert(source.time == 0)");
    EXPECT_FLOAT_EQ(framePeak(), 0.0f);
}

// The manager's three kinds play on their own buses: bus volumes scale them on top of the manager's scales, and a
// voice ducks the music.
TEST_F(AudioScriptTest, TheManagersSoundsPlayOnTheirBusesAndAVoiceDucksTheMusic) {
    rt::SceneObject::create("Main")->addComponent<AudioManager>();
    run(R"(
        local clip = Resources.Load("sound/half", AudioClip)
        local m = AudioManager.Instance
        AudioBus.music.volume = 0.5
        AudioBus.effects.volume = 0.25
        m:PlayBGM(clip)
        m:PlaySE(clip, "hit", false)
        assert(m:GetAudioManager():GetChild(0):GetComponent(AudioSource).bus == AudioBus.effects)
    )");
    // Level, scale and bus volume multiply: 0.125 for the music and 0.0625 for the effect.
    EXPECT_NEAR(framePeak(), 0.5f * 0.5f * 0.5f + 0.5f * 0.5f * 0.25f, 1e-4);
    // A zero attack brings the ducking to full depth by the next frame. Silencing the effects and
    // voice buses leaves just the music in the peak, and shows that a voice ducks even when its
    // own bus is at 0.
    run(R"(
        AudioBus.duckVolume = 0.5
        AudioBus.duckAttack = 0
        AudioBus.effects.volume = 0
        AudioManager.Instance:PlayCV(Resources.Load("sound/half", AudioClip), "line", false)
        AudioBus.voice.volume = 0
    )");
    // Level, scale, bus and duck are 0.5 each, which gives 0.0625.
    EXPECT_NEAR(framePeak(), 0.5f * 0.5f * 0.5f * 0.5f, 1e-4);
    // The music's scale still applies at once, under the bus and the ducking.
    run("AudioManager.Instance:SetBGMVolumScale(1)");
    // Raising the scale from 0.5 to 1 doubles the peak to 0.125 on the next frame, with bus and
    // ducking unchanged.
    EXPECT_NEAR(framePeak(), 0.5f * 1.0f * 0.5f * 0.5f, 1e-4);
}

TEST_F(AudioScriptTest, FadesFromScriptsRunOverRealTime) {
    run(R"(
        local speaker = SceneObject.New("speaker", nil)
        speaker:AddComponent(AudioListener)
        source = speaker:AddComponent(AudioSource)
        source.clip = Resources.Load("sound/half", AudioClip)
        source.loop = true
        source:Play()
        source:FadeTo(0, 0.5)
        AudioBus.effects:FadeTo(0.5, 0.25)
    )");
    // The bus fade of 0.25 s is complete here, while the source is halfway from 1 to 0, hence the
    // looser tolerance for it.
    for (int i = 0; i < 15; ++i) engine.tick(kFrame);  // 0.25 s
    run("assert(math.abs(AudioBus.effects.volume - 0.5) < 1e-6) assert(math.abs(source.volume - 0.5) < 0.01)");
    // One tick more than the remaining 0.25 s needs, so rounding cannot leave the fade unfinished.
    for (int i = 0; i < 16; ++i) engine.tick(kFrame);
    run("assert(source.volume == 0)");
    // Reads the peak of the last tick directly, without advancing another frame.
    EXPECT_FLOAT_EQ(audio.nullDevice()->lastPeak(), 0.0f);
}

TEST_F(AudioScriptTest, BadBusAndFadeValuesAreLuaErrorsNamingTheMember) {
    run(R"(
        local speaker = SceneObject.New("speaker", nil)
        source = speaker:AddComponent(AudioSource)
    )");
    // Pairs a script statement that must fail with text that its error message must contain.
    struct Case {
        const char* code;
        const char* member;
    };
    // Covers values outside the range, negative times, NaN as 0/0, infinity as 1/0, an omitted
    // argument and a nil bus. The omitted argument is reported in other words, so its expected
    // text differs in form.
    const Case cases[] = {
        {"AudioBus.music.volume = 1.5", "AudioBus.volume"},
        {"AudioBus.voice.volume = 0/0", "AudioBus.volume"},
        {"AudioBus.effects:FadeTo(-0.1, 1)", "AudioBus.FadeTo"},
        {"AudioBus.effects:FadeTo(0.5, -1)", "AudioBus.FadeTo"},
        {"AudioBus.effects:FadeTo(0.5, 1/0)", "AudioBus.FadeTo"},
        {"AudioBus.effects:FadeTo(0.5)", "to 'FadeTo' (number expected"},
        {"AudioBus.duckVolume = 2", "AudioBus.duckVolume"},
        {"AudioBus.duckAttack = -1", "AudioBus.duckAttack"},
        {"AudioBus.duckRelease = 0/0", "AudioBus.duckRelease"},
        {"source:FadeTo(2, 1)", "AudioSource.FadeTo"},
        {"source:FadeTo(0.5, 0/0)", "AudioSource.FadeTo"},
        {"source.bus = nil", "AudioSource.bus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Passed as a global so that quotes in the text need no escaping in the chunk. The search
        // below is a plain one, because dots and brackets would otherwise act as pattern
        // characters.
        lua_pushstring(L, c.member);
        lua_setglobal(L, "member");
        run(std::string("local ok, message = pcall(function() ") + c.code +
            " end) assert(not ok) assert(string.find(message, member, 1, true), message)");
    }
    // The rejected values left nothing behind: volumes are still 1 and the source is still on the
    // effects bus.
    run(R"(
        assert(AudioBus.music.volume == 1 and AudioBus.duckVolume == 1)
        assert(source.bus == AudioBus.effects and source.volume == 1)
    )");
    EXPECT_TRUE(lua->checkStackBalance());
}

}  // namespace
}  // namespace quarn
