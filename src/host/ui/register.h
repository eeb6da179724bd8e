// Registers the host's own components (widgets, cameras, meshes, renderers, colliders, tracker parts).
#pragma once

namespace kivo {

class ComponentRegistry;
void RegisterHostComponents(ComponentRegistry& registry);

}  // namespace kivo
