// The members scripts call per frame per object (a scene object's position and local position, a UI rect's
// anchored position and size, a tween made on a UI rect) behave the same whether the binding reaches them
// through LuaJIT's FFI (the JIT on) or through the C API (the JIT off): every test runs against both. Loops run
// often enough for the JIT to compile them, so the FFI calls are made from compiled code too.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>
#include <string_view>

#include "runtime/core/Engine.h"
#include "runtime/core/SceneObject.h"
#include "runtime/script/ClassRegistry.h"
#include "runtime/script/LuaError.h"
#include "runtime/script/LuaState.h"
#include "runtime/script/ModuleRegistry.h"
#include "runtime/tween/TweenService.h"
#include "runtime/tween/script/TweenModule.h"
#include "runtime/ui/UiRect.h"
#include "tests/runtime/tween/LuaCallsTestSupport.h"

namespace quarn::rt {
namespace {

enum class Path { Ffi, CApi };

std::string pathName(const ::testing::TestParamInfo<Path>& info) {
    return info.param == Path::Ffi ? "Ffi" : "CApi";
}

class FastPaths : public ::testing::TestWithParam<Path>, protected test::LuaCalls {
protected:
    FastPaths() {
        open(GetParam() == Path::CApi);
        parent->setLocalPosition({10, -4, 0});
        parent->setLocalScale({2, 4, 1});
        rect->setSizeDelta({100, 50});
        setGlobal("parent", parent);
        setGlobal("child", child);
        setGlobal("rect", rect);
    }

    SceneObject* parent = SceneObject::create("parent");
    SceneObject* child = SceneObject::create("child", parent);
    UiRect* rect = SceneObject::create("panel", parent)->addComponent<UiRect>();
};

TEST_P(FastPaths, TheBindingTakesTheFfiPathExactlyWhenTheJitIsOn) {
    const bool ffi = GetParam() == Path::Ffi;
    EXPECT_EQ(lua->fastPathsBound(), ffi);
    // Either way the members are the same functions to scripts: properties of the class, a static of Tweens.
    EXPECT_TRUE(truth("type(Tweens.AnchoredPosition) == 'function'"));
    // Every one of the nine goes through its C function on the FFI path, none on the C API path ...
    run(R"(
        local v3, v2 = Vector3.New(1, 2, 3), Vector2.New(4, 5)
        for i = 1, 300 do
          child.position = v3 child.localPosition = child.position
          rect.anchoredPosition = v2 rect.sizeDelta = rect.anchoredPosition
          local a, b = child.localPosition, rect.sizeDelta
          local t = Tweens.AnchoredPosition(rect, v2, 1)
        end
    )");
    EXPECT_EQ(lua->fastCallCount(), ffi ? 300u * 9 : 0u);
    // ... and what it does not handle (a destroyed object, a wrong value) it leaves to the C API path uncounted.
    EXPECT_NE(errorOf("child.position = 1"), "<no error>");
    engine.destroyNow(rect->sceneObject());
    EXPECT_NE(errorOf("local v = rect.sizeDelta"), "<no error>");
    EXPECT_EQ(lua->fastCallCount(), ffi ? 300u * 9 : 0u);
}

// Each member written and read back from a compiled loop; the values are chosen so that a float rounding step
// missed or added on one path shows (0.1 is not a float, 1e7 + 1 is the last odd float below 2^24 ... ).
TEST_P(FastPaths, WritesAndReadsGiveTheSameValuesAsTheEngine) {
    run(R"(
        for i = 1, 300 do
          child.localPosition = Vector3.New(0.1 * i, -1e7 - 1, 1 / 3)
          lp = child.localPosition
          child.position = Vector3.New(0.1, 1e-3 * i, 16777215)
          p = child.position
          rect.anchoredPosition = Vector2.New(-0.3 * i, 2.5)
          rect.sizeDelta = Vector2.New(i / 7, 1e10)
          ap, sd = rect.anchoredPosition, rect.sizeDelta
        end
    )");
    // position is world: the parent at (10, -4) scaled (2, 4) takes the child's local position from it, as
    // the engine does for a twin given the same floats.
    SceneObject* twin = SceneObject::create("twin", parent);
    twin->setPosition(Vector3(0.1f, static_cast<float>(1e-3 * 300), 16777215.0f));
    EXPECT_EQ(child->localPosition(), twin->localPosition());
    EXPECT_NE(child->localPosition().x, 0.1f);
    EXPECT_EQ(num("lp.x"), static_cast<double>(static_cast<float>(0.1 * 300)));
    EXPECT_EQ(num("lp.y"), static_cast<double>(-1e7f - 1));
    EXPECT_EQ(num("lp.z"), static_cast<double>(1.0f / 3.0f));
    EXPECT_EQ(num("p.x"), static_cast<double>(child->position().x));
    EXPECT_EQ(num("p.y"), static_cast<double>(child->position().y));
    EXPECT_EQ(num("p.z"), 16777215.0);
    EXPECT_EQ(num("ap.x"), static_cast<double>(static_cast<float>(-0.3 * 300)));
    EXPECT_EQ(num("ap.y"), 2.5);
    EXPECT_EQ(rect->anchoredPosition(), Vector2(static_cast<float>(-0.3 * 300), 2.5f));
    EXPECT_EQ(num("sd.x"), static_cast<double>(static_cast<float>(300.0 / 7)));
    EXPECT_EQ(num("sd.y"), static_cast<double>(1e10f));
    EXPECT_EQ(rect->sizeDelta(), Vector2(static_cast<float>(300.0 / 7), 1e10f));
}

// A read hands out a new value each time: changing it changes neither the object nor another read.
TEST_P(FastPaths, EveryReadIsAFreshValue) {
    run(R"(
        child.localPosition = Vector3.New(1, 2, 3)
        rect.sizeDelta = Vector2.New(4, 5)
        seen = {}
        fresh = true
        for i = 1, 300 do
          local a, b = child.localPosition, rect.sizeDelta
          if seen[a] or seen[b] or rawequal(a, child.localPosition) then fresh = false end
          seen[a], seen[b] = true, true
          a.x, b.y = -i, -i
        end
        v, s = child.localPosition, rect.sizeDelta
        kinds = type(v) .. " " .. tostring(getmetatable(v) == Vector3) .. " " .. tostring(getmetatable(s) == Vector2)
    )");
    EXPECT_TRUE(truth("fresh"));
    EXPECT_EQ(child->localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(rect->sizeDelta(), Vector2(4, 5));
    EXPECT_TRUE(truth("v == Vector3.New(1, 2, 3) and s == Vector2.New(4, 5)"));
    EXPECT_TRUE(truth("kinds == 'userdata true true'"));
}

TEST_P(FastPaths, BadValuesAreLuaErrorsNamingTheMember) {
    struct Case {
        const char* code;
        const char* message;
    };
    const Case cases[] = {
        {"child.position = 5", "test:1: bad value for 'position' of SceneObject (Vector3 expected, got number)"},
        {"child.localPosition = nil",
         "test:1: bad value for 'localPosition' of SceneObject (Vector3 expected, got nil)"},
        {"child.position = Vector2.New(1, 2)",
         "test:1: bad value for 'position' of SceneObject (Vector3 expected, got Vector2)"},
        {"child.localPosition = io.stdout",
         "test:1: bad value for 'localPosition' of SceneObject (Vector3 expected, got userdata)"},
        {"child.position = 'QRNB and some more bytes to fill a header'",
         "test:1: bad value for 'position' of SceneObject (Vector3 expected, got string)"},
        {"rect.anchoredPosition = Vector3.New(1, 2, 3)",
         "test:1: bad value for 'anchoredPosition' of UiRect (Vector2 expected, got Vector3)"},
        {"rect.sizeDelta = {1, 2}", "test:1: bad value for 'sizeDelta' of UiRect (Vector2 expected, got table)"},
        {"rect.sizeDelta = rect", "test:1: bad value for 'sizeDelta' of UiRect (Vector2 expected, got UiRect)"},
        {"Tweens.AnchoredPosition(child, Vector2.New(), 1)",
         "test:1: bad argument #1 to 'AnchoredPosition' (UiRect expected, got SceneObject)"},
        {"Tweens.AnchoredPosition(nil, Vector2.New(), 1)",
         "test:1: bad argument #1 to 'AnchoredPosition' (UiRect expected, got nil)"},
        {"Tweens.AnchoredPosition(rect, Vector3.New(), 1)",
         "test:1: bad argument #2 to 'AnchoredPosition' (Vector2 expected, got Vector3)"},
        {"Tweens.AnchoredPosition(rect, Vector2.New(), '1')",
         "test:1: bad argument #3 to 'AnchoredPosition' (number expected, got string)"},
        {"Tweens.AnchoredPosition(rect, Vector2.New())",
         "test:1: bad argument #3 to 'AnchoredPosition' (number expected, got no value)"},
        {"Tweens.AnchoredPosition(rect, Vector2.New(), 1, 0)",
         "test:1: bad argument #4 to 'AnchoredPosition' (boolean expected, got number)"},
        {"Tweens.AnchoredPosition(rect, Vector2.New(), 1, true, 5)",
         "test:1: wrong number of arguments to 'AnchoredPosition' (4 expected, got 5)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errorOf(c.code), c.message) << c.code;
        // The same from a compiled loop (the error comes on the loop's last round).
        EXPECT_EQ(errorOf(std::string("for i = 1, 200 do if i == 200 then ") + c.code + " end end"), c.message)
            << c.code;
    }
    EXPECT_EQ(child->position(), Vector3(10, -4, 0));
    EXPECT_EQ(rect->sizeDelta(), Vector2(100, 50));
}

// Objects destroyed after the loop that reaches them was compiled: the same code then raises a Lua error that
// names the member, on every member and in every direction.
TEST_P(FastPaths, DestroyedObjectsAreLuaErrorsNamingTheMember) {
    run(R"(
        function touch(which, o, r)
          for i = 1, 200 do
            if which == 1 then local v = o.position
            elseif which == 2 then o.position = Vector3.New(i, 0, 0)
            elseif which == 3 then local v = o.localPosition
            elseif which == 4 then o.localPosition = Vector3.New(i, 0, 0)
            elseif which == 5 then local v = r.anchoredPosition
            elseif which == 6 then r.anchoredPosition = Vector2.New(i, 0)
            elseif which == 7 then local v = r.sizeDelta
            elseif which == 8 then r.sizeDelta = Vector2.New(i, 0)
            else local t = Tweens.AnchoredPosition(r, Vector2.New(i, 0), 1) end
          end
        end
        for which = 1, 9 do touch(which, child, rect) end
    )");
    engine.destroyNow(parent);
    struct Case {
        int which;
        const char* message;
    };
    const Case cases[] = {
        {1, "SceneObject.position: the SceneObject 'child' has been destroyed"},
        {2, "SceneObject.position: the SceneObject 'child' has been destroyed"},
        {3, "SceneObject.localPosition: the SceneObject 'child' has been destroyed"},
        {4, "SceneObject.localPosition: the SceneObject 'child' has been destroyed"},
        {5, "UiRect.anchoredPosition: the UiRect 'panel' has been destroyed"},
        {6, "UiRect.anchoredPosition: the UiRect 'panel' has been destroyed"},
        {7, "UiRect.sizeDelta: the UiRect 'panel' has been destroyed"},
        {8, "UiRect.sizeDelta: the UiRect 'panel' has been destroyed"},
        {9, "bad argument #1 to 'AnchoredPosition' (the UiRect 'panel' has been destroyed)"},
    };
    for (const Case& c : cases) {
        const std::string error = errorOf("touch(" + std::to_string(c.which) + ", child, rect)");
        EXPECT_NE(error.find(c.message), std::string::npos) << c.which << ": " << error;
        EXPECT_EQ(error.rfind("test:", 0), 0u) << c.which << ": " << error;  // the script's own line
    }
}

TEST_P(FastPaths, ATweenMadeOnARectRunsAndItsHandleOutlivesIt) {
    run(R"(
        tweens = {}
        for i = 1, 100 do tweens[i] = Tweens.AnchoredPosition(rect, Vector2.New(64, -32), 0.5) end
        for i = 1, 99 do tweens[i]:Kill() end
        last = tweens[100]:SetEase(Ease.Linear)
        snapped = Tweens.AnchoredPosition(rect, Vector2.New(0, 0.75), 1, true)
        snapped:Kill()
        distinct = not rawequal(tweens[1], tweens[2]) and tweens[1] ~= tweens[2] and getmetatable(last) == Tween
    )");
    EXPECT_TRUE(truth("distinct"));
    EXPECT_TRUE(truth("last:IsActive() and not tweens[1]:IsActive()"));
    EXPECT_EQ(num("last.duration"), 0.5);
    frames(1 + 16);  // started, then a quarter of a second
    EXPECT_EQ(rect->anchoredPosition(), Vector2(32, -16));
    frames(16);
    EXPECT_EQ(rect->anchoredPosition(), Vector2(64, -32));
    frames(4);  // long after it ended, the script's handle still tells how
    EXPECT_TRUE(truth("last:IsComplete() and not last:IsActive() and not tweens[1]:IsComplete()"));

    // Snapping: whole units on the way.
    run("s = Tweens.AnchoredPosition(rect, Vector2.New(65, -32), 1, true):SetEase(Ease.Linear)");
    frames(1 + 32);
    EXPECT_EQ(rect->anchoredPosition(), Vector2(64, -32));  // 64.5 rounded to even
}

INSTANTIATE_TEST_SUITE_P(BothPaths, FastPaths, ::testing::Values(Path::Ffi, Path::CApi), pathName);

}  // namespace
}  // namespace quarn::rt
