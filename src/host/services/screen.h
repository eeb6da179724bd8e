// The screen the app draws on: its size in pixels and how the device is held.
#pragma once

namespace kivo {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, Unknown };

inline bool IsLandscape(ScreenOrientation o) {
    return o == ScreenOrientation::LandscapeLeft || o == ScreenOrientation::LandscapeRight;
}

class Screen {
  public:
    virtual ~Screen() = default;
    // Size in pixels, as the screen is held now.
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual ScreenOrientation orientation() const = 0;
};

}  // namespace kivo
