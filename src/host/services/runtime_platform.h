// Which kind of device the program runs on; the few steps that differ on Android ask it.
#pragma once

namespace kivo {

enum class RuntimePlatform { Desktop, Android };

}  // namespace kivo
