// The tracking hints' texts: what the user can do about each reason, short enough for one line on a phone.
#include "settings/tracking_hint_texts.h"

namespace kivo {

std::string_view TrackingHintText(TrackingHint hint, ChooseLanguage::Language language) {
    const bool english = language == ChooseLanguage::Language::Malaysia;
    switch (hint) {
        case TrackingHint::None:
            return {};
        case TrackingHint::TooDark:
            return english ? "Too dark: find more light" : "Terlalu gelap: cari tempat yang lebih terang";
        case TrackingHint::TooBlurred:
            return english ? "Blurred: hold the camera still" : "Gambar kabur: pegang kamera dengan tenang";
        case TrackingHint::TooMuchGlare:
            return english ? "Too much glare: tilt it a little" : "Terlalu silau: miringkan sedikit";
        case TrackingHint::PrintTooSmall:
            return english ? "Too far: move the camera closer" : "Terlalu jauh: dekatkan kamera";
    }
    return {};
}

}  // namespace kivo
