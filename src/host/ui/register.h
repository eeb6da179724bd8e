// Registers the host's own components (widgets, renderers, colliders, tracker parts) for layouts.
#pragma once

namespace kivo {

class ComponentRegistry;
void RegisterHostComponents(ComponentRegistry& registry);

}  // namespace kivo
