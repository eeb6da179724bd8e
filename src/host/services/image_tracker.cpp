// Names of the tracker camera's result codes and hints, as they appear in the log, and the camera's
// pinhole as a drawing camera's field of view and projection.
#include "host/services/image_tracker.h"

#include <cmath>

namespace kivo {

const char* ToString(ResultCode code) {
    switch (code) {
        case ResultCode::Success:
            return "Success";
        case ResultCode::Fail:
            return "Fail";
    }
    return "Unknown";
}

const char* ToString(TrackingHint hint) {
    switch (hint) {
        case TrackingHint::None:
            return "none";
        case TrackingHint::TooDark:
            return "too dark";
        case TrackingHint::TooBlurred:
            return "too blurred";
        case TrackingHint::TooMuchGlare:
            return "too much glare";
        case TrackingHint::PrintTooSmall:
            return "print too far or small";
    }
    return "none";
}

float CameraIntrinsics::VerticalFieldOfView() const {
    if (fy <= 0 || height <= 0) return 60;
    return float(2 * std::atan(0.5 * height / fy) * 180 / 3.14159265358979323846);
}

Mat4 CameraIntrinsics::Projection(float n, float f) const {
    Mat4 p{};
    if (width <= 0 || height <= 0 || fx <= 0 || fy <= 0) return Mat4::Identity();
    // Picture x grows to the right like camera x; picture y grows down while camera y grows up.
    p.m[0] = 2 * fx / float(width);
    p.m[5] = 2 * fy / float(height);
    p.m[8] = 2 * cx / float(width) - 1;
    p.m[9] = 1 - 2 * cy / float(height);
    p.m[10] = (f + n) / (f - n);
    p.m[11] = 1;
    p.m[14] = -2 * f * n / (f - n);
    return p;
}

}  // namespace kivo
