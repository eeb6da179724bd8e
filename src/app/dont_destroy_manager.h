// Keeps exactly one persistent root node alive across screen loads: the first copy stays for the run,
// every later copy removes itself when it is created.
#pragma once

#include <string_view>

#include "host/schema.h"

namespace kivo {

class DontDestroyManager : public Component {
  public:
    static constexpr std::string_view kTypeName = "DontDestroyManager";

    void Awake() override;

    static Ref<DontDestroyManager> singleton;
};

}  // namespace kivo
