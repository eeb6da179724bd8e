// Registers the face-mode components for layouts.
#pragma once

namespace kivo {

class ComponentRegistry;
void RegisterFaceComponents(ComponentRegistry& registry);

}  // namespace kivo
