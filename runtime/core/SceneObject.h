#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/Object.h"
#include "runtime/math/Matrix3x4.h"
#include "runtime/math/Matrix4x4.h"
#include "runtime/math/Quaternion.h"
#include "runtime/math/Vector3.h"

namespace quarn::rt {

class Component;
class Scene;

// A named node of the scene tree: active flag, parent, ordered children, local placement (position, rotation,
// scale; Euler angles in degrees applied z, then x, then y) and attached components. It owns its children and
// its components.
class SceneObject final : public Object {
public:
    static const TypeInfo& staticType();
    const TypeInfo& type() const override { return staticType(); }
    Object* cloneObject() const override;

    // Creates an object in the engine's active scene (as a root) or under `parent`.
    static SceneObject* create(std::string_view name, SceneObject* parent = nullptr);
    ~SceneObject() override;

    // --- activity
    bool activeSelf() const noexcept { return activeSelf_; }
    bool activeInHierarchy() const noexcept { return activeInHierarchy_; }
    void setActive(bool active);

    // --- tree
    Scene* scene() const noexcept { return scene_; }
    SceneObject* parent() const noexcept { return parent_; }
    // Re-parents; with worldPositionStays the world placement is kept, otherwise the local one.
    void setParent(SceneObject* parent, bool worldPositionStays = true);
    int childCount() const noexcept { return static_cast<int>(children_.size()); }
    SceneObject* child(int index) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsLastSibling();
    void setAsFirstSibling();
    // Changes whenever the order of any object's children changes (a child added, removed or moved): widgets
    // that keep their children in an order can tell in one comparison that nobody else touched it.
    static std::uint64_t siblingOrderEpoch() noexcept { return siblingOrderEpoch_; }
    // Finds a descendant by a relative path "a/b/c" (inactive ones too); null if none.
    SceneObject* find(std::string_view path) const;
    bool isChildOf(const SceneObject* ancestor) const noexcept;
    std::string path() const;  // "/root/child/leaf"

    // --- placement
    const Vector3& localPosition() const noexcept { return localPosition_; }
    void setLocalPosition(const Vector3& p) {
        if (localPosition_ == p) return;
        localPosition_ = p;
        markPlacementDirty();
    }
    const Quaternion& localRotation() const noexcept { return localRotation_; }
    void setLocalRotation(const Quaternion& q);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(const Vector3& degrees);
    const Vector3& localScale() const noexcept { return localScale_; }
    void setLocalScale(const Vector3& s);

    Vector3 position() const;
    void setPosition(const Vector3& world);
    Quaternion rotation() const;
    void setRotation(const Quaternion& world);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(const Vector3& degrees);
    Vector3 lossyScale() const;

    const Matrix4x4& localToWorldMatrix() const;
    // The inverse of localToWorldMatrix(); all zeros when that is singular (a scale of 0 on some axis).
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 transformPoint(const Vector3& local) const;
    Vector3 inverseTransformPoint(const Vector3& world) const;
    Vector3 transformDirection(const Vector3& local) const;
    Vector3 inverseTransformDirection(const Vector3& world) const;
    // Increments whenever this object's world placement may have changed (own or an ancestor's change).
    std::uint64_t placementVersion() const;
    // Changes whenever any object's placement may have changed: caches of many objects' placements (the UI
    // raycast's) tell in one comparison that nothing moved.
    static std::uint64_t placementEpoch() noexcept { return placementEpoch_; }

    // --- components
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        component->frameHooks_ = detail::frameHooksOf<T>();  // exact even for a class without QUARN_OBJECT
        return static_cast<T*>(addComponent(std::move(component)));
    }
    // A component made by its type's factory or copied keeps the hooks of its type().
    Component* addComponent(std::unique_ptr<Component> component);
    int componentCount() const noexcept { return static_cast<int>(components_.size()); }
    // Changes whenever a component is added to or removed from this object (lookups cached by others check it).
    std::uint64_t componentsVersion() const noexcept { return componentsVersion_; }
    // Changes whenever a component is added to or removed from any object, or any object is attached to a new
    // parent: what a component found among its own and its parent's components stays found while this holds.
    static std::uint64_t componentsEpoch() noexcept { return componentsEpoch_; }
    Component* componentAt(int index) const;

    Component* getComponent(const TypeInfo& type) const;
    void getComponents(const TypeInfo& type, std::vector<Component*>& out) const;
    Component* getComponentInChildren(const TypeInfo& type, bool includeInactive = false) const;
    void getComponentsInChildren(const TypeInfo& type, std::vector<Component*>& out, bool includeInactive = false) const;
    Component* getComponentInParent(const TypeInfo& type, bool includeInactive = false) const;
    void getComponentsInParent(const TypeInfo& type, std::vector<Component*>& out, bool includeInactive = false) const;

    template <class T>
    T* getComponent() const {
        return static_cast<T*>(getComponent(T::staticType()));
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        return static_cast<T*>(getComponentInChildren(T::staticType(), includeInactive));
    }
    template <class T>
    T* getComponentInParent(bool includeInactive = false) const {
        return static_cast<T*>(getComponentInParent(T::staticType(), includeInactive));
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<Component*> found;
        getComponentsInChildren(T::staticType(), found, includeInactive);
        std::vector<T*> out;
        out.reserve(found.size());
        for (Component* c : found) out.push_back(static_cast<T*>(c));
        return out;
    }

    // --- lifetime
    // Moves the object to the engine's persistent scene so that loading another scene leaves it alone.
    void markSurviveSceneLoads();
    bool survivesSceneLoads() const noexcept;

    // Makes a deep copy of `source` (children, components and their field values) under `parent` (or as a root of
    // the active scene). References inside the copied tree point at the copies. Hooks of the copy run inside.
    static SceneObject* copy(const SceneObject& source, SceneObject* parent = nullptr, bool worldPositionStays = false);

    // Sends `method` with one string argument to every component (the engine's message dispatcher resolves the
    // name). Returns true if any component had the method.
    bool sendMessage(std::string_view method, std::string_view argument);

private:
    friend class Engine;
    friend class Scene;
    friend class Component;

    explicit SceneObject(std::string_view name);
    SceneObject(const SceneObject& other);  // shallow: placement and flags; copy() does the tree

    std::vector<std::unique_ptr<SceneObject>>& siblings();
    void markPlacementDirty() {
        worldDirty_ = true;
        inverseDirty_ = true;
        ++placementVersion_;
        ++placementEpoch_;
        if (!children_.empty()) markDescendantsDirty();
    }
    void markDescendantsDirty();
    // The world-to-local transform, worked out once after each change of this object's world placement (children
    // placed by world position all use their parent's); all zeros when the placement is singular.
    const Matrix3x4& worldToLocal() const {
        if (inverseDirty_) updateWorldToLocal();
        return worldToLocal_;
    }
    void updateWorldToLocal() const;
    // onParentChanged on every component of this object and its descendants.
    void notifyParentChanged();
    void updateActiveInHierarchy(bool parentActive);
    void setSceneRecursive(Scene* scene);
    std::unique_ptr<SceneObject> detach();
    void attachTo(SceneObject* parent, Scene* scene, std::unique_ptr<SceneObject> self, int index);

    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::uint64_t componentsVersion_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyQueued_ = false;
    bool destroying_ = false;

    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    mutable Matrix4x4 localToWorld_ = Matrix4x4::identity();
    mutable Matrix3x4 worldToLocal_;
    // Set together wherever the placement changes; the inverse is clean only after the matrix is.
    mutable bool worldDirty_ = true;
    mutable bool inverseDirty_ = true;
    mutable bool invertible_ = false;
    mutable std::uint64_t placementVersion_ = 1;
    static inline std::uint64_t siblingOrderEpoch_ = 1;
    static inline std::uint64_t placementEpoch_ = 1;
    static inline std::uint64_t componentsEpoch_ = 1;
};

}  // namespace quarn::rt
