// Every script-visible member of the tween folder (tweeners, sequences, effects, damage popups) and of the
// tweening service's script classes (Tween, TweenSequence, Tweens, the curve and easing types), called from Lua
// with wrong argument types, nil, too many arguments and on destroyed objects and stale handles: each call
// succeeds or fails with a Lua error message, never crashes (this runs under the sanitizers), and frames still
// run.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>

#include "layer/ui/tween/UiTweenModule.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/script/ClassRegistry.h"
#include "runtime/script/ModuleRegistry.h"
#include "runtime/script/LuaState.h"
#include "runtime/tween/TweenService.h"
#include "runtime/ui/UiService.h"
#include "runtime/ui/script/UiModule.h"
#include "tests/support/ScriptMemberSweep.h"

namespace quarn::test {
namespace {

TEST(UiTweenRobustness, EveryMemberSurvivesWrongArgumentsNilDestroyedObjectsAndStaleHandles) {
    rt::Engine engine;
    engine.service<rt::UiService>();
    std::shared_ptr<const rt::ClassRegistry> registry = rt::registryFor({&layerUiTweenModule});
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    {
        rt::LuaState lua(L);
        lua.bindClasses(registry);
        lua.start();
        rt::LogCapture quiet;
        for (int round = 0; round < 2; ++round) {
            MemberSweepOptions options;
            // The engine and UI classes have sweeps of their own.
            options.skipClasses = classNamesOf(*rt::registryFor({&rt::uiModule}));
            options.makeHolder = R"LUA(
                local canvas = SceneObject.New('canvas', nil)
                canvas:AddComponent(Canvas)
                local holder = SceneObject.New('robustness', canvas)
                holder:AddComponent(UiRect)
                holder:AddComponent(Image)
                return holder
            )LUA";
            // Live handles: a running tween, a sequence still being built, and (below) a stale one.
            options.makeInstances = R"LUA(
                local holder = ...
                return {
                    Tween = function() return Tweens.LocalPosition(holder, Vector3.New(1, 2, 3), 0.5) end,
                    TweenSequence = function() return Tweens.Sequence() end,
                }
            )LUA";
            options.extraBadValues = R"LUA(
                local live, dead, holder = ...
                local stale = Tweens.Scale(holder, Vector3.one, 0)
                stale:Kill()
                local curve = KeyframeCurve.New()
                curve:AddKey(0, 1)
                return { Ease.OutBack, LoopType.Yoyo, RotateMode.FastBeyond360, curve, Keyframe.New(0.5, 2),
                         stale, live['Tween'], live['TweenSequence'], Tweens.Fill(holder:GetComponent(Image), 0, 1),
                         holder:GetComponent(UiRect), holder:GetComponent(Image), live['DamageTextHelper'],
                         live['FontJump'], dead['UITweenSequence'], {Keyframe.New(0, 0), 3} }
            )LUA";
            const auto [calls, failures, badErrors] = runMemberSweep(L, *registry, options);
            EXPECT_GT(calls, 10000);
            EXPECT_GT(failures, calls / 2);  // most of these calls are wrong on purpose
            EXPECT_EQ(badErrors, 0) << "every failure is a Lua error message";
            for (int i = 0; i < 3; ++i) engine.tick(1.0 / 60);  // the tweens and effects run in whatever state
            engine.service<rt::TweenService>().killAll(true);
            engine.tick(1.0 / 60);
            lua.stepCollect();
            lua.collect();
            lua_gc(L, LUA_GCCOLLECT, 0);
        }
        engine.service<rt::TweenService>().killAll();  // their Lua functions go before the state does
    }
    lua_close(L);
}

}  // namespace
}  // namespace quarn::test
