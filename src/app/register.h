// Registers the screen-flow components for layouts.
#pragma once

namespace kivo {

class ComponentRegistry;
void RegisterScreenFlowComponents(ComponentRegistry& registry);

}  // namespace kivo
