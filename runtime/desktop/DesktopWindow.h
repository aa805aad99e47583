#pragma once
// The desktop window: an SDL2 window that shows the engine's rendered frames, the screen-sized picture scaled
// to fit the window with its aspect kept. It draws nothing itself: present() shows a picture read back from the
// offscreen renderer, so the window shows exactly the pixels a headless run writes.
//
// Pictures go through SDL's software renderer: the engine's GL context is EGL on its own (surfaceless), and a
// second, SDL-owned GL context on the same thread would fight it over which one is current.

#include <stdexcept>
#include <string>

#include "runtime/desktop/WindowViewport.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace quarn::rt {

class Texture;

// No window can be had: no display, no SDL video driver, or SDL could not make the window. The message names
// what is missing and how to get it.
class WindowUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DesktopWindow {
public:
    // Opens a window for a screen of screenWidth x screenHeight pixels, as large as fits the desktop's usable
    // area (at most one window pixel per screen pixel). Throws WindowUnavailable.
    DesktopWindow(int screenWidth, int screenHeight, const std::string& title);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    int screenWidth() const noexcept { return screenWidth_; }
    int screenHeight() const noexcept { return screenHeight_; }
    // The window's size now (it can be resized) and where the picture sits in it.
    int windowWidth() const;
    int windowHeight() const;
    WindowViewport viewport() const;
    // SDL's id of the window, as its events carry it.
    unsigned windowId() const;
    // The name of SDL's video driver ("x11", "wayland", ...).
    std::string videoDriver() const;

    // Shows `picture` (screenWidth x screenHeight, RGBA, top row first) in the window. Allocates nothing.
    void present(const Texture& picture);
    // Reads back what the window shows now (the whole window, bars included) into `out`: on X11 from the X
    // server itself, so the picture is what reached the screen; on other drivers from SDL's window surface.
    void readBack(Texture& out) const;

private:
    int screenWidth_;
    int screenHeight_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
};

}  // namespace quarn::rt
