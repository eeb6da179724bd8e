// The scan screen's words over the camera picture: the hint to focus the camera while nothing is revealed,
// and in its place the tracker's reading of why it finds no print, in the screen's language. The scan
// controller hands it each frame's reading.
#pragma once

#include <string_view>

#include "host/schema.h"
#include "host/services/image_tracker.h"
#include "host/ui/label.h"

namespace kivo {

class ScanHints : public Component {
  public:
    static constexpr std::string_view kTypeName = "ScanHints";
    static void Describe(Schema<ScanHints>& s) {
        s.Field("FocusHint", &ScanHints::FocusHint)
            .Field("Reading", &ScanHints::Reading)
            .Field("ReadingText", &ScanHints::ReadingText)
            .Field("HoldSeconds", &ScanHints::HoldSeconds);
    }

    // This frame's words: nothing while a character is revealed (they would run across it); else the
    // reading while the tracker gives one and HoldSeconds after it last did (so a reading that comes and
    // goes from frame to frame stays still), else the focus hint.
    void Show(TrackingHint hint, bool revealed);

    // The hint to focus the camera, whose text the screen's language writes.
    Ref<Node> FocusHint;
    // The reading's node (its plate), shown only while there is a reading to show, and its label.
    Ref<Node> Reading;
    Ref<Label> ReadingText;
    float HoldSeconds = 1;

  private:
    TrackingHint held_ = TrackingHint::None;
    double heldUntil_ = 0;
};

}  // namespace kivo
