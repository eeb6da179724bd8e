// A marker of the image-target tracker: the printed image it stands for and where its recognition data
// lives. While the image is tracked the marker node sits on it and its content is shown.
#pragma once

#include <string>
#include <string_view>

#include "host/schema.h"
#include "host/services/image_tracker.h"

namespace kivo {

// Where a marker's recognition-data file is stored. Layouts may hold other values; they name no storage.
enum class StorageType { Packaged = 0, AbsolutePath = 1 };

class ImageTarget : public Component {
  public:
    static constexpr std::string_view kTypeName = "ImageTarget";
    static void Describe(Schema<ImageTarget>& s) {
        s.Field("trackableName", &ImageTarget::trackableName)
            .Field("dataFileName", &ImageTarget::dataFileName)
            .Field("storageType", &ImageTarget::storageType);
    }

    // Switches off every renderer and collider on this node and everything under it.
    void HideContent();
    // Switches them on and puts this node's world position and rotation on the tracked item's pose.
    void ShowAt(const Trackable& item);

    // The name the tracker reports for this marker's image.
    std::string trackableName;
    // Packaged: a file name in the packaged-assets folder; absolute path: the file's full path.
    std::string dataFileName;
    StorageType storageType = StorageType::Packaged;

  private:
    void SetContentEnabled(bool enabled);
};

}  // namespace kivo
