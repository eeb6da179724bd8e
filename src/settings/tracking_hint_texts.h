// What the scan screens say when the tracker tells why it finds no print, in each language's words.
#pragma once

#include <string_view>

#include "host/services/image_tracker.h"
#include "settings/choose_language.h"

namespace kivo {

// The words for a hint; empty for TrackingHint::None. Thailand has no texts of its own and reads the
// Indonesian ones, as the collection's captions do.
std::string_view TrackingHintText(TrackingHint hint, ChooseLanguage::Language language);

}  // namespace kivo
