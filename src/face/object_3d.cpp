// The class-level face-found flags, false at the start of every run.
#include "face/object_3d.h"

#include "host/run_state.h"

namespace kivo {

bool Object3D::faceDetected = false;
bool Object3D1::faceDetected = false;

namespace {
const bool kReset = RunState::OnReset([] {
    Object3D::faceDetected = false;
    Object3D1::faceDetected = false;
});
}  // namespace

}  // namespace kivo
