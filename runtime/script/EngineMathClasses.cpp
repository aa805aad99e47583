// The math value types for scripts (part of registerEngineClasses; kept in its own file so the two halves
// compile in parallel).
#include <cstdio>
#include <string>

#include "runtime/math/Math.h"
#include "runtime/script/ClassBuilder.h"

namespace quarn::rt::detail {

namespace {

// Formats two to four floats for the __tostring metamethods. The floats widen to double in the
// variadic call, which is what %g takes, so a pattern may hold at most four %g and no other
// conversions. Shorter patterns ignore the trailing zeros: fmt("(%g, %g)", 1.5f, 2) gives "(1.5,
// 2)". %g keeps six significant digits, so two values that compare unequal can print the same
// text.
std::string fmt(const char* pattern, float a, float b, float c = 0, float d = 0) {
    // Large enough for every pattern used below. The longest, Rect's, has 25 fixed characters, and
    // %g needs at most 12 for a finite float (as in -1.17549e-38), so 25 + 4 * 12 = 73. A longer
    // pattern would be cut short by snprintf, not overrun the buffer.
    char buf[160];
    std::snprintf(buf, sizeof buf, pattern, a, b, c, d);
    return buf;
}

template <class V>
V& readV(lua_State* L, int idx) {
    // The pointer is dereferenced without a test, so an argument that is not a V has to be dealt
    // with inside Marshal<V>::read.
    return *Marshal<V>::read(L, boundCore(L), idx);
}

// v * s and s * v (and, where given, v * v).
template <class V, class Both = void>
int mulScalar(lua_State* L) {
    BindingCore* core = boundCore(L);
    // Lua passes the operands in written order: 2 * v arrives as (2, v) and v * 2 as (v, 2), so
    // both positions are looked at. Comparing lua_type, instead of asking lua_isnumber, keeps a
    // numeric string such as "2" from counting as a scalar.
    if (lua_type(L, 1) == LUA_TNUMBER) {
        // The Lua number is narrowed to float first, so the product is computed with the same
        // precision as in engine code.
        float s = numberToFloat<float>(lua_tonumber(L, 1));
        // The scalar goes on the right whichever side the script wrote it on, so V needs only one
        // operator. For 2 * Vector2(1, 3), s is 2 and the pushed value is (2, 6).
        Marshal<V>::push(L, core, readV<V>(L, 2) * s);
    } else if (lua_type(L, 2) == LUA_TNUMBER) {
        Marshal<V>::push(L, core, readV<V>(L, 1) * numberToFloat<float>(lua_tonumber(L, 2)));
    } else if constexpr (!std::is_void_v<Both>) {
        // Compiled only when Both is given. Both is just a switch: the two operands are read as V.
        // Without it this branch is discarded, so V needs no V * V operator.
        Marshal<V>::push(L, core, readV<V>(L, 1) * readV<V>(L, 2));
    } else {
        // Reached for products such as Vector3 * Vector3, where neither side is a number; the
        // error names operand 2 as the one that should be. Nothing has been pushed here, so this
        // call must not return: falling through to return 1 would hand operand 2 back as the
        // result.
        throwArgumentError(2, simpleDesc<ValueKind::Number>());
    }
    return 1;
}

// q * q and q * v.
int quaternionMul(lua_State* L) {
    BindingCore* core = boundCore(L);
    // The left side has to be a Quaternion in both forms. There is no scalar case: 2 * q also
    // lands here, with the number in the place where the Quaternion is read.
    Quaternion& q = readV<Quaternion>(L, 1);
    // Looks at operand 2 without committing to a type, because the choice of product depends on
    // its class. Both the box and its class are tested for null before the slot is compared.
    BoxHeader* b = toBox(L, 2);
    // Slots identify one class exactly, so this branch takes boxes of Vector3 itself. Every other
    // operand goes to the branch below.
    if (b && b->cls && b->cls->slot() == typeSlot<Vector3>()) {
        // Rotating a vector yields a vector, so the result is pushed as Vector3, not as the type
        // of the left operand.
        Marshal<Vector3>::push(L, core, q * readV<Vector3>(L, 2));
    } else {
        // Also the path for unsuitable operands: a number or a string is read as a Quaternion
        // here, which leaves the complaint to readV. The operand order is kept, since q1 * q2 and
        // q2 * q1 are in general different rotations.
        Marshal<Quaternion>::push(L, core, q * readV<Quaternion>(L, 2));
    }
    return 1;
}

}  // namespace

// Adds the six value classes to the registry, one builder chain each. The + before a lambda turns
// it into a plain function pointer whose type spells out the parameters, so these lambdas cannot
// capture anything. The names in braces must follow the order of the C++ parameters. A property
// given one function has only a getter; one given two also has a setter.
void registerMathClasses(ClassRegistry& reg) {
    // Vector2(3) is (3, 0) and Vector2() is (0, 0). The constants come from lambdas that return by
    // value, so a script that changes the fields of Vector2.zero changes its own copy. __mul is a
    // raw Lua function because the number may stand on either side, while __div expects the vector
    // on the left. Lua hands __unm its operand twice, hence the ignored optional parameter. __eq
    // is not consulted when a vector is compared with nil or a number; Lua answers false by
    // itself.
    reg.add<Vector2>("Vector2")
        .doc("A 2D vector (a value: assigning copies it). Arithmetic: + - * / and unary minus.")
        .constructWith(+[](std::optional<float> x, std::optional<float> y) { return Vector2(x.value_or(0), y.value_or(0)); },
                       "a vector; missing parts are 0", {"x", "y"})
        .field("x", &Vector2::x)
        .field("y", &Vector2::y)
        .property("magnitude", &Vector2::magnitude, "length")
        .property("sqrMagnitude", &Vector2::sqrMagnitude, "length squared")
        .property("normalized", &Vector2::normalized, "unit vector in the same direction (zero for tiny vectors)")
        .staticProperty("zero", +[] { return Vector2::zero(); })
        .staticProperty("one", +[] { return Vector2::one(); })
        .staticProperty("up", +[] { return Vector2::up(); })
        .staticProperty("down", +[] { return Vector2::down(); })
        .staticProperty("left", +[] { return Vector2::left(); })
        .staticProperty("right", +[] { return Vector2::right(); })
        .staticMethod("Dot", &Vector2::dot, "dot product", {"a", "b"})
        .staticMethod("Distance", &Vector2::distance, "distance between two points", {"a", "b"})
        .staticMethod("Lerp", &Vector2::lerp, "interpolates, t clamped to 0..1", {"a", "b", "t"})
        .staticMethod("LerpUnclamped", &Vector2::lerpUnclamped, "interpolates without clamping t", {"a", "b", "t"})
        .staticMethod("Scale", &Vector2::scale, "component-wise product", {"a", "b"})
        .meta("__add", +[](Vector2 a, Vector2 b) { return a + b; })
        .meta("__sub", +[](Vector2 a, Vector2 b) { return a - b; })
        .meta("__mul", &mulScalar<Vector2>)
        .meta("__div", +[](Vector2 a, float s) { return a / s; })
        .meta("__unm", +[](Vector2 a, std::optional<Vector2>) { return -a; })
        .meta("__eq", +[](Vector2 a, Vector2 b) { return a == b; })
        .meta("__tostring", +[](const Vector2& v) { return fmt("(%g, %g)", v.x, v.y); });

    // Follows the pattern of Vector2, with the 3D operations added. __mul takes a number on one
    // side only; the component-wise product is Scale. Lua prefers the left operand's metamethod,
    // so q * v runs quaternionMul, but v * q arrives at mulScalar<Vector3> and ends in its "number
    // expected" error. Rotations therefore have to be written with the quaternion first.
    reg.add<Vector3>("Vector3")
        .doc("A 3D vector: positions, directions, scales, Euler angles in degrees (a value).")
        .constructWith(+[](std::optional<float> x, std::optional<float> y, std::optional<float> z) {
            // Empty optionals become 0, so Vector3(1, 2) is (1, 2, 0) and a 2D position needs no
            // third argument.
            return Vector3(x.value_or(0), y.value_or(0), z.value_or(0));
        }, "a vector; missing parts are 0", {"x", "y", "z"})
        .field("x", &Vector3::x)
        .field("y", &Vector3::y)
        .field("z", &Vector3::z)
        .property("magnitude", &Vector3::magnitude, "length")
        .property("sqrMagnitude", &Vector3::sqrMagnitude, "length squared")
        .property("normalized", &Vector3::normalized, "unit vector in the same direction (zero for tiny vectors)")
        .staticProperty("zero", +[] { return Vector3::zero(); })
        .staticProperty("one", +[] { return Vector3::one(); })
        .staticProperty("up", +[] { return Vector3::up(); })
        .staticProperty("down", +[] { return Vector3::down(); })
        .staticProperty("left", +[] { return Vector3::left(); })
        .staticProperty("right", +[] { return Vector3::right(); })
        .staticProperty("forward", +[] { return Vector3::forward(); })
        .staticProperty("back", +[] { return Vector3::back(); })
        .staticMethod("Dot", &Vector3::dot, "dot product", {"a", "b"})
        .staticMethod("Cross", &Vector3::cross, "cross product", {"a", "b"})
        .staticMethod("Distance", &Vector3::distance, "distance between two points", {"a", "b"})
        .staticMethod("Lerp", &Vector3::lerp, "interpolates, t clamped to 0..1", {"a", "b", "t"})
        .staticMethod("LerpUnclamped", &Vector3::lerpUnclamped, "interpolates without clamping t", {"a", "b", "t"})
        .staticMethod("Slerp", &Vector3::slerp, "turns at an even angular rate, length changes linearly",
                      {"a", "b", "t"})
        .staticMethod("MoveTowards", &Vector3::moveTowards, "moves at most maxDistanceDelta towards target",
                      {"current", "target", "maxDistanceDelta"})
        .staticMethod("Project", &Vector3::project, "projection onto a direction", {"v", "onNormal"})
        .staticMethod("ProjectOnPlane", &Vector3::projectOnPlane, "v without its part along planeNormal",
                      {"v", "planeNormal"})
        .staticMethod("Reflect", &Vector3::reflect, "mirror of v about the plane of a unit normal", {"v", "normal"})
        .staticMethod("Angle", &Vector3::angle, "unsigned angle in degrees", {"from", "to"})
        .staticMethod("SignedAngle", &Vector3::signedAngle, "angle in degrees, signed around axis",
                      {"from", "to", "axis"})
        .staticMethod("Scale", &Vector3::scale, "component-wise product", {"a", "b"})
        .staticMethod("Min", &Vector3::min, "component-wise minimum", {"a", "b"})
        .staticMethod("Max", &Vector3::max, "component-wise maximum", {"a", "b"})
        .staticMethod("ClampMagnitude", &Vector3::clampMagnitude, "v shortened to at most maxLength",
                      {"v", "maxLength"})
        .meta("__add", +[](Vector3 a, Vector3 b) { return a + b; })
        .meta("__sub", +[](Vector3 a, Vector3 b) { return a - b; })
        .meta("__mul", &mulScalar<Vector3>)
        .meta("__div", +[](Vector3 a, float s) { return a / s; })
        .meta("__unm", +[](Vector3 a, std::optional<Vector3>) { return -a; })
        .meta("__eq", +[](Vector3 a, Vector3 b) { return a == b; })
        .meta("__tostring", +[](const Vector3& v) { return fmt("(%g, %g, %g)", v.x, v.y, v.z); });

    // Has the same operators as the smaller vectors but a shorter list of members: there is no
    // normalized, Distance or LerpUnclamped, for example. Its __tostring is one of those that fill
    // all four value slots of fmt.
    reg.add<Vector4>("Vector4")
        .doc("A 4D vector (a value).")
        .constructWith(+[](std::optional<float> x, std::optional<float> y, std::optional<float> z,
                           std::optional<float> w) {
            // w falls back to 0 like the other parts, unlike the alpha of Color, which falls back
            // to 1: Vector4(1, 2, 3) is (1, 2, 3, 0).
            return Vector4(x.value_or(0), y.value_or(0), z.value_or(0), w.value_or(0));
        }, "a vector; missing parts are 0", {"x", "y", "z", "w"})
        .field("x", &Vector4::x)
        .field("y", &Vector4::y)
        .field("z", &Vector4::z)
        .field("w", &Vector4::w)
        .property("magnitude", &Vector4::magnitude, "length")
        .property("sqrMagnitude", &Vector4::sqrMagnitude, "length squared")
        .staticProperty("zero", +[] { return Vector4::zero(); })
        .staticProperty("one", +[] { return Vector4::one(); })
        .staticMethod("Dot", &Vector4::dot, "dot product", {"a", "b"})
        .staticMethod("Lerp", &Vector4::lerp, "interpolates, t clamped to 0..1", {"a", "b", "t"})
        .meta("__add", +[](Vector4 a, Vector4 b) { return a + b; })
        .meta("__sub", +[](Vector4 a, Vector4 b) { return a - b; })
        .meta("__mul", &mulScalar<Vector4>)
        .meta("__div", +[](Vector4 a, float s) { return a / s; })
        .meta("__unm", +[](Vector4 a, std::optional<Vector4>) { return -a; })
        .meta("__eq", +[](Vector4 a, Vector4 b) { return a == b; })
        .meta("__tostring", +[](const Vector4& v) { return fmt("(%g, %g, %g, %g)", v.x, v.y, v.z, v.w); });

    // All four constructor parts are required, so Quaternion.identity is the way to get "no
    // rotation". The fields can be written one at a time, which can leave a quaternion that no
    // longer has unit length and so is not a pure rotation. eulerAngles has only a getter; to turn
    // by angles a script builds a new value with Euler. __mul is quaternionMul, which chooses
    // between combining rotations and rotating a Vector3. Sum, difference, division and unary
    // minus are not registered.
    reg.add<Quaternion>("Quaternion")
        .doc("A rotation (a value). q1 * q2 combines rotations, q * v rotates a Vector3.")
        .constructWith(+[](float x, float y, float z, float w) { return Quaternion(x, y, z, w); },
                       "a quaternion from its parts", {"x", "y", "z", "w"})
        .field("x", &Quaternion::x)
        .field("y", &Quaternion::y)
        .field("z", &Quaternion::z)
        .field("w", &Quaternion::w)
        .property("eulerAngles", &Quaternion::eulerAngles, "Euler angles in degrees (z, then x, then y)")
        .staticProperty("identity", +[] { return Quaternion::identity(); })
        .staticMethod("Euler", +[](float x, float y, float z) { return Quaternion::euler(x, y, z); },
                      "rotation from Euler angles in degrees", {"x", "y", "z"})
        .staticMethod("AngleAxis", &Quaternion::angleAxis, "rotation by degrees about an axis", {"angle", "axis"})
        .staticMethod("Inverse", +[](Quaternion q) { return Quaternion::inverse(q); }, "the opposite rotation", {"q"})
        .staticMethod("Dot", &Quaternion::dot, "dot product", {"a", "b"})
        .staticMethod("Angle", &Quaternion::angle, "angle between two rotations in degrees", {"a", "b"})
        .staticMethod("Lerp", &Quaternion::lerp, "interpolates and normalizes, t clamped", {"a", "b", "t"})
        .staticMethod("Slerp", &Quaternion::slerp, "spherical interpolation, t clamped", {"a", "b", "t"})
        .staticMethod("LookRotation", +[](Vector3 forward, std::optional<Vector3> up) {
            // LookRotation(f) gives the same result as LookRotation(f, Vector3.up); a script
            // passes its own up to control the roll around forward.
            return Quaternion::lookRotation(forward, up.value_or(Vector3::up()));
        }, "rotation that looks along forward with up (default Vector3.up)", {"forward", "up"})
        .staticMethod("FromToRotation", &Quaternion::fromToRotation, "rotation turning from into to", {"from", "to"})
        .staticMethod("RotateTowards", &Quaternion::rotateTowards, "turns at most maxDegreesDelta towards to",
                      {"from", "to", "maxDegreesDelta"})
        .meta("__mul", &quaternionMul)
        .meta("__eq", +[](Quaternion a, Quaternion b) { return a == b; })
        .meta("__tostring", +[](const Quaternion& q) { return fmt("(%g, %g, %g, %g)", q.x, q.y, q.z, q.w); });

    // Red, green and blue are required and only alpha may be left out: Color(1, 0, 0) is opaque
    // red, (1, 0, 0, 1). The second template argument of mulScalar enables color * color next to
    // scaling by a number; the vector classes leave it out. No unary minus is registered.
    reg.add<Color>("Color")
        .doc("A colour with linear 0..1 channels (a value).")
        .constructWith(+[](float r, float g, float b, std::optional<float> a) { return Color(r, g, b, a.value_or(1)); },
                       "a colour; alpha defaults to 1", {"r", "g", "b", "a"})
        .field("r", &Color::r)
        .field("g", &Color::g)
        .field("b", &Color::b)
        .field("a", &Color::a)
        .staticProperty("white", +[] { return Color::white(); })
        .staticProperty("black", +[] { return Color::black(); })
        .staticProperty("red", +[] { return Color::red(); })
        .staticProperty("green", +[] { return Color::green(); })
        .staticProperty("blue", +[] { return Color::blue(); })
        .staticProperty("clear", +[] { return Color::clear(); })
        .staticProperty("gray", +[] { return Color::gray(); })
        .staticProperty("yellow", +[] { return Color::yellow(); })
        .staticMethod("Lerp", &Color::lerp, "interpolates, t clamped to 0..1", {"a", "b", "t"})
        .meta("__add", +[](Color a, Color b) { return a + b; })
        .meta("__sub", +[](Color a, Color b) { return a - b; })
        .meta("__mul", &mulScalar<Color, Color>)
        .meta("__div", +[](Color a, float s) { return a / s; })
        .meta("__eq", +[](Color a, Color b) { return a == b; })
        .meta("__tostring", +[](const Color& c) { return fmt("RGBA(%g, %g, %g, %g)", c.r, c.g, c.b, c.a); });

    // The stored fields are the corner and the size; the edges are properties with setters.
    // Writing x is therefore not the same as writing xMin. With Rect(2, 0, 10, 4) the right edge
    // is 12: x = 5 keeps the width of 10 and moves that edge to 15, while xMin = 5 keeps the edge
    // at 12 and leaves a width of 7. As Contains excludes the maximum edges, a point at x = 10
    // belongs to Rect(10, 0, 10, 10) but not to its neighbour Rect(0, 0, 10, 10).
    reg.add<Rect>("Rect")
        .doc("An axis-aligned rectangle: minimum corner (x, y) and size (a value).")
        .constructWith(+[](float x, float y, float w, float h) { return Rect(x, y, w, h); },
                       "a rect from its corner and size", {"x", "y", "width", "height"})
        .field("x", &Rect::x)
        .field("y", &Rect::y)
        .field("width", &Rect::width)
        .field("height", &Rect::height)
        .property("xMin", &Rect::xMin, &Rect::setXMin, "left edge (setting it keeps the right edge)")
        .property("yMin", &Rect::yMin, &Rect::setYMin, "bottom edge (setting it keeps the top edge)")
        .property("xMax", &Rect::xMax, &Rect::setXMax, "right edge")
        .property("yMax", &Rect::yMax, &Rect::setYMax, "top edge")
        .property("center", &Rect::center, &Rect::setCenter, "centre point (setting it moves the rect)")
        .property("size", &Rect::size, &Rect::setSize, "width and height")
        .property("position", &Rect::position, &Rect::setPosition, "minimum corner (setting it moves the rect)")
        .staticMethod("MinMaxRect", &Rect::minMaxRect, "a rect from its edges", {"xmin", "ymin", "xmax", "ymax"})
        .method("Contains", &Rect::contains, "min edges inclusive, max edges exclusive", {"point"})
        .method("Overlaps", &Rect::overlaps, "true when the interiors intersect", {"other"})
        .meta("__eq", +[](Rect a, Rect b) { return a == b; })
        .meta("__tostring", +[](const Rect& r) {
            // Prints the stored corner and size, not the edges, with labels to tell them apart:
            // Rect(2, 0, 10, 4) reads "(x:2, y:0, width:10, height:4)".
            return fmt("(x:%g, y:%g, width:%g, height:%g)", r.x, r.y, r.width, r.height);
        });
}

}  // namespace quarn::rt::detail
