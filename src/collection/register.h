// Registers the collection components for layouts.
#pragma once

namespace kivo {

class ComponentRegistry;
void RegisterCollectionComponents(ComponentRegistry& registry);

}  // namespace kivo
