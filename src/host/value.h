// Values that layouts pass to component operations, and events that call bound operations.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "host/object.h"

namespace kivo {

class Node;
class Component;
struct OpInfo;

using Value = std::variant<std::monostate, bool, int, float, std::string, Ref<Node>, Ref<Component>>;

// The index of T among Value's alternatives.
template <typename T, std::size_t I = 0>
constexpr std::size_t ValueKind() {
    if constexpr (std::is_same_v<std::variant_alternative_t<I, Value>, T>)
        return I;
    else
        return ValueKind<T, I + 1>();
}

// "a number", "a text", ... for messages; `kinds` empty reads "nothing".
std::string DescribeValueKinds(const std::vector<std::size_t>& kinds);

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
    Event() = default;
    // An event whose invocations pass values of these kinds (ValueKind), e.g. a slider's float.
    explicit Event(std::vector<std::size_t> passes) : valueKinds(std::move(passes)) {}

    using Listener = std::function<void(const std::vector<Value>&)>;
    void AddListener(Listener l) { listeners_.push_back(std::move(l)); }
    void Invoke(const std::vector<Value>& eventArgs = {}) const;

    std::vector<EventBinding> bindings;
    // What Invoke passes to dynamic bindings; the loader refuses a dynamic binding whose operation takes
    // anything else.
    std::vector<std::size_t> valueKinds;

  private:
    std::vector<Listener> listeners_;
};

}  // namespace kivo
