// What each of the app's two cameras is giving this run, so that a screen can say when its picture is a
// generated demo or when its camera could not be opened.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace kivo {

// The camera behind the scan screens' tracker (a phone's rear camera), and the one facing the user (the
// character photo and face screens).
enum class CameraRole { Rear, Front };
inline std::span<const std::string_view> EnumNames(CameraRole) {
    static constexpr std::array<std::string_view, 2> kNames = {"Rear", "Front"};
    return kNames;
}

class CameraFeeds {
  public:
    virtual ~CameraFeeds() = default;
    // The camera's picture is generated, not seen: asked for, or standing in for a webcam that would not
    // open. Read every frame on the main thread.
    virtual bool IsDemo(CameraRole role) const = 0;
    // The camera was asked to start and could not, or gave up since; it stays so until a start succeeds.
    // Read every frame on the main thread.
    virtual bool Unavailable(CameraRole role) const = 0;
};

}  // namespace kivo
