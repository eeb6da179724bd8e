// Type look-ups kept between tree changes: after each kind of change they answer as a fresh walk would.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "host/collider.h"
#include "host/mesh_renderer.h"
#include "support/test_host.h"

namespace kivo::testing {
namespace {

// Checks the tree's type look-ups against a plain walk that keeps nothing between calls. The
// fixture builds one small tree, and each Change alters it in one way. Every case compares the
// answers before the change, right after it and after one frame. The first comparison matters as
// much as the later ones: it makes the look-ups answer once, so an answer wrongly kept across the
// change shows up as a difference.
bool ShownUpTo(const Node* n) {
    for (; n; n = n->parent())
        if (!n->activeSelf()) return false;
    return true;
}

// The answer of a plain walk: every component of the subtree that is a T, depth first.
template <typename T>
void Walk(const Node& n, bool includeInactive, std::vector<T*>& out) {
    // The test goes up to the root, not just to this node, so a walk started below a hidden
    // ancestor finds nothing.
    if (!includeInactive && !ShownUpTo(&n)) return;
    // A destroyed component can still be in its node's list, so alive() is asked as well as the
    // type.
    for (auto& c : n.components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) out.push_back(t);
    // A node's own components come before those of its children; the subtree comparisons check
    // this order too.
    for (Node* child : n.Children()) Walk(*child, includeInactive, out);
}

// Used for the scene-wide search, where only the set of objects found is compared and not their
// order. The addresses serve just to bring both lists into the same order.
template <typename T>
std::vector<T*> Sorted(std::vector<T*> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Destroys its node's sibling A1 in its first Update, so the destruction is carried out at the end of a
// frame.
struct Remover : Component {
    void Update() override { scene().Destroy(node().parent()->Find("A1")); }
};

// One way to alter the tree. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits or underscores.
struct Change {
    const char* name;
    std::function<void(Scene&, Node& marker)> apply;
};

class TypeLookup : public ::testing::TestWithParam<Change> {
  protected:
    // Marker { A: renderer { A1: renderer, box }, B: box, renderer }, Other: renderer
    void SetUp() override {
        Scene& s = *host.scene;
        marker = s.CreateNode("Marker");
        Node* a = s.CreateNode("A", marker);
        a->AddComponent<MeshRenderer>();
        Node* a1 = s.CreateNode("A1", a);
        a1->AddComponent<MeshRenderer>();
        a1->AddComponent<BoxCollider>();
        Node* b = s.CreateNode("B", marker);
        b->AddComponent<BoxCollider>();
        b->AddComponent<MeshRenderer>();
        s.CreateNode("Other")->AddComponent<MeshRenderer>();
    }

    // Asks for base types, Renderer and Collider, while the nodes hold MeshRenderer and
    // BoxCollider, so a match by exact type would fail.
    void ExpectFreshAnswers(const char* when) {
        SCOPED_TRACE(when);
        for (bool includeInactive : {true, false}) {
            std::vector<Renderer*> renderers;
            std::vector<Collider*> colliders;
            Walk(*marker, includeInactive, renderers);
            Walk(*marker, includeInactive, colliders);
            EXPECT_EQ(marker->GetComponentsInChildren<Renderer>(includeInactive), renderers)
                << includeInactive;
            EXPECT_EQ(marker->GetComponentsInChildren<Collider>(includeInactive), colliders)
                << includeInactive;
        }
        std::vector<Renderer*> everywhere;
        for (Node* root : host.scene->roots()) Walk(*root, false, everywhere);
        EXPECT_EQ(Sorted(host.scene->FindObjectsOfType<Renderer>()), Sorted(everywhere));
        // Kept in a std::function because the lambda calls itself for each child.
        std::function<void(Node&)> checkShown = [&](Node& n) {
            EXPECT_EQ(n.activeInHierarchy(), ShownUpTo(&n)) << n.Path();
            for (Node* child : n.Children()) checkShown(*child);
        };
        for (Node* root : host.scene->roots()) checkShown(*root);
    }

    TestHost host;
    Node* marker = nullptr;
};

TEST_P(TypeLookup, AnswersAsAFreshWalkAfterTheChange) {
    ExpectFreshAnswers("before");
    GetParam().apply(*host.scene, *marker);
    ExpectFreshAnswers("after");
    // Remover acts only in this frame. The look-ups have by then answered with A1 still in the
    // tree, so its removal must renew them.
    host.Step();
    ExpectFreshAnswers("after a frame");
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TypeLookup,
    ::testing::Values(
        Change{"ComponentAdded", [](Scene&, Node& m) { m.Find("A/A1")->AddComponent<MeshRenderer>(); }},
        Change{"NodeCreated", [](Scene& s, Node& m) { s.CreateNode("C", &m)->AddComponent<BoxCollider>(); }},
        Change{"NodeMovedOut", [](Scene& s, Node& m) { m.Find("A")->SetParent(s.Find("Other")); }},
        Change{"NodeMovedIn", [](Scene& s, Node& m) { s.Find("Other")->SetParent(m.Find("B")); }},
        Change{"ComponentDestroyed",
               [](Scene& s, Node& m) { s.Destroy(m.Find("A/A1")->GetComponent<BoxCollider>()); }},
        Change{"NodeDestroyed", [](Scene& s, Node& m) { s.Destroy(m.Find("A")); }},
        Change{"ChildHidden", [](Scene&, Node& m) { m.Find("A")->SetActive(false); }},
        Change{"MarkerHiddenAndChildShown",
               [](Scene&, Node& m) {
                   // B is shown again while its parent is hidden: its own flag turns true, yet it
                   // must still count as hidden in the hierarchy.
                   m.Find("B")->SetActive(false);
                   m.SetActive(false);
                   m.Find("B")->SetActive(true);
               }},
        Change{"SubtreeCopied", [](Scene& s, Node& m) { s.Instantiate(*m.Find("A"), &m); }},
        Change{"DestroyedDuringAFrame",
               [](Scene& s, Node& m) { s.CreateNode("Remover", m.Find("A"))->AddComponent<Remover>(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kivo::testing
