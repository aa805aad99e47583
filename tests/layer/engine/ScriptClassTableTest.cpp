// The classes scripts can reach, held as one table (script name, registered base, kind) and checked against
// the registry the player and the host bind: the one check of what the modules register. A row marked pending
// belongs to a class that is not built yet: the work that builds and registers it clears the mark (the check
// refuses a pending row whose class is registered).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "layer/LayerModule.h"
#include "runtime/script/ClassRegistry.h"
#include "runtime/script/ModuleRegistry.h"
#include "tests/support/ModuleCatalog.h"

namespace quarn::test {
namespace {

using rt::ClassKind;

// Bases as the registry names them.
constexpr const char* kComponent = "Component";
// Static classes, enumerations and plain classes without a parent use this. The text is compared
// with the base the registry reports, which has to be empty for them as well.
constexpr const char* kNoBase = "";
constexpr const char* kScrollView = "ScrollView";      // the engine's drag-scroll component
constexpr const char* kButton = "Button";              // the engine's button
constexpr const char* kImage = "Image";                // the engine's image graphic
// The event bases are told apart by argument types in the name: an event that passes two integers
// derives from ScriptEvent_int_int, not from ScriptEvent_int.
constexpr const char* kEventInt = "ScriptEvent_int";   // the engine's typed events, by argument shape
constexpr const char* kEventIntInt = "ScriptEvent_int_int";
constexpr const char* kEventFloatFloat = "ScriptEvent_float_float";
constexpr const char* kEventCollider = "ScriptEvent_Collider2D";

// Named values keep the last column of the table readable, where a bare true or false would not
// say what it marks.
constexpr bool kPending = true;
constexpr bool kBuilt = false;

// One expected registration. The script name is the full one, including any part before a dot,
// because the lookups compare it exactly and the module is worked out from it.
struct ClassRow {
    const char* scriptName;
    const char* base;
    ClassKind kind;
    // Decides which test looks at the row: built rows must be registered just as written, pending
    // ones must not be registered at all.
    bool pending;
};

// The rows are built on the first call and shared by the tests through a reference. A base has to
// be spelled as the registry spells it, and a generic base is a class with a row of its own:
// AudioManager derives from SingletonComponent<AudioManager>, whose row in turn names Component. A
// class that changes its base, kind or name needs its row changed along with it.
const std::vector<ClassRow>& classTable() {
    static const std::vector<ClassRow> rows = {
        {"quarn.QuarnBehaviour", kComponent, ClassKind::Component, kBuilt},
        {"quarn.EditorResourceManager", kNoBase, ClassKind::Static, kBuilt},
        {"AudioManager", "SingletonComponent<AudioManager>", ClassKind::Component, kBuilt},
        {"SingletonComponent<AudioManager>", kComponent, ClassKind::Component, kBuilt},
        {"UITweenerBase", kComponent, ClassKind::Component, kBuilt},
        {"UIMoveTweener", "UITweenerBase", ClassKind::Component, kBuilt},
        {"UIScaleTweener", "UITweenerBase", ClassKind::Component, kBuilt},
        {"UITweenSequence", kComponent, ClassKind::Component, kBuilt},
        {"TweenRotation", kComponent, ClassKind::Component, kBuilt},
        {"FontJump", kComponent, ClassKind::Component, kBuilt},
        {"UIFillAmountChangeEffect", kComponent, ClassKind::Component, kBuilt},
        {"GearRotation", kComponent, ClassKind::Component, kBuilt},
        {"DamageTextHelper", kComponent, ClassKind::Component, kBuilt},
        {"CurveScrollRect", kScrollView, ClassKind::Component, kBuilt},
        {"CurveScrollRect.ItemSelectEvent_int", kEventInt, ClassKind::EventType, kBuilt},
        {"EndlessScrollView", kComponent, ClassKind::Component, kBuilt},
        {"ScrollDirection", kNoBase, ClassKind::Enumeration, kBuilt},
        {"LatticeScrollRect", kScrollView, ClassKind::Component, kBuilt},
        {"LatticeScrollRect.OnShowNextItemEvent_int", kEventInt, ClassKind::EventType, kBuilt},
        {"LatticeScrollRect.OnShowLastItemEvent_int", kEventInt, ClassKind::EventType, kBuilt},
        {"LatticeScrollRect.OnSuccessShowNextItemEvent_int", kEventInt, ClassKind::EventType, kBuilt},
        {"LatticeScrollRect.OnSuccessShowLastItemEvent_int", kEventInt, ClassKind::EventType, kBuilt},
        {"UIControlScrollFlow", kComponent, ClassKind::Component, kBuilt},
        {"UIControlScrollFlowItem", kComponent, ClassKind::Component, kBuilt},
        {"RankableLayoutGroup", kComponent, ClassKind::Component, kBuilt},
        {"RankableLayoutGroup.ItemExchangeEvent_int_int", kEventIntInt, ClassKind::EventType, kBuilt},
        {"RankableLayoutItem", kComponent, ClassKind::Component, kBuilt},
        {"RecycledList", kScrollView, ClassKind::Component, kBuilt},  // the engine's list of mixed-height rows
        {"DragableItem", kComponent, ClassKind::Component, kBuilt},
        {"DragableItem.DragableItemEvent_float_float", kEventFloatFloat, ClassKind::EventType, kBuilt},
        {"SwitchByDrag", kComponent, ClassKind::Component, kBuilt},
        {"DragConflictButton", kButton, ClassKind::Component, kBuilt},
        {"ItemBase", kComponent, ClassKind::Component, kBuilt},
        {"TextScroller", kComponent, ClassKind::Component, kBuilt},
        {"TextHorizonScroller", kComponent, ClassKind::Component, kBuilt},
        {"TextLength", kComponent, ClassKind::Component, kBuilt},
        {"BeyondBoxEllipsis", kComponent, ClassKind::Component, kBuilt},
        {"PopVerticalAdaptive", kComponent, ClassKind::Component, kBuilt},
        {"NonBreakingSpaceTextComponent", kComponent, ClassKind::Component, kBuilt},
        {"ClickAndLongClickEvent", kButton, ClassKind::Component, kBuilt},
        {"ClickAndLongClickAndPointerUpEvent", kComponent, ClassKind::Component, kBuilt},
        {"PointerDownAndLongClickEvent", kComponent, ClassKind::Component, kBuilt},
        {"LongClickDragAndPointerUpEvent", kComponent, ClassKind::Component, kBuilt},
        {"HomeLongClickEvent", kComponent, ClassKind::Component, kBuilt},
        {"PointerDownUpEvent", kComponent, ClassKind::Component, kBuilt},
        {"PointerEnterExitEvent", kComponent, ClassKind::Component, kBuilt},
        {"GuidePostEvent", kComponent, ClassKind::Component, kBuilt},
        {"Trigger2DEvent", kComponent, ClassKind::Component, kBuilt},
        {"MaskButton", kButton, ClassKind::Component, kBuilt},
        {"ScaleButton", kButton, ClassKind::Component, kBuilt},
        {"Trigger2DEvent.OnTrigger2DEvent_Collider", kEventCollider, ClassKind::EventType, kBuilt},
        {"RadarChart", kImage, ClassKind::Component, kBuilt},
        {"RadarChartHandler", kComponent, ClassKind::Component, kBuilt},
        {"FilledBarFollowHelper", kComponent, ClassKind::Component, kBuilt},
        {"PosConvertHelper", kComponent, ClassKind::Component, kBuilt},
        {"ShipViewControl", kComponent, ClassKind::Component, kBuilt},
        {"ShipViewAnimator", kComponent, ClassKind::Component, kBuilt},
        {"MainCameraRotate", kComponent, ClassKind::Component, kBuilt},
        {"GyroDemo", kComponent, ClassKind::Component, kBuilt},
        {"ChangeSkeletonSlot", kComponent, ClassKind::Component, kBuilt},
        {"TouchModelController", kComponent, ClassKind::Component, kBuilt},
        {"QelSDKManager", "SingletonComponent<QelSDKManager>", ClassKind::Component, kBuilt},
        {"SingletonComponent<QelSDKManager>", kComponent, ClassKind::Component, kBuilt},
        {"DeviceInfo", kNoBase, ClassKind::Plain, kBuilt},
        {"UpdateApp", kComponent, ClassKind::Component, kBuilt},
        {"AndroidJavaQuitManager", kNoBase, ClassKind::Static, kBuilt},
        {"CrashReportManager", kNoBase, ClassKind::Static, kBuilt},
        {"PushManager", kNoBase, ClassKind::Static, kBuilt},
        // Engine classes added for game UI authors.
        {"AudioBus", "Object", ClassKind::Plain, kBuilt},
        {"TextField", "Selectable", ClassKind::Component, kBuilt},
        {"TextFieldContentType", kNoBase, ClassKind::Enumeration, kBuilt},
    };
    return rows;
}

// Reachable from the layer or the engine only; scripts must not see them under any name.
const char* const kNotForScripts[] = {
    "QuarnEngine", "QuarnConsole", "Main", "UITweenSequencePanelSelect", "TweenParam", "PortButtonAnimationPlayer",
    "FixSpeedTrail", "ClickPoint", "UIGyrosCope", "UIRotateTweener", "UIFadeTweener", "UIGroupFadeTweener",
    "UIFilledImageTweener", "UIDeltaSizeTweener", "UIBlinkTweener", "UIDelayTurnOnTweener", "QelSDKAndroid",
    "QelSDKInterfaceAndroid", "TamsySDKInterfaceAndroid", "QelSDKInterfaceIOS", "QelSDKInterfacePC",
    "DeviceInfoAndroid", "DeviceInfoIOS", "UpdateAppAndroid", "CrashReportCallback", "Profile",
};

// Looks for an exact name and returns null when there is none. The pointer leads into the caller's
// vector, so the callers keep the summary in a local variable for as long as they use the result.
const rt::ClassRegistry::Summary* findRow(const std::vector<rt::ClassRegistry::Summary>& summary,
                                          const std::string& name) {
    for (const auto& s : summary) {
        if (s.scriptName == name) return &s;
    }
    return nullptr;
}

// Builds the registry from the layer's root module, so the tests see the classes that this module
// brings in. Callers that look up ClassInfo pointers hold on to the shared pointer meanwhile.
std::shared_ptr<const rt::ClassRegistry> layerClassRegistry() { return rt::registryFor({&layerModule}); }

// Works out the module a script name should be filed under. "quarn.QuarnBehaviour" gives "quarn",
// "CurveScrollRect.ItemSelectEvent_int" gives "CurveScrollRect", and "DeviceInfo", having no dot,
// gives an empty string. The generic case is tested first, so a dot inside the angle brackets
// could not be taken for a module separator.
std::string moduleOf(const std::string& scriptName) {
    // A generic name like SingletonComponent<AudioManager> has no module; a dotted one lives in its first part.
    if (scriptName.find('<') != std::string::npos) return "";
    // The first dot counts, so a name with several dots would still be filed under its leading
    // part.
    std::size_t dot = scriptName.find('.');
    return dot == std::string::npos ? "" : scriptName.substr(0, dot);
}

// Compares the table with the registry in two ways: the summary supplies base, kind and module,
// and find() supplies the class itself, which knows whether scripts can construct it.
TEST(ScriptClassTable, EveryBuiltRowIsRegisteredWithItsNameModuleBaseAndKind) {
    auto registry = layerClassRegistry();
    auto summary = registry->summary();
    for (const ClassRow& row : classTable()) {
        if (row.pending) continue;
        // Adds the class name to any failure in this round of the loop. The comparisons below
        // print just the two values and would not say which row they belong to.
        SCOPED_TRACE(row.scriptName);
        const auto* found = findRow(summary, row.scriptName);
        // The lines below dereference the result, so a missing class has to end the test here. The
        // rows after it are then not checked until this one is put right.
        ASSERT_NE(found, nullptr) << row.scriptName << " is not registered";
        EXPECT_EQ(found->base, row.base);
        EXPECT_EQ(found->kind, row.kind) << rt::classKindName(found->kind);
        EXPECT_EQ(found->module, moduleOf(row.scriptName));
        const rt::ClassInfo* cls = registry->find(row.scriptName);
        // A class that shows up in the summary must also be found under the same name in the
        // registry. The pointer is used straight after, so null cannot be let through.
        ASSERT_NE(cls, nullptr);
        // Scripts construct the event types and DeviceInfo with New, and nothing else of the table.
        bool constructible = row.kind == ClassKind::EventType || std::string(row.scriptName) == "DeviceInfo";
        // The comparison works in both directions: an event type that scripts cannot construct
        // fails, and so does a component that they can.
        EXPECT_EQ(cls->constructible(), constructible);
    }
}

// A module the build makes but the layer leaves out would be missing from the player and the host.
TEST(ScriptClassTable, EveryModuleOfTheBuildIsPartOfTheLayer) {
    // Resolving starts at the layer's root module and yields the set that the build's modules are
    // compared with.
    const rt::ModuleSet layer = rt::resolveModules({&layerModule});
    // An empty list would let the loop below pass without comparing anything.
    ASSERT_FALSE(builtModules().empty());
    for (rt::ModuleRef built : builtModules()) {
        // A ModuleRef is a function that returns its module's descriptor, so it is called here to
        // get at the object.
        const rt::ModuleDescriptor& module = built();
        bool found = false;
        // Descriptors are compared by address and not by name, so a module function has to return
        // the same object on every call. A second descriptor with an equal name would not count as
        // a match.
        for (const rt::ModuleDescriptor* m : layer.modules()) found = found || m == &module;
        EXPECT_TRUE(found) << module.name << " is built but not part of the layer: add it to layerModule()";
    }
}

TEST(ScriptClassTable, PendingRowsAreNotRegisteredYet) {
    auto summary = layerClassRegistry()->summary();
    for (const ClassRow& row : classTable()) {
        // The opposite of the skip in the test for built rows, so a row is checked by exactly one
        // of the two tests.
        if (!row.pending) continue;
        // Finding the class means that it was registered while its mark stayed behind. The failure
        // then asks for the mark to be changed, which moves the row over to the full check.
        EXPECT_EQ(findRow(summary, row.scriptName), nullptr)
            << row.scriptName << " is registered now: mark its row as built so that it is checked";
    }
}

// Scene files may still place some of them: those are registered scene-only, which keeps them out of Lua and
// out of the summary scripts are checked against.
TEST(ScriptClassTable, HostOnlyClassesAreNotVisibleToScripts) {
    auto registry = layerClassRegistry();
    auto summary = registry->summary();
    for (const char* name : kNotForScripts) {
        // Both spellings are tried, for example "Main" and "quarn.Main", because a class could be
        // registered with or without the host's module in front.
        for (const std::string& full : {std::string(name), std::string("quarn.") + name}) {
            const rt::ClassInfo* cls = registry->find(full);
            // A class unknown to the registry passes, and so does one registered for scenes alone.
            // Any other registration would let Lua reach it.
            EXPECT_TRUE(cls == nullptr || cls->sceneOnly()) << full << " is visible to scripts";
            // This holds for scene-only classes too: being known to the registry must not bring
            // them into the summary.
            EXPECT_EQ(findRow(summary, full), nullptr) << full;
        }
    }
}

// Goes from the registry to the names, the other way round from the table check, so an extra class
// in the quarn module is noticed even if nobody gave it a row.
TEST(ScriptClassTable, QuarnModuleHoldsOnlyTheHostClasses) {
    for (const auto& s : layerClassRegistry()->summary()) {
        if (s.module != "quarn") continue;
        // A new host class meant for scripts has to be added here as well as to the class table,
        // otherwise this fails and prints its name.
        EXPECT_TRUE(s.scriptName == "quarn.QuarnBehaviour" || s.scriptName == "quarn.EditorResourceManager")
            << s.scriptName;
    }
}

}  // namespace
}  // namespace quarn::test
