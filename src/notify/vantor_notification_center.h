// The app-wide notification center: handlers observe a notification name, from one sender or from all, and a
// poster's notification reaches them in registration order.
#pragma once

#include <any>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "notify/event_handler.h"

namespace kivo {

// Handlers may add, remove and post from inside a post: a handler list that a post is walking is never
// changed in place; a change replaces it by a changed copy, so each walk calls exactly the handlers that were
// registered when it began. Main thread only.
//
// A name is "none or empty" when it is the empty text. A sender of none means every sender; the center
// itself is the key that stands for every sender.
class VantorNotificationCenter {
  public:
    // The one shared center, made on first use and kept for the run; a new run empties it.
    static VantorNotificationCenter& instance();

    VantorNotificationCenter() = default;
    VantorNotificationCenter(const VantorNotificationCenter&) = delete;
    VantorNotificationCenter& operator=(const VantorNotificationCenter&) = delete;

    void AddObserver(const EventHandler& handler, std::string_view notificationName, ObjectId sender = {});
    void RemoveObserver(const EventHandler& handler, std::string_view notificationName, ObjectId sender = {});
    // A handler's exception reaches the caller; the handlers after it are not called in this post.
    void PostNotification(std::string_view notificationName, ObjectId sender = {}, const std::any& e = {});
    // Drops the sender keys whose lists are empty, then the names left without a sender key.
    void Clean();

    // Whether the table has an entry for the name, or for the name and sender key (none: every sender), even
    // one whose handler list has been emptied.
    bool HasEntry(std::string_view notificationName) const;
    bool HasEntry(std::string_view notificationName, ObjectId sender) const;

  private:
    using HandlerList = std::vector<EventHandler>;
    // Lists are held by pointer so a post keeps walking its list after a change has replaced it in the table.
    using SenderMap = std::map<ObjectId, std::shared_ptr<HandlerList>>;

    ObjectId KeyFor(ObjectId sender) const { return sender.IsNone() ? ObjectId(this) : sender; }
    HandlerList& Writable(std::shared_ptr<HandlerList>& list);
    void Invoke(const std::shared_ptr<HandlerList>& list, ObjectId sender, const std::any& e);

    std::map<std::string, SenderMap, std::less<>> _table;
    // Owning, so a list left here by a throwing handler keeps its identity and is never mistaken for another.
    std::set<std::shared_ptr<HandlerList>> _invoking;

    static const bool resetRegistered_;
};

}  // namespace kivo
