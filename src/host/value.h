// Values that layouts pass to component operations, and events that call bound operations.
#pragma once

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "host/object.h"

namespace kivo {

class Node;
class Component;
struct OpInfo;

using Value = std::variant<std::monostate, bool, int, float, std::string, Ref<Node>, Ref<Component>>;

// One operation bound to an event: the target component, the operation and its literal arguments.
// A dynamic binding passes the event's own arguments instead (a slider's value, a toggle's state).
struct EventBinding {
    Ref<Component> target;
    const OpInfo* op = nullptr;
    std::vector<Value> args;
    bool dynamic = false;
};

// A widget event: bindings from the layout plus listeners added in code, called in that order.
class Event {
public:
    using Listener = std::function<void(const std::vector<Value>&)>;
    void AddListener(Listener l) { listeners_.push_back(std::move(l)); }
    void Invoke(const std::vector<Value>& eventArgs = {}) const;

    std::vector<EventBinding> bindings;

private:
    std::vector<Listener> listeners_;
};

}  // namespace kivo
