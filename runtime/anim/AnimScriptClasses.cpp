/*
 * Binds the skeleton and model classes to the script class registry and supplies the small adapter
 * functions that the bindings call. The templates serve both the world renderer and the UI
 * graphic, asking of a component only that it has skeleton(), refresh() and geometry(). Each call
 * starts again from the component's current skeleton, so nothing is cached here. Without a
 * skeleton, reading a skin or attachment name gives an empty string, whereas selecting a skin
 * throws EngineError. Name lists are built anew for each read and returned by value.
 */
#include "runtime/anim/AnimScriptClasses.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "runtime/anim/Attachment.h"
#include "runtime/anim/Model2D.h"
#include "runtime/anim/ModelData.h"
#include "runtime/anim/ModelDrawable.h"
#include "runtime/anim/ModelRaycaster.h"
#include "runtime/anim/Skeleton.h"
#include "runtime/anim/SkeletonData.h"
#include "runtime/anim/SkeletonGraphic.h"
#include "runtime/anim/SkeletonRenderer.h"
#include "runtime/core/Errors.h"
#include "runtime/script/ClassBuilder.h"
#include "runtime/ui/Camera.h"
#include "runtime/ui/Material.h"
#include "runtime/ui/Texture.h"

namespace quarn::rt {

namespace {

// --- what scripts read of a skeleton component, the same for the world-space renderer and the UI graphic

template <class C>
std::string skinName(C& c) {
    // A skeleton may exist with no skin selected, so both pointers are tested. Scripts read "" in
    // either case and cannot tell the two apart.
    const Skeleton* s = c.skeleton();
    return s && s->skin() ? s->skin()->name() : std::string();
}

template <class C>
void setSkin(C& c, std::string_view name) {
    // The selection is stored on the skeleton itself, so without one there is nowhere to keep it.
    // To choose a skin beforehand, initialSkinName is the field to set.
    Skeleton* s = c.skeleton();
    if (!s) throw EngineError("SetSkin: there is no skeleton (set skeletonData first)");
    s->setSkin(name);
}

// Null stands for three cases: no skeleton, no slot of that name, or a slot that shows nothing. A
// misspelt slot name is therefore not reported as an error. The raw pointer gives the caller no
// ownership.
template <class C>
const Attachment* slotAttachment(C& c, std::string_view slot) {
    Skeleton* s = c.skeleton();
    Slot* found = s ? s->findSlot(slot) : nullptr;
    return found ? found->attachment() : nullptr;
}

template <class C>
std::string attachmentName(C& c, std::string_view slot) {
    const Attachment* a = slotAttachment(c, slot);
    return a ? a->name() : std::string();
}

template <class C>
std::string attachmentShader(C& c, std::string_view slot) {
    // slotAttachment may return null and its result is passed on unchecked, so materialOf has to
    // accept null.
    const Material* m = SkeletonGeometry::materialOf(slotAttachment(c, slot));
    return m ? m->shaderName() : std::string();
}

template <class C>
Texture* attachmentTexture(C& c, std::string_view slot) {
    const Material* m = SkeletonGeometry::materialOf(slotAttachment(c, slot));
    return m ? m->texture() : nullptr;
}

template <class C>
int triangleCount(C& c) {
    // The refresh has to come before geometry() is read, or the count could describe the skeleton
    // as it was before its latest change.
    c.refresh();
    return c.geometry().triangleCount();
}

// These help texts are shared by the two skeleton registrations below, so a change of wording
// shows on both classes.
constexpr const char* kSkeletonData = "the skeleton file shown; setting it makes a new skeleton with initialSkinName";
constexpr const char* kInitialize = "makes the skeleton anew from skeletonData and initialSkinName";
constexpr const char* kSkinName = "the skin selected on the skeleton, or \"\"";
constexpr const char* kSetSkin = "selects a skin of the skeleton by name";
constexpr const char* kAttachmentName = "the name of what a slot shows, or \"\"";
constexpr const char* kAttachmentShader = "the shader name of the material a slot is drawn with, or \"\"";
constexpr const char* kAttachmentTexture = "the texture a slot is drawn from, or nil";
constexpr const char* kTriangleCount = "triangles of the skeleton's geometry, brought up to date";

// --- models

std::vector<std::string> drawableNames(const ModelData& d) {
    std::vector<std::string> out;
    for (const auto& setup : d.drawables()) out.push_back(setup.name);
    return out;
}

// Reads the built drawables, not the model data. drawableCount() builds them first if needed, and
// i stays below that count, so drawable(i) is not null here.
std::vector<std::string> modelDrawableNames(const Model2D& m) {
    std::vector<std::string> out;
    for (int i = 0; i < m.drawableCount(); ++i) out.push_back(m.drawable(i)->name());
    return out;
}

// Both the size of the hit buffer and the largest maxHits accepted. The range check protects the
// buffer only as long as the two use the same constant.
constexpr int kMostScriptHits = 32;

std::vector<std::string> raycastNames(const ModelRaycaster& r, const Camera& camera, Vector2 screenPoint,
                                      std::optional<int> maxHits) {
    // An omitted maxHits becomes 4, 0 is allowed and gives an empty span, and -1 or 33 throws. The
    // check must precede the cast to size_t: a negative number would turn into a huge length, and
    // one above 32 would let the span run past the array.
    const int wanted = maxHits.value_or(4);
    if (wanted < 0 || wanted > kMostScriptHits)
        throw EngineError("Raycast: maxHits must be 0 to " + std::to_string(kMostScriptHits) + ", not " +
                          std::to_string(wanted));
    std::array<ModelHit, kMostScriptHits> hits;
    const int n = r.raycast(camera.screenPointToRay(screenPoint), ModelRaycaster::kNoLimit,
                            std::span<ModelHit>(hits.data(), static_cast<std::size_t>(wanted)));
    std::vector<std::string> out;
    // Only the first n entries were filled by the raycast. The names are copied out at once, so no
    // drawable pointer outlives the call.
    for (int i = 0; i < n; ++i) out.push_back(hits[static_cast<std::size_t>(i)].drawable->name());
    return out;
}

}  // namespace

// The quoted names are what scripts use, so renaming one breaks the scripts that mention it, while
// the C++ functions behind them can be renamed freely.
void registerAnimClasses(ClassRegistry& reg) {
    reg.add<SkeletonData>("SkeletonData")
        .base<Object>()
        .plain()
        .doc("A skeletal character's bones, slots, skins and atlas, loaded with Resources.Load(path, SkeletonData) "
             "from a .skeleton.json file.")
        .property("skinNames", +[](const SkeletonData& d) {
            std::vector<std::string> out;
            for (const Skin& s : d.skins()) out.push_back(s.name());
            return out;
        }, "the skins' names, in file order")
        .property("slotNames", +[](const SkeletonData& d) {
            std::vector<std::string> out;
            for (const auto& s : d.slots()) out.push_back(s.name);
            return out;
        }, "the slots' names, in draw order");

    using R = SkeletonRenderer;
    // skeletonData goes through a setter because assigning it makes a new skeleton, while
    // initialSkinName is a plain field whose change leaves the present skeleton alone. Set
    // initialSkinName first and skeletonData second, or call Initialize afterwards.
    reg.add<R>("SkeletonRenderer")
        .base<Component>()
        .doc("Shows a skeleton in the world; its geometry follows every change of the skeleton.")
        .property("skeletonData", &R::skeletonData, &R::setSkeletonData, kSkeletonData)
        .field("initialSkinName", &R::initialSkinName, "the skin selected whenever a skeleton is made (\"\": none)")
        .method("Initialize", &R::initialize, kInitialize)
        .property("skinName", &skinName<R>, kSkinName)
        .method("SetSkin", &setSkin<R>, kSetSkin, {"name"})
        .method("GetAttachmentName", &attachmentName<R>, kAttachmentName, {"slotName"})
        .method("GetAttachmentShader", &attachmentShader<R>, kAttachmentShader, {"slotName"})
        .method("GetAttachmentTexture", &attachmentTexture<R>, kAttachmentTexture, {"slotName"})
        .property("triangleCount", &triangleCount<R>, kTriangleCount);

    using G = SkeletonGraphic;
    // The members are listed again for this class, with the same templates instantiated for G. A
    // member added to SkeletonRenderer does not appear here until it gets its own entry.
    reg.add<G>("SkeletonGraphic")
        .base<Graphic>()
        .doc("Shows a skeleton in the UI as a graphic whose mesh is the skeleton's geometry.")
        .property("skeletonData", &G::skeletonData, &G::setSkeletonData, kSkeletonData)
        .field("initialSkinName", &G::initialSkinName,
               "the skin selected when the graphic next makes its skeleton (\"\": none)")
        .method("Initialize", &G::initialize, kInitialize)
        .property("skinName", &skinName<G>, kSkinName)
        .method("SetSkin", &setSkin<G>, kSetSkin, {"name"})
        .method("GetAttachmentName", &attachmentName<G>, kAttachmentName, {"slotName"})
        .method("GetAttachmentShader", &attachmentShader<G>, kAttachmentShader, {"slotName"})
        .method("GetAttachmentTexture", &attachmentTexture<G>, kAttachmentTexture, {"slotName"})
        .property("triangleCount", &triangleCount<G>, kTriangleCount);

    reg.add<ModelData>("ModelData")
        .base<Object>()
        .plain()
        .doc("A 2D model's named drawable parts, loaded with Resources.Load(path, ModelData) from a .model.json "
             "file.")
        .property("drawableNames", &drawableNames, "the parts' names, in draw order");

    // The names here come from the component's own drawables, and a model without data gives an
    // empty list.
    reg.add<Model2D>("Model2D")
        .base<Component>()
        .doc("A touch-reactive 2D model: the drawable parts of its model data in the object's x-y plane.")
        .property("modelData", &Model2D::modelData, &Model2D::setModelData, "the model file shown")
        .property("drawableNames", &modelDrawableNames, "the parts' names, in draw order");

    // The default of 4 in the help text repeats the value_or(4) in raycastNames, so the two must
    // be changed together.
    reg.add<ModelRaycaster>("ModelRaycaster")
        .base<Component>()
        .doc("Finds the parts of the Model2D on its object that a ray hits; the last hit is the part on top.")
        .method("Raycast", &raycastNames,
                "the names of the parts hit by the ray from camera through a screen point, in draw order, at most "
                "maxHits of the topmost (default 4)",
                {"camera", "screenPoint", "maxHits"});
}

}  // namespace quarn::rt
