// The host's own component types (widgets, cameras, meshes, renderers, colliders, tracker parts) by name.
#include "host/ui/register.h"

#include "host/camera.h"
#include "host/camera_background_behaviour.h"
#include "host/collider.h"
#include "host/image_target.h"
#include "host/mesh_holder.h"
#include "host/mesh_renderer.h"
#include "host/ui/animator.h"
#include "host/ui/aspect_ratio_fitter.h"
#include "host/ui/audio_player.h"
#include "host/ui/button.h"
#include "host/ui/canvas.h"
#include "host/ui/grid_layout_group.h"
#include "host/ui/idle_motion.h"
#include "host/ui/label.h"
#include "host/ui/one_finger_drag.h"
#include "host/ui/raw_image.h"
#include "host/ui/rect_mask.h"
#include "host/ui/rect_transform.h"
#include "host/ui/scroll_view.h"
#include "host/ui/slider.h"
#include "host/ui/sprite_image.h"
#include "host/ui/toggle.h"
#include "host/ui/toggle_group.h"
#include "host/ui/touch_area.h"

namespace kivo {

// Puts the host's component types into the registry it is given, one Register call for each type.
// A call passes only the type, with no name or instance, so what the registry learns about a
// component has to come from the type itself. A new host component needs its header included above
// and a line here.
void RegisterHostComponents(ComponentRegistry& registry) {
    registry.Register<Button>();
    registry.Register<Toggle>();
    registry.Register<ToggleGroup>();
    registry.Register<Slider>();
    registry.Register<AudioPlayer>();
    registry.Register<Label>();
    registry.Register<SpriteImage>();
    registry.Register<RawImage>();
    registry.Register<AspectRatioFitter>();
    registry.Register<Animator>();
    registry.Register<IdleMotion>();
    // No header above is named after CurtainFade: its declaration arrives through one of the
    // others, so dropping an include that looks unused can break this line.
    registry.Register<CurtainFade>();
    registry.Register<Camera>();
    registry.Register<MeshHolder>();
    registry.Register<MeshRenderer>();
    registry.Register<BoxCollider>();
    registry.Register<ImageTarget>();
    registry.Register<CameraBackgroundBehaviour>();
    registry.Register<TouchArea>();
    registry.Register<RectTransform>();
    registry.Register<GridLayoutGroup>();
    registry.Register<OneFingerDrag>();
    registry.Register<Canvas>();
    // RectMask, like RawImage, declares no Describe of its own, so Register must also accept a
    // type that lists no fields.
    registry.Register<RectMask>();
    registry.Register<ScrollView>();
}

}  // namespace kivo
