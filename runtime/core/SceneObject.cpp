/*
 * Keeps a tree of named objects whose parents own their children, and carries activity, scene
 * membership and placement down that tree. Creation, copying and re-parenting end in attachTo,
 * which links the object, updates the flags of its subtree and only then lets the engine run
 * activation hooks; a move starts with detach, which hands over ownership in between. Placement
 * changes mark matrices dirty, and these are recomputed when read. Walks that must cope with deep
 * hierarchies share one scratch stack per thread. Static epoch counters tell outside caches that
 * something changed.
 */
#include "runtime/core/SceneObject.h"

#include <algorithm>

#include "runtime/core/Component.h"
#include "runtime/core/Engine.h"
#include "runtime/core/Errors.h"
#include "runtime/core/Log.h"
#include "runtime/core/Scene.h"

namespace quarn::rt {

const TypeInfo& SceneObject::staticType() {
    static const TypeInfo info{"SceneObject", &Object::staticType(), nullptr};
    return info;
}

SceneObject::SceneObject(std::string_view name) { setName(name); }

// Leaves parent, scene and children empty and activeInHierarchy_ false. That last default matters:
// attachTo compares it with the new state, so an active copy counts as newly activated and the
// engine activates its tree.
SceneObject::SceneObject(const SceneObject& other)
    : Object(other),
      activeSelf_(other.activeSelf_),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

SceneObject::~SceneObject() {
    // Children first, then components, mirroring creation order in reverse. The descendants are taken out of
    // the tree and destroyed from a flat list, leaves before their parents: destroying them through their
    // owners' destructors would nest one native frame per level, and hierarchies can be deeper than the stack.
    if (!children_.empty()) {
        std::vector<std::unique_ptr<SceneObject>> all;
        for (auto& c : children_) all.push_back(std::move(c));
        children_.clear();
        for (std::size_t i = 0; i < all.size(); ++i) {
            // `all` grows while the loop runs, so an index replaces iterators, which a
            // reallocation would invalidate. Once emptied of children, each object's own
            // destructor skips this branch and does not nest.
            for (auto& c : all[i]->children_) all.push_back(std::move(c));
            all[i]->children_.clear();
        }
        // Reverse breadth-first order: every object goes after all of its descendants.
        while (!all.empty()) all.pop_back();
    }
    components_.clear();
}

// The copy becomes the last child of the same parent; for a root it joins the active scene, which
// need not be the scene of the original.
Object* SceneObject::cloneObject() const { return copy(*this, parent_); }

SceneObject* SceneObject::create(std::string_view name, SceneObject* parent) {
    Engine& engine = Engine::current();
    if (engine.shuttingDown()) throw EngineError("cannot create '" + std::string(name) + "': the engine is shutting down");
    std::unique_ptr<SceneObject> owned(new SceneObject(name));
    SceneObject* raw = owned.get();
    if (parent) {
        if (parent->destroying_) throw EngineError("cannot create a child of an object that is being destroyed");
        raw->attachTo(parent, parent->scene_, std::move(owned), parent->childCount());
    } else {
        Scene& scene = engine.activeScene();
        raw->attachTo(nullptr, &scene, std::move(owned), scene.rootCount());
    }
    return raw;
}

// --- activity --------------------------------------------------------------------------------------------------

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // During destruction only the flag is recorded, and no activation hooks are run from here.
    if (destroying_) return;
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : scene_ != nullptr;
    bool was = activeInHierarchy_;
    updateActiveInHierarchy(parentActive);
    // Under an inactive parent the object's own flag may flip while the effective state stays
    // false, so there is nothing to announce.
    if (was == activeInHierarchy_) return;
    if (activeInHierarchy_) {
        Engine::current().activateTree(*this);
    } else {
        Engine::current().deactivateTree(*this);
    }
}

namespace {
// A scratch stack for the walks below, kept between calls so that they allocate nothing in the steady state;
// each walk uses the part above where it started, so a walk inside a walk is safe.
std::vector<SceneObject*>& walkStack() {
    thread_local std::vector<SceneObject*> stack;
    return stack;
}
}  // namespace

// Rewrites the effective flag of the whole subtree before the caller runs hooks, so a hook sees
// consistent flags. For example, a child switched off under an active parent gets false, and so
// does everything below it, whatever its own flag.
void SceneObject::updateActiveInHierarchy(bool parentActive) {
    activeInHierarchy_ = parentActive && activeSelf_;
    if (children_.empty()) return;
    auto& stack = walkStack();
    const std::size_t base = stack.size();
    stack.push_back(this);
    while (stack.size() > base) {
        SceneObject* o = stack.back();
        stack.pop_back();
        for (auto& c : o->children_) {
            c->activeInHierarchy_ = o->activeInHierarchy_ && c->activeSelf_;
            if (!c->children_.empty()) stack.push_back(c.get());
        }
    }
}

// --- tree ------------------------------------------------------------------------------------------------------

std::vector<std::unique_ptr<SceneObject>>& SceneObject::siblings() {
    // The parent decides first; only a root falls back to the scene's list. attachTo therefore
    // sets both fields before asking for the list.
    if (parent_) return parent_->children_;
    if (!scene_) throw EngineError("the object '" + name() + "' is not in a scene");
    return scene_->roots_;
}

SceneObject* SceneObject::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)].get();
}

int SceneObject::siblingIndex() const {
    auto& list = const_cast<SceneObject*>(this)->siblings();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this) return static_cast<int>(i);
    }
    return -1;
}

// `index` is the final position, because the insertion happens after the removal: in A, B, C, D,
// moving A to 2 leaves B, C, D and then gives B, C, A, D. Out-of-range values are clamped to the
// ends.
void SceneObject::setSiblingIndex(int index) {
    auto& list = siblings();
    int current = siblingIndex();
    if (current < 0) return;
    int last = static_cast<int>(list.size()) - 1;
    index = std::clamp(index, 0, last);
    if (index == current) return;
    auto self = std::move(list[static_cast<std::size_t>(current)]);
    list.erase(list.begin() + current);
    list.insert(list.begin() + index, std::move(self));
    placementVersion_++;
    ++placementEpoch_;
    ++siblingOrderEpoch_;
}

void SceneObject::setAsLastSibling() { setSiblingIndex(static_cast<int>(siblings().size()) - 1); }
void SceneObject::setAsFirstSibling() { setSiblingIndex(0); }

// Empty parts are skipped, so "a//b" equals "a/b". At each level the first child with the name is
// taken without backtracking: a second child "a" is not tried when the first has no "b".
SceneObject* SceneObject::find(std::string_view path) const {
    const SceneObject* node = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const SceneObject* next = nullptr;
        for (const auto& c : node->children_) {
            if (c->name() == part) {
                next = c.get();
                break;
            }
        }
        if (!next) return nullptr;
        node = next;
    }
    // A path with no names in it, such as "" or "/", never left this object and yields null.
    return node == this ? nullptr : const_cast<SceneObject*>(node);
}

// Counts an object as a child of itself, which lets setParent refuse both self-parenting and
// cycles with one test.
bool SceneObject::isChildOf(const SceneObject* ancestor) const noexcept {
    for (const SceneObject* p = this; p; p = p->parent_) {
        if (p == ancestor) return true;
    }
    return false;
}

std::string SceneObject::path() const {
    std::string out;
    for (const SceneObject* p = this; p; p = p->parent_) out.insert(0, "/" + p->name());
    return out;
}

// Takes ownership out of the sibling list and clears parent_, leaving scene_ and the activity
// flags as they were. The caller must hand the result to attachTo, or the object dies with the
// returned pointer.
std::unique_ptr<SceneObject> SceneObject::detach() {
    auto& list = siblings();
    // From the end: teardown and scene unloading take the last sibling first, which makes that constant time.
    for (auto it = list.end(); it != list.begin();) {
        --it;
        if (it->get() == this) {
            std::unique_ptr<SceneObject> self = std::move(*it);
            list.erase(it);
            parent_ = nullptr;
            ++siblingOrderEpoch_;
            return self;
        }
    }
    throw EngineError("internal: object not found among its siblings");
}

void SceneObject::setSceneRecursive(Scene* scene) {
    auto& stack = walkStack();
    const std::size_t base = stack.size();
    stack.push_back(this);
    while (stack.size() > base) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->scene_ = scene;
        for (auto& c : o->children_) stack.push_back(c.get());
    }
}

void SceneObject::attachTo(SceneObject* parent, Scene* scene, std::unique_ptr<SceneObject> self, int index) {
    parent_ = parent;
    setSceneRecursive(scene);
    auto& list = siblings();
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, std::move(self));
    ++siblingOrderEpoch_;
    ++componentsEpoch_;
    markPlacementDirty();
    // The old flag survives a detach, so moving between two active parents runs no activation
    // hooks; only a real change does. This comes last because hooks must find the links, scene and
    // dirty flags already set.
    bool was = activeInHierarchy_;
    updateActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
    if (was != activeInHierarchy_) {
        if (activeInHierarchy_) {
            Engine::current().activateTree(*this);
        } else {
            Engine::current().deactivateTree(*this);
        }
    }
}

void SceneObject::notifyParentChanged() {
    // Without recursion (a moved subtree may be deeper than the native stack) and on the shared scratch stack,
    // so that re-parenting allocates nothing; in preorder, each object's components by index, since a hook may
    // add components or children (an object's children are taken after its hooks have run).
    auto& stack = walkStack();
    const std::size_t base = stack.size();
    stack.push_back(this);
    while (stack.size() > base) {
        SceneObject* o = stack.back();
        stack.pop_back();
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            // An exception from one hook is logged, and the remaining components are still
            // notified.
            try {
                c->onParentChanged();
            } catch (const std::exception& e) {
                Log::exception(std::string(c->type().name) + " parent change: " + e.what(), traceOf(e));
            }
        }
        for (std::size_t i = o->children_.size(); i-- > 0;) stack.push_back(o->children_[i].get());
    }
}

void SceneObject::setParent(SceneObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (destroying_) throw EngineError("cannot re-parent '" + name() + "' while it is being destroyed");
    if (parent && parent->isChildOf(this)) {
        throw EngineError("cannot make '" + name() + "' a child of itself or of its own descendant");
    }
    if (parent && parent->destroying_) {
        throw EngineError("cannot make '" + name() + "' a child of an object that is being destroyed");
    }
    // Read before detach clears parent_, since all three values depend on the ancestor chain.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    Scene* targetScene = parent ? parent->scene_ : scene_;
    std::unique_ptr<SceneObject> self = detach();
    int index = parent ? parent->childCount() : (targetScene ? targetScene->rootCount() : 0);
    if (worldPositionStays) {
        // Placement must be expressed in the new parent's space before the hooks of the attach run.
        parent_ = parent;
        setPosition(worldPos);
        setRotation(worldRot);
        Vector3 ps = parent ? parent->lossyScale() : Vector3(1, 1, 1);
        // Divides per axis: world scale 6 under a parent scale of 2 gives a local 3. Where the
        // parent's scale is 0, the world value is used as it stands instead of dividing by zero.
        auto div = [](float a, float b) { return b == 0 ? a : a / b; };
        setLocalScale(Vector3(div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)));
        parent_ = nullptr;
    }
    attachTo(parent, targetScene, std::move(self), index);
    // Everyone in the moved subtree hears about the new parent.
    notifyParentChanged();
}

// --- placement -------------------------------------------------------------------------------------------------

void SceneObject::markDescendantsDirty() {
    auto& stack = walkStack();
    const std::size_t base = stack.size();
    for (auto& c : children_) stack.push_back(c.get());
    while (stack.size() > base) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->worldDirty_ = true;
        o->inverseDirty_ = true;
        ++o->placementVersion_;
        for (auto& c : o->children_) stack.push_back(c.get());
    }
}

void SceneObject::setLocalRotation(const Quaternion& q) {
    localRotation_ = q;
    markPlacementDirty();
}

void SceneObject::setLocalEulerAngles(const Vector3& degrees) { setLocalRotation(Quaternion::euler(degrees)); }

void SceneObject::setLocalScale(const Vector3& s) {
    if (localScale_ == s) return;
    localScale_ = s;
    markPlacementDirty();
}

const Matrix4x4& SceneObject::localToWorldMatrix() const {
    if (!worldDirty_) return localToWorld_;
    // The dirty ancestors, nearest first, then computed from the top down (no recursion: see ~SceneObject).
    auto& stack = walkStack();
    const std::size_t base = stack.size();
    // The walk stops at the first clean ancestor, whose matrix is usable as it is. If this object
    // and its parent are dirty and the grandparent is clean, two matrices are computed, the
    // parent's first.
    for (const SceneObject* o = this; o && o->worldDirty_; o = o->parent_) stack.push_back(const_cast<SceneObject*>(o));
    while (stack.size() > base) {
        SceneObject* o = stack.back();
        stack.pop_back();
        Matrix4x4 local = Matrix4x4::trs(o->localPosition_, o->localRotation_, o->localScale_);
        o->localToWorld_ = o->parent_ ? o->parent_->localToWorld_ * local : local;
        o->worldDirty_ = false;
    }
    return localToWorld_;
}

// localToWorldMatrix runs first and clears worldDirty_, so the inverse is never marked clean ahead
// of the matrix it came from.
void SceneObject::updateWorldToLocal() const {
    invertible_ = Matrix3x4::tryAffineInverse(localToWorldMatrix(), worldToLocal_);
    if (!invertible_) worldToLocal_ = Matrix3x4{};  // as the general inverse of a singular matrix
    inverseDirty_ = false;
}

Matrix4x4 SceneObject::worldToLocalMatrix() const {
    // Call order matters: worldToLocal may refresh invertible_, which the next line reads.
    const Matrix3x4& inv = worldToLocal();
    return invertible_ ? inv.toMatrix4x4() : Matrix4x4{};
}

std::uint64_t SceneObject::placementVersion() const { return placementVersion_; }

Vector3 SceneObject::position() const {
    const Matrix4x4& m = localToWorldMatrix();
    return Vector3(m.m[12], m.m[13], m.m[14]);
}

void SceneObject::setPosition(const Vector3& world) {
    setLocalPosition(parent_ ? parent_->worldToLocal().multiplyPoint(world) : world);
}

// Multiplies local rotations up the chain, parent on the left, instead of extracting a rotation
// from the matrix, so scale has no influence on the result.
Quaternion SceneObject::rotation() const {
    Quaternion q = localRotation_;
    for (const SceneObject* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
    return q;
}

void SceneObject::setRotation(const Quaternion& world) {
    setLocalRotation(parent_ ? Quaternion::inverse(parent_->rotation()) * world : world);
}

void SceneObject::setEulerAngles(const Vector3& degrees) { setRotation(Quaternion::euler(degrees)); }

// A per-axis product along the ancestors that ignores rotation: local 2 under 3 under 0.5 gives 3.
Vector3 SceneObject::lossyScale() const {
    Vector3 s = localScale_;
    for (const SceneObject* p = parent_; p; p = p->parent_) {
        s = Vector3(s.x * p->localScale_.x, s.y * p->localScale_.y, s.z * p->localScale_.z);
    }
    return s;
}

Vector3 SceneObject::transformPoint(const Vector3& local) const {
    return localToWorldMatrix().multiplyPoint3x4(local);
}

Vector3 SceneObject::inverseTransformPoint(const Vector3& world) const {
    return worldToLocal().multiplyPoint(world);
}

// Applies rotation only; unlike transformPoint, neither position nor scale affects a direction.
Vector3 SceneObject::transformDirection(const Vector3& local) const { return rotation() * local; }

Vector3 SceneObject::inverseTransformDirection(const Vector3& world) const {
    return Quaternion::inverse(rotation()) * world;
}

// --- components ------------------------------------------------------------------------------------------------

Component* SceneObject::addComponent(std::unique_ptr<Component> component) {
    if (!component) throw EngineError("addComponent: no component given");
    if (destroying_) {
        throw EngineError("cannot add a " + std::string(component->type().name) + " to '" + name() +
                          "' while it is being destroyed");
    }
    Component* raw = component.get();
    // The templated addComponent has already filled frameHooks_ from the static type, and that
    // value must not be overwritten; only a component arriving with the unknown marker takes its
    // type's value.
    if (raw->frameHooks_ == Component::kFrameHooksUnknown) raw->frameHooks_ = raw->type().frameHooks;
    raw->owner_ = this;
    components_.push_back(std::move(component));
    ++componentsVersion_;
    ++componentsEpoch_;
    // Activation comes after owner_ is set and the component is listed, so its hooks can find
    // their object and the other components. On an inactive object nothing is activated here.
    if (activeInHierarchy_) Engine::current().activateComponent(*raw);
    return raw;
}

Component* SceneObject::componentAt(int index) const {
    if (index < 0 || index >= componentCount()) return nullptr;
    return components_[static_cast<std::size_t>(index)].get();
}

Component* SceneObject::getComponent(const TypeInfo& type) const {
    for (const auto& c : components_) {
        if (c->type().isA(type)) return c.get();
    }
    return nullptr;
}

// Appends to `out` without clearing it, which getComponentsInChildren and getComponentsInParent
// use to gather from several objects.
void SceneObject::getComponents(const TypeInfo& type, std::vector<Component*>& out) const {
    for (const auto& c : components_) {
        if (c->type().isA(type)) out.push_back(c.get());
    }
}

// Depth-first, with this object tested before its children and components in the order they were
// added. An inactive object ends its branch, since everything below it is inactive as well.
Component* SceneObject::getComponentInChildren(const TypeInfo& type, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (Component* c = getComponent(type)) return c;
    for (const auto& ch : children_) {
        if (Component* c = ch->getComponentInChildren(type, includeInactive)) return c;
    }
    return nullptr;
}

void SceneObject::getComponentsInChildren(const TypeInfo& type, std::vector<Component*>& out,
                                          bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    getComponents(type, out);
    for (const auto& ch : children_) ch->getComponentsInChildren(type, out, includeInactive);
}

Component* SceneObject::getComponentInParent(const TypeInfo& type, bool includeInactive) const {
    for (const SceneObject* p = this; p; p = p->parent_) {
        // Skipped, not stopped at: an inactive object can still have active ancestors.
        if (!includeInactive && !p->activeInHierarchy_) continue;
        if (Component* c = p->getComponent(type)) return c;
    }
    return nullptr;
}

void SceneObject::getComponentsInParent(const TypeInfo& type, std::vector<Component*>& out,
                                        bool includeInactive) const {
    for (const SceneObject* p = this; p; p = p->parent_) {
        if (!includeInactive && !p->activeInHierarchy_) continue;
        p->getComponents(type, out);
    }
}

// --- lifetime --------------------------------------------------------------------------------------------------

void SceneObject::markSurviveSceneLoads() {
    SceneObject* root = this;
    if (parent_) {
        while (root->parent_) root = root->parent_;
        Log::warning("only root objects survive scene loads; marking the root '" + root->name() + "' of '" +
                     name() + "'");
    }
    Engine& engine = Engine::current();
    Scene& persistent = engine.persistentScene();
    if (root->scene_ == &persistent) return;
    std::unique_ptr<SceneObject> self = root->detach();
    root->attachTo(nullptr, &persistent, std::move(self), persistent.rootCount());
}

bool SceneObject::survivesSceneLoads() const noexcept { return scene_ && scene_->persistent(); }

namespace {
// Maps every source id in the tree, objects and components alike, to a freshly reserved one. Doing
// this before the first clone means that a reference to something copied later already has its
// target id.
void reserveIds(const SceneObject& o, detail::CopyRemap& remap) {
    remap.ids[o.id()] = ObjectTable::reserve();
    for (int i = 0; i < o.componentCount(); ++i) remap.ids[o.componentAt(i)->id()] = ObjectTable::reserve();
    for (int i = 0; i < o.childCount(); ++i) reserveIds(*o.child(i), remap);
}
}  // namespace

// The source tree is cloned in full before the copy is attached, so copying an object under itself
// or a descendant takes only the original tree and terminates.
SceneObject* SceneObject::copy(const SceneObject& source, SceneObject* parent, bool worldPositionStays) {
    if (!source.alive()) throw DestroyedObjectError(staticType());
    if (parent && parent->destroying_) throw EngineError("cannot copy under an object that is being destroyed");
    Engine& engine = Engine::current();
    if (engine.shuttingDown()) throw EngineError("cannot copy '" + source.name() + "': the engine is shutting down");

    detail::CopyRemap remap;
    reserveIds(source, remap);

    struct Cloner {
        // Links children and components directly rather than through attachTo and addComponent, so
        // no activation hook sees a half-built tree. The scene stays null until the root is
        // attached.
        static std::unique_ptr<SceneObject> clone(const SceneObject& src) {
            std::unique_ptr<SceneObject> o(new SceneObject(src));
            for (const auto& c : src.components_) {
                std::unique_ptr<Component> cc(static_cast<Component*>(c->cloneObject()));
                cc->frameHooks_ = cc->type().frameHooks;  // a copy is made as exactly the class type() names
                cc->owner_ = o.get();
                o->components_.push_back(std::move(cc));
            }
            for (const auto& ch : src.children_) {
                std::unique_ptr<SceneObject> cch = clone(*ch);
                cch->parent_ = o.get();
                o->children_.push_back(std::move(cch));
            }
            return o;
        }
    };

    std::unique_ptr<SceneObject> root;
    // This pointer outlives the call but refers to a local, so both the error path and the normal
    // path clear it before `remap` goes away.
    detail::g_copyRemap = &remap;
    try {
        root = Cloner::clone(source);
    } catch (...) {
        detail::g_copyRemap = nullptr;
        root.reset();
        // Ids reserved for copies that were never made go back to the table.
        for (auto& [from, to] : remap.ids) {
            if (!ObjectTable::resolve(to)) ObjectTable::release(to);
        }
        throw;
    }
    detail::g_copyRemap = nullptr;
    for (auto& [from, to] : remap.ids) {
        if (!ObjectTable::resolve(to)) ObjectTable::release(to);
    }

    SceneObject* raw = root.get();
    raw->markPlacementDirty();
    if (worldPositionStays) {
        Vector3 p = source.position();
        Quaternion r = source.rotation();
        // The link is set for a moment so that the setters convert into the new parent's space. It
        // is done before attachTo, where activation hooks may already read the placement.
        raw->parent_ = parent;
        raw->setPosition(p);
        raw->setRotation(r);
        raw->parent_ = nullptr;
    }
    if (parent) {
        raw->attachTo(parent, parent->scene_, std::move(root), parent->childCount());
    } else {
        Scene& scene = engine.activeScene();
        raw->attachTo(nullptr, &scene, std::move(root), scene.rootCount());
    }
    return raw;
}

bool SceneObject::sendMessage(std::string_view method, std::string_view argument) {
    Engine& engine = Engine::current();
    const auto& dispatch = engine.messageDispatcher();
    if (!dispatch) return false;
    // Handlers may add or destroy components, so the loop runs over a snapshot of Refs instead of
    // components_. A Ref whose component is gone yields null and is skipped; components added
    // meanwhile do not get this message.
    std::vector<Ref<Component>> targets;
    targets.reserve(components_.size());
    for (auto& c : components_) targets.emplace_back(c.get());
    bool handled = false;
    for (auto& ref : targets) {
        if (Component* c = ref.get()) handled |= dispatch(*c, method, argument);
    }
    return handled;
}

}  // namespace quarn::rt
