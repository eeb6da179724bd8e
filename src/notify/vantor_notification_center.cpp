// The notification center's table, its copy-on-change rule and the shared instance.
#include "notify/vantor_notification_center.h"

#include <algorithm>
#include <utility>

#include "host/run_state.h"
#include "host/services/debug_log.h"

namespace kivo {

VantorNotificationCenter& VantorNotificationCenter::instance() {
    static VantorNotificationCenter center;
    return center;
}

const bool VantorNotificationCenter::resetRegistered_ = RunState::OnReset([] {
    auto& center = instance();
    center._table.clear();
    center._invoking.clear();
});

VantorNotificationCenter::HandlerList& VantorNotificationCenter::Writable(
    std::shared_ptr<HandlerList>& list) {
    if (_invoking.contains(list)) list = std::make_shared<HandlerList>(*list);
    return *list;
}

void VantorNotificationCenter::AddObserver(const EventHandler& handler, std::string_view notificationName,
                                           ObjectId sender) {
    if (handler.IsNone()) {
        Debug::LogError("Can't add a null event handler for notification, " + std::string(notificationName));
        return;
    }
    if (notificationName.empty()) {
        Debug::LogError("Can't observe an unnamed notification");
        return;
    }
    auto named = _table.try_emplace(std::string(notificationName)).first;
    auto& list = named->second[KeyFor(sender)];
    if (!list) list = std::make_shared<HandlerList>();
    if (std::ranges::find(*list, handler) != list->end()) return;
    Writable(list).push_back(handler);
}

void VantorNotificationCenter::RemoveObserver(const EventHandler& handler, std::string_view notificationName,
                                              ObjectId sender) {
    if (handler.IsNone()) {
        Debug::LogError("Can't remove a null event handler for notification, " +
                        std::string(notificationName));
        return;
    }
    if (notificationName.empty()) {
        Debug::LogError("A notification name is required to stop observation");
        return;
    }
    auto named = _table.find(notificationName);
    if (named == _table.end()) return;
    auto keyed = named->second.find(KeyFor(sender));
    if (keyed == named->second.end()) return;
    auto& list = keyed->second;
    auto position = std::ranges::find(*list, handler) - list->begin();
    if (position == std::ssize(*list)) return;
    auto& writable = Writable(list);
    writable.erase(writable.begin() + position);
}

void VantorNotificationCenter::PostNotification(std::string_view notificationName, ObjectId sender,
                                                const std::any& e) {
    if (notificationName.empty()) {
        Debug::LogError("A notification name is required");
        return;
    }
    // Handlers may change the table, so each list is looked up afresh rather than through an iterator; a name
    // nobody observes finds no list at all.
    auto lookUp = [&](ObjectId key) -> std::shared_ptr<HandlerList> {
        auto n = _table.find(notificationName);
        if (n == _table.end()) return nullptr;
        auto k = n->second.find(key);
        return k == n->second.end() ? nullptr : k->second;
    };
    if (!sender.IsNone()) {
        if (auto list = lookUp(sender)) Invoke(list, sender, e);
    }
    if (auto list = lookUp(ObjectId(this))) Invoke(list, sender, e);
}

void VantorNotificationCenter::Invoke(const std::shared_ptr<HandlerList>& list, ObjectId sender,
                                      const std::any& e) {
    _invoking.insert(list);
    // A nested post of the same list takes it out of the invoking set, after which changes land in this very
    // list mid-walk: so the length is read on every step, and the handler is copied so that its binding
    // outlives its own removal while it runs.
    for (std::size_t i = 0; i < list->size(); ++i) {
        EventHandler handler = (*list)[i];
        handler(sender, e);
    }
    // Skipped when a handler throws: the list then stays in the invoking set, so later changes to it go to a
    // copy.
    _invoking.erase(list);
}

void VantorNotificationCenter::Clean() {
    std::vector<std::string> names;
    for (const auto& [name, senders] : _table) names.push_back(name);
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        auto& senders = _table.at(*name);
        std::vector<ObjectId> keys;
        for (const auto& [key, list] : senders) keys.push_back(key);
        for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
            if (senders.at(*key)->empty()) senders.erase(*key);
        }
        if (senders.empty()) _table.erase(*name);
    }
}

bool VantorNotificationCenter::HasEntry(std::string_view notificationName) const {
    return _table.contains(notificationName);
}

bool VantorNotificationCenter::HasEntry(std::string_view notificationName, ObjectId sender) const {
    auto named = _table.find(notificationName);
    return named != _table.end() && named->second.contains(KeyFor(sender));
}

}  // namespace kivo
