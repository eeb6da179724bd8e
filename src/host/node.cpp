// Nodes: activation, hierarchy and transforms.
#include "host/node.h"

#include <algorithm>
#include <stdexcept>

#include "host/scene.h"
#include "host/schema.h"

namespace kivo {

namespace {
// Keeps a tree of nodes in which parents own their children, and works out activity, paths and
// world transforms by climbing the parent pointers. World values are computed afresh on each call
// from the local ones, while the active state and component look-ups are cached against revision
// counters held by the scene. A change to the tree or to an active flag therefore has to notify
// the scene before the state is read again. Division by a zero scale gives 0, which keeps
// infinities out of the local values.
float SafeDivide(float a, float b) {
    return b == 0.f ? 0.f : a / b;
}
}  // namespace

Node::Node(Scene& scene, std::string name) : name(std::move(name)), scene_(&scene) {}

Node::~Node() = default;

bool Node::activeInHierarchy() const {
    // Asked for every component on every look-up and state change; the answer is kept until the scene's
    // shown/hidden states or its tree next change.
    const std::uint64_t revision = scene_->activeRevision_;
    if (activeRevision_ == revision) return activeInHierarchy_;
    // A node not attached to the scene counts as inactive whatever its own flag says. The parents
    // answer from their own caches where these are current.
    activeInHierarchy_ = attached_ && activeSelf_ && (!parent_ || parent_->activeInHierarchy());
    activeRevision_ = revision;
    return activeInHierarchy_;
}

void Node::SetActive(bool active) {
    if (activeSelf_ == active) return;
    bool before = activeInHierarchy();
    activeSelf_ = active;
    // Must come between the flag change and the next read; otherwise the cached answer would be
    // returned and the change missed. Under an inactive parent both reads are false, so only the
    // flag changes.
    scene_->ActiveStateChanged();
    bool after = activeInHierarchy();
    if (before == after) return;
    if (after)
        scene_->Activate(*this);
    else
        scene_->Deactivate(*this);
}

// A snapshot of borrowed pointers, so the caller can reorder or reparent children while going
// through it. Unlike Find, it includes children waiting to be destroyed.
std::vector<Node*> Node::Children() const {
    std::vector<Node*> out;
    out.reserve(children_.size());
    for (auto& c : children_) out.push_back(c.get());
    return out;
}

// Takes the first matching child at each step and does not go back to try a later one of the same
// name. An empty path gives this node itself.
Node* Node::Find(std::string_view path) const {
    const Node* at = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Node* next = nullptr;
        for (auto& c : at->children_)
            if (c->name == part && !c->pendingDestroy_) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Node*>(at);
}

std::string Node::Path() const {
    return parent_ ? parent_->Path() + "/" + name : name;
}

// A node counts as its own child here, which is what lets SetParent refuse a node as its own
// parent.
bool Node::IsChildOf(const Node& ancestor) const {
    for (const Node* p = this; p; p = p->parent_)
        if (p == &ancestor) return true;
    return false;
}

void Node::SetAsLastSibling() {
    auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [this](const auto& n) { return n.get() == this; });
    if (it == siblings.end() || std::next(it) == siblings.end()) return;
    // Moves only this node and keeps the others in order: B in [A, B, C, D] gives [A, C, D, B].
    std::rotate(it, std::next(it), siblings.end());
    scene_->TreeChanged();
}

void Node::SetParent(Node* parent, bool keepWorld) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(*this)) throw std::logic_error("a node cannot become its own descendant");
    // World values depend on the present parent, so they are read before parent_ changes.
    Vec3 worldPosition = position();
    Quat worldRotation = rotation();
    Vec3 worldScale = lossyScale();
    bool before = activeInHierarchy();

    // Owns the node while it is between the two lists.
    std::unique_ptr<Node> self = scene_->TakeOwnership(*this);
    parent_ = parent;
    persistent_ = false;
    if (parent)
        parent->children_.push_back(std::move(self));
    else
        scene_->roots_.push_back(std::move(self));
    scene_->TreeChanged();

    // Without keepWorld the local values stay, and the node takes its place relative to the new
    // parent.
    if (keepWorld) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        Vec3 ps = parent ? parent->lossyScale() : Vec3{1, 1, 1};
        // A world scale of 2 under a parent scaled by 4 becomes a local 0.5.
        localScale = {SafeDivide(worldScale.x, ps.x), SafeDivide(worldScale.y, ps.y),
                      SafeDivide(worldScale.z, ps.z)};
    }
    // Compared last, so that activation finds the node under its new parent with its transform
    // settled.
    bool after = activeInHierarchy();
    if (before != after) {
        if (after)
            scene_->Activate(*this);
        else
            scene_->Deactivate(*this);
    }
}

Mat4 Node::localToWorldMatrix() const {
    Mat4 local = Mat4::TRS(localPosition, localRotation, localScale);
    // The parent's matrix goes on the left, so a point passes through the local transform first.
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Vec3 Node::position() const {
    return parent_ ? parent_->localToWorldMatrix().MultiplyPoint(localPosition) : localPosition;
}

void Node::SetPosition(Vec3 world) {
    if (!parent_) {
        localPosition = world;
        return;
    }
    // Undoes the parent's move, rotation and scale in turn. With an unrotated parent at (10,0,0)
    // scaled by 2, the world point (14,0,0) gives d = (4,0,0) and a local x of 2.
    Vec3 d = parent_->rotation().Inverse() * (world - parent_->position());
    Vec3 s = parent_->lossyScale();
    localPosition = {SafeDivide(d.x, s.x), SafeDivide(d.y, s.y), SafeDivide(d.z, s.z)};
}

Quat Node::rotation() const {
    // Normalising stops rounding errors from building up along the chain; Inverse() only flips
    // signs, which is right for unit quaternions alone.
    return parent_ ? (parent_->rotation() * localRotation).Normalized() : localRotation;
}

void Node::SetRotation(Quat world) {
    localRotation = parent_ ? (parent_->rotation().Inverse() * world).Normalized() : world;
}

Vec3 Node::lossyScale() const {
    return parent_ ? Vec3::Scale(parent_->lossyScale(), localScale) : localScale;
}

Component* Node::AddComponent(const ComponentType& type) {
    if (!type.make) throw std::logic_error("component type '" + type.name + "' cannot be made");
    return AddComponent(type.make(), type);
}

// The component keeps a pointer to the type, so the type must outlive it.
Component* Node::AddComponent(std::unique_ptr<Component> component, const ComponentType& type) {
    Component* c = component.get();
    c->node_ = this;
    c->type_ = &type;
    components_.push_back(std::move(component));
    // On a detached node nothing is registered or enabled here.
    if (attached_) {
        scene_->Register(*c);
        if (activeInHierarchy()) scene_->SetComponentEnabled(*c, c->enabled_);
    }
    return c;
}

const std::vector<Component*>& Node::ComponentsUnder(const void* key, TypeTest matches) const {
    // A tree still being built is outside the scene's revisions: it is walked afresh.
    const std::uint64_t revision = attached_ ? scene_->treeRevision_ : TypeCache::kUncached;
    // The cache sees only the key and the revision, so a given key must always come with the same
    // test.
    return subtreeCache_.Get(key, revision,
                             [&](std::vector<Component*>& items) { CollectUnder(items, matches); });
}

// Lists a node's own components before those of its children, in sibling order, inactive nodes
// included.
void Node::CollectUnder(std::vector<Component*>& items, TypeTest matches) const {
    for (auto& c : components_)
        if (matches(*c)) items.push_back(c.get());
    for (auto& child : children_) child->CollectUnder(items, matches);
}

}  // namespace kivo
