// The scene host: the node tree of the current screen plus persistent nodes, the frame loop, routines,
// deferred destruction and screen changes.
//
// One Frame(dt): time advances by dt → input → touch routing (host/ui/touch_router.h) → trigger contacts →
// pending Starts → Updates → routines whose wait is over → end-of-frame destroys → drawing (the frame's draw
// list to the renderer service, then the draw step) → end-of-frame routines → the screen change, if one was
// asked for.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/layout.h"
#include "host/node.h"
#include "host/routine.h"
#include "host/schema.h"
#include "host/services/input.h"
#include "host/services/services.h"

namespace kivo {

class TouchRouter;

class Scene {
  public:
    Scene(Services& services, const ComponentRegistry& registry, const ScreenSource& screens);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Services& services() const { return services_; }
    const ComponentRegistry& registry() const { return registry_; }
    const ScreenSource& screens() const { return screens_; }

    // ---- nodes
    Node* CreateNode(std::string name, Node* parent = nullptr);
    // Takes effect at the end of the current frame (or at once when no frame is running).
    void Destroy(Node* node);
    void Destroy(Component* component);
    // Keeps a root node (and its children) alive across screen changes; a child is made a root first.
    void DontDestroyOnLoad(Node* node);
    // Copies a subtree with its components' field values under `parent`; references that point inside the
    // copied subtree point to the copies, the rest keep their targets.
    Node* Instantiate(const Node& original, Node* parent = nullptr);
    std::vector<Node*> roots() const;

    // ---- look-ups (active nodes only)
    // A node by name, or by a "/"-separated path starting at a root.
    Node* Find(std::string_view nameOrPath) const;
    template <typename T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (Component* c : ComponentsOfType(TypeCache::KeyOf<T>(), &ComponentIs<T>))
            if (Findable(c)) out.push_back(ComponentAs<T>(c));
        return out;
    }
    template <typename T>
    T* FindObjectOfType() const {
        for (Component* c : ComponentsOfType(TypeCache::KeyOf<T>(), &ComponentIs<T>))
            if (Findable(c)) return ComponentAs<T>(c);
        return nullptr;
    }

    // ---- screens
    const std::string& activeScreen() const { return activeScreen_; }
    // Asks for a screen change at the end of this frame. A name that is no screen is logged as an error
    // and the current screen stays.
    void LoadScreen(const std::string& name);
    // Replaces the current screen now; on failure nothing changes and the error says why.
    Status LoadScreenNow(const std::string& name);
    // Holds asked-for screen changes while `ready(name)` says no (a web page fetching that screen's data):
    // the change waits, asked again at the end of each frame, while the current screen runs on. Without a
    // gate every change goes ahead at the end of its frame.
    void SetScreenGate(std::function<bool(const std::string&)> ready) { screenGate_ = std::move(ready); }

    // ---- frame loop
    void Frame(float dt);
    double time() const { return time_; }
    // The frame's touch routing: who took the press that is held.
    const TouchRouter& touchRouter() const { return *touches_; }
    float deltaTime() const { return deltaTime_; }
    std::uint64_t frameCount() const { return frame_; }
    const Input& input() const { return input_; }
    void SetApplicationPaused(bool paused);
    // Called in the drawing step of every frame.
    void SetDrawStep(std::function<void(Scene&)> draw) { draw_ = std::move(draw); }

    int targetFrameRate = -1;
    int vSyncCount = 1;

    // ---- used by nodes and components
    void StartRoutine(Component& owner, Routine routine);
    void StopRoutines(const Component& owner);
    void Register(Component& c);
    void Activate(Node& node);
    void Deactivate(Node& node);
    void SetComponentEnabled(Component& c, bool enabled);

  private:
    struct RoutineSlot {
        Routine routine;
        Ref<Component> owner;
        double resumeAt = 0;
        std::uint64_t waitFrame = 0;
        bool running = false;
        bool cancelled = false;
        bool waitBeganAtEndOfFrame = false;
    };

    // Type look-ups see live components of active nodes that are not on their way out.
    static bool Findable(const Component* c) {
        return c->alive() && !c->node().pendingDestroy_ && c->node().activeInHierarchy();
    }
    // The scene's components that pass `matches`, in creation order, from the index under `key`; the index
    // holds until the tree next changes.
    const std::vector<Component*>& ComponentsOfType(const void* key, bool (*matches)(const Component&)) const;
    // Every change of which nodes and components the scene holds, or where they hang, goes through here;
    // every change of a node's own shown/hidden state through the second.
    void TreeChanged() {
        ++treeRevision_;
        ++activeRevision_;
    }
    void ActiveStateChanged() { ++activeRevision_; }
    void AttachRoots(std::vector<std::unique_ptr<Node>> roots);
    // Marks a built subtree as part of the scene and registers its components in tree order.
    void AttachTree(Node& node);
    // Calls OnTriggerEnter for each pair of colliders, one a trigger, that overlap now and did not in the
    // last frame (host/physics.cpp).
    void RunTriggerContacts();
    void RunStarts();
    void RunUpdates();
    void RunRoutines(bool endOfFrame);
    void ResumeSlot(RoutineSlot& slot);
    void FlushDestroys();
    void DestroyNow(Node& node);
    void ReleaseNode(Node& node);
    void DisableComponent(Component& c);
    void EnableComponent(Component& c);
    void CancelRoutinesOf(const Node& node);
    void RemoveFinishedRoutines();
    void Guarded(Component& c, const char* hook, const std::function<void()>& call);
    std::unique_ptr<Node> TakeOwnership(Node& node);

    Services& services_;
    const ComponentRegistry& registry_;
    const ScreenSource& screens_;
    Input input_;
    std::unique_ptr<TouchRouter> touches_;
    std::vector<std::unique_ptr<Node>> roots_;
    std::vector<Ref<Component>> components_;  // creation order
    std::vector<Ref<Component>> updaters_;    // creation order, only types with Update
    std::vector<Ref<Component>> pendingStarts_;
    std::list<std::unique_ptr<RoutineSlot>> routines_;
    std::vector<Ref<Node>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    // The collider pairs that overlapped in the last trigger-contact step.
    std::vector<std::pair<Ref<Component>, Ref<Component>>> triggerContacts_;
    std::function<void(Scene&)> draw_;
    std::string activeScreen_;
    std::string requestedScreen_;
    bool screenRequested_ = false;
    std::function<bool(const std::string&)> screenGate_;
    bool inFrame_ = false;
    bool inEndOfFrame_ = false;
    bool destroyedSinceSweep_ = false;
    double time_ = 0;
    float deltaTime_ = 0;
    std::uint64_t frame_ = 0;
    std::uint64_t nextOrder_ = 0;
    std::uint64_t treeRevision_ = 0;
    std::uint64_t activeRevision_ = 0;
    mutable TypeCache typeIndex_;

    friend class Node;
    friend class Component;
};

}  // namespace kivo
