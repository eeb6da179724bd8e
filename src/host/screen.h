// The screen the app draws on.
#pragma once

namespace kivo {

class Screen {
  public:
    virtual ~Screen() = default;
    // Size in pixels.
    virtual int width() const = 0;
    virtual int height() const = 0;
};

}  // namespace kivo
