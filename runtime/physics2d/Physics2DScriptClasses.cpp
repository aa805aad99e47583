/*
 * Describes the 2D colliders and their event type to the class registry, so that scripts reach
 * them by name. Properties are bound to getter and setter pairs rather than to fields, so a write
 * from outside follows the same rules as a call from C++.
 */
#include "runtime/physics2d/Physics2DScriptClasses.h"

#include "runtime/physics2d/Collider2D.h"
#include "runtime/script/ClassBuilder.h"

namespace quarn::rt {

void registerPhysics2DClasses(ClassRegistry& reg) {
    reg.add<Collider2D>("Collider2D")
        .base<Component>()
        .doc("A 2D collision shape placed by its object; trigger colliders report overlaps.")
        .property("isTrigger", &Collider2D::isTrigger, &Collider2D::setTrigger, "reports overlaps as triggers")
        .property("offset", &Collider2D::offset, &Collider2D::setOffset, "the shape's offset from the object");
    reg.add<BoxCollider2D>("BoxCollider2D")
        .base<Collider2D>()
        .doc("A box collider.")
        .property("size", &BoxCollider2D::size, &BoxCollider2D::setSize, "the box's size before scaling");
    // Writes go through setRadius, which turns a negative radius into 0.
    reg.add<CircleCollider2D>("CircleCollider2D")
        .base<Collider2D>()
        .doc("A circle collider.")
        .property("radius", &CircleCollider2D::radius, &CircleCollider2D::setRadius, "the radius before scaling");
    registerScriptEvent<Collider2D*>(reg, "ScriptEvent_Collider2D", "an event with one 2D collider");
}

}  // namespace quarn::rt
