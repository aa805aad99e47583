// The window's events as the game receives them, on SDL's offscreen video driver (a window without a display).
#include <gtest/gtest.h>

#include <unistd.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/core/Engine.h"
#include "runtime/desktop/DesktopWindow.h"
#include "runtime/desktop/InputRecorder.h"
#include "runtime/desktop/WindowInputPump.h"
#include "runtime/input/InputService.h"
#include "runtime/ui/Texture.h"
#include "tests/support/AllocationCounter.h"

namespace quarn::rt {
namespace {

// Tests hand SDL events to the pump, call frame() and then look at the input service. The members
// depend on each other in the order they are declared: the pump refers to the input and the
// window, and the scale needs the window's final size. Destruction runs the other way, so the pump
// goes first.
class WindowInputPumpTest : public ::testing::Test {
protected:
    // SDL reads the variable when the window is made, and the window is a member of the fixture. A
    // per-test SetUp would run after the constructor and be too late.
    static void SetUpTestSuite() { ::setenv("SDL_VIDEODRIVER", "offscreen", 1); }

    // A phone screen in a window made smaller than it, so that the mapping shows.
    Engine engine;
    InputService& input = engine.service<InputService>();
    DesktopWindow window{1080, 1920, "pump test"};
    WindowInputPump pump{input, window};
    // Window points per screen pixel: a viewport 540 wide would give 540 / 1080 = 0.5.
    double scale = double(window.viewport().width()) / 1080.0;

    // Handled events become visible to the game only through this tick, and states such as "went
    // down" last for one of them.
    void frame() { engine.tick(1.0 / 60.0); }
    // The window point whose centre is the screen point (sx, sy).
    SDL_Event mouse(Uint32 type, double sx, double sy, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        // Screen y runs up from the bottom and window y down from the top, hence the 1920 - sy. At
        // a scale of 0.5 the point (300, 500) becomes (150, 710). The casts drop fractions, so
        // positions are compared within one window pixel, 1 / scale.
        const int wx = int(sx * scale), wy = int((1920 - sy) * scale);
        // Motion and button events are different members of the SDL_Event union, with x and y at
        // different offsets, so the matching one has to be filled.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = wx;
            e.motion.y = wy;
        } else {
            e.button.x = wx;
            e.button.y = wy;
            e.button.button = button;
        }
        return e;
    }
    // SDL gives finger positions as fractions of the window from its top left corner, not as
    // points.
    SDL_Event finger(Uint32 type, SDL_FingerID id, float fx, float fy) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = fx;
        e.tfinger.y = fy;
        return e;
    }
    SDL_Event key(Uint32 type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        return e;
    }
    SDL_Event text(const char* typed) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // The text field is a fixed array; snprintf cuts what does not fit and still ends it with
        // a zero.
        std::snprintf(e.text.text, sizeof e.text.text, "%s", typed);
        return e;
    }
};

TEST_F(WindowInputPumpTest, TheWindowFitsTheDesktopAndShowsThePictureItIsGiven) {
    ASSERT_LT(scale, 1.0) << "the offscreen desktop should be smaller than a phone screen";
    EXPECT_EQ(window.viewport().height(), window.windowHeight());
    Texture picture(1080, 1920);
    // Two halves in different colours expose a flipped picture. The samples below are taken at a
    // quarter and three quarters of the height, far from the seam, where scaling may blend the
    // colours.
    for (int y = 0; y < 1920; ++y)
        for (int x = 0; x < 1080; ++x)
            picture.setPixel(x, y, y < 960 ? Color32(200, 30, 40, 255) : Color32(10, 90, 250, 255));
    window.present(picture);
    Texture shown;
    window.readBack(shown);
    ASSERT_EQ(shown.width(), window.windowWidth());
    EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 4), Color32(200, 30, 40, 255));
    EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() * 3 / 4), Color32(10, 90, 250, 255));
}

TEST_F(WindowInputPumpTest, MouseButtonsAndWheelArriveInScreenPixelsInTheNextFrame) {
    pump.handle(mouse(SDL_MOUSEMOTION, 300, 500), 0);
    pump.handle(mouse(SDL_MOUSEBUTTONDOWN, 300, 500, SDL_BUTTON_RIGHT), 0);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 3;
    // A flipped wheel reports its amount with the sign reversed, so 3 must arrive as -3.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    pump.handle(wheel, 0);
    SDL_Event fromTouch = mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    fromTouch.button.which = SDL_TOUCH_MOUSEID;  // SDL's copy of a touch: the touch itself counts
    pump.handle(fromTouch, 0);
    SDL_Event side = mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_X1);  // no such button on a game's mouse
    pump.handle(side, 0);
    // Nothing has been delivered yet: handle() only queues until the next tick.
    EXPECT_FALSE(input.getMouseButton(1));
    frame();
    EXPECT_TRUE(input.getMouseButtonDown(1));
    // The touch copy was a left press, so a pump that let it through would set button 0. The
    // position checks also show that neither ignored press moved the mouse to (10, 10).
    EXPECT_FALSE(input.getMouseButton(0));
    // The centre of the window pixel under the point: within one window pixel of it.
    EXPECT_NEAR(input.mousePosition().x, 300, 1 / scale);
    EXPECT_NEAR(input.mousePosition().y, 500, 1 / scale);
    EXPECT_FLOAT_EQ(input.mouseScrollDelta().y, -3);
}

TEST_F(WindowInputPumpTest, FingersGetTheLowestFreeNumbersAndTheirOwnPositions) {
    // The large id goes down first, so numbering by SDL's id instead of by arrival would swap the
    // two.
    pump.handle(finger(SDL_FINGERDOWN, 9001, 0.25f, 0.75f), 0);
    pump.handle(finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f), 0);
    frame();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.getTouch(0).fingerId, 0);
    EXPECT_EQ(input.getTouch(1).fingerId, 1);
    // A quarter across and three quarters down the window: a quarter across and a quarter up the screen.
    EXPECT_NEAR(input.getTouch(0).position.x, 270, 1e-3);
    // Worked out: 0.25 * 1080 = 270 and (1 - 0.75) * 1920 = 480.
    EXPECT_NEAR(input.getTouch(0).position.y, 480, 1e-3);
    pump.handle(finger(SDL_FINGERUP, 9001, 0.25f, 0.75f), 0);
    pump.handle(finger(SDL_FINGERMOTION, 77, 0.1f, 0.1f), 0);  // never went down: nothing
    frame();
    pump.handle(finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f), 0);
    frame();
    bool sawZero = false;
    // The finger is searched by number, since its place in the list is not fixed. Began tells the
    // new finger from the old one, whose last phase was not Began.
    for (int i = 0; i < input.touchCount(); ++i)
        if (input.getTouch(i).fingerId == 0) sawZero = input.getTouch(i).phase == TouchPhase::Began;
    EXPECT_TRUE(sawZero) << "the new finger takes the number the lifted one left";
}

TEST_F(WindowInputPumpTest, TextAndEditingKeysReachTheGameAndOtherKeysDoNot) {
    struct Case {
        SDL_Keycode sym;
        Key key;
    };
    const Case keys[] = {
        {SDLK_BACKSPACE, Key::Backspace}, {SDLK_DELETE, Key::Delete}, {SDLK_RETURN, Key::Enter},
        {SDLK_KP_ENTER, Key::Enter},      {SDLK_TAB, Key::Tab},       {SDLK_ESCAPE, Key::Escape},
        {SDLK_LEFT, Key::Left},           {SDLK_RIGHT, Key::Right},   {SDLK_UP, Key::Up},
        {SDLK_DOWN, Key::Down},           {SDLK_HOME, Key::Home},     {SDLK_END, Key::End},
        {SDLK_RSHIFT, Key::Shift},        {SDLK_LCTRL, Key::Control},
    };
    // Press and release go into separate frames because each is visible for one frame only. Every
    // case ends with its key up, so Enter, which appears twice under different SDL keys, can go
    // down afresh.
    for (const Case& c : keys) {
        pump.handle(key(SDL_KEYDOWN, SDLK_a), 0);  // a letter is text, not a key
        pump.handle(key(SDL_KEYDOWN, c.sym), 0);
        frame();
        EXPECT_TRUE(input.getKeyDown(c.key)) << SDL_GetKeyName(c.sym);
        pump.handle(key(SDL_KEYUP, c.sym), 0);
        frame();
        EXPECT_TRUE(input.getKeyUp(c.key)) << SDL_GetKeyName(c.sym);
        EXPECT_FALSE(input.getKey(c.key)) << SDL_GetKeyName(c.sym);
    }
    pump.handle(text("h\xc3\xa9"), 0);
    pump.handle(text("\t"), 0);  // a control character: the Tab key brings it
    pump.handle(text("!"), 0);
    frame();
    // The pieces typed within one frame are joined in order, with the tab left out.
    EXPECT_EQ(input.frameText(), "h\xc3\xa9!");
}

TEST_F(WindowInputPumpTest, RecordedLinesCarryTheStampAndReplayToTheSameEvents) {
    const std::string path =
        (std::filesystem::path(testing::TempDir()) / (std::to_string(::getpid()) + "-pump.input")).string();
    {
        InputRecorder recorder(path);
        pump.setRecorder(&recorder);
        pump.handle(mouse(SDL_MOUSEBUTTONDOWN, 300, 500), 0.025);
        pump.handle(text("ok"), 0.025);
        pump.handle(key(SDL_KEYDOWN, SDLK_F5), 0.025);  // not a game key: not recorded either
        pump.handle(finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f), 0.041667);
        // The pump keeps a plain pointer, so it is detached before the recorder is destroyed at
        // the end of the block. The text after it goes to the game but not into the file.
        pump.setRecorder(nullptr);
        pump.handle(text("unrecorded"), 0.05);
    }
    std::ifstream in(path);
    std::stringstream lines;
    lines << in.rdbuf();
    // No tick has run, yet the file already has its lines: recording happens while handling, not
    // on delivery.
    const float x = input.mousePosition().x;  // nothing delivered yet
    EXPECT_EQ(x, 0);
    // Only the start is compared, because the mouse coordinates depend on the size the window got.
    // The finger's do not: half of 1080 by 1920 is 540 960.
    const std::string expected = "0.025000 down 0 ";
    EXPECT_EQ(lines.str().substr(0, expected.size()), expected) << lines.str();
    // The text and touch lines are searched as one string, so a line for F5 between them would
    // make this fail.
    EXPECT_NE(lines.str().find("\n0.025000 text \"ok\"\n0.041667 touch 0 began 540 960\n"), std::string::npos)
        << lines.str();
    EXPECT_EQ(lines.str().find("unrecorded"), std::string::npos);
    std::filesystem::remove(path);
}

TEST_F(WindowInputPumpTest, ClosingTheWindowEndsThePumpAndLeavesLaterEventsUnread) {
    // SDL's queue belongs to the process. Events from making this window or from earlier tests
    // would otherwise be read first.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event e = mouse(SDL_MOUSEMOTION, 100, 100);
    SDL_PushEvent(&e);
    EXPECT_TRUE(pump.pump(0));
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&close);
    SDL_Event after = text("late");
    SDL_PushEvent(&after);
    // pump() stops at the close event. The late text stays in SDL's queue, and the next call
    // returns false again without reading it.
    EXPECT_FALSE(pump.pump(0));
    EXPECT_TRUE(pump.closed());
    EXPECT_FALSE(pump.pump(0));
    frame();
    EXPECT_EQ(input.frameText(), "");
    // The motion read before the close still reaches the game.
    EXPECT_NEAR(input.mousePosition().x, 100, 1 / scale);
}

TEST_F(WindowInputPumpTest, ASteadyWindowFrameAllocatesNothing) {
    const std::string path =
        (std::filesystem::path(testing::TempDir()) / (std::to_string(::getpid()) + "-steady.input")).string();
    InputRecorder recorder(path);
    pump.setRecorder(&recorder);
    Texture picture(1080, 1920, Color32(40, 50, 60, 255));
    // Even frames press and odd frames release, so nothing stays held and the state does not grow
    // from frame to frame.
    auto windowFrame = [&](int i) {
        pump.handle(mouse(SDL_MOUSEMOTION, 100 + i, 200), i / 60.0);
        pump.handle(mouse(i % 2 ? SDL_MOUSEBUTTONUP : SDL_MOUSEBUTTONDOWN, 100 + i, 200), i / 60.0);
        pump.handle(finger(i % 2 ? SDL_FINGERUP : SDL_FINGERDOWN, 11, 0.5f, 0.5f), i / 60.0);
        pump.handle(text("ab"), i / 60.0);
        pump.handle(key(i % 2 ? SDL_KEYUP : SDL_KEYDOWN, SDLK_BACKSPACE), i / 60.0);
        pump.pump(i / 60.0);
        frame();
        window.present(picture);
    };
    // The first 30 frames let buffers reach their lasting size, and only the 60 after them are
    // counted. Thirty is even, so the press and release pattern carries on unbroken.
    for (int i = 0; i < 30; ++i) windowFrame(i);
    ::quarn::test::startCountingAllocations();
    for (int i = 30; i < 90; ++i) windowFrame(i);
    EXPECT_EQ(::quarn::test::stopCountingAllocations(), 0u);
    // Detached first, so the pump no longer points at a recorder that is being closed.
    pump.setRecorder(nullptr);
    recorder.close();
    std::filesystem::remove(path);
}

TEST(DesktopWindowUnavailable, WithoutADisplayTheMessageSaysWhatIsMissingAndWhatHelps) {
    const char* saved[3] = {std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), std::getenv("SDL_VIDEODRIVER")};
    std::string copies[3];
    // Changing the environment may invalidate the pointers getenv returned, so the values are
    // copied first. Afterwards the pointers serve only to tell an unset variable from an empty
    // one.
    for (int i = 0; i < 3; ++i) copies[i] = saved[i] ? saved[i] : "";
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("SDL_VIDEODRIVER");
    // Stays empty if the window opens after all, and then both searches below fail.
    std::string message;
    try {
        DesktopWindow window(100, 100, "no display");
    } catch (const WindowUnavailable& e) {
        message = e.what();
    }
    const char* names[3] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    // Restored before the checks, and only where a value existed, so that later tests in this
    // process find the environment as it was.
    for (int i = 0; i < 3; ++i)
        if (saved[i]) ::setenv(names[i], copies[i].c_str(), 1);
    EXPECT_NE(message.find("no display was found"), std::string::npos) << message;
    EXPECT_NE(message.find("xvfb-run"), std::string::npos) << message;
}

}  // namespace
}  // namespace quarn::rt
