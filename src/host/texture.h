// A picture that widgets and the camera background can show; its pixels are the renderer's business.
#pragma once

namespace kivo {

class Texture {
  public:
    virtual ~Texture() = default;
    // Size in pixels; 0 while a live source has not delivered its first picture.
    virtual int width() const = 0;
    virtual int height() const = 0;
};

}  // namespace kivo
