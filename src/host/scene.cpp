// The scene host's frame loop, lifecycle calls, routines, destruction and screen changes.
#include "host/scene.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "host/draw_list.h"
#include "host/layout_document.h"
#include "host/services/debug_log.h"
#include "host/services/scene_renderer.h"
#include "host/services/screen.h"
#include "host/ui/canvas.h"
#include "host/ui/touch_router.h"

namespace kivo {

namespace {
// Accumulated frame times are not exact; a wait ends when its time is reached within this margin.
constexpr double kTimeEpsilon = 1e-6;

}  // namespace

// Runs a tree of nodes and decides when their components' callbacks happen. The tree owns the
// nodes, while components_, updaters_ and the queues hold references that are checked for null
// before use. Frame advances time, takes input, runs starts, updates and routines, draws, and then
// handles end-of-frame waits and a requested screen. While inFrame_ is set, Destroy only queues
// and FlushDestroys frees at fixed points, so a callback can destroy its own node.
Scene::Scene(Services& services, const ComponentRegistry& registry, const ScreenSource& screens)
    : services_(services),
      registry_(registry),
      screens_(screens),
      touches_(std::make_unique<TouchRouter>()) {}

Scene::~Scene() {
    // Tear down without callbacks into half-destroyed state: drop routines first, then the tree.
    routines_.clear();
    // Every root is released before any is freed, so an OnDestroy that reaches into another root
    // still finds its memory. OnDisable is not called on this path.
    for (auto& root : roots_) ReleaseNode(*root);
    roots_.clear();
}

// ---- nodes -----------------------------------------------------------------------------------------

Node* Scene::CreateNode(std::string name, Node* parent) {
    auto node = std::make_unique<Node>(*this, std::move(name));
    Node* n = node.get();
    n->attached_ = true;
    n->parent_ = parent;
    if (parent)
        parent->children_.push_back(std::move(node));
    else
        roots_.push_back(std::move(node));
    TreeChanged();
    return n;
}

// Unlinks the node from its parent's children, or from roots_, and hands its ownership to the
// caller. The node must be in that list, as the search result is used unchecked.
std::unique_ptr<Node> Scene::TakeOwnership(Node& node) {
    auto& siblings = node.parent_ ? node.parent_->children_ : roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == &node; });
    std::unique_ptr<Node> owned = std::move(*it);
    siblings.erase(it);
    TreeChanged();
    return owned;
}

std::vector<Node*> Scene::roots() const {
    std::vector<Node*> out;
    for (auto& r : roots_) out.push_back(r.get());
    return out;
}

// Outside a frame the node is gone when this returns; inside one it lives until the next flush.
// pendingDestroy_ keeps a second request from queueing it again and hides it from Find and
// Instantiate.
void Scene::Destroy(Node* node) {
    if (!node || !node->alive() || node->pendingDestroy_) return;
    node->pendingDestroy_ = true;
    destroyQueue_.push_back(node);
    if (!inFrame_) FlushDestroys();
}

void Scene::Destroy(Component* component) {
    if (!component || !component->alive()) return;
    componentDestroyQueue_.push_back(component);
    if (!inFrame_) FlushDestroys();
}

void Scene::DontDestroyOnLoad(Node* node) {
    if (!node) return;
    // LoadScreenNow looks at persistent_ on roots only, so a child has to become a root first or
    // it would go with its parent.
    if (node->parent_) node->SetParent(nullptr, true);
    node->persistent_ = true;
}

void Scene::FlushDestroys() {
    // OnDisable and OnDestroy may queue further destroys, so the loop takes both queues away in
    // batches until neither refills.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        auto nodes = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& ref : nodes)
            if (Node* n = ref.get()) DestroyNow(*n);
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& ref : comps) {
            // Null when the component was queued twice, or went with its node in the loop above.
            Component* c = ref.get();
            if (!c) continue;
            DisableComponent(*c);
            if (c->awoken_) Guarded(*c, "OnDestroy", [c] { c->OnDestroy(); });
            // Comes after OnDestroy so that a routine started there is stopped too.
            StopRoutines(*c);
            c->MarkDestroyed();
            auto& list = c->node_->components_;
            list.erase(std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }));
            TreeChanged();
            destroyedSinceSweep_ = true;
        }
    }
    // The lists are swept only after something died: a sweep reads every component.
    if (!std::exchange(destroyedSinceSweep_, false)) return;
    std::erase_if(components_, [](auto& r) { return !r; });
    std::erase_if(updaters_, [](auto& r) { return !r; });
}

void Scene::DestroyNow(Node& node) {
    // Deactivating first gives the components OnDisable before OnDestroy. The memory goes last,
    // when `owned` leaves scope, after the node has left the tree.
    if (node.activeInHierarchy()) Deactivate(node);
    ReleaseNode(node);
    destroyedSinceSweep_ = true;
    std::unique_ptr<Node> owned = TakeOwnership(node);
}

// Ends a whole subtree without freeing it, parent before children. OnDestroy goes only to
// components that had Awake, so one that was never active leaves without a callback.
void Scene::ReleaseNode(Node& node) {
    CancelRoutinesOf(node);
    for (auto& c : node.components_) {
        if (c->awoken_ && c->alive()) Guarded(*c, "OnDestroy", [&] { c->OnDestroy(); });
        c->MarkDestroyed();
    }
    for (auto& child : node.children_) ReleaseNode(*child);
    node.MarkDestroyed();
}

// Copies in two passes: clone builds the nodes and empty components and records each original's
// counterpart in remap, then the fields are copied. The copy stays outside the scene until
// AttachTree, so no callback sees it half filled.
Node* Scene::Instantiate(const Node& original, Node* parent) {
    Remap remap;
    std::vector<std::pair<Component*, const Component*>> copies;
    std::function<std::unique_ptr<Node>(const Node&)> clone = [&](const Node& src) {
        auto n = std::make_unique<Node>(*this, src.name);
        n->tag = src.tag;
        n->layer = src.layer;
        n->activeSelf_ = src.activeSelf_;
        n->localPosition = src.localPosition;
        n->localRotation = src.localRotation;
        n->localScale = src.localScale;
        remap.nodes[&src] = n.get();
        for (auto& c : src.components_) {
            if (!c->alive()) continue;
            if (!c->type_->make) {
                Debug::LogError("Instantiate: component '" + c->type_->name + "' on '" + src.Path() +
                                "' cannot be copied");
                continue;
            }
            Component* copy = n->AddComponent(c->type_->make(), *c->type_);
            copy->enabled_ = c->enabled_;
            remap.components[c.get()] = copy;
            copies.emplace_back(copy, c.get());
        }
        for (auto& child : src.children_) {
            if (child->pendingDestroy_) continue;
            auto cc = clone(*child);
            cc->parent_ = n.get();
            n->children_.push_back(std::move(cc));
        }
        return n;
    };
    std::unique_ptr<Node> root = clone(original);
    // Waits until the whole tree is cloned, because a field may refer to a node or component that
    // comes later in it and remap must already know its copy.
    for (auto& [copy, src] : copies)
        for (auto& f : src->type_->fields) f.copy(*copy, *src, remap);

    Node* r = root.get();
    r->parent_ = parent;
    if (parent) {
        parent->children_.push_back(std::move(root));
    } else {
        roots_.push_back(std::move(root));
    }
    AttachTree(*r);
    if (r->activeInHierarchy()) Activate(*r);
    return r;
}

// ---- look-ups --------------------------------------------------------------------------------------

Node* Scene::Find(std::string_view nameOrPath) const {
    // The first part of a path must name a root: "a/b/c" looks for root "a" and asks it for "b/c".
    // If that gives nothing usable, the next root named "a" is tried.
    auto usable = [](const Node* n) { return n->activeInHierarchy() && !n->pendingDestroy_; };
    auto slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        std::string_view first = nameOrPath.substr(0, slash);
        for (auto& r : roots_)
            if (r->name == first && usable(r.get()))
                if (Node* n = r->Find(nameOrPath.substr(slash + 1)); n && usable(n)) return n;
        return nullptr;
    }
    // Depth first, parent before children. An inactive or dying node ends the search of its
    // branch, so nothing below it is found.
    std::function<Node*(Node&)> search = [&](Node& n) -> Node* {
        if (!usable(&n)) return nullptr;
        if (n.name == nameOrPath) return &n;
        for (auto& c : n.children_)
            if (Node* hit = search(*c)) return hit;
        return nullptr;
    };
    for (auto& r : roots_)
        if (Node* hit = search(*r)) return hit;
    return nullptr;
}

// ---- lifecycle -------------------------------------------------------------------------------------

void Scene::AttachTree(Node& node) {
    node.attached_ = true;
    TreeChanged();
    for (auto& c : node.components_) Register(*c);
    for (auto& child : node.children_) AttachTree(*child);
}

void Scene::Register(Component& c) {
    // Keeps a component from entering the lists twice, which would give it two Updates a frame.
    if (c.registered_) return;
    c.registered_ = true;
    c.order_ = nextOrder_++;
    components_.push_back(&c);
    if (c.type_->wantsUpdate) updaters_.push_back(&c);
    TreeChanged();
}

// The list is cached under `key` and tied to treeRevision_, so changes to the tree must go through
// TreeChanged. One key must always come with the same `matches`, and the items stand in
// registration order.
const std::vector<Component*>& Scene::ComponentsOfType(const void* key,
                                                       bool (*matches)(const Component&)) const {
    return typeIndex_.Get(key, treeRevision_, [&](std::vector<Component*>& items) {
        for (auto& ref : components_)
            if (Component* c = ref.get(); c && matches(*c)) items.push_back(c);
    });
}

// Keeps one failing hook from stopping the frame: a std::exception is logged and the caller
// carries on. Callers set their flags before the call, so a failed Awake or Start is not tried
// again.
void Scene::Guarded(Component& c, const char* hook, const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Debug::LogError(c.type_->name + "." + hook + " on '" + c.node_->Path() + "' failed: " + e.what());
    }
}

void Scene::EnableComponent(Component& c) {
    // A node already on its way out (a duplicate persistent root) gets no further callbacks.
    if (c.node_->pendingDestroy_) return;
    // Awake comes once, even for a component that is switched off; OnEnable needs the checks
    // below. They are made after Awake because it may destroy or disable the component or
    // deactivate its node.
    if (!c.awoken_) {
        c.awoken_ = true;
        Guarded(c, "Awake", [&] { c.Awake(); });
    }
    if (!c.alive() || !c.enabled_ || c.onEnableCalled_ || !c.node_->activeInHierarchy()) return;
    c.onEnableCalled_ = true;
    Guarded(c, "OnEnable", [&] { c.OnEnable(); });
    // Start comes once in a lifetime, and startQueued_ prevents a double entry when a component is
    // switched off and on before RunStarts.
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        pendingStarts_.push_back(&c);
    }
}

void Scene::DisableComponent(Component& c) {
    // Pairs each OnDisable with an earlier OnEnable. The flag is cleared before the hook, so a
    // nested call does nothing.
    if (!c.onEnableCalled_) return;
    c.onEnableCalled_ = false;
    Guarded(c, "OnDisable", [&] { c.OnDisable(); });
}

// Expects enabled_ to hold the new value already, since EnableComponent reads it. Switching off a
// component that never woke still gives it Awake, and the enabled_ test then stops short of
// OnEnable.
void Scene::SetComponentEnabled(Component& c, bool enabled) {
    if (enabled || !c.awoken_) EnableComponent(c);
    if (!enabled) DisableComponent(c);
}

void Scene::Activate(Node& node) {
    if (!node.activeInHierarchy()) return;
    // Works on a copy, since a hook may add components to the node. The node's state is asked
    // again before each one because an earlier hook may have deactivated it.
    std::vector<Component*> comps;
    for (auto& c : node.components_) comps.push_back(c.get());
    for (Component* c : comps)
        if (c->alive() && node.activeInHierarchy()) EnableComponent(*c);
    for (Node* child : node.Children())
        if (child->activeSelf_ && child->alive()) Activate(*child);
}

void Scene::Deactivate(Node& node) {
    // Deactivation ends the node's routines for good; activating it again does not bring them
    // back.
    CancelRoutinesOf(node);
    std::vector<Component*> comps;
    for (auto& c : node.components_) comps.push_back(c.get());
    for (Component* c : comps)
        if (c->alive()) DisableComponent(*c);
    for (Node* child : node.Children())
        if (child->activeSelf_) Deactivate(*child);
}

void Scene::SetApplicationPaused(bool paused) {
    // Copied because a hook may create components and so grow components_. Switched-off components
    // are told too, as only the node's activity counts.
    auto all = components_;
    for (auto& ref : all)
        if (Component* c = ref.get(); c && c->node_->activeInHierarchy())
            Guarded(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
}

// ---- routines --------------------------------------------------------------------------------------

void Scene::StartRoutine(Component& owner, Routine routine) {
    // The first step runs at once, up to its first wait, before control returns to the caller.
    if (!routine.valid()) return;
    if (!owner.node_->activeInHierarchy()) {
        Debug::LogError("a routine of " + owner.type_->name + " cannot start: node '" + owner.node_->Path() +
                        "' is inactive");
        return;
    }
    auto slot = std::make_unique<RoutineSlot>();
    slot->routine = std::move(routine);
    slot->owner = &owner;
    RoutineSlot& s = *slot;
    routines_.push_back(std::move(slot));
    ResumeSlot(s);
}

// Runs one step and notes when the wait it ended on began. While `running` is set, a routine that
// stops itself is only marked cancelled, since destroying a coroutine's frame while it executes is
// undefined; the frame is dropped here afterwards.
void Scene::ResumeSlot(RoutineSlot& slot) {
    slot.running = true;
    Component* owner = slot.owner.get();
    try {
        slot.routine.Resume();
    } catch (const std::exception& e) {
        Debug::LogError("a routine of " + (owner ? owner->type_->name : std::string("?")) +
                        " failed: " + e.what());
        slot.cancelled = true;
    }
    slot.running = false;
    if (slot.cancelled || slot.routine.done()) {
        slot.cancelled = true;
        slot.routine = Routine();
        return;
    }
    slot.waitFrame = frame_;
    slot.waitBeganAtEndOfFrame = inEndOfFrame_;
    // Counted from the time of this resume. Only waits in seconds read it.
    slot.resumeAt = time_ + slot.routine.waitSeconds();
}

void Scene::StopRoutines(const Component& owner) {
    for (auto& s : routines_)
        if (s->owner.get() == &owner) {
            s->cancelled = true;
            if (!s->running) s->routine = Routine();
        }
}

void Scene::CancelRoutinesOf(const Node& node) {
    for (auto& s : routines_) {
        Component* c = s->owner.get();
        // Also clears out routines whose owner no longer exists.
        if (!c || c->node_ == &node) {
            s->cancelled = true;
            if (!s->running) s->routine = Routine();
        }
    }
}

void Scene::RunRoutines(bool endOfFrame) {
    // A step may start routines, which join the end of the list during this loop. Finished slots
    // are removed only after it, so the iterator stays valid.
    for (auto it = routines_.begin(); it != routines_.end(); ++it) {
        RoutineSlot& s = **it;
        if (s.cancelled || s.running) continue;
        if (!s.owner) {
            s.cancelled = true;
            s.routine = Routine();
            continue;
        }
        bool due = false;
        switch (s.routine.wait()) {
            case WaitKind::Seconds:
                // The margin matters for a wait of 0.7 begun at time 0 and followed by one frame
                // of 0.7f: time_ is then about 0.69999999, just short of resumeAt. The frame test
                // holds back even a wait of 0 seconds until the next frame.
                due = !endOfFrame && frame_ > s.waitFrame && time_ + kTimeEpsilon >= s.resumeAt;
                break;
            case WaitKind::Frame:
                due = !endOfFrame && frame_ > s.waitFrame;
                break;
            case WaitKind::EndOfFrame:
                // A wait begun in this frame's end-of-frame step itself waits for the next frame's.
                due = endOfFrame && !(s.waitFrame == frame_ && s.waitBeganAtEndOfFrame);
                break;
            case WaitKind::None:
                break;
        }
        if (due) ResumeSlot(s);
    }
    routines_.remove_if([](auto& s) { return s->cancelled && !s->running; });
}

// ---- frame loop ------------------------------------------------------------------------------------

void Scene::RunStarts() {
    // A Start may enable further components, whose own Start then runs in a later batch of the
    // same frame.
    while (!pendingStarts_.empty()) {
        auto batch = std::move(pendingStarts_);
        pendingStarts_.clear();
        for (auto& ref : batch) {
            Component* c = ref.get();
            if (!c) continue;
            // Cleared before the activity check, so a component that is inactive now gets queued
            // again at its next OnEnable.
            c->startQueued_ = false;
            if (c->started_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            Guarded(*c, "Start", [c] { c->Start(); });
        }
    }
}

void Scene::RunUpdates() {
    // The count is fixed up front, so components registered during an Update wait until the next
    // frame.
    std::size_t n = updaters_.size();
    for (std::size_t i = 0; i < n && i < updaters_.size(); ++i) {
        Component* c = updaters_[i].get();
        if (c && c->started_ && c->isActiveAndEnabled()) Guarded(*c, "Update", [c] { c->Update(); });
    }
}

void Scene::Frame(float dt) {
    inFrame_ = true;
    ++frame_;
    deltaTime_ = dt;
    time_ += dt;
    input_.BeginFrame(services_.input ? services_.input->Poll() : InputState{});
    if (const Screen* screen = services_.screen)
        PlaceCanvasesInCameras(*this, screen->width(), screen->height());
    touches_->Route(*this);
    RunTriggerContacts();
    RunStarts();
    RunUpdates();
    RunRoutines(false);
    FlushDestroys();
    if (services_.renderer) {
        const Screen* screen = services_.screen;
        services_.renderer->Draw(
            BuildDrawList(*this, screen ? screen->width() : 0, screen ? screen->height() : 0));
    }
    if (draw_) draw_(*this);
    inEndOfFrame_ = true;
    RunRoutines(true);
    inEndOfFrame_ = false;
    FlushDestroys();
    inFrame_ = false;
    if (screenRequested_ && (!screenGate_ || screenGate_(requestedScreen_))) {
        screenRequested_ = false;
        if (Status s = LoadScreenNow(requestedScreen_); !s) Debug::LogError(s.message());
    }
}

// ---- screens ---------------------------------------------------------------------------------------

void Scene::LoadScreen(const std::string& name) {
    // Looked up already here so that a wrong name is reported at the call and the current screen
    // stays. Of several requests in one frame, the last valid one wins.
    auto doc = screens_.Find(name);
    if (!doc) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded: " + doc.message());
        return;
    }
    requestedScreen_ = name;
    screenRequested_ = true;
}

Status Scene::LoadScreenNow(const std::string& name) {
    auto doc = screens_.Find(name);
    if (!doc) return Status::Error("Scene '" + name + "' couldn't be loaded: " + doc.message());
    // Built before anything is torn down, so a layout that fails leaves the current screen
    // untouched.
    auto built = BuildLayout(*this, *doc);
    if (!built) return built.status();

    // Makes Destroy calls from the hooks below queue up until the flush, so they free nothing
    // during the loops.
    bool wasInFrame = std::exchange(inFrame_, true);
    std::vector<Node*> leaving;
    // Collected first, since DestroyNow erases from roots_.
    for (auto& r : roots_)
        if (!r->persistent_) leaving.push_back(r.get());
    for (Node* n : leaving)
        if (n->alive()) DestroyNow(*n);
    activeScreen_ = name;
    AttachRoots(std::move(*built));
    FlushDestroys();
    inFrame_ = wasInFrame;
    return Status::Ok();
}

void Scene::AttachRoots(std::vector<std::unique_ptr<Node>> roots) {
    // All trees are attached before any is activated, so an Awake in the first root can already
    // find components of the last.
    std::vector<Node*> added;
    for (auto& r : roots) {
        AttachTree(*r);
        added.push_back(r.get());
        roots_.push_back(std::move(r));
    }
    for (Node* r : added)
        if (r->alive() && r->activeInHierarchy()) Activate(*r);
}

}  // namespace kivo
