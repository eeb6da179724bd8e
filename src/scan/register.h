// Registers the scanning components for layouts.
#pragma once

namespace kivo {

class ComponentRegistry;
void RegisterScanComponents(ComponentRegistry& registry);

}  // namespace kivo
