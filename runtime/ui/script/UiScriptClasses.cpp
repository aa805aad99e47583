/*
 * Builds the script-side view of the UI: it describes engine enums, assets, components and event
 * data to a ClassRegistry as chains of names, getters, setters and help texts. One entry point
 * runs seven registration steps in a fixed order on the same registry and then adds a static
 * EventSystem table. Most entries point straight at engine member functions, while small lambdas
 * and helpers adapt those that need a copy, a reference to a live event or a different type. Two
 * helpers do more than adapt: a process-wide map remembers which FontAsset a label's font came
 * from, and a Lua call wrapper turns a script function into the height callback of a recycled
 * list. Base classes are added before the classes here that derive from them.
 */
#include "runtime/ui/script/UiScriptClasses.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <lua.hpp>

#include "runtime/core/ObjectTable.h"
#include "runtime/core/Ref.h"
#include "runtime/math/Rect.h"
#include "runtime/math/Vector3.h"
#include "runtime/script/BindingCore.h"
#include "runtime/script/ClassBuilder.h"
#include "runtime/script/LuaFunction.h"
#include "runtime/ui/script/UiFastPaths.h"
#include "runtime/text/FontStyle.h"
#include "runtime/text/TextSettings.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/CanvasScaler.h"
#include "runtime/ui/ContentSizeFitter.h"
#include "runtime/ui/FontAsset.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/GridLayoutGroup.h"
#include "runtime/ui/GroupFader.h"
#include "runtime/ui/HorizontalLayoutGroup.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/LayoutElement.h"
#include "runtime/ui/LinearLayoutGroup.h"
#include "runtime/ui/Mask.h"
#include "runtime/ui/Material.h"
#include "runtime/ui/RectMask.h"
#include "runtime/core/Errors.h"
#include "runtime/ui/SafeAreaRect.h"
#include "runtime/ui/Sprite.h"
#include "runtime/ui/TextLabel.h"
#include "runtime/ui/Texture.h"
#include "runtime/ui/UiMesh.h"
#include "runtime/ui/UiRect.h"
#include "runtime/ui/VerticalLayoutGroup.h"
#include "runtime/ui/controls/Button.h"
#include "runtime/ui/controls/RecycledList.h"
#include "runtime/ui/controls/ScrollView.h"
#include "runtime/ui/controls/Selectable.h"
#include "runtime/ui/controls/TextField.h"
#include "runtime/ui/events/EventSystem.h"
#include "runtime/ui/events/PointerEvent.h"
#include "runtime/ui/events/RaycastExplainer.h"
#include "runtime/ui/events/RaycastResult.h"

namespace quarn::rt {

namespace {

// Each value pairs the name scripts see with its C++ enumerator, so an enumerator can be renamed
// in the engine without breaking scripts as long as the string stays. The enums for grid
// constraints, fit modes, canvas scale modes and text field content types are added next to the
// classes that use them instead.
void registerEnums(ClassRegistry& reg) {
    // UiRect.SetSizeWithCurrentAnchors takes this as its first argument.
    reg.add<RectAxis>("RectAxis")
        .doc("An axis of a UI rect.")
        .value("Horizontal", RectAxis::Horizontal)
        .value("Vertical", RectAxis::Vertical);
    // The edge argument of UiRect.SetInsetAndSizeFromParentEdge. It also decides the axis: Left
    // and Right place and size the rect horizontally, Top and Bottom vertically.
    reg.add<RectEdge>("RectEdge")
        .doc("An edge of the parent rect.")
        .value("Left", RectEdge::Left)
        .value("Right", RectEdge::Right)
        .value("Top", RectEdge::Top)
        .value("Bottom", RectEdge::Bottom);
    // Decides which Canvas properties matter: planeDistance belongs to ScreenSpaceCamera, while
    // worldCamera serves both ScreenSpaceCamera, for drawing, and WorldSpace, for events.
    reg.add<CanvasRenderMode>("CanvasRenderMode")
        .doc("Where a root canvas is drawn.")
        .value("ScreenSpaceOverlay", CanvasRenderMode::ScreenSpaceOverlay, "over everything, in screen pixels")
        .value("ScreenSpaceCamera", CanvasRenderMode::ScreenSpaceCamera,
               "on a plane planeDistance in front of worldCamera, covering its view")
        .value("WorldSpace", CanvasRenderMode::WorldSpace, "placed in the world like any object");
    // Read and written as Image.type. The fill properties of Image describe the Filled case, and
    // Sliced depends on the border of the sprite.
    reg.add<ImageType>("ImageType")
        .doc("How an image draws its sprite.")
        .value("Simple", ImageType::Simple, "the whole sprite stretched over the rect")
        .value("Sliced", ImageType::Sliced, "the sprite's border kept at its size, the middle stretched")
        .value("Tiled", ImageType::Tiled, "the sprite repeated at its native size")
        .value("Filled", ImageType::Filled, "only the part given by fillAmount");
    // The method also decides what the number in Image.fillOrigin means, so a new value here needs
    // its own origins in the help text of that property.
    reg.add<FillMethod>("FillMethod")
        .doc("How a filled image grows.")
        .value("Horizontal", FillMethod::Horizontal)
        .value("Vertical", FillMethod::Vertical)
        .value("Radial90", FillMethod::Radial90)
        .value("Radial180", FillMethod::Radial180)
        .value("Radial360", FillMethod::Radial360);
    reg.add<FontStyle>("FontStyle")
        .doc("The style a text label draws its font in.")
        .value("Normal", FontStyle::Normal)
        .value("Bold", FontStyle::Bold)
        .value("Italic", FontStyle::Italic)
        .value("BoldAndItalic", FontStyle::BoldAndItalic);
    // Serves two properties: TextLabel.alignment, for lines in a label, and
    // LayoutGroup.childAlignment, for children in a group. A change to its values reaches both.
    reg.add<TextAnchor>("TextAnchor")
        .doc("Where the lines of a text label sit in its rect.")
        .value("UpperLeft", TextAnchor::UpperLeft)
        .value("UpperCenter", TextAnchor::UpperCenter)
        .value("UpperRight", TextAnchor::UpperRight)
        .value("MiddleLeft", TextAnchor::MiddleLeft)
        .value("MiddleCenter", TextAnchor::MiddleCenter)
        .value("MiddleRight", TextAnchor::MiddleRight)
        .value("LowerLeft", TextAnchor::LowerLeft)
        .value("LowerCenter", TextAnchor::LowerCenter)
        .value("LowerRight", TextAnchor::LowerRight);
    // Wrap and Overflow belong to the width. The vertical enum below has an Overflow of its own,
    // which is a separate C++ type, so the two are registered apart.
    reg.add<HorizontalWrapMode>("HorizontalWrapMode")
        .doc("What a text label does with lines wider than its rect.")
        .value("Wrap", HorizontalWrapMode::Wrap)
        .value("Overflow", HorizontalWrapMode::Overflow);
    reg.add<VerticalWrapMode>("VerticalWrapMode")
        .doc("What a text label does with lines below its rect.")
        .value("Truncate", VerticalWrapMode::Truncate)
        .value("Overflow", VerticalWrapMode::Overflow);
    // ScrollView.elasticity gives the time of the spring back, which is the Elastic case described
    // here.
    reg.add<ScrollMovementType>("ScrollMovementType")
        .doc("How a scroll view treats its content's bounds.")
        .value("Unrestricted", ScrollMovementType::Unrestricted)
        .value("Elastic", ScrollMovementType::Elastic, "springs back after going past them")
        .value("Clamped", ScrollMovementType::Clamped);
    reg.add<PointerButton>("PointerButton")
        .doc("The mouse button of a pointer event (touches are Left).")
        .value("Left", PointerButton::Left)
        .value("Right", PointerButton::Right)
        .value("Middle", PointerButton::Middle);
}

// The unary plus before a lambda turns it into a plain function pointer. These lambdas have no
// written return type, so they return by value even where the engine accessor returns a reference:
// a script that reads sprite.rect gets its own copy, and editing that copy leaves the sprite
// alone.
void registerAssets(ClassRegistry& reg) {
    reg.add<Texture>("Texture")
        .base<Object>()
        .plain()
        .doc("An RGBA image, loaded with Resources.Load(path, Texture) from a .png file.")
        .property("width", &Texture::width, "pixels across")
        .property("height", &Texture::height, "pixels down");
    // Border is the one property here with a setter; the others are read-only to scripts. Its
    // getter hands out a copy, so a script changes the border by assigning a whole new value, not
    // by editing one component of what it read.
    reg.add<Sprite>("Sprite")
        .base<Object>()
        .plain()
        .doc("A rectangle of a texture, loaded with Resources.Load(path, Sprite) from a .png file (the whole "
             "image).")
        .property("texture", &Sprite::texture, "the texture it is cut from")
        .property("rect", +[](const Sprite& s) { return s.rect(); }, "its rectangle in the texture, in pixels")
        .property("pivot", +[](const Sprite& s) { return s.pivot(); }, "its pivot, as fractions of its size")
        .property("pixelsPerUnit", &Sprite::pixelsPerUnit, "texture pixels per UI unit (SetNativeSize uses it)")
        .property("border", +[](const Sprite& s) { return s.border(); }, &Sprite::setBorder,
                  "nine-slice border in texels (left, bottom, right, top); sliced images keep it unstretched");
    // The color and texture setters act on the material itself, so each graphic that refers to the
    // same material is affected by the change. A colour for one graphic alone belongs in
    // Graphic.color, which is multiplied with this one.
    reg.add<Material>("Material")
        .base<Object>()
        .plain()
        .doc("What a graphic is drawn with, loaded with Resources.Load(path, Material) from a .mat file.")
        .property("shaderName", +[](const Material& m) { return m.shaderName(); },
                  +[](Material& m, const std::string& name) { m.setShaderName(name); },
                  "the shader's name")
        .property("color", +[](const Material& m) { return m.color(); }, &Material::setColor,
                  "multiplied with the graphic's colour")
        .property("texture", &Material::texture, &Material::setTexture, "its main texture (nil for none)");
    // Scripts get no members of its own here; they load it and assign it to TextLabel.font, where
    // setLabelFont takes the engine font out of it.
    reg.add<FontAsset>("FontAsset")
        .base<Object>()
        .plain()
        .doc("A font, loaded with Resources.Load(path, FontAsset) from a .ttf or .otf file.");
}

// The asset a label's font was set from: the label keeps only the font itself, so `font` reads back the asset
// that was last assigned while the label still uses its font (nil for the default font). Entries of
// destroyed labels are dropped on the next assignment.
std::unordered_map<std::uint64_t, Ref<FontAsset>>& fontAssets() {
    // Created on the first call and kept for the rest of the process, so it is shared by every
    // label and every script state. The key is an object id rather than a pointer, which lets an
    // entry outlive its label without dangling.
    static std::unordered_map<std::uint64_t, Ref<FontAsset>> map;
    return map;
}

// setLabelFont turns this number back into an id with ObjectId::fromPacked to see whether the
// label still exists, so the key must stay the full packed id and not a hash or a part of it.
std::uint64_t keyOf(const TextLabel& t) { return t.id().packed(); }

// Looks up the remembered asset and trusts it only while it still matches the label. For example,
// after a script assigns asset A and engine code then calls setFont with another font, the entry
// for A is still in the map, but the fonts differ and the script reads nil. Nothing is changed
// here; stale entries wait for setLabelFont.
FontAsset* labelFont(const TextLabel& t) {
    auto& map = fontAssets();
    auto it = map.find(keyOf(t));
    // No entry means that the font was never assigned through this property, was last assigned
    // nil, or that its entry was dropped by a sweep.
    if (it == map.end()) return nullptr;
    FontAsset* asset = it->second.get();
    // The three tests together form the condition of the conditional operator, as && binds
    // tighter. The asset comes first because the reference may have become null. The test of the
    // label's own font keeps two null fonts from comparing equal, which would report an asset for
    // a label that has no font set.
    return asset && t.font() && asset->font() == t.font() ? asset : nullptr;
}

// Works in three steps: sweep the map, set the font on the label, then record or forget the asset.
// With entries for label 1 (alive), label 2 (destroyed) and label 3 (alive, asset gone), assigning
// an asset to label 4 leaves entries for 1 and 4. Each assignment walks the whole map, so its cost
// grows with the number of labels whose font was set by script.
void setLabelFont(TextLabel& t, FontAsset* asset) {
    auto& map = fontAssets();
    // The loop header has no increment because the body picks the next iterator: erasing
    // invalidates the current one, and stepping from it afterwards would be undefined.
    for (auto it = map.begin(); it != map.end();) {
        // Resolving the id gives null once the label is destroyed, so the map needs no notice from
        // labels when they go away.
        bool labelAlive = ObjectTable::resolve(ObjectId::fromPacked(it->first)) != nullptr;
        // An entry stays only if both the label and the asset still exist. Otherwise it is erased,
        // and erase returns the iterator of the element that follows, so none is skipped.
        it = labelAlive && it->second.get() ? std::next(it) : map.erase(it);
    }
    // Assigning nil passes a null font, which puts the label back on the default font.
    t.setFont(asset ? asset->font() : nullptr);
    if (asset) {
        // Overwrites the entry of an earlier asset of the same label, so a label has at most one
        // entry.
        map[keyOf(t)] = Ref<FontAsset>(asset);
    } else {
        // Does nothing when the label has no entry. Without it, the entry of the earlier asset
        // would stay in the map for as long as label and asset live.
        map.erase(keyOf(t));
    }
}

// Wraps the engine's array-filling getters in a vector, which the binding can return to a script
// as a list. The order is the one the getters write: lower-left, upper-left, upper-right,
// lower-right. One function serves both GetWorldCorners and GetLocalCorners, so the two cannot
// drift apart in order or count.
std::vector<Vector3> corners(const UiRect& r, bool world) {
    Vector3 c[4];
    if (world) {
        r.getWorldCorners(c);
    } else {
        r.getLocalCorners(c);
    }
    return {c[0], c[1], c[2], c[3]};
}

// Registers the rect, the canvas and the camera. Canvas.worldCamera names Camera before that class
// is added a few lines later, so a property's type does not have to be registered ahead of the
// property, unlike the base-first order kept for inheritance.
void registerLayout(ClassRegistry& reg) {
    using R = UiRect;
    // The names anchoredPosition and sizeDelta are registered twice, once through member functions
    // and once through the quarn_ui_rect functions as fast properties. Both routes must keep the
    // same meaning, so a change to one needs the same change in the other. As a worked case for
    // sizeDelta: in a parent 200 wide, with anchorMin.x 0 and anchorMax.x 1, the anchors span 200,
    // and a sizeDelta.x of -20 makes the rect 180 wide.
    reg.add<R>("UiRect")
        .base<Component>()
        .doc("The layout rectangle of a UI object: anchors, pivot, size delta and anchored position. Rects are "
             "laid out on read, so values read right after a change are up to date.")
        .property("anchoredPosition", &R::anchoredPosition, &R::setAnchoredPosition,
                  "offset of the pivot from the anchor reference point")
        .property("sizeDelta", +[](const R& r) { return r.sizeDelta(); }, &R::setSizeDelta,
                  "size added to the span of the anchors")
        .fastProperty<Vector2>("anchoredPosition", &quarn_ui_rect_anchored_position,
                               &quarn_ui_rect_set_anchored_position)
        .fastProperty<Vector2>("sizeDelta", &quarn_ui_rect_size_delta, &quarn_ui_rect_set_size_delta)
        .property("anchorMin", +[](const R& r) { return r.anchorMin(); }, &R::setAnchorMin,
                  "lower-left anchor, as fractions of the parent")
        .property("anchorMax", +[](const R& r) { return r.anchorMax(); }, &R::setAnchorMax,
                  "upper-right anchor, as fractions of the parent")
        .property("pivot", +[](const R& r) { return r.pivot(); }, &R::setPivot,
                  "the point the rect is placed and scaled about, 0..1")
        .property("offsetMin", &R::offsetMin, &R::setOffsetMin, "lower-left corner relative to the lower-left anchor")
        .property("offsetMax", &R::offsetMax, &R::setOffsetMax,
                  "upper-right corner relative to the upper-right anchor")
        .property("rect", &R::rect, "x, y, width, height in local units, relative to the pivot")
        .method("SetSizeWithCurrentAnchors", &R::setSizeWithCurrentAnchors,
                "makes the rect `size` long on `axis` (a RectAxis) without moving the anchors", {"axis", "size"})
        .method("SetInsetAndSizeFromParentEdge", &R::setInsetAndSizeFromParentEdge,
                "anchors the rect to one edge of the parent (a RectEdge), `inset` from it and `size` long",
                {"edge", "inset", "size"})
        .method("GetWorldCorners", +[](const R& r) { return corners(r, true); },
                "the four corners in world space: lower-left, upper-left, upper-right, lower-right")
        .method("GetLocalCorners", +[](const R& r) { return corners(r, false); },
                "the four corners in the object's own space, in the same order")
        .method("ForceUpdateRectTransforms", +[](const R& r) { r.forceUpdate(); }, "lays the rect out now");

    // A CanvasScaler on the same object writes scaleFactor too, so a value a script sets here
    // lasts only until the scaler next lays out. The properties isRootCanvas and rootCanvas have
    // no setter, because they follow from where the canvas sits in the hierarchy.
    reg.add<Canvas>("Canvas")
        .base<Component>()
        .doc("The root of a piece of UI; a root screen-space canvas covers the screen.")
        .property("renderMode", &Canvas::renderMode, &Canvas::setRenderMode, "a CanvasRenderMode")
        .property("worldCamera", &Canvas::worldCamera, &Canvas::setWorldCamera,
                  "the camera of a screen-space-camera canvas (and events of a world-space one)")
        .property("planeDistance", &Canvas::planeDistance, &Canvas::setPlaneDistance,
                  "distance of a screen-space-camera canvas in front of its camera")
        .property("scaleFactor", &Canvas::scaleFactor, &Canvas::setScaleFactor, "canvas pixels per unit")
        .property("sortingOrder", &Canvas::sortingOrder, &Canvas::setSortingOrder,
                  "canvases with a higher order are drawn and hit first")
        .property("isRootCanvas", &Canvas::isRootCanvas, "no canvas above this one")
        .property("rootCanvas", &Canvas::rootCanvas, "the topmost canvas above (itself for a root)");

    // The conversions carry depth in z: WorldToScreenPoint returns the distance in front of the
    // camera, and ScreenToWorldPoint needs that distance back. A script that starts from a pointer
    // position must fill in z itself, since z 0 asks for a point at no distance from the camera.
    // For an orthographic camera, a size of 5 shows 10 world units from top to bottom, and with an
    // aspect of 2 it shows 20 across.
    reg.add<Camera>("Camera")
        .base<Component>()
        .doc("A camera: the view of screen-space-camera and world-space canvases and the point conversions.")
        .staticProperty("main", +[]() { return Camera::main(); }, "the first enabled main camera, or nil")
        .property("isMainCamera", &Camera::isMainCamera, &Camera::setMainCamera, "Camera.main may return it")
        .property("orthographic", &Camera::orthographic, &Camera::setOrthographic, "parallel projection")
        .property("fieldOfView", &Camera::fieldOfView, &Camera::setFieldOfView, "vertical view angle in degrees")
        .property("orthographicSize", &Camera::orthographicSize, &Camera::setOrthographicSize,
                  "half the view height of an orthographic camera, in world units")
        .property("nearClipPlane", &Camera::nearClipPlane, &Camera::setNearClipPlane, "nearest visible distance")
        .property("farClipPlane", &Camera::farClipPlane, &Camera::setFarClipPlane, "farthest visible distance")
        .property("aspect", &Camera::aspect, "width / height of the screen")
        .property("pixelWidth", &Camera::pixelWidth, "screen width in pixels")
        .property("pixelHeight", &Camera::pixelHeight, "screen height in pixels")
        .method("WorldToScreenPoint", &Camera::worldToScreenPoint,
                "screen pixels (origin bottom-left) and, in z, the distance in front of the camera", {"position"})
        .method("ScreenToWorldPoint", &Camera::screenToWorldPoint,
                "the world point at screen (x, y) and distance z in front of the camera", {"position"})
        .method("WorldToViewportPoint", &Camera::worldToViewportPoint, "0..1 across the view, z the distance",
                {"position"})
        .method("ViewportToWorldPoint", &Camera::viewportToWorldPoint, "the inverse of WorldToViewportPoint",
                {"position"})
        .method("ScreenToViewportPoint", &Camera::screenToViewportPoint, "pixels to 0..1", {"position"})
        .method("ViewportToScreenPoint", &Camera::viewportToScreenPoint, "0..1 to pixels", {"position"});
}

// Calls a script's height function for one entry.
float callHeightFunction(const LuaFunction& fn, int index) {
    // Runs on the main thread of the Lua state rather than on the coroutine that set the function,
    // because the list asks for heights long after that coroutine may have ended.
    lua_State* L = fn.mainThread();
    // The list can outlive the script state that supplied the function. The test has to come
    // before the first Lua API call, as those calls need a live state.
    if (!L) throw EngineError("heightFunction: the script state that gave it is closed");
    // Remembers the stack height so that both ways out below can restore it. This runs once per
    // entry, and a single leftover value per call would fill the Lua stack on a long list.
    const int top = lua_gettop(L);
    fn.push(L);
    // Entries count from 0 and the index is passed on unchanged, so the first call gets 0. A
    // script that keeps its heights in an ordinary Lua list reads heights[index + 1].
    lua_pushinteger(L, index);
    // One argument, one result: the function and the index are consumed, and exactly one value is
    // left on top. A script function that returns nothing therefore leaves nil there, and extra
    // results are dropped.
    fn.core()->protectedCall(L, 1, 1);
    // Compares the type itself instead of using lua_isnumber, which also accepts strings that
    // convert to numbers. A function that returns the string 40 is thus rejected, as is one that
    // forgets its return: entry 7 then reports that it must get a number, got nil.
    if (lua_type(L, -1) != LUA_TNUMBER) {
        // The type name has to be read before the stack is reset, because the reset removes the
        // value it describes.
        const std::string got = luaL_typename(L, -1);
        lua_settop(L, top);
        throw EngineError("heightFunction: entry " + std::to_string(index) + " must get a number, got " + got);
    }
    // Taken off the stack as a double before the reset; integers and floats from Lua both arrive
    // this way. The result is then narrowed to float, the type the list's height callback works
    // with.
    const double h = lua_tonumber(L, -1);
    lua_settop(L, top);
    return static_cast<float>(h);
}

// Adds the bases first: LayoutController, then LayoutGroup, then LinearLayoutGroup, then the
// classes built on them. A new class belongs after the one it names as its base. The enums come
// before the classes whose properties use them.
void registerLayoutGroups(ClassRegistry& reg) {
    // FixedRowCount still fixes a number of columns, worked out from the number of children. With
    // constraintCount 3 and 10 children, 3 columns would need 4 rows, so it takes 4 columns, and
    // the rows hold 4, 4 and 2 children.
    reg.add<GridConstraint>("GridConstraint")
        .doc("How a grid layout group picks its number of columns.")
        .value("Flexible", GridConstraint::Flexible, "as many as fit in the rect's width")
        .value("FixedColumnCount", GridConstraint::FixedColumnCount, "constraintCount columns")
        .value("FixedRowCount", GridConstraint::FixedRowCount, "enough columns for constraintCount rows");
    // A fitter holds one of these for each axis, so a label can keep a fixed width, with
    // Unconstrained, while its height follows the text, with PreferredSize.
    reg.add<FitMode>("FitMode")
        .doc("What a content-size fitter makes one side of its rect.")
        .value("Unconstrained", FitMode::Unconstrained, "left alone")
        .value("MinSize", FitMode::MinSize, "the content's minimum size")
        .value("PreferredSize", FitMode::PreferredSize, "the content's preferred size");

    // LayoutNow is for a script that must read sizes straight after a change. MarkForLayout leaves
    // the work to the next layout phase, which suits a run of several changes in a row.
    reg.add<LayoutController>("LayoutController")
        .base<Component>()
        .doc("Base of the layout groups and the content-size fitter. They lay out in the layout phase of a frame "
             "in which something they depend on changed, never otherwise.")
        .method("LayoutNow", &LayoutController::layoutNow, "lays out at once instead of in the layout phase")
        .method("MarkForLayout", &LayoutController::markForLayout, "lays out in the next layout phase");

    using G = LayoutGroup;
    // Because placed children are anchored to the upper-left corner, anchors and positions a
    // script gives such a child are replaced at the next layout. A child that should keep its own
    // place needs a LayoutElement with ignoreLayout set, and it is then left out of
    // layoutChildCount too.
    reg.add<G>("LayoutGroup")
        .base<LayoutController>()
        .doc("Base of the layout groups, which size and place the active children of their object that have a "
             "UiRect and do not ignore layout. Placed children are anchored to the upper-left corner.")
        .property("paddingLeft", &G::paddingLeft, &G::setPaddingLeft, "space inside the rect's left edge")
        .property("paddingRight", &G::paddingRight, &G::setPaddingRight, "space inside the rect's right edge")
        .property("paddingTop", &G::paddingTop, &G::setPaddingTop, "space inside the rect's top edge")
        .property("paddingBottom", &G::paddingBottom, &G::setPaddingBottom, "space inside the rect's bottom edge")
        .property("childAlignment", &G::childAlignment, &G::setChildAlignment,
                  "a TextAnchor: where children that do not fill the rect sit")
        .property("layoutChildCount", &G::layoutChildCount, "the number of children laid out");

    using L = LinearLayoutGroup;
    // Control and expand are separate switches: control lets the group write a child's size from
    // its layout sizes, expand lets children share what is left over. Spacing lies between
    // neighbours only, so three children with a spacing of 10 take up 20 units of gaps, and a
    // single child takes none.
    reg.add<L>("LinearLayoutGroup")
        .base<LayoutGroup>()
        .doc("Base of the horizontal and vertical layout groups: children in one line, spacing between them.")
        .property("spacing", &L::spacing, &L::setSpacing, "space between neighbouring children")
        .property("childControlWidth", &L::childControlWidth, &L::setChildControlWidth,
                  "the group sets the children's widths from their layout sizes")
        .property("childControlHeight", &L::childControlHeight, &L::setChildControlHeight,
                  "the group sets the children's heights from their layout sizes")
        .property("childForceExpandWidth", &L::childForceExpandWidth, &L::setChildForceExpandWidth,
                  "children share surplus width as if flexible")
        .property("childForceExpandHeight", &L::childForceExpandHeight, &L::setChildForceExpandHeight,
                  "children fill the height as if flexible");
    // Has no members of its own; spacing, the control and expand flags and the padding come from
    // the two group bases. The class differs from the vertical one in its direction alone, as far
    // as scripts can see.
    reg.add<HorizontalLayoutGroup>("HorizontalLayoutGroup")
        .base<LinearLayoutGroup>()
        .doc("Lays the children out left to right.");
    reg.add<VerticalLayoutGroup>("VerticalLayoutGroup")
        .base<LinearLayoutGroup>()
        .doc("Lays the children out top to bottom.");

    using Gr = GridLayoutGroup;
    // Spacing here has an x and a y part, whereas LinearLayoutGroup.spacing is a single number, so
    // scripts cannot treat the two groups alike. For example, 4 columns of cells 50 wide with a
    // spacing.x of 5 take 4 * 50 + 3 * 5 = 215 units, padding not counted. The getters of cellSize
    // and spacing give copies, so a change needs an assignment of the whole value.
    reg.add<Gr>("GridLayoutGroup")
        .base<LayoutGroup>()
        .doc("Lays the children out in equal cells, row by row from the upper left.")
        .property("cellSize", +[](const Gr& g) { return g.cellSize(); }, &Gr::setCellSize,
                  "the size every child is given")
        .property("spacing", +[](const Gr& g) { return g.spacing(); }, &Gr::setSpacing,
                  "space between columns (x) and rows (y)")
        .property("constraint", &Gr::constraint, &Gr::setConstraint, "a GridConstraint")
        .property("constraintCount", &Gr::constraintCount, &Gr::setConstraintCount,
                  "columns or rows of a fixed constraint, at least 1")
        .property("columnCount", &Gr::columnCount, "columns the children are laid out in now");

    using E = LayoutElement;
    // Derives from Component and not from LayoutController, since it lays nothing out and only
    // supplies numbers to the layouts that read it. Zero is a real value here: a minWidth of 0
    // overrides the width with nothing, while -1 leaves the object's own size in force.
    reg.add<E>("LayoutElement")
        .base<Component>()
        .doc("Overrides the sizes layouts read from its object (a value below 0 is not set) or takes the object "
             "out of its parent's layout.")
        .property("ignoreLayout", &E::ignoreLayout, &E::setIgnoreLayout, "the parent's layout group leaves it alone")
        .property("minWidth", &E::minWidth, &E::setMinWidth, "the least width a layout gives it")
        .property("minHeight", &E::minHeight, &E::setMinHeight, "the least height a layout gives it")
        .property("preferredWidth", &E::preferredWidth, &E::setPreferredWidth, "the width it asks for")
        .property("preferredHeight", &E::preferredHeight, &E::setPreferredHeight, "the height it asks for")
        .property("flexibleWidth", &E::flexibleWidth, &E::setFlexibleWidth, "its share of surplus width")
        .property("flexibleHeight", &E::flexibleHeight, &E::setFlexibleHeight, "its share of surplus height");

    // Selects which CanvasScaler properties count: scaleFactor for the first mode,
    // referenceResolution and matchWidthOrHeight for the second.
    reg.add<CanvasScaleMode>("CanvasScaleMode")
        .doc("How a canvas scaler sets its canvas's scale factor.")
        .value("ConstantPixelSize", CanvasScaleMode::ConstantPixelSize, "scaleFactor, whatever the screen")
        .value("ScaleWithScreenSize", CanvasScaleMode::ScaleWithScreenSize,
               "the screen against referenceResolution, by matchWidthOrHeight");
    using C = CanvasScaler;
    // For a referenceResolution of 1000 by 500 and a screen of 2000 by 500, the width has doubled
    // and the height is unchanged, so matchWidthOrHeight 0 gives a factor of 2 and 1 gives a
    // factor of 1. ScaleFor lets a script ask for the factor of a screen size other than the
    // current one.
    reg.add<C>("CanvasScaler")
        .base<LayoutController>()
        .doc("Sets the scale factor of the root canvas on its object from the screen's size.")
        .property("scaleMode", &C::scaleMode, &C::setScaleMode, "a CanvasScaleMode")
        .property("scaleFactor", &C::scaleFactor, &C::setScaleFactor, "the factor of constant pixel size, above 0")
        .property("referenceResolution", +[](const C& c) { return c.referenceResolution(); },
                  &C::setReferenceResolution, "the screen size the UI was made for, in pixels")
        .property("matchWidthOrHeight", &C::matchWidthOrHeight, &C::setMatchWidthOrHeight,
                  "0 scales with the width, 1 with the height, between them a blend")
        .method("ScaleFor", &C::scaleFor, "the factor for a screen of `screen` pixels", {"screen"});
    // There is nothing to configure: the rect follows the screen. LayoutNow and MarkForLayout are
    // inherited from the base.
    reg.add<SafeAreaRect>("SafeAreaRect")
        .base<LayoutController>()
        .doc("Fits its rect to the screen's safe area; put it on a child of a root screen-space canvas and anchor "
             "the UI that must stay clear of the notch inside it.");

    using F = ContentSizeFitter;
    // The two fits are independent. When the object has both a layout group and a text label, the
    // group decides and the label is not consulted.
    reg.add<F>("ContentSizeFitter")
        .base<LayoutController>()
        .doc("Sizes its own rect to its content: the layout group on its object, else its text label.")
        .property("horizontalFit", &F::horizontalFit, &F::setHorizontalFit, "a FitMode for the width")
        .property("verticalFit", &F::verticalFit, &F::setVerticalFit, "a FitMode for the height");
}

// Value types used by meshes come first, then Graphic, and then the classes derived from it and
// the components that act on graphics below them.
void registerGraphics(ClassRegistry& reg) {
    // Position, colour and coordinate have getters only, so a script can inspect a vertex but not
    // reshape a graphic through it.
    reg.add<UiVertex>("UiVertex")
        .doc("One vertex of a graphic's mesh (a value: a copy).")
        .property("position", +[](const UiVertex& v) { return v.position; },
                  "in the graphic's local units, relative to its pivot")
        .property("color", +[](const UiVertex& v) {
            // Maps each 8-bit channel to 0..1: 255 becomes 1 and 128 becomes about 0.502. The
            // divisor must stay a float, because dividing by the integer 255 would give 0 for
            // every channel value below 255.
            return Color(v.color.r / 255.0f, v.color.g / 255.0f, v.color.b / 255.0f, v.color.a / 255.0f);
        }, "the vertex colour (stored with 8 bits a channel)")
        .property("uv", +[](const UiVertex& v) { return v.uv0; }, "the texture coordinate");

    // Reading vertices or indices copies the whole list each time, so a script that loops over
    // them should keep the list in a local variable first.
    reg.add<UiMesh>("UiMesh")
        .doc("What a graphic draws: its vertices and triangles, as the last layout phase built them (a copy).")
        .property("vertices", +[](const UiMesh& m) { return m.vertices; }, "the vertices, a list from 1")
        .property("indices", +[](const UiMesh& m) {
            // The indices are converted to int but not shifted, so they keep counting from 0 while
            // the script's vertex list counts from 1. A triangle 0, 2, 3 therefore uses
            // vertices[1], vertices[3] and vertices[4].
            return std::vector<int>(m.indices.begin(), m.indices.end());
        }, "three vertex numbers per triangle, counted from 0 as in the engine: vertex k is vertices[k + 1]")
        .property("vertexCount", &UiMesh::vertexCount, "how many vertices")
        .property("triangleCount", &UiMesh::triangleCount, "how many triangles");

    // GetMesh returns by value, so a mesh a script holds does not change when the graphic is
    // rebuilt. The reverse also matters: a script that sets color and calls GetMesh at once still
    // sees the old vertices, until a layout phase has run.
    reg.add<Graphic>("Graphic")
        .base<Component>()
        .doc("Base of everything the UI draws.")
        .method("GetMesh", +[](const Graphic& g) { return g.mesh(); },
                "a copy of the mesh the graphic draws, as the last layout phase (or Rebuild) left it")
        .property("color", +[](const Graphic& g) { return g.color(); }, &Graphic::setColor, "the graphic's colour")
        .property("raycastTarget", &Graphic::raycastTarget, &Graphic::setRaycastTarget,
                  "pointer events hit this graphic")
        .property("material", &Graphic::material, &Graphic::setMaterial, "its own material (nil: the default)")
        .method("SetAllDirty", &Graphic::setAllDirty, "rebuilds the graphic's mesh and layout on the next frame");

    // The same fillOrigin number means a different place under each fillMethod: 1 is right for
    // Horizontal, top for Vertical, top-left for Radial90, left for Radial180 and right for
    // Radial360. A script that changes the method should therefore set the origin again.
    reg.add<Image>("Image")
        .base<Graphic>()
        .doc("A graphic that shows a sprite, or a flat colour without one.")
        .property("sprite", &Image::sprite, &Image::setSprite, "the sprite shown (nil: a flat colour)")
        .property("type", &Image::imageType, &Image::setImageType, "an ImageType")
        .property("fillAmount", &Image::fillAmount, &Image::setFillAmount, "shown part of a filled image, 0..1")
        .property("fillMethod", &Image::fillMethod, &Image::setFillMethod, "a FillMethod")
        .property("fillOrigin", &Image::fillOrigin, &Image::setFillOrigin,
                  "where the fill starts: 0 left/bottom, 1 right/top; radial 360: 0 bottom, 1 right, 2 top, 3 left; "
                  "radial 180: 0 bottom, 1 left, 2 top, 3 right; radial 90: 0 bottom-left, 1 top-left, 2 top-right, "
                  "3 bottom-right")
        .property("fillClockwise", &Image::fillClockwise, &Image::setFillClockwise, "radial fills turn clockwise")
        .property("preserveAspect", &Image::preserveAspect, &Image::setPreserveAspect,
                  "keeps the sprite's proportions inside the rect")
        .method("SetNativeSize", &Image::setNativeSize, "sizes the rect to the sprite's pixels");

    // The font property goes through labelFont and setLabelFont, because the label itself stores
    // an engine font and scripts deal in FontAsset. Any other route to the label's font bypasses
    // the map, and the property then reads nil. The minimum and maximum sizes take effect through
    // resizeTextForBestFit.
    reg.add<TextLabel>("TextLabel")
        .base<Graphic>()
        .doc("A text label laid out in its rect.")
        .property("text", &TextLabel::text, +[](TextLabel& t, std::string_view text) { t.setText(text); },
                  "the text (UTF-8; with richText, <b>, <i>, <color> and <size> tags)")
        .property("font", &labelFont, &setLabelFont,
                  "the font, a FontAsset (nil: the default font, or a font not set from an asset)")
        .property("fontSize", &TextLabel::fontSize, &TextLabel::setFontSize, "font size in points")
        .property("fontStyle", &TextLabel::fontStyle, &TextLabel::setFontStyle, "a FontStyle")
        .property("richText", &TextLabel::richText, &TextLabel::setRichText, "reads markup tags in the text")
        .property("alignment", &TextLabel::alignment, &TextLabel::setAlignment, "a TextAnchor")
        .property("horizontalOverflow", &TextLabel::horizontalOverflow, &TextLabel::setHorizontalOverflow,
                  "a HorizontalWrapMode")
        .property("verticalOverflow", &TextLabel::verticalOverflow, &TextLabel::setVerticalOverflow,
                  "a VerticalWrapMode")
        .property("lineSpacing", &TextLabel::lineSpacing, &TextLabel::setLineSpacing, "line height factor, 1 normal")
        .property("alignByGeometry", &TextLabel::alignByGeometry, &TextLabel::setAlignByGeometry,
                  "aligns by the glyphs' ink instead of their advances")
        .property("resizeTextForBestFit", &TextLabel::resizeTextForBestFit, &TextLabel::setResizeTextForBestFit,
                  "picks the largest size between the min and max sizes that fits")
        .property("resizeTextMinSize", &TextLabel::resizeTextMinSize, &TextLabel::setResizeTextMinSize,
                  "smallest best-fit size")
        .property("resizeTextMaxSize", &TextLabel::resizeTextMaxSize, &TextLabel::setResizeTextMaxSize,
                  "largest best-fit size")
        .property("preferredWidth", +[](TextLabel& t) { return t.preferredWidth(); },
                  "width of the text on one line, in local units")
        .property("preferredHeight", +[](TextLabel& t) { return t.preferredHeight(); },
                  "height of the text wrapped to the rect's width, in local units");

    // Nested faders combine: a graphic under two faders of alpha 0.5 is drawn at 0.25 of its own
    // alpha, unless the lower one sets ignoreParentGroups, which leaves 0.5. The interactable flag
    // here is one of the inputs of Selectable.IsInteractable.
    reg.add<GroupFader>("GroupFader")
        .base<Component>()
        .doc("Fades and blocks or lets through everything at and below its object.")
        .property("alpha", &GroupFader::alpha, &GroupFader::setAlpha, "multiplies the alpha of the graphics below")
        .property("interactable", &GroupFader::interactable, &GroupFader::setInteractable,
                  "false: the controls below do not react")
        .property("blocksRaycasts", +[](const GroupFader& g) { return g.blocksRaycasts(); },
                  &GroupFader::setBlocksRaycasts,
                  "false: pointer events go through the graphics below")
        .property("ignoreParentGroups", &GroupFader::ignoreParentGroups, &GroupFader::setIgnoreParentGroups,
                  "group faders above do not count");

    // The shape comes from a graphic on the same object, and the graphic property is read-only
    // because it is found there rather than assigned. Without one, MaskEnabled is false even when
    // the component is enabled.
    reg.add<Mask>("Mask")
        .base<Component>()
        .doc("Clips the objects below to the shape of its object's graphic.")
        .property("showMaskGraphic", &Mask::showMaskGraphic, &Mask::setShowMaskGraphic,
                  "the shape graphic itself is drawn too")
        .property("graphic", &Mask::graphic, "the graphic on the same object that gives the shape")
        .method("MaskEnabled", &Mask::maskEnabled, "enabled and has a graphic");

    // Needs no graphic, unlike Mask, since the clipping shape is the rect itself. The rect is
    // given in the units of the root canvas, so it cannot be compared directly with UiRect.rect,
    // which is relative to the object's own pivot.
    reg.add<RectMask>("RectMask")
        .base<Component>()
        .doc("Clips the objects below to its object's rect.")
        .property("canvasRect", &RectMask::canvasRect, "the clipping rect in its root canvas's units");
}

// Entries added with field can be read and written, those added with property are computed from
// them. A script that builds a PointerEvent sets delta, and isPointerMoving follows without being
// set. The raycasts inside an event are read as copies, so changing
// event.pointerCurrentRaycast.depth does not alter the event; the script has to change a result
// and assign it back whole.
void registerPointerData(ClassRegistry& reg) {
    // Also the type of two PointerEvent fields. A freshly constructed one is empty, and isValid
    // tells it apart from a real hit. That is the test to use, since a distance of 0 is also what
    // a true hit on an overlay canvas reports.
    reg.add<RaycastResult>("RaycastResult")
        .doc("One thing a UI raycast found under a screen point.")
        .constructor("an empty result")
        .field("object", &RaycastResult::object, "the scene object of the graphic that was hit")
        .field("screenPosition", &RaycastResult::screenPosition, "the screen point that was cast, in pixels")
        .field("worldPosition", &RaycastResult::worldPosition, "where the ray met the graphic's plane")
        .field("distance", &RaycastResult::distance, "along the camera ray (0 for overlay canvases)")
        .field("index", &RaycastResult::index, "place in the result list, 0 = topmost")
        .field("depth", &RaycastResult::depth, "draw order within the root canvas")
        .property("isValid", &RaycastResult::isValid, "something was hit");

    // Scripts receive copies from the engine and may build one to call a handler themselves, so the fields stay
    // writable: writing changes only the script's copy.
    reg.add<PointerEvent>("PointerEvent")
        .doc("The data of one pointer event (a copy when it comes from the engine). Scripts may make one to "
             "call a handler themselves. Positions are screen pixels, origin bottom-left, y up.")
        .constructor("an event for the left mouse button at (0, 0)")
        .field("pointerId", &PointerEvent::pointerId, "finger id (0 and up) or -1/-2/-3 for the mouse buttons")
        .field("button", &PointerEvent::button, "a PointerButton")
        .field("position", &PointerEvent::position, "where the pointer is")
        .field("delta", &PointerEvent::delta, "movement since the previous event of this pointer")
        .field("pressPosition", &PointerEvent::pressPosition, "where the current press went down")
        .field("scrollDelta", &PointerEvent::scrollDelta, "scroll wheel movement of this frame")
        .field("pointerPress", &PointerEvent::pointerPress, "the object that received the pointer down")
        .field("rawPointerPress", &PointerEvent::rawPointerPress, "the object hit when the press went down")
        .field("lastPress", &PointerEvent::lastPress, "the pressed object of the previous press")
        .field("pointerEnter", &PointerEvent::pointerEnter, "the object under the pointer that last got enter")
        .field("pointerDrag", &PointerEvent::pointerDrag, "the object that takes the drag of this press")
        .field("pointerCurrentRaycast", &PointerEvent::pointerCurrentRaycast,
               "the topmost hit under the pointer (a copy)")
        .field("pointerPressRaycast", &PointerEvent::pointerPressRaycast,
               "the topmost hit when the press went down (a copy)")
        .field("eligibleForClick", &PointerEvent::eligibleForClick, "a release over the pressed object clicks it")
        .field("dragging", &PointerEvent::dragging, "a drag is in progress")
        .field("useDragThreshold", &PointerEvent::useDragThreshold, "a drag waits for the drag threshold")
        .field("clickCount", &PointerEvent::clickCount, "1 for a single click, 2 for a double click, ...")
        .field("clickTime", &PointerEvent::clickTime, "unscaled time of the last press, in seconds")
        .property("isPointerMoving", &PointerEvent::isPointerMoving, "delta is not zero")
        .property("isScrolling", &PointerEvent::isScrolling, "scrollDelta is not zero");
}

// Selectable comes before Button and TextField, and ScrollView before RecycledList, as each is the
// base of the ones named after it. The event properties share one pattern: the getter returns a
// reference to the control's own event, and the setter calls shareFrom on that event instead of
// replacing it.
void registerControls(ClassRegistry& reg) {
    // The property and the method answer different questions: a button with interactable true
    // below a GroupFader with interactable false still reads true from the property, while
    // IsInteractable gives false.
    reg.add<Selectable>("Selectable")
        .base<Component>()
        .doc("Base of the UI controls that react to the pointer.")
        .property("interactable", &Selectable::interactable, &Selectable::setInteractable,
                  "the control's own interactable flag")
        .method("IsInteractable", &Selectable::isInteractable,
                "the flag and every group fader above allow interaction");

    // The written return type of the onClick getter matters: without it the lambda would return
    // the event by value, and listeners a script adds would land on a copy that the button never
    // fires.
    reg.add<Button>("Button")
        .base<Selectable>()
        .doc("A clickable control.")
        .property("onClick", +[](Button& b) -> ScriptEvent<>& { return b.onClick(); },
                  +[](Button& b, const ScriptEvent<>& e) { b.onClick().shareFrom(e); },
                  "the click event (no arguments): a release over the button it went down on, or a submit");

    // This event type is a shared template instance and not private to the scroll view, so another
    // registration may already have added it to the same registry. The test keeps it from being
    // added twice.
    if (!reg.findClass<ScriptEvent<Vector2>>()) {
        registerScriptEvent<Vector2>(reg, "ScriptEvent_Vector2", "an event with one Vector2");
    }
    using S = ScrollView;
    // The decelerationRate is a factor per second, not an amount: with 0.1, a velocity of 1000
    // units per second falls to 100 after one second and to 10 after two. Two handlers sharing one
    // view can work on separate axes, since the horizontal and vertical positions are the x and y
    // of normalizedPosition.
    reg.add<S>("ScrollView")
        .base<Component>()
        .doc("Drag-scrolling of a content rect inside a viewport, with inertia and elastic or clamped bounds.")
        .property("content", &S::content, &S::setContent, "the rect that scrolls")
        .property("viewport", &S::viewport, &S::setViewport, "the rect the content is seen through (nil: own rect)")
        .property("horizontal", &S::horizontal, &S::setHorizontal, "scrolls sideways")
        .property("vertical", &S::vertical, &S::setVertical, "scrolls up and down")
        .property("movementType", &S::movementType, &S::setMovementType, "a ScrollMovementType")
        .property("elasticity", &S::elasticity, &S::setElasticity, "seconds the spring back takes")
        .property("inertia", &S::inertia, &S::setInertia, "keeps moving after a release")
        .property("decelerationRate", &S::decelerationRate, &S::setDecelerationRate,
                  "fraction of the velocity left after one second")
        .property("scrollSensitivity", &S::scrollSensitivity, &S::setScrollSensitivity,
                  "units per step of the scroll wheel")
        .property("velocity", &S::velocity, &S::setVelocity, "units per second of the content's anchored position")
        .property("normalizedPosition", &S::normalizedPosition, &S::setNormalizedPosition,
                  "0..1 on each axis: where the view is along the content")
        .property("horizontalNormalizedPosition", &S::horizontalNormalizedPosition,
                  &S::setHorizontalNormalizedPosition, "normalizedPosition.x")
        .property("verticalNormalizedPosition", &S::verticalNormalizedPosition, &S::setVerticalNormalizedPosition,
                  "normalizedPosition.y")
        .property("onValueChanged", +[](S& s) -> S::ValueChangedEvent& { return s.onValueChanged(); },
                  +[](S& s, const S::ValueChangedEvent& e) { s.onValueChanged().shareFrom(e); },
                  "fired with the normalized position whenever the content moves")
        .property("dragging", &S::dragging, "a drag is under way")
        .method("StopMovement", &S::stopMovement, "sets the velocity to zero");

    using RL = RecycledList;
    // The template and the pool size must be set before the first frame, while count and heights
    // may change later. For heights 40, 60 and 50 with a spacing of 10, the tops are 0, 50 and 120
    // and contentHeight is 170, with no spacing after the last entry. ItemTop(2) is then 120, and
    // IndexAt(60) is 1. A row object shows different entries over time, so onBindRow has to set
    // everything that differs between entries, and scripts should ask RowFor again instead of
    // keeping a row.
    reg.add<RL>("RecycledList")
        .base<ScrollView>()
        .doc("A vertical scroll view over a long list of entries of different heights, shown with a fixed pool of "
             "rows copied from rowTemplate and reused as it scrolls. Entries count from 0. Heights come from the "
             "function given to SetHeightFunction, or are measured from a row's preferred height the first time "
             "it shows its entry.")
        .property("itemCount", &RL::itemCount, &RL::setItemCount, "the number of entries (0 to 10,000,000)")
        .property("rowTemplate", &RL::rowTemplate, &RL::setRowTemplate,
                  "the object the rows are copied from (before the first frame)")
        .property("poolSize", &RL::poolSize, &RL::setPoolSize,
                  "rows in the pool, 0: worked out from the view and the smallest height known (before the first "
                  "frame)")
        .property("spacing", &RL::spacing, &RL::setSpacing, "space between neighbouring entries")
        .property("estimatedHeight", &RL::estimatedHeight, &RL::setEstimatedHeight,
                  "the height of an entry not measured yet; 0 takes the template's height")
        .property("onBindRow", +[](RL& l) -> const RL::BindCallback& { return l.onBindRow(); },
                  +[](RL& l, RL::BindCallback cb) { l.setOnBindRow(std::move(cb)); },
                  "function(row, index): fill the row object for the entry")
        .property("contentHeight", &RL::contentHeight, "every entry and the spacing between them")
        .property("scrollOffset", &RL::scrollOffset, "how far the view's top is below the content's top")
        .property("firstShownIndex", &RL::firstShownIndex, "the first entry on screen, -1 when none")
        .property("shownCount", &RL::shownCount, "how many rows are on screen")
        .method("SetHeightFunction",
                +[](RL& l, LuaFunction fn) {
                    // A nil from the script arrives as a LuaFunction that is not valid. It must
                    // not be wrapped in the callback below, because the list would then take it
                    // for a height source and call it.
                    if (!fn.valid()) {
                        // An empty callback puts the list back to measuring its rows.
                        l.setHeightFunction({});
                        return;
                    }
                    // Captures the function by value, as the list keeps the callback long after
                    // this lambda has returned; a reference to fn would dangle. The list asks for
                    // every entry at once, so setting a function on a list of 10,000 entries runs
                    // the script 10,000 times, and an error raised for one entry comes out through
                    // the call that asked for it.
                    l.setHeightFunction([fn](int index) { return callHeightFunction(fn, index); });
                },
                "function(index) returning the entry's height, asked for every entry now and when the count "
                "changes; nil measures rows instead",
                {"fn"})
        .method("ItemHeight", &RL::itemHeight, "the entry's height", {"index"})
        .method("SetItemHeight", &RL::setItemHeight, "changes the entry's height; rows in view stay put", {"index", "height"})
        .method("RefreshItem", &RL::refreshItem,
                "asks for the entry's height again (or measures it again) and binds its row again", {"index"})
        .method("RefreshRows", &RL::refreshRows, "binds every row on screen again")
        .method("ItemTop", &RL::itemTop, "the distance from the content's top to the entry's top", {"index"})
        .method("IndexAt", &RL::indexAt, "the entry at a distance below the content's top (-1 when empty)",
                {"offset"})
        .method("RowFor", &RL::rowFor, "the row showing the entry, nil when it is not on screen", {"index"})
        .method("ScrollToIndex", &RL::scrollToIndex,
                "puts the entry's top at the view's top, or scrolls to the end when the content ends first",
                {"index"});

    // Integer and Decimal limit what the text may contain. Password accepts the same text as
    // Standard and changes only how it is shown, so the text property still gives the real
    // characters.
    reg.add<TextFieldContentType>("TextFieldContentType")
        .doc("What a text field accepts and how it shows it.")
        .value("Standard", TextFieldContentType::Standard, "any text")
        .value("Integer", TextFieldContentType::Integer, "digits, with one leading minus sign")
        .value("Decimal", TextFieldContentType::Decimal, "digits and one decimal point, with one leading minus sign")
        .value("Password", TextFieldContentType::Password, "any text, shown as one asteriskChar per character");

    using T = TextField;
    // The selection runs between the anchor and the caret: with an anchor at 2 and the focus at 5,
    // selectedText holds three characters. A letter, an emoji stored as a surrogate pair and
    // another letter have a length of 3, so the caret may be at 0 to 3. Setting a text longer than
    // characterLimit cuts it: with a limit of 5, caretaker becomes caret. A handler of
    // onValueChanged may write a corrected text back, because setting the same text again raises
    // nothing and the exchange ends.
    reg.add<T>("TextField")
        .base<Selectable>()
        .doc("Single-line or multi-line text input with a caret, a selection, a placeholder, a character limit and "
             "a content type. Positions and lengths count characters as the user sees them (a surrogate pair is "
             "one).")
        .property("text", +[](const T& f) { return f.text(); }, +[](T& f, const std::string& t) { f.setText(t); },
                  "the text, cut to characterLimit; setting a different text raises onValueChanged")
        .property("textComponent", &T::textComponent, &T::setTextComponent,
                  "the TextLabel that shows the text (its rich text is switched off)")
        .property("placeholder", &T::placeholder, &T::setPlaceholder, "a Graphic shown while the text is empty")
        .property("characterLimit", &T::characterLimit, &T::setCharacterLimit,
                  "most characters the text may hold, 0 for no limit")
        .property("contentType", &T::contentType, &T::setContentType, "a TextFieldContentType")
        .property("multiLine", &T::multiLine, &T::setMultiLine,
                  "Enter starts a new line (otherwise Enter submits)")
        .property("asteriskChar", &T::asteriskChar,
                  +[](T& f, const std::string& c) { f.setAsteriskChar(c); },
                  "the one character a password field shows for each character")
        .property("caretPosition", &T::caretPosition, &T::setCaretPosition,
                  "where the caret is, 0 to the text's length; setting it drops the selection")
        .property("selectionAnchorPosition", &T::selectionAnchorPosition, &T::setSelectionAnchorPosition,
                  "where the selection began")
        .property("selectionFocusPosition", &T::selectionFocusPosition, &T::setSelectionFocusPosition,
                  "where the selection ends: the caret")
        .property("selectedText", &T::selectedText, "the selected part of the text")
        .property("caretBlinkRate", &T::caretBlinkRate, &T::setCaretBlinkRate,
                  "blinks per second on the real-time clock, 0 for a steady caret")
        .property("caretWidth", &T::caretWidth, &T::setCaretWidth, "in the label's units")
        .property("caretColor", +[](const T& f) { return f.caretColor(); }, &T::setCaretColor, "the caret's colour")
        .property("selectionColor", +[](const T& f) { return f.selectionColor(); }, &T::setSelectionColor,
                  "the colour behind selected text")
        .property("isFocused", &T::isFocused, "the field is being edited")
        .method("ActivateInputField", &T::activate,
                "focuses the field (selecting it in the event system), the caret at the end of the text")
        .method("DeactivateInputField", &T::deactivate, "ends the editing")
        .property("onValueChanged", +[](T& f) -> T::ValueEvent& { return f.onValueChanged(); },
                  +[](T& f, const T::ValueEvent& e) { f.onValueChanged().shareFrom(e); },
                  "raised with the text once per frame in which editing changed it, and when a script sets a "
                  "different text")
        .property("onSubmit", +[](T& f) -> T::ValueEvent& { return f.onSubmit(); },
                  +[](T& f, const T::ValueEvent& e) { f.onSubmit().shareFrom(e); },
                  "raised with the text when Enter submits a single-line field (which ends the editing)");
}

}  // namespace

// Called with the registry that is to receive the UI classes. The general enums and the assets go
// in first because the later steps refer to them: the layout groups use TextAnchor, and the
// graphics use Sprite, Material and FontAsset. Object and Component, the bases named here, are not
// added by any of these steps.
void registerUiClasses(ClassRegistry& registry) {
    registerEnums(registry);
    registerAssets(registry);
    registerLayout(registry);
    registerLayoutGroups(registry);
    registerGraphics(registry);
    registerPointerData(registry);
    registerControls(registry);
    // Gives scripts a table with a single function rather than a class, so no script can hold an
    // event system object through it.
    registry.addStatic("EventSystem")
        .doc("The UI's pointer events.")
        .staticMethod("Explain",
                      +[](float x, float y) {
                          // Looked up on each call and not at registration, so the classes can be
                          // registered before an event system exists, and a later one is picked
                          // up.
                          EventSystem* events = EventSystem::current();
                          // Turns the absent event system into an error the script can read; the
                          // next line dereferences the pointer.
                          if (!events) throw EngineError("there is no engine with an event system");
                          // The two plain numbers are joined into one screen point here, so a
                          // script can pass position.x and position.y of a pointer event as they
                          // are: both count pixels from the bottom-left.
                          return RaycastExplainer::explain(*events, Vector2(x, y));
                      },
                      "lists everything under the screen point (pixels from the bottom-left) in raycast order, and "
                      "every graphic covering it that the raycast passes over, with the reason",
                      {"x", "y"});
}

}  // namespace quarn::rt
