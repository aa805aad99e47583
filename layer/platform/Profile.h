#pragma once
// The on-screen diagnostics panel: once a second the frames counted since the last refresh, the allocator's
// allocated, reserved and unused memory and the game speed go into one text label; every error and exception
// the engine logs is appended to a second one, which is emptied after 20 seconds of game time without new
// messages. Placed by scene files with its two labels; scripts do not see it.

#include "runtime/core/Component.h"
#include "runtime/core/Ref.h"

namespace quarn::rt {
class TextLabel;
struct LogEntry;
}  // namespace quarn::rt

namespace quarn {

class Profile final : public rt::Component {
    QUARN_OBJECT(Profile, rt::Component)
public:
    static constexpr double Denominator = 1048576.0;  // bytes per megabyte
    static constexpr float kClearAfterSeconds = 20.0f;

    Profile() = default;
    ~Profile() override;

    rt::Ref<rt::TextLabel> systemInfo;   // receives the statistics
    rt::Ref<rt::TextLabel> debugOutput;  // receives the captured errors and exceptions
    int frameCount = 0;                  // frames since the last statistics refresh
    float showTime = 0.0f;               // real time since start-up at which the next refresh is due
    float clearTimer = 0.0f;             // game seconds since a message was appended or the log emptied

    void onCreate() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    void handleLog(const rt::LogEntry& entry);
    void logScreen(std::string_view message);
    void clearScreen();
    void unsubscribe();

    int logToken_ = -1;
};

}  // namespace quarn
