// Look-up results by component type, kept until the tree they were read from changes: the scene's index of
// its components by type and a node's lists of the components under it are both one of these.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "host/component.h"

namespace kivo {

// The type test a cache is filled with, and the cast a read makes: a component type's own base class is
// reached with a plain cast; other interfaces are looked for on the object.
template <typename T>
bool ComponentIs(const Component& c) {
    return dynamic_cast<const T*>(&c) != nullptr;
}
template <typename T>
T* ComponentAs(Component* c) {
    if constexpr (std::is_base_of_v<Component, T>)
        return static_cast<T*>(c);
    else
        return dynamic_cast<T*>(c);
}

class TypeCache {
  public:
    // Stands for "no tree revision": a cache read with it is always rebuilt (a tree not yet in a scene).
    static constexpr std::uint64_t kUncached = ~std::uint64_t{0};

    // One address per C++ type, for the whole program.
    template <typename T>
    static const void* KeyOf() {
        static const char key = 0;
        return &key;
    }

    // The list kept under `key`, rebuilt by `fill(list)` when it was made at another revision. The reference
    // stays valid until the next Get.
    template <typename Fill>
    const std::vector<Component*>& Get(const void* key, std::uint64_t revision, Fill&& fill) {
        Entry* entry = nullptr;
        for (Entry& e : entries_)
            if (e.key == key) entry = &e;
        if (!entry) entry = &entries_.emplace_back(Entry{key, kUncached, {}});
        if (entry->revision != revision || revision == kUncached) {
            entry->items.clear();
            fill(entry->items);
            entry->revision = revision;
        }
        return entry->items;
    }

  private:
    struct Entry {
        const void* key;
        std::uint64_t revision;
        std::vector<Component*> items;
    };
    std::vector<Entry> entries_;
};

}  // namespace kivo
