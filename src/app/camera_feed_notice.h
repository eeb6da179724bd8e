// What a camera screen says about its camera: a DEMO badge while the picture is a generated demo, and a
// notice in the screen's language while the camera cannot be opened. The rest of the screen goes on.
#pragma once

#include <string>
#include <string_view>

#include "host/schema.h"
#include "host/services/camera_feeds.h"
#include "host/ui/label.h"

namespace kivo {

class CameraFeedNotice : public Component {
  public:
    static constexpr std::string_view kTypeName = "CameraFeedNotice";
    static void Describe(Schema<CameraFeedNotice>& s) {
        s.Field("camera", &CameraFeedNotice::camera)
            .Field("DemoBadge", &CameraFeedNotice::DemoBadge)
            .Field("CameraMissing", &CameraFeedNotice::CameraMissing)
            .Field("CameraMissingText", &CameraFeedNotice::CameraMissingText);
    }

    // The notice's text in the language the screen shows (English for Malaysia, else Indonesian, as the
    // collection's captions choose).
    static std::string MissingText(int language);

    void Start() override;
    // Every frame, since a camera can give up while its screen is open.
    void Update() override;

    CameraRole camera = CameraRole::Rear;
    Ref<Node> DemoBadge;
    Ref<Node> CameraMissing;
    Ref<Label> CameraMissingText;
};

}  // namespace kivo
