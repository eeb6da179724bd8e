// A component that records its lifecycle calls as "label:event" in one shared list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/scene.h"
#include "host/schema.h"

namespace kivo::testing {

// Turns each lifecycle callback into a text entry, so that tests can compare whole sequences,
// across several spies, in call order. Every callback goes through Record, which prefixes the
// label and appends to the static list. Nothing here empties that list, so a test clears it before
// the part it wants to check.
class Spy : public Component {
  public:
    static constexpr std::string_view kTypeName = "Spy";
    static void Describe(Schema<Spy>& s) {
        s.Field("label", &Spy::label)
            .Field("count", &Spy::count)
            .Field("ratio", &Spy::ratio)
            .Field("other", &Spy::other)
            .Field("peer", &Spy::peer)
            .Field("list", &Spy::list)
            .Op("Mark", &Spy::Mark);
    }
    static std::vector<std::string> events;

    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void Update() override { Record("Update"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }
    void Mark(std::string what) { Record("Mark " + what); }
    void Record(const std::string& e) { events.push_back(label + ":" + e); }

    std::string label;
    int count = 0;
    float ratio = 0;
    Ref<Node> other;
    Ref<Spy> peer;
    std::vector<Ref<Node>> list;
};

// Adds a spy whose label is set before its first callback.
inline Spy* AddSpy(Node* n, const std::string& label) {
    // On an active node AddComponent runs Awake and OnEnable at once, so a label set afterwards
    // would leave those entries as ":Awake" and ":OnEnable".
    auto spy = std::make_unique<Spy>();
    spy->label = label;
    return static_cast<Spy*>(n->AddComponent(std::move(spy), TypeOf<Spy>()));
}

}  // namespace kivo::testing
