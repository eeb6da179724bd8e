// Fitting a camera picture to a viewport and the projection that matches the fit.
#include "host/picture_lens.h"

#include <algorithm>
#include <cmath>

namespace kivo {

namespace {

// Viewport clip coordinates from the picture's clip coordinates (x to the right, y up, -1 to 1 across the
// picture as delivered): v = m p + offset.
struct PictureToViewport {
    float m[2][2];
    float offset[2];
};

void PremultiplyBy(float (&m)[2][2], float a, float b, float c, float d) {
    const float r[2][2] = {{a * m[0][0] + b * m[1][0], a * m[0][1] + b * m[1][1]},
                           {c * m[0][0] + d * m[1][0], c * m[0][1] + d * m[1][1]}};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) m[i][j] = r[i][j];
}

PictureToViewport Mapping(const PictureLens& lens, Rect viewport) {
    const CameraIntrinsics& k = lens.intrinsics;
    const int turns = QuarterTurns(lens.rotation);
    const Rect fit = FitPicture(k.width, k.height, lens.rotation, viewport);
    const float shownWidth = float(turns % 2 ? k.height : k.width);
    const float scale = fit.width / shownWidth;
    // Into pixels from the picture's centre, y up.
    PictureToViewport t{{{k.width / 2.f, 0}, {0, k.height / 2.f}}, {0, 0}};
    if (lens.mirrored) PremultiplyBy(t.m, -1, 0, 0, 1);
    // A clockwise quarter turn as seen, with y up: the top goes to the right.
    for (int i = 0; i < turns; ++i) PremultiplyBy(t.m, 0, 1, -1, 0);
    // Scaled onto the screen and into the viewport's clip space.
    PremultiplyBy(t.m, scale / (viewport.width / 2), 0, 0, scale / (viewport.height / 2));
    t.offset[0] = (fit.x + fit.width / 2 - (viewport.x + viewport.width / 2)) / (viewport.width / 2);
    t.offset[1] = (fit.y + fit.height / 2 - (viewport.y + viewport.height / 2)) / (viewport.height / 2);
    return t;
}

bool Usable(const PictureLens& lens, Rect viewport) {
    const CameraIntrinsics& k = lens.intrinsics;
    return k.width > 0 && k.height > 0 && k.fx > 0 && k.fy > 0 && viewport.width > 0 && viewport.height > 0;
}

}  // namespace

int QuarterTurns(int degrees) {
    const long quarters = std::lround(degrees / 90.0);
    return int((quarters % 4 + 4) % 4);
}

Rect FitPicture(int width, int height, int rotation, Rect viewport) {
    if (width <= 0 || height <= 0) return viewport;
    const bool sideways = QuarterTurns(rotation) % 2 == 1;
    const float w = float(sideways ? height : width), h = float(sideways ? width : height);
    const float scale = std::max(viewport.width / w, viewport.height / h);
    const float shownWidth = w * scale, shownHeight = h * scale;
    return {viewport.x + (viewport.width - shownWidth) / 2, viewport.y + (viewport.height - shownHeight) / 2,
            shownWidth, shownHeight};
}

Mat4 LensProjection(const PictureLens& lens, Rect viewport, float nearPlane, float farPlane) {
    if (!Usable(lens, viewport)) return Mat4::Identity();
    const Mat4 picture = lens.intrinsics.Projection(nearPlane, farPlane);
    const PictureToViewport t = Mapping(lens, viewport);
    Mat4 out = picture;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 2; ++row)
            out(row, col) = t.m[row][0] * picture(0, col) + t.m[row][1] * picture(1, col) +
                            t.offset[row] * picture(3, col);
    return out;
}

Vec3 LensRayDirection(const PictureLens& lens, Rect viewport, Vec2 viewportClip) {
    if (!Usable(lens, viewport)) return {0, 0, 1};
    const PictureToViewport t = Mapping(lens, viewport);
    const float x = viewportClip.x - t.offset[0], y = viewportClip.y - t.offset[1];
    const float det = t.m[0][0] * t.m[1][1] - t.m[0][1] * t.m[1][0];
    const float px = (t.m[1][1] * x - t.m[0][1] * y) / det, py = (t.m[0][0] * y - t.m[1][0] * x) / det;
    const CameraIntrinsics& k = lens.intrinsics;
    // Picture clip coordinates back to pixels (y down), then through the pinhole.
    const float u = (px + 1) / 2 * float(k.width), v = (1 - py) / 2 * float(k.height);
    return {(u - k.cx) / k.fx, (k.cy - v) / k.fy, 1};
}

}  // namespace kivo
