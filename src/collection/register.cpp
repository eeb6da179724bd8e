// The collection component types by layout name.
#include "collection/register.h"

#include "collection/deck_manager.h"
#include "collection/save_manager.h"

namespace kivo {

void RegisterCollectionComponents(ComponentRegistry& registry) {
    registry.Register<SaveManager>();
    registry.Register<DeckManager>();
}

}  // namespace kivo
