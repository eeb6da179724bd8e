// The photo screen of tests/photo/photo_screen.json on the test host: the photo component, the sticker
// board with its palette and bin, a main camera and the controls' camera over a 1080 x 2400 screen whose
// world units are its pixels. The same layout serves as the character photo and the face mode screen.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/screen_names.h"
#include "host/sprite_sheet.h"
#include "host/ui/button.h"
#include "host/ui/selection.h"
#include "photo/screen_shot_manager.h"
#include "photo/sticker_manager.h"
#include "support/test_host.h"

namespace kivo::testing {

class PhotoScreen : public ::testing::Test {
  protected:
    PhotoScreen() {
        host.assets.Add(SpriteSheet::StandIn(
            "Characters", std::vector<Sprite>{{"CD_Kivo", 120, 80}, {"CD_Zephra", 40, 40}}));
        host.assets.Add(SpriteSheet::StandIn(
            "Stickers", std::vector<Sprite>{{"Star", 40, 40}, {"Heart", 90, 60}, {"Cloud", 200, 100}}));
        for (const char* name : {screens::kFotoKarakter, screens::kFotoFaceAR})
            host.AddScreenFile(name, KIVO_SOURCE_DIR "/tests/photo/photo_screen.json");
    }

    void Open(const std::string& screen = screens::kFotoKarakter) {
        host.Open(screen);
        host.Step();
    }

    ScreenShotManager* photo() const { return host.Get<ScreenShotManager>("Canvas"); }
    StickerManager* board() const { return host.Get<StickerManager>("StickerManager"); }
    Node* node(const std::string& path) const { return host.At(path); }
    bool shown(const std::string& path) const { return node(path)->activeInHierarchy(); }

    // The primary pointer goes down at `at` for one frame, then up for one frame.
    void Tap(Vec2 at) {
        host.input.state.pointer = at;
        host.input.state.pointerHeld = true;
        host.Step();
        host.input.state.pointerHeld = false;
        host.Step();
    }
    // A press on a palette button as a user makes it: the pointer goes down on it (selecting it) and is
    // held for a frame, then the button is released and takes the press.
    void PressPaletteButton(Node* button) {
        UiSelection::Select(button);
        host.input.state.pointerHeld = true;
        host.Step();
        host.input.state.pointerHeld = false;
        button->GetComponent<Button>()->Press();
        host.Step();
    }
    std::vector<Node*> PaletteButtons() const { return node("Canvas/StickerEditor/ListSticker")->Children(); }
    std::vector<Node*> BoardStickers() const { return node("Canvas/StickerEditor/Board")->Children(); }

    // The sticker editing layer as after a first capture, with the palette built and shown.
    void OpenStickerEditor() {
        Open();
        host.Run(0.5);
        node("Canvas/StickerEditor")->SetActive(true);
        photo()->AddSticker();
    }
    // Adds one board sticker from palette button i; returns it.
    Node* AddBoardSticker(std::size_t i = 1) {
        PressPaletteButton(PaletteButtons().at(i));
        return BoardStickers().back();
    }

    TestHost host;
};

}  // namespace kivo::testing
