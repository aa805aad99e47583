#pragma once
// A component that writes every hook it receives into a shared journal, so tests can pin hook orders.
#include <functional>
#include <string>
#include <vector>

#include "runtime/core/Component.h"
#include "runtime/core/SceneObject.h"

namespace quarn::rt::test {

struct Journal {
    std::vector<std::string> lines;
    void add(const std::string& who, const char* what) { lines.push_back(who + ":" + what); }
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }
};

class Recorder : public Component {
    QUARN_OBJECT(Recorder, Component)
public:
    Recorder() = default;
    Recorder(Journal* journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}

    std::function<void(Recorder&, const char*)> onHook;  // lets a test act from inside a hook
    Ref<SceneObject> linkedObject;                      // copied with the component; remapped in template copies
    Ref<Component> linkedComponent;
    int updates = 0;

    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void onFirstFrame() override { note("first"); }
    void onUpdate() override {
        ++updates;
        note("update");
    }
    void onLateUpdate() override { note("late"); }
    void onFixedUpdate() override { note("fixed"); }
    void onDestroy() override { note("destroy"); }
    void onApplicationQuit() override { note("quit"); }

    const std::string& tag() const { return tag_; }

private:
    void note(const char* what) {
        if (journal_) journal_->add(tag_, what);
        if (onHook) onHook(*this, what);
    }
    Journal* journal_ = nullptr;
    std::string tag_;
};

}  // namespace quarn::rt::test
