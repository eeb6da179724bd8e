// The model registry takes the shared slot when the slot is empty or its registry is gone.
#include "scan/pengaturan_3d.h"

#include "host/run_state.h"

namespace kivo {

Ref<Pengaturan3D> Pengaturan3D::instanceP3D;

namespace {
const bool kReset = RunState::OnReset([] { Pengaturan3D::instanceP3D = nullptr; });
}  // namespace

void Pengaturan3D::Start() {
    if (!instanceP3D) instanceP3D = this;
}

}  // namespace kivo
