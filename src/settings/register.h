// Registers the settings components for layouts.
#pragma once

namespace kivo {

class ComponentRegistry;
void RegisterSettingsComponents(ComponentRegistry& registry);

}  // namespace kivo
