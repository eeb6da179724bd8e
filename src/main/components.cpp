// The registry of every layout component: the host's widgets and each subsystem's components.
#include "main/components.h"

#include "app/register.h"
#include "collection/register.h"
#include "face/register.h"
#include "host/schema.h"
#include "host/ui/register.h"
#include "photo/register.h"
#include "scan/register.h"
#include "settings/register.h"

namespace kivo {

void RegisterAllComponents(ComponentRegistry& registry) {
    RegisterHostComponents(registry);
    RegisterScreenFlowComponents(registry);
    RegisterCollectionComponents(registry);
    RegisterScanComponents(registry);
    RegisterFaceComponents(registry);
    RegisterSettingsComponents(registry);
    RegisterPhotoComponents(registry);
}

}  // namespace kivo
