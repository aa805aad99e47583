#pragma once
// The one reflection registry: every script-visible class is declared here once (name, module, base, kind,
// constructor, methods, fields and properties with their access, enum values). The Lua binding, the
// scene-file field setter, send-message by name, the API reference and the class-table check all read it.
//
// Modules register their classes through explicit functions, never static initialisers (a static library
// drops unreferenced initialisers):
//
//   // in layer/audio/AudioManager.cpp
//   void registerAudioClasses(ClassRegistry& reg) {
//       reg.add<AudioManager>("AudioManager")
//           .base<SingletonComponent<AudioManager>>()
//           .method("PlaySE", &AudioManager::PlaySE, "plays a sound effect", {"name"})
//           .field("bgmVolume", &AudioManager::bgmVolume, "music volume scale, 0 to 1");
//   }
//
// Registration order does not matter (bases are resolved by finalize()). The registry is then handed to
// LuaState::bindClasses, installMessageDispatcher, writeApiReference and setField.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/script/ClassInfo.h"

namespace quarn::rt {

template <class T>
class ClassBuilder;

class ClassRegistry {
public:
    ClassRegistry();
    ~ClassRegistry();
    ClassRegistry(const ClassRegistry&) = delete;
    ClassRegistry& operator=(const ClassRegistry&) = delete;

    // Declares the class of C++ type T under `scriptName` and returns its builder (see ClassBuilder.h, which
    // defines this template). Throws EngineError for a duplicate name or C++ type, or after finalize().
    template <class T>
    ClassBuilder<T> add(std::string scriptName);
    // Declares a static class that has no C++ type (Time, Log, Application): static members only.
    ClassBuilder<void> addStatic(std::string scriptName);

    // Resolves bases, checks the declarations and collects inherited members. Idempotent; further add()
    // calls are refused. Throws EngineError naming every problem found (unknown base, cycle, clash).
    void finalize();
    bool finalized() const noexcept { return finalized_; }

    // --- lookups (valid after finalize(); the class list is valid at any time)
    const std::vector<const ClassInfo*>& classes() const noexcept { return classList_; }
    // By full script name: "AudioManager", "quarn.QuarnBehaviour", "CurveScrollRect.ItemSelectEvent_int".
    const ClassInfo* find(std::string_view fullName) const noexcept;
    const ClassInfo* findBySlot(int slot) const noexcept;
    template <class T>
    const ClassInfo* findClass() const noexcept {
        return findBySlot(typeSlot<T>());
    }
    // The nearest registered class of an engine object type: the type itself or its closest registered base.
    const ClassInfo* findForType(const TypeInfo& type) const noexcept;

    // The check API: one row per script-visible class (scene-only ones left out), in registration order.
    struct Summary {
        std::string scriptName;  // full script name, as scripts reach it ("quarn.QuarnBehaviour")
        std::string module;      // "quarn", a widget's name, or "" for global
        std::string base;        // full script name of the registered base, or "" for none
        ClassKind kind;
    };
    std::vector<Summary> summary() const;

    // Used by ClassBuilder.
    ClassInfo& createClass(std::string scriptName, int slot, const TypeInfo* objectType);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<const ClassInfo*> classList_;
    bool finalized_ = false;
};

}  // namespace quarn::rt
