// Scripts: the step forms and their errors, the runner's input and expectations on a small screen, and
// `kivo --script` exit codes.
#include "script/script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/scene.h"
#include "host/ui/slider.h"
#include "main/program.h"
#include "platform/desktop/desktop_file_system.h"
#include "script/script_runner.h"
#include "support/temp_folder.h"
#include "support/test_host.h"

namespace kivo::testing {
namespace {

namespace fs = std::filesystem;

// Follows script text from parsing to its effect on a screen and on the program's exit code. The
// parser tests compare a line with the step or the exact error it must give, and the file test
// does the same for what may be loaded. The Runner tests play parsed scripts on small JSON
// screens: RunScript writes to a ScriptInput that the scene reads, a hook steps the host for each
// frame, and an InputRecorder in the scene keeps the touches. The last fixture runs the whole
// program in a temporary folder.
struct GoodLine {
    const char* text;
    StepKind kind;
    // Compared with Step::path, which holds a node path or, for a screenshot, the file to write.
    // The variable in that file name is still unexpanded after parsing.
    std::string path;
    std::string words;
    // The step's one number: the slider value, the degrees of a turn, or the starting distance of
    // a pinch (100 in "from 100 to 300").
    float amount = 0;
    // A gesture's duration, a wait's length or a wait's deadline. When the line gives none,
    // gestures take 0.5 and "wait until" takes 10.
    double seconds = 0;
};

// Points are not part of the table; the gesture test further down checks where the touches land.
TEST(ScriptParser, ReadsEveryStepForm) {
    const GoodLine cases[] = {
        {"tap Canvas/Home/Button", StepKind::TapNode, "Canvas/Home/Button", ""},
        {"tap 540 1200", StepKind::TapPoint, "", ""},
        {"drag 10 20 to 30 40 in 2", StepKind::Drag, "", "", 0, 2},
        {"drag 10 20 to 30 40", StepKind::Drag, "", "", 0, 0.5},
        {"pinch 500 600 from 100 to 300", StepKind::Pinch, "", "", 100, 0.5},
        {"turn 500 600 by -45 in 1", StepKind::Turn, "", "", -45, 1},
        {"back", StepKind::Back, "", ""},
        {"slide \"A/Fill Area\" 0.25", StepKind::Slide, "A/Fill Area", "", 0.25f},
        {"wait 1.5", StepKind::WaitSeconds, "", "", 0, 1.5},
        {"wait 2s   # a comment", StepKind::WaitSeconds, "", "", 0, 2},
        {"wait 3600", StepKind::WaitSeconds, "", "", 0, 3600},
        {"drag 10 20 to 30 40 in 0.25s", StepKind::Drag, "", "", 0, 0.25},
        {"drag 10 20 to 30 40 and hold", StepKind::DragAndHold, "", "", 0, 0.5},
        {"lift", StepKind::Lift, "", "", 0, 0},
        {"wait until Canvas/Menu inactive within 3", StepKind::WaitUntil, "Canvas/Menu", "", 0, 3},
        {"wait until Canvas/Menu active", StepKind::WaitUntil, "Canvas/Menu", "", 0, 10},
        {"wait until Canvas/Name text \"Brisko\" within 8", StepKind::WaitUntilText, "Canvas/Name", "Brisko",
         0, 8},
        {"expect material Canvas/Picture CollectionOwned", StepKind::ExpectMaterial, "Canvas/Picture",
         "CollectionOwned"},
        {"expect sprites Canvas/Palette \"Brann Star\"", StepKind::ExpectSprites, "Canvas/Palette",
         "Brann Star"},
        {"screenshot ${KIVO_SHOTS}/menu.png", StepKind::Screenshot, "${KIVO_SHOTS}/menu.png", ""},
        {"expect text Canvas/Title \"CARD/STICKER\\nCOLLECTION \\\"1\\\"\"", StepKind::ExpectText,
         "Canvas/Title", "CARD/STICKER\nCOLLECTION \"1\""},
        {"expect screen KivoMainMenu", StepKind::ExpectScreen, "", "KivoMainMenu"},
        {"expect log \"Last scene\"", StepKind::ExpectLog, "", "Last scene"},
        {"expect no errors", StepKind::ExpectNoErrors, "", ""},
    };
    for (const GoodLine& c : cases) {
        auto script = ParseScript(c.text, "t.script");
        // Asserted rather than expected, because the lines below dereference the script and its
        // first step.
        ASSERT_TRUE(script.ok()) << c.text << ": " << script.message();
        ASSERT_EQ(script->steps.size(), 1u) << c.text;
        const Step& step = script->steps[0];
        EXPECT_EQ(step.kind, c.kind) << c.text;
        EXPECT_EQ(step.path, c.path) << c.text;
        EXPECT_EQ(step.text, c.words) << c.text;
        EXPECT_FLOAT_EQ(step.amount, c.amount) << c.text;
        EXPECT_DOUBLE_EQ(step.seconds, c.seconds) << c.text;
    }
    auto frames =
        ParseScript("\n# only a comment\n\n  wait 3 frames\nexpect log x 2\nexpect inactive A", "t");
    ASSERT_TRUE(frames.ok()) << frames.message();
    ASSERT_EQ(frames->steps.size(), 3u);
    EXPECT_EQ(frames->steps[0].line, 4);
    EXPECT_EQ(frames->steps[0].source, "wait 3 frames");
    EXPECT_EQ(frames->steps[0].count, 3);
    EXPECT_EQ(frames->steps[1].count, 2);
    // "inactive" has no step kind of its own here: it shows as the active flag being false.
    EXPECT_FALSE(frames->steps[2].active);
}

TEST(ScriptParser, RejectsAMalformedLineWithItsNumberAndWhy) {
    // Whole messages are compared, so a change to the parser's wording has to be made here too.
    const std::pair<const char*, const char*> cases[] = {
        {"jump 3", "t.script:2: unknown step 'jump'"},
        {"tap", "t.script:2: expected a node path or a point"},
        {"tap 10 x", "t.script:2: expected y (pixels), got 'x'"},
        {"drag 1 2 3 4", "t.script:2: expected 'to', got '3'"},
        {"drag 1 2 to 3 4 and", "t.script:2: expected 'hold'"},
        {"pinch 1 2 from 0 to 5", "t.script:2: the fingers' distances must be more than 0"},
        {"wait 1.5 frames", "t.script:2: expected a whole number of frames from 1 to 3600000, got '1.5'"},
        {"wait until A shown", "t.script:2: expected 'active', 'inactive' or 'text', got 'shown'"},
        {"wait until A text", "t.script:2: expected the awaited text"},
        {"expect material A", "t.script:2: expected a material's name"},
        {"expect text A \"open", "t.script:2: a quoted text is not closed"},
        {"expect text A \"\\t\"", "t.script:2: unknown escape \\t"},
        {"expect toggle A maybe", "t.script:2: expected 'on' or 'off', got 'maybe'"},
        {"expect colour A red", "t.script:2: unknown expectation 'colour'"},
        {"back now", "t.script:2: unexpected 'now' at the end of the step"},
    };
    // A valid first line goes before each bad one, so the reported number must really be counted:
    // 2, not a fixed 1.
    for (const auto& [line, message] : cases)
        EXPECT_EQ(ParseScript(std::string("back\n") + line, "t.script").message(), message) << line;
}

// A time that is not a finite number of seconds above 0 and at most an hour would wait for ever or not at
// all; a count beyond an int would overflow.
TEST(ScriptParser, RefusesEveryTimeThatIsNotFinitePositiveAndAtMostAnHour) {
    const std::string seconds = "expected seconds (more than 0, at most 3600), got ";
    // The values fail in different ways: 1e300 is finite but far too large, 1e999 does not fit a
    // double, and nan compares false with everything, so a test for "too small or too large" alone
    // would let it through.
    const std::pair<const char*, std::string> cases[] = {
        {"wait inf", seconds + "'inf'"},
        {"wait 1e300", seconds + "'1e300'"},
        {"wait 1e999", seconds + "'1e999'"},
        {"wait nan", seconds + "'nan'"},
        {"wait 0", seconds + "'0'"},
        {"wait -2s", seconds + "'-2s'"},
        {"wait 3600.5", seconds + "'3600.5'"},
        {"wait forever", seconds + "'forever'"},
        {"wait until A active within nan", seconds + "'nan'"},
        {"wait until A text \"B\" within inf", seconds + "'inf'"},
        {"wait until A active within 0", seconds + "'0'"},
        {"drag 1 2 to 3 4 in inf", seconds + "'inf'"},
        {"pinch 1 2 from 10 to 20 in 1e300", seconds + "'1e300'"},
        {"turn 1 2 by 90 in -1", seconds + "'-1'"},
        {"drag 1 2 to 3 4 in", "expected seconds"},
        {"wait 1e300 frames", "expected a whole number of frames from 1 to 3600000, got '1e300'"},
        {"wait 3600001 frames", "expected a whole number of frames from 1 to 3600000, got '3600001'"},
        {"expect log x 1e300", "expected a whole number of times, got '1e300'"},
        {"tap 10 inf", "expected y (pixels), got 'inf'"},
        {"turn 1 2 by nan", "expected degrees, got 'nan'"},
        {"slide A nan", "expected the value to slide to, got 'nan'"},
    };
    for (const auto& [line, message] : cases)
        EXPECT_EQ(ParseScript(std::string("back\n") + line, "t.script").message(), "t.script:2: " + message)
            << line;
    // Both upper limits are inclusive: 3600000 frames and 3600 s are accepted, while the table
    // above refuses 3600001 and 3600.5.
    EXPECT_TRUE(ParseScript("wait 3600000 frames\nwait until A active within 3600s", "t.script"));
}

// Only a regular file of at most kMaxScriptBytes is read, and what is no such file is refused at once: a
// device's endless bytes, a pipe with no writer (which would block), a folder (which read as no steps).
TEST(ScriptFile, WhatIsNoScriptFileIsRefusedWithoutReadingOrWaiting) {
    TempFolder folder;
    // Nothing ever opens the pipe for writing, so a plain blocking open for reading would hang the
    // test here.
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    // One byte over the limit. The content would be a valid comment line, so only the size can be
    // the reason for refusal.
    std::ofstream(folder / "big.script") << std::string(kMaxScriptBytes + 1, '#');
    // "back" is 4 bytes and the newlines fill the rest, so the file is exactly at the limit and
    // must load with a single step. Each temporary stream closes at the end of its statement, so
    // the files are complete before they are read.
    std::ofstream(folder / "largest.script") << "back" << std::string(kMaxScriptBytes - 4, '\n');
    const std::pair<std::string, std::string> cases[] = {
        {"/dev/zero", "not a regular file (a device)"},
        {folder / "pipe", "not a regular file (a pipe)"},
        {folder.path(), "not a regular file (a folder)"},
        {folder / "big.script", "larger than 1048576 bytes"},
        {folder / "missing.script", "No such file or directory"},
    };
    // The real file system is used instead of the host's, since devices, pipes and folders are
    // what is being tested.
    const DesktopFileSystem files;
    for (const auto& [path, reason] : cases)
        EXPECT_EQ(LoadScript(files, path).message(), "cannot read " + path + ": " + reason);
    Result<Script> largest = LoadScript(files, folder / "largest.script");
    ASSERT_TRUE(largest) << largest.message();
    EXPECT_EQ(largest->steps.size(), 1u);
}

// Keeps what the input looked like in every frame.
class InputRecorder : public Component {
  public:
    static constexpr std::string_view kTypeName = "InputRecorder";
    // Adds one entry per frame even when there is no touch, so the size of frames is also the
    // number of frames played.
    void Update() override {
        const Input& in = scene().input();
        std::vector<Touch> touches;
        for (int i = 0; i < in.touchCount(); ++i) touches.push_back(in.GetTouch(i));
        frames.push_back(touches);
        pointerHeld.push_back(in.GetMouseButton());
        // Adds 1 only in a frame where the key goes down, so a press that lasts several frames
        // counts once.
        backDown += in.GetKeyDown(KeyCode::Escape);
    }
    std::vector<std::vector<Touch>> frames;
    // Has the same index as frames as long as the two are cleared together.
    std::vector<bool> pointerHeld;
    int backDown = 0;
};

// The widgets have no RectTransform, unlike those of kPlacedScreen. The save button opens a pop-up
// that starts inactive, which gives the tests a visible change and a hidden label, and Locked is a
// button that refuses presses.
constexpr const char* kScreen = R"({"nodes": [
  {"name": "Canvas", "components": [{"type": "ManagerScene", "PopUpSave": "Canvas/PopUpSave"}], "children": [
    {"name": "SaveButton", "components": [{"type": "Button", "onClick": [
        {"target": "Canvas", "component": "ManagerScene", "op": "OpenPopUp", "args": [2]}]}]},
    {"name": "Locked", "components": [{"type": "Button", "interactable": false}]},
    {"name": "PopUpSave", "active": false, "children": [
      {"name": "Message", "components": [{"type": "Label", "text": "Simpan?"}]}]}]}]})";

class Runner : public ::testing::Test {
  protected:
    Runner() {
        // The scene must read the same input object that RunScript writes to, or no touch would
        // reach the components; it is set before the screen opens.
        host.services.input = &input;
        host.AddScreen("Small", kScreen);
        host.Open("Small");
        // The recorder lives in the open scene, so a test that opens another screen has to create
        // a new one.
        recorder = host.scene->CreateNode("Recorder")->AddComponent<InputRecorder>();
        // The runner has no clock of its own here: each frame a step takes is one host step, which
        // updates the scene and the recorder.
        hooks.frame = [this] { host.Step(); };
        // Tells the runner how long a frame is, so it can turn seconds into frames. It is copied
        // once, so a test that changed host.dt would have to set it again.
        hooks.frameSeconds = host.dt;
    }
    // Each call parses its own text, so line numbers start at 1 again, while the input and the
    // collected output carry on from the call before.
    Status Play(const std::string& text) {
        auto script = ParseScript(text, "t.script");
        EXPECT_TRUE(script.ok()) << script.message();
        return RunScript(*script, *host.scene, input, hooks, out);
    }
    TestHost host;
    ScriptInput input;
    ScriptHooks hooks;
    InputRecorder* recorder = nullptr;
    std::ostringstream out;
};

TEST_F(Runner, TapsAndExpectationsPassThroughTheScreen) {
    // The pop-up is first checked to be hidden, so that finding it active afterwards can only come
    // from the tap.
    Status s = Play(
        "expect inactive Canvas/PopUpSave\n"
        "tap Canvas/SaveButton\n"
        "expect active Canvas/PopUpSave\n"
        "expect text Canvas/PopUpSave/Message \"Simpan?\"\n"
        "tap Canvas/Locked\n"
        "expect screen Small\n"
        "expect no errors\n");
    EXPECT_TRUE(s.ok()) << s.message();
    // A tap on a button that is not interactable does not fail the step; the run goes on and only
    // leaves a note in the output.
    EXPECT_NE(out.str().find("t.script:5: tap Canvas/Locked\n  (the tap is not taken"), std::string::npos)
        << out.str();
}

TEST_F(Runner, AFailedStepStopsTheRunWithItsLineAndWhatWasSeen) {
    // Each message is made of the script name and line, the step as written, and what was found
    // instead.
    const std::pair<const char*, const char*> cases[] = {
        {"expect text Canvas/PopUpSave/Message \"Save?\"",
         "t.script:2: expect text Canvas/PopUpSave/Message \"Save?\": saw 'Simpan?'"},
        {"expect active Canvas/PopUpSave/Message",
         "t.script:2: expect active Canvas/PopUpSave/Message: hidden: 'Canvas/PopUpSave' is inactive"},
        {"tap Canvas/Nowhere", "t.script:2: tap Canvas/Nowhere: no node at Canvas/Nowhere on Small"},
        {"tap Canvas/PopUpSave/Message",
         "t.script:2: tap Canvas/PopUpSave/Message: Canvas/PopUpSave/Message is hidden: 'Canvas/PopUpSave' "
         "is "
         "inactive"},
        {"wait until Canvas/PopUpSave active within 0.5",
         "t.script:2: wait until Canvas/PopUpSave active within 0.5: still not active after 0.5 s: it is "
         "inactive"},
        {"wait until Canvas/PopUpSave/Message text \"Save?\" within 0.5",
         "t.script:2: wait until Canvas/PopUpSave/Message text \"Save?\" within 0.5: not there after 0.5 s: "
         "the label reads 'Simpan?'"},
        {"expect material Canvas/PopUpSave/Message Owned",
         "t.script:2: expect material Canvas/PopUpSave/Message Owned: no sprite image at that path on Small"},
        {"expect log \"Last scene\"",
         "t.script:2: expect log \"Last scene\": the line was written 0 times since the last log "
         "expectation"},
        {"expect file ${KIVO_UNSET_FOR_TEST}/x",
         "t.script:2: expect file ${KIVO_UNSET_FOR_TEST}/x: "
         "${KIVO_UNSET_FOR_TEST} is not set"},
    };
    for (const auto& [line, message] : cases) {
        EXPECT_EQ(Play(std::string("wait 1 frame\n") + line + "\nexpect no errors").message(), message);
    }
    // At 0.05 s a frame the time-out takes ten frames; the scene's clock must advance by that much
    // and no further.
    const double before = host.scene->time();
    EXPECT_FALSE(Play("wait until Canvas/PopUpSave active within 0.5").ok());
    EXPECT_NEAR(host.scene->time() - before, 0.5, 1e-6) << "the time-out is scene time";
}

TEST_F(Runner, AScreenshotIsAPngOfTheWholeDrawnScreenAndNeedsAScreenCapture) {
    host.ResizeScreen(90, 160);
    // Set before the script runs, because the runner expands the variable when it reaches the
    // step.
    setenv("KIVO_TEST_SHOTS", "/shots/run", 1);
    Status s = Play("screenshot ${KIVO_TEST_SHOTS}/menu.png");
    ASSERT_TRUE(s.ok()) << s.message();
    EXPECT_EQ(host.screenCapture.requests, (std::vector<ScreenRect>{{0, 0, 90, 160}}));
    auto png = host.files.ReadAll("/shots/run/menu.png");
    ASSERT_TRUE(png.ok()) << png.message();
    // The checks below read up to byte 24, so a shorter file must end the test here.
    ASSERT_GT(png->size(), 24u);
    EXPECT_EQ(Bytes(png->begin(), png->begin() + 8), (Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}));
    // In a PNG, 8 signature bytes, a 4-byte length and a 4-byte chunk type come first, so the
    // width starts at byte 16 and the height at byte 20, both with the high byte first.
    EXPECT_EQ(Bytes(png->begin() + 16, png->begin() + 24), (Bytes{0, 0, 0, 90, 0, 0, 0, 160}))
        << "width, height";

    // From here on the capture fails, then is absent altogether. Both must fail the step with a
    // reason and leave no file behind.
    host.screenCapture.failure = "the frame is gone";
    EXPECT_NE(Play("screenshot /shots/b.png").message().find("the frame is gone"), std::string::npos);
    host.services.screenCapture = nullptr;
    EXPECT_EQ(Play("screenshot /shots/c.png").message(),
              "t.script:1: screenshot /shots/c.png: no renderer in this run: /shots/c.png is not written");
    EXPECT_FALSE(host.files.Exists("/shots/b.png") || host.files.Exists("/shots/c.png"));
}

TEST_F(Runner, GesturesArriveAsTouchesFrameByFrame) {
    ASSERT_TRUE(Play("drag 100 200 to 300 600 in 0.2").ok());  // 4 frames of 0.05 s
    // A reference, so it keeps showing the recorder's frames after each clear below.
    auto& f = recorder->frames;
    ASSERT_EQ(f.size(), 6u) << "down, four moves, up";
    EXPECT_EQ(f.front()[0].phase, TouchPhase::Began);
    EXPECT_EQ(f.front()[0].position, (Vec2{100, 200}));
    Vec2 moved;
    // The deltas must add up to the whole path, 300 - 100 and 600 - 200, so no movement is lost or
    // counted twice between frames.
    for (auto& frame : f) moved = moved + frame[0].deltaPosition;
    EXPECT_EQ(moved, (Vec2{200, 400}));
    EXPECT_EQ(f.back()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(f.back()[0].position, (Vec2{300, 600}));
    // The pointer is already up in the frame that reports the touch as ended.
    EXPECT_EQ(recorder->pointerHeld, (std::vector<bool>{true, true, true, true, true, false}));

    f.clear();
    ASSERT_TRUE(Play("pinch 500 500 from 100 to 300 in 0.1\nturn 500 500 by 90 in 0.1").ok());
    // Each gesture takes 0.1 s, which is down, two moves and up. Frames 0 to 3 are the pinch and 4
    // to 7 the turn.
    ASSERT_EQ(f.size(), 8u);
    auto distance = [](const std::vector<Touch>& t) { return (t[1].position - t[0].position).Length(); };
    EXPECT_FLOAT_EQ(distance(f[0]), 100);
    EXPECT_FLOAT_EQ(distance(f[3]), 300);
    // The direction from the first finger to the second in degrees, growing from the x axis
    // towards the y axis.
    auto angle = [](const std::vector<Touch>& t) {
        Vec2 d = t[1].position - t[0].position;
        return std::atan2(d.y, d.x) * 180 / 3.14159265f;
    };
    EXPECT_NEAR(angle(f[4]), 0, 1e-3);
    EXPECT_NEAR(angle(f[7]), 90, 1e-3);

    // A drag that holds keeps the finger down, still, through the next steps' frames until it is lifted.
    f.clear();
    // Cleared along with the frames, or the earlier gestures' entries would still stand in front
    // of this drag's.
    recorder->pointerHeld.clear();
    ASSERT_TRUE(Play("drag 100 200 to 300 600 in 0.2 and hold\nwait 2 frames\nlift").ok());
    ASSERT_EQ(f.size(), 8u) << "down, four moves, two held, up";
    EXPECT_EQ(f[5][0].phase, TouchPhase::Stationary);
    EXPECT_EQ(f[6][0].position, (Vec2{300, 600}));
    EXPECT_EQ(f[7][0].phase, TouchPhase::Ended);
    EXPECT_EQ(recorder->pointerHeld, (std::vector<bool>{true, true, true, true, true, true, true, false}));
    // The lift just played released the held finger, so another one has nothing to let go of and
    // must fail.
    EXPECT_EQ(Play("lift").message(), "t.script:1: lift: no finger is held");

    f.clear();
    ASSERT_TRUE(Play("back\nwait 2 frames\nback\ntap 10 10").ok());
    EXPECT_EQ(recorder->backDown, 2);
    // Two back presses, two waited frames and one tap make 2 + 2 + 2 + 2 frames.
    EXPECT_EQ(f.size(), 8u) << "a back press is two frames, a tap at a point two";
}

// Widgets with places on a 1080 x 1920 window (canvas scale 1, positions from the centre).
constexpr const char* kPlacedScreen = R"({"nodes": [{"name": "Canvas", "components": [{"type": "Canvas"},
    {"type": "ManagerScene", "PopUpSave": "Canvas/PopUpSave"}], "children": [
  {"name": "SaveButton", "position": [0, 600, 0], "components": [{"type": "RectTransform", "size": [200, 100]},
     {"type": "Button", "onClick": [{"target": "Canvas", "component": "ManagerScene", "op": "OpenPopUp", "args": [2]}]}]},
  {"name": "Covered", "position": [0, 0, 0], "components": [{"type": "RectTransform", "size": [200, 100]},
     {"type": "Button"}]},
  {"name": "Volume", "position": [0, -600, 0], "components": [{"type": "RectTransform", "size": [400, 40]},
     {"type": "Slider", "minValue": 0, "maxValue": 1, "value": 1}]},
  {"name": "Cover", "components": [{"type": "RectTransform", "size": [300, 300]}, {"type": "SpriteImage"}]},
  {"name": "PopUpSave", "active": false}]}]})";

TEST_F(Runner, OnPlacedWidgetsTapsAndSlidesAreTouchesThroughTheRouting) {
    host.ResizeScreen(1080, 1920);
    host.AddScreen("Placed", kPlacedScreen);
    host.Open("Placed");
    // The recorder from the constructor belongs to the scene of the Small screen, so the new scene
    // needs its own.
    recorder = host.scene->CreateNode("Recorder")->AddComponent<InputRecorder>();
    Status s = Play("tap Canvas/SaveButton\nexpect active Canvas/PopUpSave\nslide Canvas/Volume 0.25");
    ASSERT_TRUE(s.ok()) << s.message();
    // The output must not say that a widget was pressed directly: these widgets have places, so
    // the taps have to go through touch routing.
    EXPECT_EQ(out.str().find("pressed directly"), std::string::npos) << out.str();
    ASSERT_GE(recorder->frames.size(), 2u);
    // The window's centre is (540, 960) and the button lies 600 above it, so y is 960 + 600 =
    // 1560.
    EXPECT_EQ(recorder->frames[0][0].position, (Vec2{540, 1560})) << "the button's centre";
    EXPECT_NEAR(host.Get<Slider>("Canvas/Volume")->value(), 0.25f, 1e-4f);

    // Cover is 300 x 300 around the same centre and comes later among the children, so it hides
    // the whole 200 x 100 button. The step must fail instead of pressing through it.
    EXPECT_EQ(Play("tap Canvas/Covered").message(),
              "t.script:1: tap Canvas/Covered: a press at (540, 960) lands on a panel that takes no touches");
}

class ProgramScript : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folders,
        // and the removal below clears what an earlier run with the same id left.
        root = fs::temp_directory_path() / ("kivo-program-script-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        // The three XDG folders point into the temporary root, so the program neither reads nor
        // changes the user's own saved data and settings.
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        // The test program is no kivo beside its content: the build's content folder.
        setenv("KIVO_CONTENT", KIVO_GENERATED_CONTENT_DIR, 1);
        // Without these the machine's own locale cannot influence how the program starts.
        for (const char* locale : {"LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(locale);
    }
    void TearDown() override { fs::remove_all(root); }
    int Run(const std::string& text) {
        // The temporary stream closes at the end of this statement, so the script is fully written
        // before the program loads it.
        std::ofstream(root / "s.script") << text;
        return RunFile(root / "s.script");
    }
    int RunFile(const fs::path& script) {
        // Goes through the argument parser and RunProgram in this process, so the result is the
        // exit code the command line would give.
        auto options = ParseArguments({"--script", script.string()});
        EXPECT_TRUE(options.ok()) << options.message();
        return RunProgram(*options, out, err);
    }
    fs::path root;
    // Both streams collect over all runs of a test, so a check that some text is absent needs the
    // stream emptied first.
    std::ostringstream out, err;
};

TEST_F(ProgramScript, ExitsZeroWhenEveryStepPassesOneOnAFailedStepAndTwoOnABrokenScript) {
    EXPECT_EQ(Run("wait until Canvas/MainMenu active within 2\nexpect screen KivoMainMenu\n"), 0)
        << err.str();
    EXPECT_EQ(Run("wait 1 frame\nexpect screen KivoScanMarker\n"), 1);
    EXPECT_NE(err.str().find("s.script:2: expect screen KivoScanMarker: the screen is KivoMainMenu\n"),
              std::string::npos)
        << err.str();
    // The first line is valid, so the 2 comes from the broken second line alone.
    EXPECT_EQ(Run("wait 1 frame\nwait forever\n"), 2);
    EXPECT_NE(err.str().find("s.script:2: expected seconds (more than 0, at most 3600), got 'forever'"),
              std::string::npos);
    // A folder once read as a script without steps, which passed.
    out.str("");
    // Calls RunFile directly, because Run would write a script file and pass that instead of the
    // folder.
    EXPECT_EQ(RunFile(root), 2);
    EXPECT_NE(err.str().find("kivo: cannot read " + root.string() + ": not a regular file (a folder)\n"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(out.str().find("every step passed"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace kivo::testing
