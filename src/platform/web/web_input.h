// The page's input: the canvas's mouse and touch events, the page's keys and visibility, through
// emscripten's html5 API into a WebInputTranslator.
#pragma once

#include <string>

#include "platform/web/web_input_translator.h"

namespace kivo {

class WebInput : public InputSource {
  public:
    // Listens on the canvas (a CSS selector) and the page.
    WebInput(const std::string& canvas, int frameWidth, int frameHeight);
    ~WebInput() override;
    InputState Poll() override;
    bool inBackground() const { return translator_.hidden(); }
    WebInputTranslator& translator() { return translator_; }

  private:
    std::string canvas_;
    WebInputTranslator translator_;
};

}  // namespace kivo
