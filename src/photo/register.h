// Registers the photo subsystem's components for layouts.
#pragma once

namespace kivo {

class ComponentRegistry;
void RegisterPhotoComponents(ComponentRegistry& registry);

}  // namespace kivo
