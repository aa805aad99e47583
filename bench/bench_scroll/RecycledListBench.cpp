// Variable-height recycled list: a RecycledList 300 x 660 (heights 30 to 90, 2 apart, from a native height
// function; each row an image with a label), scrolled 7 units a frame for 600 frames down and back up, with
// 1,000 and with 100,000 entries. Finding the rows in view is a binary search over a Fenwick tree, so the frame
// may grow with the logarithm of the count and nothing else. One list, its count switched between the rounds
// (1,000 and 100,000 alternating, each scrolled from the same entry), so both see the same objects. The whole
// engine frame is timed: the list's late update, the layout pass and the rows' mesh rebuilds.
#include "bench/bench_scroll/RecycledListBench.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "runtime/core/Engine.h"
#include "runtime/core/SceneObject.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/TextLabel.h"
#include "runtime/ui/UiRect.h"
#include "runtime/ui/UiService.h"
#include "runtime/ui/controls/RecycledList.h"
#include "runtime/ui/events/EventSystem.h"

namespace quarn::bench {
namespace {

using rt::Vector2;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kFrames = 600;
constexpr float kStep = 7.0f;
constexpr int kStartEntry = 300;

struct ListFixture {
    rt::Engine engine;
    rt::RecycledList* list = nullptr;
    unsigned binds = 0;

    ListFixture() {
        engine.service<rt::UiService>();
        engine.service<rt::EventSystem>();
        rt::SceneObject& canvas = *rt::SceneObject::create("canvas");
        canvas.addComponent<rt::Canvas>();
        rt::SceneObject* view = rt::SceneObject::create("list", &canvas);
        rt::UiRect& v = rt::UiRect::of(*view);
        v.setAnchorMin({0, 0});
        v.setAnchorMax({0, 0});
        v.setPivot({0, 0});
        v.setSizeDelta({300, 660});
        v.setAnchoredPosition({100, 100});
        view->addComponent<rt::Image>();
        rt::SceneObject* content = rt::SceneObject::create("content", view);
        rt::SceneObject* row = rt::SceneObject::create("row", view);
        rt::UiRect::of(*row).setSizeDelta({300, 40});
        row->addComponent<rt::Image>();
        rt::SceneObject* label = rt::SceneObject::create("label", row);
        rt::UiRect& l = rt::UiRect::of(*label);
        l.setAnchorMin({0, 0});
        l.setAnchorMax({1, 1});
        l.setSizeDelta({0, 0});
        label->addComponent<rt::TextLabel>()->setRaycastTarget(false);
        row->setActive(false);
        list = view->addComponent<rt::RecycledList>();
        list->setContent(&rt::UiRect::of(*content));
        list->setRowTemplate(row);
        list->setSpacing(2.0f);
        list->setHeightFunction([](int i) { return 30.0f + float((i * 37) % 61); });
        list->setOnBindRow(rt::RecycledList::BindCallback([this](rt::SceneObject*, int) { ++binds; }));
        setEntries(1000);
    }

    void setEntries(int n) {
        list->setItemCount(n);
        list->scrollToIndex(kStartEntry);
        engine.tick(kFrame);
    }

    // Down 600 frames and back up: the content moved 7 units each frame, as a drag would move it.
    void run() {
        for (float direction : {1.0f, -1.0f}) {
            for (int i = 0; i < kFrames / 2; ++i) {
                Vector2 p = list->content()->anchoredPosition();
                p.y += direction * kStep;
                list->setContentAnchoredPosition(p);
                engine.tick(kFrame);
            }
        }
    }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

void recycledListGoals(bool quick) {
    ListFixture f;
    const int rounds = quick ? 5 : 15;
    std::vector<double> small, large;
    for (int r = 0; r < rounds; ++r) {
        for (int entries : {1000, 100000}) {
            f.setEntries(entries);
            f.run();  // warm: the same rows over the same ground
            const auto t0 = std::chrono::steady_clock::now();
            f.run();
            f.run();
            const auto t1 = std::chrono::steady_clock::now();
            const double ns = std::chrono::duration<double, std::nano>(t1 - t0).count() / (2.0 * kFrames);
            (entries == 1000 ? small : large).push_back(ns);
        }
    }
    const double perSmall = median(small), perLarge = median(large);
    char figures[300];
    std::snprintf(figures, sizeof figures,
                  "%.2f us vs %.2f us per frame scrolling 7 units (median of %d alternating rounds of %d frames), "
                  "pool of %d rows",
                  perLarge / 1e3, perSmall / 1e3, rounds, 2 * kFrames, f.list->content()->sceneObject()->childCount());
    printGoal("recycled_list_100k_vs_1k_per_frame", perLarge / perSmall, "<=", 1.2, figures);

    f.setEntries(100000);
    f.run();
    const unsigned bindsBefore = f.binds;
    const std::uint64_t n = countAllocations([&] { f.run(); });
    std::snprintf(figures, sizeof figures,
                  "heap allocations in %d frames of a 100,000-entry variable-height list scrolling (%u rows bound)",
                  kFrames, f.binds - bindsBefore);
    printCountGoal("recycled_list_scroll_allocations", double(n), "<=", 0, figures);
}

}  // namespace quarn::bench
