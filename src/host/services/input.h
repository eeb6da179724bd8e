// Input: touches with position and movement, the primary pointer and keys, read once per frame.
#pragma once

#include <optional>
#include <vector>

#include "host/math.h"

namespace kivo {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

// Key codes by their character values; Escape is also what the phone's back button reports.
enum class KeyCode { Escape = 27 };

// What the device reports as held at the start of a frame.
struct InputState {
    std::vector<Touch> touches;
    std::vector<KeyCode> keysHeld;
    Vec2 pointer;
    bool pointerHeld = false;
    // Where the primary pointer went down, when it went down since the last frame: it may have moved on
    // before the frame began, and the press belongs where it landed.
    std::optional<Vec2> pressPoint;
    // Steps of the mouse wheel since the last frame; positive rolled away from the user (to see what is
    // above).
    float scrollSteps = 0;
};

class InputSource {
  public:
    virtual ~InputSource() = default;
    virtual InputState Poll() = 0;
};

// The frame's input as components read it; "down" and "up" hold only on the frame the state changed.
class Input {
  public:
    void BeginFrame(InputState now);

    int touchCount() const { return int(now_.touches.size()); }
    const Touch& GetTouch(int i) const { return now_.touches.at(i); }
    bool GetKey(KeyCode k) const { return Held(now_, k); }
    bool GetKeyDown(KeyCode k) const { return Held(now_, k) && !Held(before_, k); }
    bool GetKeyUp(KeyCode k) const { return !Held(now_, k) && Held(before_, k); }
    Vec2 mousePosition() const { return now_.pointer; }
    // Where this frame's press landed (the pointer's position when none was reported).
    Vec2 mousePressPosition() const { return now_.pressPoint.value_or(now_.pointer); }
    bool GetMouseButton() const { return now_.pointerHeld; }
    bool GetMouseButtonDown() const { return now_.pointerHeld && !before_.pointerHeld; }
    bool GetMouseButtonUp() const { return !now_.pointerHeld && before_.pointerHeld; }
    float mouseScrollSteps() const { return now_.scrollSteps; }

  private:
    static bool Held(const InputState& s, KeyCode k);
    InputState now_, before_;
};

}  // namespace kivo
