// The free notification operations, forwarded to the shared center.
#include "notify/vantor_notification_extensions.h"

#include "notify/vantor_notification_center.h"

namespace kivo::VantorNotificationExtensions {

// Each function passes its arguments on to the shared center in the center's own order, name
// before sender. The object given first becomes the sender only when posting; for observing it is
// dropped, so watching one object means passing it as `sender`.
void PostNotification(ObjectId obj, std::string_view notificationName, const std::any& e) {
    VantorNotificationCenter::instance().PostNotification(notificationName, obj, e);
}

void AddObserver(ObjectId, const EventHandler& handler, std::string_view notificationName, ObjectId sender) {
    VantorNotificationCenter::instance().AddObserver(handler, notificationName, sender);
}

void RemoveObserver(ObjectId, const EventHandler& handler, std::string_view notificationName,
                    ObjectId sender) {
    VantorNotificationCenter::instance().RemoveObserver(handler, notificationName, sender);
}

}  // namespace kivo::VantorNotificationExtensions
