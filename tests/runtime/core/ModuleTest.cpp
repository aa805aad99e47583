// Module descriptors: the order dependencies resolve in, the faults resolution refuses, and an engine made
// from modules, which makes the declared services up front and runs them in their declared places whatever
// order they were made in.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/core/Engine.h"
#include "runtime/core/Errors.h"
#include "runtime/core/Module.h"

using namespace quarn::rt;

namespace {

// One list shared by all the probes and living as long as the program, so a test clears it before
// the part it wants to look at.
std::vector<std::string>& journal() {
    static std::vector<std::string> lines;
    return lines;
}

// A service that writes its name and the phase into the journal.
template <int Id>
class Probe : public EngineService {
public:
    // Each `Id` makes a separate class and so a separate service type. `name()` is static, which
    // lets the descriptors' probes be told apart in the journal without any stored state.
    explicit Probe(Engine&) { journal().push_back("make " + name()); }
    ~Probe() override { journal().push_back("drop " + name()); }
    // The mask has to agree with the phases given in the module's `service<...>` declaration;
    // `wrongPhases` below breaks that rule on purpose.
    std::uint32_t phases() const override { return FramePhase::Input | FramePhase::Layout; }
    void runPhase(FramePhase phase) override { journal().push_back(name() + " " + framePhaseName(phase)); }
    static std::string name() { return "probe" + std::to_string(Id); }
};

std::vector<std::string> namesOf(const ModuleSet& set) {
    std::vector<std::string> names;
    for (const ModuleDescriptor* m : set.modules()) names.push_back(m->name);
    return names;
}

// Takes a plain function pointer, so the lambdas passed in can capture nothing. An exception of
// another type than EngineError passes through and fails the test, and "<no error>" makes a
// missing refusal readable in the comparison.
std::string errorOf(void (*f)()) {
    try {
        f();
    } catch (const EngineError& e) {
        return e.what();
    }
    return "<no error>";
}

// base <- left, base <- right, (left, right) <- top
const ModuleDescriptor& base() {
    // A static inside a function is made at the first call and keeps its address, so one module is
    // one descriptor however often it is asked for. Dependencies list the functions, not the
    // descriptors, which frees them from any order of initialization between globals.
    static const ModuleDescriptor m{.name = "t.base"};
    return m;
}
const ModuleDescriptor& left() {
    static const ModuleDescriptor m{.name = "t.left", .dependencies = {&base}};
    return m;
}
const ModuleDescriptor& right() {
    static const ModuleDescriptor m{.name = "t.right", .dependencies = {&base}};
    return m;
}
const ModuleDescriptor& top() {
    // `right` stands before `left` here, and the expected orders below depend on that.
    static const ModuleDescriptor m{.name = "t.top", .dependencies = {&right, &left}};
    return m;
}

TEST(Modules, DependenciesComeFirstAndOtherwiseTheOrderAskedFor) {
    struct Case {
        std::vector<ModuleRef> roots;
        std::vector<std::string> expected;
    };
    // For {top}, the walk goes down to base through right, then adds right, left and at last top.
    // For {top, left, base}, the last two are already placed by then and add nothing.
    const Case cases[] = {
        {{&top}, {"t.base", "t.right", "t.left", "t.top"}},
        {{&left, &right}, {"t.base", "t.left", "t.right"}},
        {{&right, &left}, {"t.base", "t.right", "t.left"}},
        {{&top, &left, &base}, {"t.base", "t.right", "t.left", "t.top"}},  // each module once
        {{&base, &top}, {"t.base", "t.right", "t.left", "t.top"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(namesOf(resolveModules(c.roots)), c.expected);
        EXPECT_EQ(namesOf(resolveModules(c.roots)), c.expected) << "the same list gives the same order again";
    }
}

// Declared ahead because each of the two names the other. Taking the function's address does not
// call it, so building one descriptor does not start building the other.
const ModuleDescriptor& cycleB();
const ModuleDescriptor& cycleA() {
    static const ModuleDescriptor m{.name = "t.cycle.a", .dependencies = {&cycleB}};
    return m;
}
const ModuleDescriptor& cycleB() {
    static const ModuleDescriptor m{.name = "t.cycle.b", .dependencies = {&base, &cycleA}};
    return m;
}
const ModuleDescriptor& twin() {
    static const ModuleDescriptor m{.name = "t.base"};  // a second module under base's name
    return m;
}
const ModuleDescriptor& nameless() {
    static const ModuleDescriptor m{.dependencies = {&base}};
    return m;
}
const ModuleDescriptor& emptyDependency() {
    static const ModuleDescriptor m{.name = "t.empty", .dependencies = {nullptr}};
    return m;
}

TEST(Modules, ResolutionRefusesCyclesTwinNamesAndEmptyEntries) {
    // `left` and its base resolve before the cycle is met, and cycle.b lists base ahead of
    // cycle.a. Neither shows up in the message, which names just the loop, with its first module
    // repeated at the end.
    EXPECT_EQ(errorOf([] { resolveModules({&left, &cycleA}); }),
              "module dependency cycle: t.cycle.a -> t.cycle.b -> t.cycle.a");
    // The clash is between two descriptors with one name; asking twice for the same descriptor is
    // allowed, as the {top, left, base} case shows.
    EXPECT_EQ(errorOf([] { resolveModules({&left, &twin}); }), "two different modules are named \"t.base\"");
    EXPECT_NE(errorOf([] { resolveModules({&nameless}); }).find("a module without a name"), std::string::npos);
    EXPECT_EQ(errorOf([] { resolveModules({&emptyDependency}); }), "module t.empty lists an empty dependency");
}

// probe2 is declared first and made first, yet probe1's places come before it in the Input phase; in the
// Layout phase their orders are the other way round.
const ModuleDescriptor& late() {
    static const ModuleDescriptor m{
        .name = "t.late",
        .services = {service<Probe<2>>({{FramePhase::Input, 200}, {FramePhase::Layout, 100}})}};
    return m;
}
const ModuleDescriptor& early() {
    // Depending on `late` puts that module first, so probe2 is made before probe1. The lower place
    // number runs first within a phase: Input has probe1 at 100 and probe2 at 200, Layout has
    // probe2 at 100 and probe1 at 200.
    static const ModuleDescriptor m{
        .name = "t.early",
        .dependencies = {&late},
        .services = {service<Probe<1>>({{FramePhase::Input, 100}, {FramePhase::Layout, 200}})}};
    return m;
}

TEST(ModuleEngine, DeclaredServicesAreMadeUpFrontAndRunInTheirDeclaredPlaces) {
    journal().clear();
    {
        // The inner scope ends the engine's life before the last check, so that the probes'
        // destructors have written their "drop" lines by then.
        Engine engine(resolveModules({&early}));
        EXPECT_EQ(journal(), (std::vector<std::string>{"make probe2", "make probe1"})) << "in module order";
        EXPECT_NE(engine.tryService<Probe<1>>(), nullptr);
        // Drops the "make" lines, leaving the tick's own lines to compare.
        journal().clear();
        engine.tick(0.0);
        EXPECT_EQ(journal(), (std::vector<std::string>{"probe1 Input", "probe2 Input", "probe2 Layout",
                                                       "probe1 Layout"}));
        journal().clear();
    }
    EXPECT_EQ(journal(), (std::vector<std::string>{"drop probe1", "drop probe2"})) << "newest first";
}

TEST(ModuleEngine, AServiceNoModuleDeclaresIsRefused) {
    Engine engine(resolveModules({&early}));
    try {
        engine.service<Probe<3>>();
        FAIL() << "an undeclared service was made";
    } catch (const EngineError& e) {
        // The modules are listed in resolved order, so t.late comes before t.early although only
        // `early` was asked for.
        EXPECT_NE(std::string(e.what()).find("no module of this engine (t.late, t.early) declares the service"),
                  std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("Probe<3>"), std::string::npos) << e.what();
    }
    // Asking with `tryService` after the refusal shows that the failed request left no half-made
    // service behind.
    EXPECT_EQ(engine.tryService<Probe<3>>(), nullptr);
    // A bare engine still makes services on first use.
    Engine bare;
    EXPECT_NE(&bare.service<Probe<3>>(), nullptr);
}

const ModuleDescriptor& samePlace() {
    // Place 100 of Input is the one `early` gives to Probe<1>, so nothing would settle which of
    // the two runs first.
    static const ModuleDescriptor m{.name = "t.same-place",
                                    .services = {service<Probe<3>>({{FramePhase::Input, 100}})}};
    return m;
}
const ModuleDescriptor& secondOwner() {
    // Place 300 is free; the fault here is solely that `early` declares Probe<1> too.
    static const ModuleDescriptor m{.name = "t.second-owner",
                                    .services = {service<Probe<1>>({{FramePhase::Input, 300}})}};
    return m;
}
const ModuleDescriptor& wrongPhases() {
    // A Probe reports Input and Layout from `phases()`, never Tween.
    static const ModuleDescriptor m{.name = "t.wrong-phases",
                                    .services = {service<Probe<4>>({{FramePhase::Tween, 100}})}};
    return m;
}
const ModuleDescriptor& twoPlacesInOnePhase() {
    // Both places are free, yet they belong to one service in one phase, which would have it run
    // twice there.
    static const ModuleDescriptor m{
        .name = "t.two-places",
        .services = {service<Probe<5>>({{FramePhase::Input, 400}, {FramePhase::Input, 500}})}};
    return m;
}

TEST(ModuleEngine, DeclarationsThatLeaveTheOrderOpenAreRefused) {
    struct Case {
        ModuleRef module;
        const char* message;
    };
    const Case cases[] = {
        {&samePlace, "Probe<1> (t.early) both claim place 100 of the Input phase"},
        {&secondOwner, "Probe<1> is declared by both t.early and t.second-owner; one module runs each service"},
        {&wrongPhases, "is declared for other frame phases than the ones it runs in"},
        {&twoPlacesInOnePhase, "(t.two-places) has two places in the Input phase"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        journal().clear();
        try {
            // `early` is in each list because two of the cases need its Probe<1> to clash with;
            // the other two fail by their own declaration.
            Engine engine(resolveModules({&early, c.module}));
            ADD_FAILURE() << "the engine was made";
        } catch (const EngineError& e) {
            // A part of the message is compared, so the text around it, such as how a type name is
            // qualified, does not matter.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(Engine::tryCurrent(), nullptr) << "a failed engine does not stay current";
        // Services made before the refusal have to be destroyed again. `rfind` at position 0 tests
        // for the prefix, and `substr(5)` cuts off "make ", so "make probe2" needs a matching
        // "drop probe2". If the refusal came before anything was made, there is nothing to check.
        for (const std::string& line : journal()) {
            if (line.rfind("make ", 0) == 0) {
                EXPECT_NE(std::find(journal().begin(), journal().end(), "drop " + line.substr(5)), journal().end())
                    << line << " was not undone";
            }
        }
    }
}

}  // namespace
