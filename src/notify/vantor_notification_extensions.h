// Lets any object post and observe through the shared notification center, with itself as the first argument.
#pragma once

#include <any>
#include <string_view>

#include "notify/event_handler.h"

namespace kivo::VantorNotificationExtensions {

// Posts with `obj` as the sender.
void PostNotification(ObjectId obj, std::string_view notificationName, const std::any& e = {});
// `obj` is not used: without `sender` the handler observes every sender.
void AddObserver(ObjectId obj, const EventHandler& handler, std::string_view notificationName,
                 ObjectId sender = {});
void RemoveObserver(ObjectId obj, const EventHandler& handler, std::string_view notificationName,
                    ObjectId sender = {});

}  // namespace kivo::VantorNotificationExtensions
