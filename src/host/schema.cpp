// Component type look-ups.
#include "host/schema.h"

namespace kivo {

// Look-ups by name scan plain vectors from the front, so the first match wins, and a miss gives
// nullptr or false rather than an error.
const FieldInfo* ComponentType::FindField(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* ComponentType::FindOp(std::string_view n) const {
    for (auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

void ComponentRegistry::Add(const ComponentType& type) {
    // A name already taken keeps its first type, and the new one is dropped silently. Only the
    // address is stored, so the type must outlive the registry, as TypeOf's static does.
    if (!Find(type.name)) types_.push_back(&type);
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    for (auto* t : types_)
        if (t->name == name) return t;
    return nullptr;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> out;
    for (auto* t : types_) out.push_back(t->name);
    return out;
}

bool ComponentRegistry::TakesScreenName(std::string_view type, std::string_view op) const {
    for (const auto& [t, o] : screenNameOps_)
        if (t == type && o == op) return true;
    return false;
}

}  // namespace kivo
