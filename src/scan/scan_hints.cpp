// Choosing the scan screen's words for a frame.
#include "scan/scan_hints.h"

#include <string>

#include "host/node.h"
#include "host/scene.h"
#include "settings/choose_language.h"
#include "settings/tracking_hint_texts.h"

namespace kivo {

// Renews the hold on a hint or lets it run out, then picks which node to show: with HoldSeconds at
// 1, a hint last given at 10 goes with the first call from 11 on that brings none. Without a
// ChooseLanguage the words are in Indonesian.
void ScanHints::Show(TrackingHint hint, bool revealed) {
    const double now = scene().time();
    if (hint != TrackingHint::None) {
        held_ = hint;
        heldUntil_ = now + HoldSeconds;
    } else if (now >= heldUntil_) {
        held_ = TrackingHint::None;
    }
    const bool reading = !revealed && held_ != TrackingHint::None;
    if (ReadingText && reading) {
        const ChooseLanguage* language = ChooseLanguage::instance.get();
        ReadingText->text = std::string(TrackingHintText(
            held_, language ? language->SelectedLanguage : ChooseLanguage::Language::Indonesia));
    }
    SetActiveIfPresent(Reading.get(), reading);
    SetActiveIfPresent(FocusHint.get(), !revealed && !reading);
}

}  // namespace kivo
