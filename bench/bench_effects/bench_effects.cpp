// Damage popups at 200 a second for a minute of 60 fps frames: the heap allocations of Add once the pool has grown
// (and of whole frames), and the per-frame cost of the expiry walk over the popups on screen against the cost of
// an empty frame.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "layer/ui/tween/DamageTextHelper.h"
#include "runtime/core/Engine.h"
#include "runtime/core/SceneObject.h"
#include "runtime/tween/TweenService.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/FontAsset.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/Sprite.h"
#include "runtime/ui/Texture.h"
#include "runtime/ui/TextLabel.h"
#include "runtime/ui/UiRect.h"
#include "runtime/ui/UiService.h"

using namespace quarn;
using namespace quarn::rt;

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kPerSecond = 200;
constexpr int kSeconds = 60;
constexpr int kWarmUpSeconds = 5;  // longer than any popup lives: the pool has grown by then

TweenParam tween(float value, float duration, float delay, const KeyframeCurve& curve) {
    TweenParam p;
    p.value = value;
    p.duration = duration;
    p.delay = delay;
    p.curve = curve;
    return p;
}

// A HUD as a game sets one up: a camera, a screen canvas as the root, a template with its decorations, and one
// parameter entry per type with the four tweens.
struct Hud {
    Engine engine;
    TweenService& tweens = engine.service<TweenService>();
    std::vector<std::unique_ptr<FontAsset>> fonts;
    DamageTextHelper* helper = nullptr;
    Sprite* icon = nullptr;
    std::unique_ptr<Texture> iconTexture;
    std::unique_ptr<Sprite> iconSprite;
    int added = 0;

    Hud() {
        engine.service<UiService>();
        SceneObject* cam = SceneObject::create("camera");
        cam->setPosition({0, 0, -10});
        cam->addComponent<Camera>()->setMainCamera(true);
        SceneObject* canvas = SceneObject::create("canvas");
        canvas->addComponent<UiRect>();
        canvas->addComponent<Canvas>();

        SceneObject* popup = SceneObject::create("popup");
        popup->addComponent<UiRect>()->setSizeDelta({240, 60});
        popup->addComponent<TextLabel>();
        for (const char* name : {"miss", "crit", "kill", "tactics"}) SceneObject::create(name, popup);
        SceneObject::create("tactics_img", popup->find("tactics"))->addComponent<Image>();
        popup->setActive(false);

        helper = SceneObject::create("hud")->addComponent<DamageTextHelper>();
        helper->damageTextTemplate = popup;
        helper->setRoot(canvas);
        const KeyframeCurve rise{{0, 0, 0, 2.5f}, {0.6f, 1.1f, 0, 0}, {1, 1, -0.5f, 0}};
        for (int e = 0; e < 4; ++e) {
            DamageTextParam p;
            p.duration = 0.8f + 0.2f * e;  // 0.8 to 1.4 s
            p.color = Color(1, 0.2f * e, 0, 1);
            p.size = 28 + 2 * e;
            p.tweenX = tween(30, 0.4f, 0.05f, rise);
            p.tweenY = tween(120, 0.6f, 0, rise);
            p.tweenRotateZ = tween(e == 3 ? 12.0f : 0.0f, 0.3f, 0, rise);  // only crits tilt
            p.tweenSize = tween(p.size + 8, 0.2f, 0, rise);
            helper->damageTextParamList.push_back(p);
            fonts.push_back(std::make_unique<FontAsset>());
            helper->font.emplace_back(fonts.back().get());
        }
        iconTexture = std::make_unique<Texture>(16, 16);
        iconSprite = std::make_unique<Sprite>(iconTexture.get(), Rect{});
        icon = iconSprite.get();
        engine.tick(kFrame);
    }

    // One popup of a type, place, text, side and icon that vary the way hits do.
    void addOne() {
        static const char* const kTexts[] = {"12", "347", "1024", "MISS", "88", "9999", "5", "-61"};
        const int n = added++;
        const int type = n % 5;
        const Vector3 at{float(n % 17) - 8.0f, float(n % 11) * 0.5f - 2.5f, float(n % 3)};
        helper->add(type, at, kTexts[n % 8], (n & 1) ? 1 : -1, (n % 7 == 0) ? icon : nullptr);
    }

    // One 60 fps frame at 200 popups a second: the popups due by the end of this frame, then the frame.
    void frame(int index, std::uint64_t* addAllocations = nullptr) {
        const int due = (index + 1) * kPerSecond / 60 - index * kPerSecond / 60;
        for (int i = 0; i < due; ++i) {
            if (addAllocations) {
                *addAllocations += quarn::bench::countAllocations([&] { addOne(); });
            } else {
                addOne();
            }
        }
        engine.tick(kFrame);
    }
};

}  // namespace

int main(int argc, char** argv) {
    quarn::bench::initialize(&argc, argv);
    quarn::bench::runAll();  // nothing registered: the figures below are timed by hand

    Engine empty;  // made first, so that the HUD's engine is the current one
    empty.tick(kFrame);
    Hud hud;
    const int warmFrames = kWarmUpSeconds * 60;
    const int totalFrames = kSeconds * 60;
    for (int f = 0; f < warmFrames; ++f) hud.frame(f);
    const std::size_t grownPool = hud.helper->pool().size();
    const std::size_t grownTweens = hud.tweens.recordCapacity();

    // Every Add after the warm-up is counted on its own; whole frames are counted in two halves of the minute,
    // since each pooled popup's graphics build their meshes (and grow them once) the first few times it shows
    // its icon and longer texts.
    std::uint64_t addAllocations = 0;
    const int addsBefore = hud.added;
    std::size_t mostShown = 0;
    const int halfFrames = totalFrames / 2;
    std::uint64_t firstHalf = 0, secondHalf = 0;
    for (int f = warmFrames; f < totalFrames; ++f) {
        const std::uint64_t n = quarn::bench::countAllocations([&] { hud.frame(f, &addAllocations); });
        (f < halfFrames ? firstHalf : secondHalf) += n;
        mostShown = std::max(mostShown, hud.helper->shown().size());
    }
    const int measuredAdds = hud.added - addsBefore;

    // The expiry walk over the popups on screen (none due: the clock stands still between calls, as it does
    // for every record but the few that expire in a frame) against an empty engine's frame. Interleaved rounds,
    // best of each, so both see the same load from the rest of the machine.
    const int rounds = quarn::bench::quickMode() ? 15 : 60;
    constexpr int kCalls = 2000;
    double bestExpiry = 1e30, bestEmpty = 1e30;
    const std::size_t onScreen = hud.helper->shown().size();
    for (int r = 0; r < rounds; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kCalls; ++i) hud.helper->onUpdate();
        auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < kCalls; ++i) empty.tick(kFrame);
        auto t2 = std::chrono::steady_clock::now();
        bestExpiry = std::min(bestExpiry, std::chrono::duration<double, std::nano>(t1 - t0).count() / kCalls);
        bestEmpty = std::min(bestEmpty, std::chrono::duration<double, std::nano>(t2 - t1).count() / kCalls);
    }

    // The same HUD's frame once nothing is on screen any more (every popup expired, every tween ended).
    for (int f = 0; f < 180; ++f) hud.engine.tick(kFrame);
    const std::size_t leftShown = hud.helper->shown().size();
    double bestIdle = 1e30;
    for (int r = 0; r < rounds; ++r) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kCalls; ++i) hud.engine.tick(kFrame);
        auto t1 = std::chrono::steady_clock::now();
        bestIdle = std::min(bestIdle, std::chrono::duration<double, std::nano>(t1 - t0).count() / kCalls);
    }

    char figures[400];
    std::snprintf(figures, sizeof figures,
                  "%llu allocations in %d calls of Add after %d s of warm-up; pool of %zu popups (%zu after warm-up), "
                  "at most %zu on screen, tween pool of %zu records (%zu after warm-up)",
                  static_cast<unsigned long long>(addAllocations), measuredAdds, kWarmUpSeconds,
                  hud.helper->pool().size(), grownPool, mostShown, hud.tweens.recordCapacity(), grownTweens);
    quarn::bench::printCountGoal("damage_popup_add_allocations", double(addAllocations) / measuredAdds, "<=", 0,
                                 figures);
    std::snprintf(figures, sizeof figures,
                  "%llu allocations in the %d frames from 30 s to 60 s; %llu from %d s to 30 s, while pooled popups "
                  "build their first meshes (Add, tweens, expiry, layout and text meshes all counted)",
                  static_cast<unsigned long long>(secondHalf), totalFrames - halfFrames,
                  static_cast<unsigned long long>(firstHalf), kWarmUpSeconds);
    quarn::bench::printCountGoal("damage_popup_frame_allocations", double(secondHalf) / (totalFrames - halfFrames),
                                 "<=", 0, figures);
    std::snprintf(figures, sizeof figures,
                  "%.0f ns for the expiry walk over %zu popups on screen (none due) vs %.0f ns for the HUD's frame "
                  "with none on screen (%zu left), %.0f ns for a bare engine's frame; best of %d rounds of %d calls",
                  bestExpiry, onScreen, bestIdle, leftShown, bestEmpty, rounds, kCalls);
    quarn::bench::printGoal("damage_popup_expiry_vs_empty_frame", bestExpiry / bestIdle, "<=", 1, figures);
    return 0;
}
