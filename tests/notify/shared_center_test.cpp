// The shared center as the app reaches it: the free operations, the app's notification name and a new run.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "host/run_state.h"
#include "notify/message_center.h"
#include "notify/vantor_notification_center.h"
#include "notify/vantor_notification_extensions.h"
#include "support/test_host.h"

namespace kivo {
namespace {

namespace ext = VantorNotificationExtensions;

// Stands for the sticker board: it observes while enabled and removes a newly made handler when disabled.
struct Board : Object {
    // The caller owns the list and several boards may share it, so one list shows the order in
    // which they were called.
    Board(std::vector<std::string>* c, std::string n) : calls(c), name(std::move(n)) {}
    std::vector<std::string>* calls;
    std::string name;
    void SelectSticker(ObjectId sender, const std::any& data) {
        // Senders are told apart by address alone. For a board named picky, sender &palette[1]
        // with data 7 gives "picky:button1:7"; empty data drops the last part. The cast throws
        // std::bad_any_cast unless the data holds exactly an int.
        calls->push_back(name + ":" +
                         (sender == ObjectId(&palette[0])   ? "button0"
                          : sender == ObjectId(&palette[1]) ? "button1"
                                                            : "other") +
                         (data.has_value() ? ":" + std::to_string(std::any_cast<int>(data)) : ""));
    }
    // Each call builds a new handler, so removing with it relies on handlers being matched by
    // object and method rather than by identity.
    EventHandler Handler() { return EventHandler::Of(this, &Board::SelectSticker); }
    static inline int palette[2] = {};  // the buttons, known by address only
};

struct SharedCenter : ::testing::Test {
    // The center is one instance for the whole process. Resetting on both sides of a test keeps
    // earlier registrations out and leaves none behind that point at this test's local boards.
    void SetUp() override { RunState::ResetRun(); }
    void TearDown() override { RunState::ResetRun(); }
    std::vector<std::string> calls;
};

TEST_F(SharedCenter, ButtonsReachTheBoardThroughTheFreeOperations) {
    Board board{&calls, "board"}, picky{&calls, "picky"};
    ext::AddObserver(&board, board.Handler(), MessageCenter::Select_Sticker);
    ext::AddObserver(&picky, picky.Handler(), MessageCenter::Select_Sticker, &Board::palette[1]);

    ext::PostNotification(&Board::palette[0], MessageCenter::Select_Sticker);
    ext::PostNotification(&Board::palette[1], "Select_Sticker", 7);
    ext::RemoveObserver(&board, board.Handler(), MessageCenter::Select_Sticker);
    ext::PostNotification(&Board::palette[1], MessageCenter::Select_Sticker);
    ext::RemoveObserver(&picky, picky.Handler(), MessageCenter::Select_Sticker, &Board::palette[1]);
    ext::PostNotification(&Board::palette[1], MessageCenter::Select_Sticker);

    // Of the four posts, button0 reaches board alone because picky observes only button1; button1
    // with 7 reaches both, in registration order; after board's removal only picky hears it; after
    // picky's removal nobody does.
    EXPECT_EQ(calls, (std::vector<std::string>{"board:button0", "picky:button1:7", "board:button1:7",
                                               "picky:button1"}));
}

TEST_F(SharedCenter, ANewRunStartsEmpty) {
    Board board{&calls, "board"};
    // Held across the reset to show that the same object is emptied, not replaced.
    auto& center = VantorNotificationCenter::instance();
    ext::AddObserver(&board, board.Handler(), MessageCenter::Select_Sticker);
    RunState::ResetRun();
    EXPECT_EQ(&VantorNotificationCenter::instance(), &center);
    EXPECT_FALSE(center.HasEntry(MessageCenter::Select_Sticker));
    ext::PostNotification(&Board::palette[0], MessageCenter::Select_Sticker);
    EXPECT_TRUE(calls.empty());
}

// Observes from Awake and never stops observing, as a component that forgets its removal does.
struct Forgetful : Component {
    void Awake() override {
        ext::AddObserver(this, EventHandler::Of(this, &Forgetful::Heard), MessageCenter::Select_Sticker);
    }
    void Heard(ObjectId, const std::any&) { ++heard; }
    // Static, so the count can still be read once the node and its component are destroyed.
    static inline int heard = 0;
};

TEST_F(SharedCenter, AComponentDestroyedWithoutRemovingItsRegistrationIsNoLongerCalled) {
    testing::TestHost host;
    Node* listener = host.scene->CreateNode("listener");
    listener->AddComponent<Forgetful>();
    ext::PostNotification(&Board::palette[0], MessageCenter::Select_Sticker);
    host.scene->Destroy(listener);
    ext::PostNotification(&Board::palette[0], MessageCenter::Select_Sticker);
    EXPECT_EQ(Forgetful::heard, 1);
}

}  // namespace
}  // namespace kivo
