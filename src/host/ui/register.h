// Registers the host's own components (widgets) for layouts.
#pragma once

namespace kivo {

class ComponentRegistry;
void RegisterHostComponents(ComponentRegistry& registry);

}  // namespace kivo
