#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "runtime/core/Component.h"
#include "runtime/script/LuaFunction.h"

namespace quarn {

// Lets a Lua object act as a scene component: once bound with BindClass(class_name, id) it forwards each of
// its lifecycle events to the global Lua dispatcher __quarn_behaviour__event__(code, id). The engine runs the
// creation and enable hooks when the component is attached, before a script can bind it, so the component
// remembers which hooks ran and replays the missed ones when it is bound.
class QuarnBehaviour : public rt::Component {
    QUARN_OBJECT(QuarnBehaviour, rt::Component)
public:
    // The dispatcher's event codes; fixed by the contract with the game's scripts.
    enum EventCode : int {
        Awake = 1,
        Start = 2,
        Update = 3,
        LateUpdate = 4,
        FixedUpdate = 5,
        Enable = 6,
        Disable = 7,
        Destroy = 8,
    };

    static constexpr const char* kDispatcherName = "__quarn_behaviour__event__";

    QuarnBehaviour();
    // A copy of a template starts unbound: the script object it was bound to belongs to the original.
    QuarnBehaviour(const QuarnBehaviour& other);
    ~QuarnBehaviour() override;

    // Binds once; later calls change nothing, whatever their arguments.
    void bindClass(const std::string& className, std::int32_t id);

    bool bound() const noexcept { return className_.has_value(); }
    std::int32_t luaId() const noexcept { return luaId_; }

    // The shared dispatcher reference; released and forgotten, for instance when the host quits.
    static void forgetDispatcher();

    void onCreate() override;
    void onFirstFrame() override;
    void onUpdate() override;
    void onLateUpdate() override;
    void onFixedUpdate() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void sendEvent(int code);

    // What every per-frame event reads comes first, next to the component's own state.
    std::int32_t luaId_ = 0;
    bool objectAlreadyAwake_ = false;
    bool objectAlreadyStarted_ = false;
    bool awakeEventSent_ = false;
    bool startEventSent_ = false;
    std::optional<std::string> className_;

    static rt::LuaFunction dispatcher_;
};

}  // namespace quarn
