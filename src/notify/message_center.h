// The notification names the app posts and observes.
#pragma once

#include <string>

namespace kivo {

class MessageCenter {
  public:
    // A sticker palette button was pressed; the sender is the button.
    static inline const std::string Select_Sticker = "Select_Sticker";
};

}  // namespace kivo
