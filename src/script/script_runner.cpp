// The script runner.
#include "script/script_runner.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <ostream>
#include <sstream>

#include "host/scene.h"
#include "host/services/debug_log.h"
#include "host/services/file_system.h"
#include "host/services/png_encoder.h"
#include "host/services/screen.h"
#include "host/services/screen_capture.h"
#include "host/ui/audio_player.h"
#include "host/ui/button.h"
#include "host/ui/label.h"
#include "host/ui/screen_space.h"
#include "host/ui/slider.h"
#include "host/ui/sprite_image.h"
#include "host/ui/toggle.h"
#include "host/ui/touch_area.h"
#include "host/ui/touch_router.h"

namespace kivo {

namespace {

// Keeps the lines the program logs while a script runs, for its log expectations, and passes them on.
class LogTap : public DebugLog {
  public:
    // The sink in place is read into next_ before the tap takes over; the destructor puts it back,
    // so the tap must go before that sink does, and nested taps must end in reverse order.
    LogTap() : next_(Debug::Sink()) { Debug::SetSink(this); }
    ~LogTap() override { Debug::SetSink(next_); }
    LogTap(const LogTap&) = delete;
    LogTap& operator=(const LogTap&) = delete;

    void Write(LogLevel level, std::string_view line) override {
        lines.Write(level, line);
        if (next_) next_->Write(level, line);
    }
    RecordingLog lines;
    std::size_t checkedUpTo = 0;  // lines before this were read by an earlier log expectation

  private:
    DebugLog* next_;
};

// Writes a line break as \n, the way a script does, so a message about a label of several lines
// stays on one line.
std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out + "'";
}

// The sprite names of the shown sprite images below a node, in hierarchy order, blank-separated: what a
// palette of pictures shows.
void AddShownSprites(const Node& node, std::string& out) {
    // Starts with the children, so the node's own sprite is left out. A hidden child is skipped
    // with all below it, and a shown one comes before its own children.
    for (const Node* child : node.Children()) {
        if (!child->activeInHierarchy()) continue;
        if (const auto* image = child->GetComponent<SpriteImage>(); image && !image->sprite.empty())
            out += (out.empty() ? "" : " ") + image->sprite;
        AddShownSprites(*child, out);
    }
}
std::string ShownSprites(const Node& node) {
    std::string out;
    AddShownSprites(node, out);
    return out;
}

// Replaces ${NAME} by the environment variable's value.
Result<std::string> Expand(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A $ without a brace is copied as it is. With DIR set to `out`, `${DIR}/a.png` has its
        // closing brace at 5, takes the 3 letters from 2 as the name, and goes on at the slash,
        // giving `out/a.png`.
        if (text.compare(i, 2, "${") != 0) {
            out += text[i];
            continue;
        }
        std::size_t close = text.find('}', i);
        if (close == std::string::npos)
            return Result<std::string>::Error("'${' without '}' in " + Quoted(text));
        std::string name = text.substr(i + 2, close - i - 2);
        const char* value = std::getenv(name.c_str());
        // An unset variable stops the step, while one set to nothing is put in as nothing. The
        // value itself is not searched for further ${...}.
        if (!value) return Result<std::string>::Error("${" + name + "} is not set");
        out += value;
        i = close;
    }
    return out;
}

// How long a slide's drag takes.
constexpr double kSlideSeconds = 0.3;

// Values set from a script or a stored preference compare within a ten-thousandth.
Status Near(std::string_view what, float seen, float expected) {
    if (std::fabs(seen - expected) <= 1e-4f) return Status::Ok();
    std::ostringstream text;
    text << what << " " << seen;
    return Status::Error(text.str());
}

// Plays steps one at a time and keeps what must last from one to the next: the finger still held
// and the log read so far. Every step that lets time pass does so through Frame(), directly or by
// Gesture(). The scene, input and hooks are held by reference and must outlive the player.
class Player {
  public:
    Player(Scene& scene, ScriptInput& input, const ScriptHooks& hooks)
        : scene_(scene), input_(input), hooks_(hooks) {}

    Status Play(const Step& step);

    LogTap log;
    // What a step that went through saw that the user would notice (a tap not taken), for the echo.
    std::string note;

  private:
    // Runs one frame with `state` held, then lets go of everything.
    // A finger held by a drag that ended without lifting stays down, still, through the frames of the
    // steps that follow (waits, screenshots) until a lift.
    void Frame(InputState state = {}) {
        // The held finger is added just when the step brings no touches of its own; the touches of
        // a gesture or a lift take its place.
        if (held_ && state.touches.empty()) {
            Touch touch;
            touch.position = *held_;
            touch.phase = TouchPhase::Stationary;
            state.touches.push_back(touch);
            state.pointer = *held_;
            state.pointerHeld = true;
        }
        // The input is set for exactly one call of the hook and cleared after it, so a key or
        // finger must be given again for each frame it stays down.
        input_.state = std::move(state);
        hooks_.frame();
        input_.state = {};
    }
    int GestureFrames(double seconds) const {
        // With a frameSeconds of 0.02, half a second makes 25 frames. A gesture shorter than half
        // a frame still gets one, so the fingers reach their end.
        return std::max(1, int(std::lround(seconds / hooks_.frameSeconds)));
    }
    // Fingers down at where(0), moved each frame to where(i/n), lifted at where(1). The pointer follows
    // the first finger.
    // With `lift` false the fingers stay down at where(1): the first is held (the others let go).
    void Gesture(int frames, int fingers, const std::function<Vec2(int finger, float t)>& where,
                 bool lift = true);
    std::optional<Vec2> held_;

    // Any node of the scene by its path from a root, shown or hidden.
    Node* NodeAt(const std::string& path) const;
    // Why a node is hidden: the name of the first inactive node from it up to its root.
    static std::string HiddenBy(const Node& node);
    Result<Node*> Shown(const std::string& path) const;

    // The node's rectangle on the window; none when it has no place there (no canvas or no size).
    std::optional<Rect> PlaceOf(const Node& node) const;
    // Fails unless a press at `at` lands on the node's own widget, naming what it lands on instead.
    Status LandsOn(const Node& node, Vec2 at) const;
    Status TapNode(const Step& step);
    Status Slide(const Step& step);
    Status Screenshot(const std::string& file);
    Status WaitSeconds(double seconds);
    Status WaitUntil(const Step& step);
    Status WaitUntilText(const Step& step);
    Status ExpectActive(const Step& step) const;
    Status ExpectLog(const Step& step);

    Scene& scene_;
    ScriptInput& input_;
    const ScriptHooks& hooks_;
};

// Frame 0 puts the fingers down, frames 1 to n move them, and with a lift frame n + 1 takes them
// up where they ended. With n = 2 the positions are at 0, 0.5, 1 and 1; n = 0 is a tap of two
// frames, down and up.
void Player::Gesture(int frames, int fingers, const std::function<Vec2(int, float)>& where, bool lift) {
    std::vector<Vec2> last(fingers);
    for (int i = 0; i <= frames + (lift ? 1 : 0); ++i) {
        InputState s;
        const float t = frames == 0 ? 1.0f : std::min(1.0f, float(i) / float(frames));
        for (int f = 0; f < fingers; ++f) {
            Touch touch;
            touch.fingerId = f;
            touch.position = where(f, i == 0 ? 0.0f : t);
            touch.deltaPosition = i == 0 || i > frames ? Vec2{} : touch.position - last[f];
            touch.phase = i == 0 ? TouchPhase::Began : i > frames ? TouchPhase::Ended : TouchPhase::Moved;
            last[f] = touch.position;
            s.touches.push_back(touch);
        }
        s.pointer = s.touches[0].position;
        s.pointerHeld = i <= frames;
        Frame(std::move(s));
    }
    if (!lift) held_ = last[0];
}

Node* Player::NodeAt(const std::string& path) const {
    const std::size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    // Roots may share a name, so a root without the rest of the path does not end the search.
    // `Canvas/Menu` looks for Menu under each root called Canvas in turn.
    for (Node* root : scene_.roots()) {
        if (root->name != first) continue;
        if (slash == std::string::npos) return root;
        if (Node* n = root->Find(std::string_view(path).substr(slash + 1))) return n;
    }
    return nullptr;
}

std::string Player::HiddenBy(const Node& node) {
    for (const Node* n = &node; n; n = n->parent())
        if (!n->activeSelf()) return n == &node ? "it is inactive" : "'" + n->Path() + "' is inactive";
    return "it is shown";
}

// The gate for steps that act on a widget: a user cannot touch what is not shown. The two failures
// are told apart: no such node, or a node hidden by itself or an ancestor.
Result<Node*> Player::Shown(const std::string& path) const {
    Node* n = NodeAt(path);
    if (!n) return Result<Node*>::Error("no node at " + path + " on " + scene_.activeScreen());
    if (!n->activeInHierarchy()) return Result<Node*>::Error(path + " is hidden: " + HiddenBy(*n));
    return n;
}

std::optional<Rect> Player::PlaceOf(const Node& node) const {
    const Screen* screen = scene_.services().screen;
    if (!screen) return std::nullopt;
    auto rect = WorldRect(node, screen->width(), screen->height());
    // Written as `!(x > 0)` so that a NaN size is turned away as well as zero or less.
    if (!rect || !(rect->width > 0) || !(rect->height > 0)) return std::nullopt;
    return rect;
}

// Uses the screen without testing it, so call it after PlaceOf() has given a rectangle, which
// needs a screen. Whatever covers the node at that point is then found before a gesture is spent
// on it.
Status Player::LandsOn(const Node& node, Vec2 at) const {
    const Screen* screen = scene_.services().screen;
    const TouchHit hit = TouchRouter::HitAt(scene_, at, screen->width(), screen->height());
    // A taker above the node in the hierarchy counts as well as the node itself; another taker,
    // even a child of the node, fails the step.
    if (hit.taker && (&hit.taker->node() == &node || node.IsChildOf(hit.taker->node()))) return Status::Ok();
    std::ostringstream seen;
    seen << "a press at (" << at.x << ", " << at.y << ") lands on "
         << (hit.taker ? hit.taker->node().Path()
             : hit.hit ? "a panel that takes no touches"
                       : "nothing");
    return Status::Error(seen.str());
}

Status Player::TapNode(const Step& step) {
    auto n = Shown(step.path);
    if (!n) return n.status();
    Node& node = **n;
    auto* button = node.GetComponent<Button>();
    auto* toggle = node.GetComponent<Toggle>();
    if (!button && !toggle) return Status::Error("the node has no button or toggle to tap");
    // A tap on a switched-off widget is still made, as a user could make it, and this alone does
    // not fail the step but leaves a note. When the node has both widgets, the button decides.
    if ((button && !button->interactable) || (!button && !toggle->interactable))
        note = "the tap is not taken: the widget is switched off";
    if (auto place = PlaceOf(node)) {
        const Vec2 centre{place->x + place->width / 2, place->y + place->height / 2};
        if (Status s = LandsOn(node, centre); !s) return s;
        Gesture(0, 1, [&](int, float) { return centre; });
        return Status::Ok();
    }
    // A layout that gives the node no rectangle on the window leaves nothing to touch; the widget is
    // pressed directly so the session can go on, and the echo says so.
    if (button) {
        button->Press();
    } else {
        toggle->Press();
    }
    note += (note.empty() ? "" : "; ") + std::string("pressed directly: the node has no place on the screen");
    Frame();
    return Status::Ok();
}

Status Player::Slide(const Step& step) {
    auto n = Shown(step.path);
    if (!n) return n.status();
    Node& node = **n;
    auto* slider = node.GetComponent<Slider>();
    if (!slider) return Status::Error("the node has no slider");
    if (auto place = PlaceOf(node)) {
        // Pressed where the handle is, dragged across to where the value lies.
        auto xOf = [&](float v) {
            // For a slider from 0 to 10 at x = 100 with a width of 200, the value 2.5 lies at 150.
            // Values beyond the ends land on the ends, and an empty range puts the handle at the
            // left instead of dividing by zero.
            const float range = slider->maxValue - slider->minValue;
            const float t = range > 0 ? std::clamp((v - slider->minValue) / range, 0.0f, 1.0f) : 0.0f;
            return place->x + t * place->width;
        };
        const float y = place->y + place->height / 2;
        // The press stays inside the rectangle, whose right edge is not part of it; the drag may end there.
        const Vec2 from{std::min(xOf(slider->value()), place->x + place->width - 0.5f), y};
        const Vec2 to{xOf(step.amount), y};
        if (Status s = LandsOn(node, from); !s) return s;
        Gesture(GestureFrames(kSlideSeconds), 1, [&](int, float t) { return from + (to - from) * t; });
        return Status::Ok();
    }
    // Without a rectangle on the window the slider is moved directly, as a drag would move it: not at all
    // while it is locked (switched off, or a touch area on it taking no touches).
    bool draggable = slider->interactable;
    for (TouchArea* area : node.GetComponentsInChildren<TouchArea>())
        draggable = draggable && area->raycastTarget;
    if (draggable) {
        slider->SetValue(step.amount);
        note = "moved directly: the slider has no place on the screen";
    } else {
        note = "the slider cannot be dragged now: nothing moves";
    }
    Frame();
    return Status::Ok();
}

Status Player::Screenshot(const std::string& file) {
    const Services& services = scene_.services();
    if (!services.screenCapture || !services.screen || !services.png || !services.files)
        return Status::Error("no renderer in this run: " + file + " is not written");
    // The capture reads the last drawn frame; before the first frame nothing is drawn yet.
    if (scene_.frameCount() == 0) Frame();
    auto picture =
        services.screenCapture->Capture({0, 0, services.screen->width(), services.screen->height()});
    if (!picture) return picture.status();
    auto png = services.png->Encode(*picture);
    if (!png) return png.status();
    // `out/shots/a.png` needs `out/shots` made first. A bare file name has no folder to make, and
    // a slash at 0 means the root folder.
    if (const std::size_t slash = file.rfind('/'); slash != std::string::npos && slash > 0)
        if (Status s = services.files->MakeFolders(file.substr(0, slash)); !s) return s;
    return services.files->WriteAtomic(file, *png);
}

Status Player::WaitSeconds(double seconds) {
    // Frame times added up can fall a hair short of the target; the millionth of a second keeps
    // that from costing one more frame.
    const double until = scene_.time() + seconds - 1e-6;
    while (scene_.time() < until) Frame();
    return Status::Ok();
}

Status Player::WaitUntil(const Step& step) {
    const double until = scene_.time() + step.seconds - 1e-6;
    for (;;) {
        // Looked up again each frame, since the screen may change and its nodes with it while the
        // step waits.
        Node* n = NodeAt(step.path);
        // Tested before the time-out, so a state that already holds costs no frame and one reached
        // in the last frame still counts. The node must exist: waiting for inactive goes on while
        // the path finds nothing, unlike `expect inactive`.
        if (n && n->activeInHierarchy() == step.active) return Status::Ok();
        if (scene_.time() >= until) {
            std::ostringstream seen;
            seen << "still " << (step.active ? "not active" : "active") << " after " << step.seconds
                 << " s: " << (n ? HiddenBy(*n) : "no node at that path on " + scene_.activeScreen());
            return Status::Error(seen.str());
        }
        Frame();
    }
}

Status Player::WaitUntilText(const Step& step) {
    const double until = scene_.time() + step.seconds - 1e-6;
    for (;;) {
        // A missing node or label is waited for like a wrong text, and the time-out message tells
        // which of the three it was.
        Node* n = NodeAt(step.path);
        auto* label = n ? n->GetComponent<Label>() : nullptr;
        if (label && label->text == step.text) return Status::Ok();
        if (scene_.time() >= until) {
            std::ostringstream seen;
            seen << "not there after " << step.seconds << " s: "
                 << (label ? "the label reads " + Quoted(label->text)
                     : n   ? std::string("the node has no label")
                           : "no node at that path on " + scene_.activeScreen());
            return Status::Error(seen.str());
        }
        Frame();
    }
}

Status Player::ExpectActive(const Step& step) const {
    Node* n = NodeAt(step.path);
    // A node that is not there counts as inactive, so `expect inactive` passes after its screen is
    // gone, and also for a misspelt path.
    if (!n)
        return step.active ? Status::Error("no node at that path on " + scene_.activeScreen()) : Status::Ok();
    if (n->activeInHierarchy() == step.active) return Status::Ok();
    return Status::Error(step.active ? "hidden: " + HiddenBy(*n) : "it is shown");
}

Status Player::ExpectLog(const Step& step) {
    const auto& lines = log.lines.Lines();
    int seen = 0;
    for (std::size_t i = log.checkedUpTo; i < lines.size(); ++i) seen += lines[i].text == step.text;
    // All lines up to now count as read, not just the matching ones. If A and B were logged,
    // `expect log "A"` leaves no B for a later expectation to find.
    log.checkedUpTo = lines.size();
    if (step.count < 0 ? seen > 0 : seen == step.count) return Status::Ok();
    return Status::Error("the line was written " + std::to_string(seen) +
                         " times since the last log expectation");
}

// Turns a step into input frames or a look at the scene. Expectations run no frame, so several in
// a row see the same moment, and NodeAt() lets them read hidden nodes as well as shown ones.
Status Player::Play(const Step& step) {
    switch (step.kind) {
        case StepKind::TapNode:
            return TapNode(step);
        case StepKind::TapPoint:
            Gesture(0, 1, [&](int, float) { return step.from; });
            return Status::Ok();
        case StepKind::Drag:
        case StepKind::DragAndHold:
            // held_ has room for one finger, and a new drag's touches would replace it with no
            // frame that ends it.
            if (held_) return Status::Error("a finger is still held; lift it first");
            Gesture(
                GestureFrames(step.seconds), 1,
                [&](int, float t) { return step.from + (step.to - step.from) * t; },
                step.kind == StepKind::Drag);
            return Status::Ok();
        case StepKind::Lift: {
            if (!held_) return Status::Error("no finger is held");
            InputState s;
            Touch touch;
            touch.position = *held_;
            touch.phase = TouchPhase::Ended;
            s.touches.push_back(touch);
            s.pointer = *held_;
            // Cleared after its position has been copied into the touch and the pointer; the frame
            // then carries the ending touch, and later ones no finger.
            held_.reset();
            Frame(std::move(s));
            return Status::Ok();
        }
        case StepKind::Pinch:
            Gesture(GestureFrames(step.seconds), 2, [&](int finger, float t) {
                // From 100 to 200 the distance halfway is 150, which puts the fingers 75 to the
                // left and right of the centre.
                const float half = (step.amount + (step.amount2 - step.amount) * t) / 2;
                return step.from + Vec2{finger == 0 ? -half : half, 0};
            });
            return Status::Ok();
        case StepKind::Turn:
            Gesture(GestureFrames(step.seconds), 2, [&](int finger, float t) {
                constexpr float kRadius = 100;
                // The fingers start level with the centre, the first on the left at half a turn
                // and the second on the right at 0, and go round it together. A turn by 90 has
                // brought both 45 degrees on at t = 0.5.
                const float a = float(step.amount * t * std::numbers::pi / 180) +
                                (finger == 0 ? std::numbers::pi_v<float> : 0.0f);
                return step.from + Vec2{kRadius * std::cos(a), kRadius * std::sin(a)};
            });
            return Status::Ok();
        case StepKind::Back: {
            InputState s;
            s.keysHeld.push_back(KeyCode::Escape);
            Frame(std::move(s));
            // A frame without the key follows, so the press ends and a second `back` is a new one.
            Frame();
            return Status::Ok();
        }
        case StepKind::Slide:
            return Slide(step);
        case StepKind::WaitSeconds:
            return WaitSeconds(step.seconds);
        case StepKind::WaitFrames:
            for (int i = 0; i < step.count; ++i) Frame();
            return Status::Ok();
        case StepKind::WaitUntil:
            return WaitUntil(step);
        case StepKind::WaitUntilText:
            return WaitUntilText(step);
        case StepKind::Screenshot: {
            auto file = Expand(step.path);
            if (!file) return file.status();
            return Screenshot(*file);
        }
        case StepKind::ExpectActive:
            return ExpectActive(step);
        case StepKind::ExpectText: {
            Node* n = NodeAt(step.path);
            if (!n) return Status::Error("no node at that path on " + scene_.activeScreen());
            auto* label = n->GetComponent<Label>();
            if (!label) return Status::Error("the node has no label");
            auto text = Expand(step.text);
            if (!text) return text.status();
            if (label->text == *text) return Status::Ok();
            return Status::Error("saw " + Quoted(label->text));
        }
        case StepKind::ExpectFile: {
            auto file = Expand(step.path);
            if (!file) return file.status();
            const FileSystem* files = scene_.services().files;
            if (!files) return Status::Error("no file system to look for " + *file);
            auto state = files->State(*file);
            if (!state) return Status::Error("cannot look for " + *file + ": " + state.message());
            if (*state == FileState::Present) return Status::Ok();
            return Status::Error("no file " + *file);
        }
        case StepKind::ExpectScreen:
            if (scene_.activeScreen() == step.text) return Status::Ok();
            return Status::Error("the screen is " + scene_.activeScreen());
        case StepKind::ExpectSlider: {
            Node* n = NodeAt(step.path);
            auto* slider = n ? n->GetComponent<Slider>() : nullptr;
            if (!slider) return Status::Error("no slider at that path on " + scene_.activeScreen());
            return Near("the slider is at", slider->value(), step.amount);
        }
        case StepKind::ExpectVolume: {
            Node* n = NodeAt(step.path);
            auto* player = n ? n->GetComponent<AudioPlayer>() : nullptr;
            if (!player) return Status::Error("no sound player at that path on " + scene_.activeScreen());
            return Near("the volume is", player->volume(), step.amount);
        }
        case StepKind::ExpectToggle: {
            Node* n = NodeAt(step.path);
            auto* toggle = n ? n->GetComponent<Toggle>() : nullptr;
            if (!toggle) return Status::Error("no toggle at that path on " + scene_.activeScreen());
            if (toggle->isOn() == step.active) return Status::Ok();
            return Status::Error(std::string("the toggle is ") + (toggle->isOn() ? "on" : "off"));
        }
        case StepKind::ExpectMaterial: {
            Node* n = NodeAt(step.path);
            auto* image = n ? n->GetComponent<SpriteImage>() : nullptr;
            if (!image) return Status::Error("no sprite image at that path on " + scene_.activeScreen());
            const std::string seen = image->material ? image->material->name() : "";
            if (seen == step.text) return Status::Ok();
            return Status::Error(seen.empty() ? "it has no material" : "its material is " + Quoted(seen));
        }
        case StepKind::ExpectSprites: {
            Node* n = NodeAt(step.path);
            if (!n) return Status::Error("no node at that path on " + scene_.activeScreen());
            const std::string seen = ShownSprites(*n);
            if (seen == step.text) return Status::Ok();
            return Status::Error("the sprites shown are " + Quoted(seen));
        }
        case StepKind::ExpectLog:
            return ExpectLog(step);
        case StepKind::ExpectNoErrors: {
            // Takes the error lines of the whole run so far, not those since the last log
            // expectation, so reading them there does not clear them.
            auto errors = log.lines.Texts(LogLevel::Error);
            if (errors.empty()) return Status::Ok();
            return Status::Error(std::to_string(errors.size()) +
                                 " error lines, the first: " + errors.front());
        }
    }
    // Each StepKind has a case above that returns; a kind added without one ends here as a failed
    // step.
    return Status::Error("unknown step");
}

}  // namespace

Status RunScript(const Script& script, Scene& scene, ScriptInput& input, const ScriptHooks& hooks,
                 std::ostream& out) {
    // The player holds the log tap, so lines are recorded from here until the function returns,
    // and the former sink is back by then.
    Player player(scene, input, hooks);
    for (const Step& step : script.steps) {
        // Written and flushed before the step is played, so the echo names the step that is
        // running if the program stops in it.
        out << script.file << ":" << step.line << ": " << step.source << "\n" << std::flush;
        player.note.clear();
        // The first failure ends the script. Its message goes to the caller, not to `out`, and any
        // note the step left is not printed.
        if (Status s = player.Play(step); !s)
            return Status::Error(script.file + ":" + std::to_string(step.line) + ": " + step.source + ": " +
                                 s.message());
        if (!player.note.empty()) out << "  (" << player.note << ")\n";
    }
    out << script.file << ": every step passed, " << scene.frameCount() << " frames, " << scene.time()
        << " s\n";
    return Status::Ok();
}

}  // namespace kivo
