// The face-mode component types by layout name.
#include "face/register.h"

#include "face/clicked_face_ar.h"
#include "face/face_ar_manager.h"
#include "face/face_mask.h"
#include "face/face_picture_share.h"
#include "face/object_3d.h"
#include "face/pilihan_face_ar_manager.h"

namespace kivo {

// Makes the face-mode component types known to the given registry. FaceMask, Object3D and
// Object3D1 each get a second call, after their own registration, that marks "PindahScene" as
// taking a screen name.
void RegisterFaceComponents(ComponentRegistry& registry) {
    registry.Register<PilihanFaceARManager>();
    registry.Register<ClickedFaceAR>();
    registry.Register<FaceARManager>();
    registry.Register<FaceMask>();
    registry.TakesScreenName<FaceMask>("PindahScene");
    registry.Register<Object3D>();
    registry.TakesScreenName<Object3D>("PindahScene");
    registry.Register<Object3D1>();
    registry.TakesScreenName<Object3D1>("PindahScene");
    registry.Register<FacePictureShare>();
}

}  // namespace kivo
