// Calling the operations bound to an event.
#include "host/value.h"

#include <iterator>

#include "host/schema.h"

namespace kivo {

std::string DescribeValueKinds(const std::vector<std::size_t>& kinds) {
    static constexpr const char* kNames[] = {"nothing", "true or false", "a whole number", "a number",
                                             "a text",  "a node",        "a component"};
    static_assert(std::size(kNames) == std::variant_size_v<Value>);
    if (kinds.empty()) return "nothing";
    std::string out;
    for (std::size_t i = 0; i < kinds.size(); ++i)
        out += (i == 0 ? "" : i + 1 == kinds.size() ? " and " : ", ") + std::string(kNames[kinds[i]]);
    return out;
}

void Event::Invoke(const std::vector<Value>& eventArgs) const {
    // Copy first: a bound operation may replace this event's bindings (a screen change, Instantiate).
    auto bindingsNow = bindings;
    auto listenersNow = listeners_;
    for (auto& b : bindingsNow)
        if (Component* target = b.target.get()) b.op->call(*target, b.dynamic ? eventArgs : b.args);
    for (auto& l : listenersNow) l(eventArgs);
}

}  // namespace kivo
