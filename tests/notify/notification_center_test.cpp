// Notification center: who a post reaches, changes made from inside a post, Clean, error lines, failing
// handlers.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "host/services/debug_log.h"
#include "notify/vantor_notification_center.h"

namespace kivo {
namespace {

// A sender by name: None posts without a sender and registers for every sender.
enum class Who { None, S, T, Center };

// Shared ground for the center's tests. Tests name observers by string and senders by Who; the
// helpers turn these into handlers and ids, and each call comes back as text in `calls`, so a
// whole scenario is checked by comparing one list. gtest builds a new instance for each test, so
// no registration carries over.
struct NotificationCenterTest : ::testing::Test {
    // An observer that records "name:sender" on every call and runs `onFirstCall` after recording its first.
    struct Spy : Object {
        Spy(NotificationCenterTest* t, std::string n) : test(t), name(std::move(n)) {}
        NotificationCenterTest* test;
        std::string name;
        // May stay empty; Handle checks it before calling.
        std::function<void()> onFirstCall;
        bool called = false;

        void Handle(ObjectId sender, const std::any&) {
            // Recorded before the callback runs, so calls from a nested post are listed after this
            // one, and a handler that throws still leaves its entry.
            test->calls.push_back(name + ":" + test->Label(sender));
            // The flag is set before the callback starts. A callback that posts the same name
            // therefore reaches this spy again without recursing, and one that throws does so once
            // and lets later posts through.
            if (!std::exchange(called, true) && onFirstCall) onFirstCall();
        }
        // Made anew on every call, as an observer removing itself would.
        EventHandler Handler() { return EventHandler::Of(this, &Spy::Handle); }
    };

    void SetUp() override { Debug::SetSink(&log); }
    // The sink is detached here because `log` is destroyed with the fixture right after, and Debug
    // would otherwise keep a pointer to it.
    void TearDown() override { Debug::SetSink(nullptr); }

    // Creates the spy on first use and returns the same one for that name afterwards. Observe and
    // StopObserving depend on this: two handlers made for "a" have the same target and so compare
    // equal.
    Spy& spy(const std::string& name) {
        for (auto& s : spies)
            if (s.name == name) return s;
        return spies.emplace_back(this, name);
    }
    // Turns a Who into the id the center sees. Label is its inverse, so a sender that goes in as S
    // is recorded as "S".
    ObjectId Id(Who who) {
        switch (who) {
            case Who::S:
                return &s;
            case Who::T:
                return &t;
            case Who::Center:
                return &center;
            case Who::None:
                break;
        }
        // A default ObjectId is the "no sender" value, which Label prints as "none".
        return {};
    }
    std::string Label(ObjectId id) {
        if (id.IsNone()) return "none";
        if (id == Id(Who::S)) return "S";
        if (id == Id(Who::T)) return "T";
        // An id that is none of the fixture's senders shows up as "?" in the recorded calls, where
        // it fails the comparison instead of passing for a known sender.
        return id == Id(Who::Center) ? "center" : "?";
    }
    void Observe(const std::string& name, Who sender = Who::None, const std::string& notification = "n") {
        center.AddObserver(spy(name).Handler(), notification, Id(sender));
    }
    void StopObserving(const std::string& name, Who sender = Who::None,
                       const std::string& notification = "n") {
        // The handler is built again here rather than kept from Observe, so removal works through
        // handler equality.
        center.RemoveObserver(spy(name).Handler(), notification, Id(sender));
    }
    void Post(Who sender = Who::None, const std::string& notification = "n") {
        center.PostNotification(notification, Id(sender));
    }

    // Members are destroyed in reverse order, so the center outlives `spies` and may still hold
    // registrations whose targets are gone. Its own address serves as the sender Center.
    VantorNotificationCenter center;
    RecordingLog log;
    std::deque<Spy> spies;  // a deque keeps each spy's address, which its handler holds
    std::vector<std::string> calls;
    // Only the addresses matter, and two separate objects have different ones; the values are
    // never read.
    int s = 0, t = 0;  // their addresses are the senders S and T
};

// ---- Who a post reaches
// -------------------------------------------------------------------------------------

struct RoutingCase {
    // Also becomes part of the generated test's name, so it must be unique in its suite and made
    // of letters and digits, without spaces.
    const char* label;
    std::vector<std::pair<std::string, Who>> observers;  // registered in this order
    Who postedBy;
    std::vector<std::string> expected;
};
// gtest finds this by argument-dependent lookup, so it must stay in the namespace of RoutingCase.
// Without it a failure would print the raw bytes of the case.
void PrintTo(const RoutingCase& c, std::ostream* os) {
    *os << c.label;
}

struct Routing : NotificationCenterTest, ::testing::WithParamInterface<RoutingCase> {};

// With any1, s1, any2, s2 and t1 registered in that order, a post from S calls s1 and s2 from the
// list for S, then any1 and any2 from the any-sender list; t1 waits for T and is skipped.
TEST_P(Routing, CallsTheMatchingHandlersInOrder) {
    for (const auto& [name, sender] : GetParam().observers) Observe(name, sender);
    Post(GetParam().postedBy);
    EXPECT_EQ(calls, GetParam().expected);
    // Checked for each row, so a post that matches nobody must be as quiet as one that is heard.
    EXPECT_TRUE(log.Lines().empty());
}

// Duplicates are judged per name and sender: "a" added twice for every sender is one entry and
// gives one call, while "a" under S and again under None is two entries and gives two calls for a
// post from S.
INSTANTIATE_TEST_SUITE_P(
    NotificationCenter, Routing,
    ::testing::Values(
        RoutingCase{"AnySenderHearsAPostWithoutSender", {{"a", Who::None}}, Who::None, {"a:none"}},
        RoutingCase{"AnySenderHearsEverySender", {{"a", Who::None}}, Who::S, {"a:S"}},
        RoutingCase{"OneSenderIgnoresOthers", {{"a", Who::S}}, Who::T, {}},
        RoutingCase{"OneSenderIgnoresAPostWithoutSender", {{"a", Who::S}}, Who::None, {}},
        RoutingCase{"RegistrationOrderWithinAList",
                    {{"b", Who::None}, {"a", Who::None}},
                    Who::None,
                    {"b:none", "a:none"}},
        RoutingCase{
            "SenderSpecificBeforeAnySender",
            {{"any1", Who::None}, {"s1", Who::S}, {"any2", Who::None}, {"s2", Who::S}, {"t1", Who::T}},
            Who::S,
            {"s1:S", "s2:S", "any1:S", "any2:S"}},
        RoutingCase{"EqualHandlerAddedTwiceIsCalledOnce",
                    {{"a", Who::None}, {"a", Who::None}},
                    Who::None,
                    {"a:none"}},
        RoutingCase{"SameHandlerForOneSenderAndForAllIsTwoRegistrations",
                    {{"a", Who::S}, {"a", Who::None}},
                    Who::S,
                    {"a:S", "a:S"}},
        RoutingCase{"TheCenterAsSenderWalksTheAnySenderListTwice",
                    {{"a", Who::None}, {"b", Who::None}},
                    Who::Center,
                    {"a:center", "b:center", "a:center", "b:center"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(NotificationCenterTest, AnUnobservedNameIsSilent) {
    Observe("a");
    // The name is valid but has no observers, which is not an error; an empty name is, as the
    // PostNoName row below shows.
    Post(Who::None, "other");
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(log.Lines().empty());
}

// ---- Changes made from inside a post
// ------------------------------------------------------------------------

struct ChangeCase {
    const char* label;
    std::vector<std::pair<std::string, Who>> observers;
    // Takes the fixture as an argument because the rows are built before any fixture exists, so a
    // lambda has nothing to capture. A lambda without captures converts to this plain function
    // pointer.
    void (*duringFirstCallOfA)(NotificationCenterTest&);
    Who postedBy;
    std::vector<std::string> expected;  // two posts, "|" between them
};
void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.label;
}

struct ChangeDuringPost : NotificationCenterTest, ::testing::WithParamInterface<ChangeCase> {};

// Each row posts twice. The part before "|" shows what the change does to the post already
// running, the part after it what the next post sees.
TEST_P(ChangeDuringPost, TakesEffectFromTheNextWalkOn) {
    for (const auto& [name, sender] : GetParam().observers) Observe(name, sender);
    // Set after registration and run only on the first call of "a", so the second post makes no
    // further change.
    spy("a").onFirstCall = [this] { GetParam().duringFirstCallOfA(*this); };
    Post(GetParam().postedBy);
    calls.push_back("|");
    Post(GetParam().postedBy);
    EXPECT_EQ(calls, GetParam().expected);
}

// In the removal rows the running walk still calls the removed observer: "a" removes "b", yet the
// first post records a, b, c and only the second records a, c.
INSTANTIATE_TEST_SUITE_P(
    NotificationCenter, ChangeDuringPost,
    ::testing::Values(
        ChangeCase{"HandlerRemovesItself",
                   {{"a", Who::None}, {"b", Who::None}},
                   [](NotificationCenterTest& f) { f.StopObserving("a"); },
                   Who::None,
                   {"a:none", "b:none", "|", "b:none"}},
        ChangeCase{"HandlerRemovesALaterOne",
                   {{"a", Who::None}, {"b", Who::None}, {"c", Who::None}},
                   [](NotificationCenterTest& f) { f.StopObserving("b"); },
                   Who::None,
                   {"a:none", "b:none", "c:none", "|", "a:none", "c:none"}},
        ChangeCase{"HandlerRemovesAnEarlierOne",
                   {{"b", Who::None}, {"a", Who::None}},
                   [](NotificationCenterTest& f) { f.StopObserving("b"); },
                   Who::None,
                   {"b:none", "a:none", "|", "a:none"}},
        ChangeCase{"HandlerAddsAnother",
                   {{"a", Who::None}, {"b", Who::None}},
                   [](NotificationCenterTest& f) { f.Observe("c"); },
                   Who::None,
                   {"a:none", "b:none", "|", "a:none", "b:none", "c:none"}},
        // The any-sender walk begins after the sender-specific one, so it already sees the change.
        ChangeCase{"ChangeToTheAnySenderListBeforeItsWalk",
                   {{"a", Who::S}, {"b", Who::None}},
                   [](NotificationCenterTest& f) {
                       f.StopObserving("b");
                       f.Observe("c");
                   },
                   Who::S,
                   {"a:S", "c:S", "|", "a:S", "c:S"}},
        ChangeCase{"HandlerRemovesAndReaddsItself",
                   {{"a", Who::None}, {"b", Who::None}},
                   [](NotificationCenterTest& f) {
                       // The order matters: the entry is removed first and then added at the end
                       // of the list, which is why the second post calls "b" before "a".
                       f.StopObserving("a");
                       f.Observe("a");
                   },
                   Who::None,
                   {"a:none", "b:none", "|", "b:none", "a:none"}}),
    [](const auto& info) { return std::string(info.param.label); });

// A nested post of the same name takes the list out of the invoking set before the outer walk ends (it is a
// set, not a count), so a removal after it lands in the walked list itself: the outer walk then sees the
// shortened list and stops before "b".
TEST_F(NotificationCenterTest, RemovalAfterANestedPostOfTheSameListChangesItInPlace) {
    Observe("a");
    Observe("b");
    spy("a").onFirstCall = [this] {
        // This inner post calls "a" and "b" and ends normally. The flag in the spy keeps "a" from
        // posting a third time.
        Post();
        // The list [a, b] becomes [b] under the outer walk, which has already passed its first
        // position and finds nothing at the second.
        StopObserving("a");
    };
    Post();
    // The first "a" comes from the outer post, the second "a" and the "b" from the nested one; the
    // outer walk adds no "b" of its own.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:none", "a:none", "b:none"}));
}

// ---- Handler equality and removal
// ---------------------------------------------------------------------------

struct Target : Object {
    // First and Second share a signature, so handlers made from them on one target differ by the
    // method alone. The bodies are empty because only equality is tested here.
    void First(ObjectId, const std::any&) {}
    void Second(ObjectId, const std::any&) {}
};
struct Base : Object {
    // Derived does not override this, so a handler made through a Derived pointer and one made
    // through a Base pointer name the same method on the same object.
    virtual void Handle(ObjectId, const std::any&) {}
};
struct Derived : Base {};

TEST(EventHandler, EqualWhenTheSameMethodOnTheSameTarget) {
    Target x, y;
    Derived d;
    // Both targets are alive together, which guarantees different addresses. Had the first been
    // freed before the second was created, the allocator could have reused its address.
    auto gone = std::make_unique<Target>(), alsoGone = std::make_unique<Target>();
    const EventHandler goneFirst = EventHandler::Of(gone.get(), &Target::First);
    const EventHandler alsoGoneFirst = EventHandler::Of(alsoGone.get(), &Target::First);
    // The handlers were made while the targets lived; from here on they refer to destroyed
    // objects.
    gone.reset();
    alsoGone.reset();
    std::vector<std::string> got;
    // Collects the outcomes as words, so one failed comparison shows the result of all the pairs
    // at once.
    auto check = [&](const char* what, const EventHandler& p, const EventHandler& q) {
        got.push_back(std::string(what) + (p == q ? " equal" : " differ"));
    };
    check("made anew", EventHandler::Of(&x, &Target::First), EventHandler::Of(&x, &Target::First));
    check("other method", EventHandler::Of(&x, &Target::First), EventHandler::Of(&x, &Target::Second));
    check("other target", EventHandler::Of(&x, &Target::First), EventHandler::Of(&y, &Target::First));
    check("through the base", EventHandler::Of(&d, &Base::Handle),
          EventHandler::Of(static_cast<Base*>(&d), &Base::Handle));
    check("none and bound", EventHandler(), EventHandler::Of(&x, &Target::First));
    // The template argument is written out because a null pointer gives the compiler no target
    // type to deduce. The result equals a default handler.
    check("none and none", EventHandler(), EventHandler::Of<Target>(nullptr, &Target::First));
    check("gone and live", goneFirst, EventHandler::Of(&x, &Target::First));
    // Once their targets are gone, two handlers made for different objects compare equal, so a
    // stale handler no longer tells which target it was made for.
    check("gone and gone", goneFirst, alsoGoneFirst);
    EXPECT_EQ(got, (std::vector<std::string>{"made anew equal", "other method differ", "other target differ",
                                             "through the base equal", "none and bound differ",
                                             "none and none equal", "gone and live differ",
                                             "gone and gone equal"}));
}

TEST_F(NotificationCenterTest, ARegistrationLeftByADestroyedTargetCallsNothing) {
    // Owned here rather than by `spies`, whose elements live as long as the fixture, so it can be
    // destroyed in the middle of the test.
    auto left = std::make_unique<Spy>(this, "left");
    center.AddObserver(left->Handler(), "n");
    Observe("kept");
    left.reset();
    Post();
    // The center keeps the stale entry; a live observer registered after it is not mistaken for it.
    auto next = std::make_unique<Spy>(this, "next");
    // The new spy may be given the memory the old one freed. If equality went by address alone,
    // this could pass for a duplicate of the stale entry and "next" would never be called.
    center.AddObserver(next->Handler(), "n");
    Post(Who::S);
    EXPECT_EQ(calls, (std::vector<std::string>{"kept:none", "kept:S", "next:S"}));
}

TEST_F(NotificationCenterTest, RemovalNeedsTheSameNameSenderAndHandler) {
    Observe("a");
    Observe("b", Who::S);
    StopObserving("a", Who::S);          // registered for every sender, not for S
    StopObserving("a", Who::None, "m");  // another name
    StopObserving("c");                  // never registered
    center.RemoveObserver(EventHandler::Of(&spy("b"), &Spy::Handle), "n", &s);  // made anew: removes b
    Post(Who::S);
    // "b" was registered for S and would have come before "a:S" had it stayed; "a" remains because
    // none of the other removals matched its name, sender and handler together.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:S"}));
    // Removals that match nothing are silent as long as the name and handler are valid.
    EXPECT_TRUE(log.Lines().empty());
}

// ---- Clean
// --------------------------------------------------------------------------------------------------

TEST_F(NotificationCenterTest, CleanDropsOnlyEmptiedSenderKeysAndNames) {
    // Three situations for Clean: "gone" loses its only list, "kept" loses the list for S but
    // keeps the any-sender one, and "other" is left alone.
    Observe("a", Who::None, "gone");
    Observe("b", Who::None, "kept");
    Observe("c", Who::S, "kept");
    Observe("d", Who::T, "other");
    StopObserving("a", Who::None, "gone");
    StopObserving("c", Who::S, "kept");

    auto entries = [&] {
        std::vector<std::string> out;
        for (const char* name : {"gone", "kept", "other"}) {
            // A name without an entry is left out along with its senders, so a dropped name leaves
            // no trace in the result.
            if (!center.HasEntry(name)) continue;
            out.push_back(name);
            for (Who who : {Who::None, Who::S, Who::T})
                if (center.HasEntry(name, Id(who))) out.push_back(std::string(name) + "/" + Label(Id(who)));
        }
        return out;
    };
    // Removing the last observer leaves the empty list in place: "gone/none" and "kept/S" are
    // still there until Clean runs.
    EXPECT_EQ(entries(), (std::vector<std::string>{"gone", "gone/none", "kept", "kept/none", "kept/S",
                                                   "other", "other/T"}));
    center.Clean();
    EXPECT_EQ(entries(), (std::vector<std::string>{"kept", "kept/none", "other", "other/T"}));

    // A name dropped by Clean can be observed again, and the post to "other" below shows that a
    // surviving list still calls its observer.
    Observe("a", Who::None, "gone");
    Post(Who::None, "gone");
    Post(Who::T, "other");
    EXPECT_EQ(calls, (std::vector<std::string>{"a:none", "d:T"}));
}

// ---- Error lines
// ----------------------------------------------------------------------------------------------

int unknownSender;

struct ErrorCase {
    const char* label;
    // Calls the center directly, since Observe and StopObserving supply a valid handler each time
    // and could not pass a null one.
    void (*act)(VantorNotificationCenter&, const EventHandler& registered);
    std::vector<std::string> expected;  // the error lines; the registration of "a" on "n" must survive
};
void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.label;
}

struct ErrorLines : NotificationCenterTest, ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ErrorLines, ReportOnceAndChangeNothing) {
    Observe("a");
    // This handler is equal to the registered one, so a removal that goes wrong on name or sender
    // would really take "a" away and be noticed by the post that follows.
    GetParam().act(center, spy("a").Handler());
    Post();
    EXPECT_EQ(log.Texts(LogLevel::Error), GetParam().expected);
    // The line above looks at errors only; this one takes in every level, so a row with no
    // expected text also rules out warnings and plain messages.
    EXPECT_EQ(log.Texts(), GetParam().expected);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:none"}));
}

// With both handler and name missing, AddNoHandlerNoName expects a single line, the one about the
// handler, ending in the empty name: the handler is checked first and the call stops there.
INSTANTIATE_TEST_SUITE_P(
    NotificationCenter, ErrorLines,
    ::testing::Values(
        ErrorCase{"AddNoHandler",
                  [](auto& c, auto&) { c.AddObserver({}, "n"); },
                  {"Can't add a null event handler for notification, n"}},
        ErrorCase{"AddNoHandlerNoName",
                  [](auto& c, auto&) { c.AddObserver({}, ""); },
                  {"Can't add a null event handler for notification, "}},
        ErrorCase{"AddNoName",
                  [](auto& c, auto& h) { c.AddObserver(h, ""); },
                  {"Can't observe an unnamed notification"}},
        ErrorCase{"RemoveNoHandler",
                  [](auto& c, auto&) { c.RemoveObserver({}, "n"); },
                  {"Can't remove a null event handler for notification, n"}},
        ErrorCase{"RemoveNoName",
                  [](auto& c, auto& h) { c.RemoveObserver(h, ""); },
                  {"A notification name is required to stop observation"}},
        ErrorCase{"PostNoName",
                  [](auto& c, auto&) { c.PostNotification(""); },
                  {"A notification name is required"}},
        ErrorCase{"RemoveFromAnUnknownNameIsSilent", [](auto& c, auto& h) { c.RemoveObserver(h, "m"); }, {}},
        ErrorCase{"RemoveForAnUnknownSenderIsSilent",
                  [](auto& c, auto& h) { c.RemoveObserver(h, "n", &unknownSender); },
                  {}},
        ErrorCase{"PostAnUnobservedNameIsSilent", [](auto& c, auto&) { c.PostNotification("m", &c); }, {}}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- Failing handlers
// ---------------------------------------------------------------------------------------

TEST_F(NotificationCenterTest, AFailingHandlerStopsThePostAndReachesThePoster) {
    Observe("a");
    Observe("thrower");
    Observe("b");
    spy("thrower").onFirstCall = [] { throw std::runtime_error("broken handler"); };
    // The exception leaves PostNotification unchanged in type, and the walk ends at "thrower", so
    // "b" is not called in this post.
    EXPECT_THROW(Post(), std::runtime_error);
    calls.push_back("|");
    // The spy throws on its first call only, so this post runs to the end and shows that the
    // registrations survived the failure, "b" included.
    Post();
    EXPECT_EQ(calls,
              (std::vector<std::string>{"a:none", "thrower:none", "|", "a:none", "thrower:none", "b:none"}));
}

// After a failure the walked list stays in the invoking set. Here an outer walk of that same list is still
// running when the nested post fails, and its relay handler then removes "late": the removal must go to a
// copy, so the outer walk still calls "late"; from the next post on it is gone.
TEST_F(NotificationCenterTest, AListLeftByAFailingPostKeepsChangesOffTheOngoingWalk) {
    Observe("relay");
    Observe("thrower");
    Observe("late");
    spy("thrower").onFirstCall = [] { throw std::runtime_error("broken handler"); };
    spy("relay").onFirstCall = [this] {
        try {
            // Calls "relay", whose callback is already spent, then "thrower", which throws before
            // "late" is reached.
            Post();
        } catch (const std::runtime_error&) {
            calls.push_back("caught");
        }
        // Unlike the nested post above that ended normally, the failed one leaves the list marked
        // as being walked, so this removal does not shorten the list under the outer post.
        StopObserving("late");
    };
    // Nothing is thrown here: "thrower" used up its exception in the nested post, so the outer
    // walk passes it and goes on to "late".
    Post();
    calls.push_back("|");
    Post();
    // Outer relay; nested relay and thrower; "caught"; then the outer walk's own thrower and late.
    // After "|" the list without "late" is in use.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"relay:none", "relay:none", "thrower:none", "caught", "thrower:none",
                                        "late:none", "|", "relay:none", "thrower:none"}));
}

}  // namespace
}  // namespace kivo
