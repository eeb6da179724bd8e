// Calling the operations bound to an event.
#include "host/value.h"

#include "host/schema.h"

namespace kivo {

void Event::Invoke(const std::vector<Value>& eventArgs) const {
    // Copy first: a bound operation may replace this event's bindings (a screen change, Instantiate).
    auto bindingsNow = bindings;
    auto listenersNow = listeners_;
    for (auto& b : bindingsNow)
        if (Component* target = b.target.get()) b.op->call(*target, b.dynamic ? eventArgs : b.args);
    for (auto& l : listenersNow) l(eventArgs);
}

}  // namespace kivo
