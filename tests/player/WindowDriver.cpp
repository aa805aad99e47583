// The window tests' helper program, run under a virtual X server.
//
//   quarn_test_window_driver --events FILE run DIR [player options]
//       runs quarn-player in this process and, after frame N, pushes the SDL events of FILE's lines
//       "N <event>" into SDL's queue, as if they came from the window:
//           N motion X Y                     the mouse moves to window pixel (X, Y) (from the top-left)
//           N down|up left|right|middle X Y  a button goes down or up there
//           N wheel DX DY                    the wheel turns
//           N finger down|motion|up ID FX FY a finger, at fractions FX, FY of the window
//           N text WORD                      text typed (one word)
//           N key down|up NAME               a key, by SDL's key name ("Backspace", "Left", "Return")
//           N close                          the window's close button
//   quarn_test_window_driver --xtest --events FILE run DIR [player options]
//       the same, but the mouse, wheel, text and key lines go through the X server (XTest), as a person's input
//       would, and reach the window whenever the server delivers them; fingers and the close button, which
//       XTest cannot make, are still pushed into SDL's queue.
//   quarn_test_window_driver compare A.png B.png [TOLERANCE]
//       exits 0 when the pictures have one size and no channel differs by more than TOLERANCE (default 0);
//       otherwise names how many pixels differ and the first of them.
//   quarn_test_window_driver compare-scaled WINDOW.png SCREEN.png
//       for a window that shows the screen scaled: every sampled window pixel whose screen pixels around it are
//       all one colour shows that colour, and the bars beside the picture are black.
#include <SDL.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "player/GameRunner.h"
#include "player/PlayerOptions.h"
#include "player/WindowFrontEnd.h"
#include "runtime/desktop/WindowViewport.h"
#include "runtime/ui/Texture.h"

namespace {

using quarn::rt::Texture;

int compare(const std::string& a, const std::string& b, int tolerance) {
    std::unique_ptr<Texture> x = Texture::loadPng(a), y = Texture::loadPng(b);
    if (x->width() != y->width() || x->height() != y->height()) {
        std::fprintf(stderr, "%s is %dx%d, %s is %dx%d\n", a.c_str(), x->width(), x->height(), b.c_str(), y->width(),
                     y->height());
        return 1;
    }
    long differing = 0;
    int firstX = -1, firstY = -1;
    for (int j = 0; j < x->height(); ++j) {
        for (int i = 0; i < x->width(); ++i) {
            quarn::rt::Color32 p = x->pixel(i, j), q = y->pixel(i, j);
            const int d =
                std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
            if (d > tolerance && differing++ == 0) {
                firstX = i;
                firstY = j;
            }
        }
    }
    if (differing > 0) {
        std::fprintf(stderr, "%ld pixel(s) differ by more than %d, the first at (%d, %d) from the top-left\n",
                     differing, tolerance, firstX, firstY);
        return 1;
    }
    std::printf("the pictures match (%dx%d)\n", x->width(), x->height());
    return 0;
}

int channelDifference(quarn::rt::Color32 p, quarn::rt::Color32 q) {
    return std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
}

int compareScaled(const std::string& windowFile, const std::string& screenFile) {
    std::unique_ptr<Texture> window = Texture::loadPng(windowFile), screen = Texture::loadPng(screenFile);
    const quarn::rt::WindowViewport view(screen->width(), screen->height(), window->width(), window->height());
    if (view.scale() >= 1) {
        std::fprintf(stderr, "the window (%dx%d) does not scale the screen (%dx%d) down\n", window->width(),
                     window->height(), screen->width(), screen->height());
        return 1;
    }
    // Screen pixels a window pixel's filter can reach, and one more.
    const int reach = int(std::ceil(1 / view.scale())) + 1;
    long sampled = 0, compared = 0, wrong = 0;
    for (int j = 0; j < window->height(); j += 5) {
        for (int i = 0; i < window->width(); i += 5) {
            ++sampled;
            const quarn::rt::Color32 shown = window->pixel(i, j);
            const bool inside =
                i >= view.x() && i < view.x() + view.width() && j >= view.y() && j < view.y() + view.height();
            if (!inside) {
                if (channelDifference(shown, quarn::rt::Color32(0, 0, 0, 255)) > 0) ++wrong;
                continue;
            }
            const quarn::rt::Vector2 at = view.toScreen(i + 0.5, j + 0.5);
            const int sx = int(at.x), sy = screen->height() - 1 - int(at.y);  // top row first
            const quarn::rt::Color32 want = screen->pixel(sx, sy);
            bool uniform = true;
            for (int dy = -reach; dy <= reach && uniform; ++dy)
                for (int dx = -reach; dx <= reach && uniform; ++dx) {
                    const int x = std::clamp(sx + dx, 0, screen->width() - 1);
                    const int y = std::clamp(sy + dy, 0, screen->height() - 1);
                    uniform = channelDifference(screen->pixel(x, y), want) == 0;
                }
            if (!uniform) continue;
            ++compared;
            if (channelDifference(shown, want) > 2 && wrong++ < 5)
                std::fprintf(stderr, "window pixel (%d, %d) shows %d,%d,%d; screen pixel (%d, %d) is %d,%d,%d\n", i, j,
                             shown.r, shown.g, shown.b, sx, sy, want.r, want.g, want.b);
        }
    }
    if (wrong > 0 || compared * 2 < sampled) {
        std::fprintf(stderr, "%ld of %ld compared samples (of %ld) are wrong\n", wrong, compared, sampled);
        return 1;
    }
    std::printf("the scaled window matches: %ld samples compared (of %ld), scale %.4f\n", compared, sampled,
                view.scale());
    return 0;
}

std::uint8_t buttonNamed(const std::string& name) {
    if (name == "right") return SDL_BUTTON_RIGHT;
    if (name == "middle") return SDL_BUTTON_MIDDLE;
    return SDL_BUTTON_LEFT;
}

// Parses one line into an SDL event; throws on a line it does not know.
SDL_Event eventOf(std::istringstream& in, const std::string& line) {
    SDL_Event e{};
    std::string kind, word;
    in >> kind;
    if (kind == "motion") {
        e.type = SDL_MOUSEMOTION;
        in >> e.motion.x >> e.motion.y;
    } else if (kind == "down" || kind == "up") {
        e.type = kind == "down" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        in >> word >> e.button.x >> e.button.y;
        e.button.button = buttonNamed(word);
        e.button.state = kind == "down" ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
    } else if (kind == "wheel") {
        e.type = SDL_MOUSEWHEEL;
        in >> e.wheel.x >> e.wheel.y;
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    } else if (kind == "finger") {
        in >> word;
        e.type = word == "down" ? SDL_FINGERDOWN : word == "up" ? SDL_FINGERUP : SDL_FINGERMOTION;
        in >> e.tfinger.fingerId >> e.tfinger.x >> e.tfinger.y;
        e.tfinger.touchId = 1;
        e.tfinger.pressure = 1;
    } else if (kind == "text") {
        e.type = SDL_TEXTINPUT;
        in >> word;
        std::snprintf(e.text.text, sizeof e.text.text, "%s", word.c_str());
    } else if (kind == "key") {
        std::string name;
        in >> word >> name;
        e.type = word == "down" ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = word == "down" ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = SDL_GetKeyFromName(name.c_str());
        if (e.key.keysym.sym == SDLK_UNKNOWN) throw std::runtime_error("unknown key in: " + line);
    } else if (kind == "close") {
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_CLOSE;
    } else {
        throw std::runtime_error("unknown event in: " + line);
    }
    if (in.fail()) throw std::runtime_error("bad values in: " + line);
    return e;
}

// Sends window events through the X server with XTest, at the window's place on the screen.
class XTestInput {
public:
    XTestInput() : display_(XOpenDisplay(nullptr)) {
        if (display_ == nullptr) throw std::runtime_error("XTest: cannot open the X display");
        int event, error, major, minor;
        if (!XTestQueryExtension(display_, &event, &error, &major, &minor))
            throw std::runtime_error("XTest: the X server has no XTEST extension");
    }
    ~XTestInput() { XCloseDisplay(display_); }

    // Sends the event; false for one XTest cannot make (fingers, the close button).
    bool send(const SDL_Event& e) {
        int wx = 0, wy = 0;
        for (Uint32 id = 1; id < 16; ++id)
            if (SDL_Window* w = SDL_GetWindowFromID(id)) {
                SDL_GetWindowPosition(w, &wx, &wy);
                break;
            }
        switch (e.type) {
            case SDL_MOUSEMOTION: XTestFakeMotionEvent(display_, -1, wx + e.motion.x, wy + e.motion.y, 0); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                XTestFakeMotionEvent(display_, -1, wx + e.button.x, wy + e.button.y, 0);
                const unsigned button = e.button.button == SDL_BUTTON_RIGHT    ? 3
                                        : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                               : 1;
                XTestFakeButtonEvent(display_, button, e.type == SDL_MOUSEBUTTONDOWN, 0);
                break;
            }
            case SDL_MOUSEWHEEL:
                for (int step = 0; step < std::abs(e.wheel.y); ++step) {
                    const unsigned button = e.wheel.y > 0 ? 4 : 5;
                    XTestFakeButtonEvent(display_, button, True, 0);
                    XTestFakeButtonEvent(display_, button, False, 0);
                }
                break;
            case SDL_TEXTINPUT:
                for (const char* c = e.text.text; *c; ++c) type(KeySym(static_cast<unsigned char>(*c)));
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: key(keySymOf(e.key.keysym.sym), e.type == SDL_KEYDOWN); break;
            default: return false;
        }
        XSync(display_, False);
        return true;
    }

private:
    static KeySym keySymOf(SDL_Keycode sym) {
        switch (sym) {
            case SDLK_BACKSPACE: return XK_BackSpace;
            case SDLK_RETURN: return XK_Return;
            case SDLK_LEFT: return XK_Left;
            case SDLK_RIGHT: return XK_Right;
            case SDLK_UP: return XK_Up;
            case SDLK_DOWN: return XK_Down;
            default: throw std::runtime_error(std::string("XTest: no X key for ") + SDL_GetKeyName(sym));
        }
    }
    void key(KeySym symbol, bool down) {
        const KeyCode code = XKeysymToKeycode(display_, symbol);
        if (code == 0) throw std::runtime_error("XTest: the keyboard has no key for a character of the text");
        XTestFakeKeyEvent(display_, code, down, 0);
    }
    // A character as a person types it: with Shift held when the key's first level is another character.
    void type(KeySym symbol) {
        const KeyCode code = XKeysymToKeycode(display_, symbol);
        if (code == 0) throw std::runtime_error("XTest: the keyboard has no key for a character of the text");
        const bool shifted = XkbKeycodeToKeysym(display_, code, 0, 0) != symbol;
        if (shifted) key(XK_Shift_L, true);
        XTestFakeKeyEvent(display_, code, True, 0);
        XTestFakeKeyEvent(display_, code, False, 0);
        if (shifted) key(XK_Shift_L, false);
    }

    Display* display_;
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool throughX = !args.empty() && args[0] == "--xtest";
    if (throughX) args.erase(args.begin());
    if (args.size() == 3 && args[0] == "compare-scaled") return compareScaled(args[1], args[2]);
    if (args.size() >= 3 && args[0] == "compare")
        return compare(args[1], args[2], args.size() > 3 ? std::atoi(args[3].c_str()) : 0);
    if (args.size() < 3 || args[0] != "--events") {
        std::fprintf(stderr, "usage: quarn_test_window_driver --events FILE run DIR [options] | compare A B [TOL]\n");
        return 2;
    }
    std::multimap<long long, SDL_Event> events;
    try {
        std::ifstream file(args[1]);
        if (!file) throw std::runtime_error("cannot read " + args[1]);
        std::string line;
        while (std::getline(file, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream in(line);
            long long frame = 0;
            in >> frame;
            events.emplace(frame, eventOf(in, line));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quarn_test_window_driver: %s\n", e.what());
        return 2;
    }
    using namespace quarn::player;
    PlayerOptions options;
    try {
        options = parsePlayerOptions(std::vector<std::string>(args.begin() + 2, args.end()));
        options.makeFrontEnd = &WindowFrontEnd::make;
        std::unique_ptr<XTestInput> xtest;
        options.onFrame = [&](long long frame, quarn::rt::Engine&) {
            if (throughX && !xtest) xtest = std::make_unique<XTestInput>();
            auto [from, to] = events.equal_range(frame);
            for (auto it = from; it != to; ++it)
                if (!xtest || !xtest->send(it->second)) SDL_PushEvent(&it->second);
        };
        return runGame(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quarn_test_window_driver: %s\n", e.what());
        return 3;
    }
}
