// The class registry of a set of modules: classes in the modules' resolved order, one shared registry per
// module list, and registration faults that name the module they come from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/Errors.h"
#include "runtime/script/ClassBuilder.h"
#include "runtime/script/ClassRegistry.h"
#include "runtime/script/ModuleRegistry.h"
#include "runtime/script/ScriptModule.h"
#include "tests/runtime/script/TestClasses.h"

using namespace quarn::rt;

namespace {

// A component with nothing of its own, so the modules below differ only in the name and base they
// register it with.
struct Probe : Component {
    QUARN_OBJECT(Probe, Component)
};

const ModuleDescriptor& probeModule() {
    // A static local is built on the first call and lives until the program ends, so the returned
    // reference stays valid for whoever keeps it.
    static const ModuleDescriptor m{
        .name = "test.probe",
        .dependencies = {&test::testClassesModule},
        .registerClasses = [](ClassRegistry& reg) { reg.add<Probe>("Probe").base<Component>(); },
    };
    return m;
}
// Registers a class that the test classes' module has registered already.
const ModuleDescriptor& clashModule() {
    static const ModuleDescriptor m{
        .name = "test.clash",
        .dependencies = {&test::testClassesModule},
        .registerClasses = [](ClassRegistry& reg) { reg.add<Probe>("Counter").base<Component>(); },
    };
    return m;
}
// Names a base that no module registers.
const ModuleDescriptor& orphanModule() {
    static const ModuleDescriptor m{
        .name = "test.orphan",
        .dependencies = {&scriptModule},
        .registerClasses = [](ClassRegistry& reg) { reg.add<Probe>("Probe").base("Missing"); },
    };
    return m;
}

// Gives the position of a class in the registry, or -1 when the name is not registered.
int indexOf(const ClassRegistry& registry, const char* name) {
    const ClassInfo* cls = registry.find(name);
    return cls ? cls->index() : -1;
}

std::string errorOf(ModuleRef module) {
    try {
        // Building the registry also finalizes it, so faults of both stages surface here as an
        // EngineError.
        registryFor({module});
    } catch (const EngineError& e) {
        return e.what();
    }
    return "<no error>";
}

}  // namespace

TEST(ModuleRegistry, ClassesComeInModuleOrderAndOneRegistryServesEachModuleList) {
    // Only probeModule is named. The modules it depends on come in through its dependencies and
    // are placed ahead of it.
    auto registry = registryFor({&probeModule});
    ASSERT_TRUE(registry->finalized());
    EXPECT_LT(indexOf(*registry, "SceneObject"), indexOf(*registry, "Counter"));  // runtime.script first
    EXPECT_LT(indexOf(*registry, "Counter"), indexOf(*registry, "Probe"));        // then test.script
    EXPECT_EQ(registryFor({&probeModule}), registry);
    // Naming the dependency explicitly resolves to the same list, so the very same registry object
    // is returned.
    EXPECT_EQ(registryFor(resolveModules({&test::testClassesModule, &probeModule})), registry)
        << "the same modules in the same order";
    // A shorter module list gets a registry of its own, in which Probe is unknown.
    EXPECT_NE(registryFor({&test::testClassesModule}), registry);
    EXPECT_EQ(registryFor({&test::testClassesModule})->find("Probe"), nullptr);
}

TEST(ModuleRegistry, RegistrationFaultsNameTheirModule) {
    std::string clash = errorOf(&clashModule);
    EXPECT_EQ(clash, "module test.clash: registers Counter, which module test.script registers already");
    std::string orphan = errorOf(&orphanModule);
    // A missing base shows only once all classes are in, so the message lists the whole module
    // set. rfind at position 0 tests that the text starts this way.
    EXPECT_EQ(orphan.rfind("the classes of modules runtime.script, test.orphan: ", 0), 0u) << orphan;
    EXPECT_NE(orphan.find("Missing"), std::string::npos) << orphan;
    EXPECT_EQ(errorOf(&clashModule), clash) << "a failed registry is not kept";
}
