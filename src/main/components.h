// Every component type the program's layouts can name.
#pragma once

namespace kivo {

class ComponentRegistry;
void RegisterAllComponents(ComponentRegistry& registry);

}  // namespace kivo
