/*
 * Describes the 2D physics module: it depends on the script module, registers the collider classes
 * and provides the service run in the physics step.
 */
#include "runtime/physics2d/Physics2DModule.h"

#include "runtime/physics2d/Physics2DScriptClasses.h"
#include "runtime/physics2d/Physics2DService.h"
#include "runtime/script/ScriptModule.h"

namespace quarn::rt {

const ModuleDescriptor& physics2dModule() {
    // Built once, on the first call.
    static const ModuleDescriptor module{
        .name = "runtime.physics2d",
        .dependencies = {&scriptModule},
        .registerClasses = &registerPhysics2DClasses,
        .services = {service<Physics2DService>({{FramePhase::PhysicsStep, 100}})},
    };
    return module;
}

}  // namespace quarn::rt
