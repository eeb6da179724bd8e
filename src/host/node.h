// A node of a screen's hierarchy: name, tag, shown/hidden state, transform, children and components.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/component.h"
#include "host/math.h"
#include "host/object.h"
#include "host/type_cache.h"

namespace kivo {

struct ComponentType;
template <typename T>
const ComponentType& TypeOf();

class Node : public Object {
  public:
    Node(Scene& scene, std::string name);
    ~Node() override;

    std::string name;
    std::string tag;
    // The drawing layer, 0 to kLayerCount - 1: a camera draws the nodes whose layer its culling mask holds.
    int layer = kDefaultLayer;
    static constexpr int kLayerCount = 32;
    static constexpr int kDefaultLayer = 0;
    // The layer of interface nodes, by the toolkit's custom.
    static constexpr int kUILayer = 5;

    Scene& scene() const { return *scene_; }

    // ---- shown and hidden
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    // ---- hierarchy
    Node* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    Node* GetChild(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    std::vector<Node*> Children() const;
    // A descendant by a "/"-separated path of child names, active or not.
    Node* Find(std::string_view path) const;
    // The path of names from the root, "Canvas/Panel/Button".
    std::string Path() const;
    bool IsChildOf(const Node& ancestor) const;
    // Moves this node under `parent` (none: a root). With keepWorld the world pose stays; otherwise the
    // local values stay and the world pose follows the new parent.
    void SetParent(Node* parent, bool keepWorld = true);
    // Moves this node to the end of its parent's children (or of the roots): drawn after its siblings.
    void SetAsLastSibling();

    // ---- transform
    Vec3 localPosition;
    Quat localRotation;
    Vec3 localScale{1, 1, 1};

    Vec3 position() const;
    void SetPosition(Vec3 world);
    Quat rotation() const;
    void SetRotation(Quat world);
    Vec3 lossyScale() const;
    Vec3 localEulerAngles() const { return localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 degrees) { localRotation = Quat::Euler(degrees); }
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
    Mat4 localToWorldMatrix() const;

    // ---- components
    template <typename T>
    T* AddComponent() {
        return static_cast<T*>(AddComponent(TypeOf<T>()));
    }
    Component* AddComponent(const ComponentType& type);
    Component* AddComponent(std::unique_ptr<Component> component, const ComponentType& type);

    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) out.push_back(t);
        return out;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        auto all = GetComponentsInChildren<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    // This node's and its descendants' components of type T, depth first. The walk is kept per type until
    // the scene's tree changes, so a caller asking every frame pays for the type tests once.
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        if (!includeInactive && !activeInHierarchy()) return out;
        for (Component* c : ComponentsUnder(TypeCache::KeyOf<T>(), &ComponentIs<T>))
            if (c->alive() && (includeInactive || c->node().activeInHierarchy()))
                out.push_back(ComponentAs<T>(c));
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  private:
    friend class Scene;
    friend class LayoutBuilder;
    using TypeTest = bool (*)(const Component&);
    // The components of this subtree that pass `matches`, depth first, from the cache under `key`.
    const std::vector<Component*>& ComponentsUnder(const void* key, TypeTest matches) const;
    void CollectUnder(std::vector<Component*>& items, TypeTest matches) const;
    void SetParentRaw(Node* parent, std::unique_ptr<Node> self);

    Scene* scene_;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool attached_ = false;  // part of the scene (not a layout being built)
    bool pendingDestroy_ = false;
    bool persistent_ = false;
    mutable TypeCache subtreeCache_;
    mutable std::uint64_t activeRevision_ = TypeCache::kUncached;
    mutable bool activeInHierarchy_ = false;
};

// Shows or hides a node the layout may have left unassigned; a missing node is skipped.
inline void SetActiveIfPresent(Node* node, bool active) {
    if (node) node->SetActive(active);
}

// Sets a node's local transform from a matrix: position from column 3, the rotation whose forward axis is
// column 2 and whose up axis comes nearest to column 1, and scale from the column lengths.
inline void SetLocalFromMatrix(Node& node, const Mat4& m) {
    node.localPosition = m.Translation();
    node.localRotation = m.Rotation();
    node.localScale = m.LossyScale();
}

}  // namespace kivo
