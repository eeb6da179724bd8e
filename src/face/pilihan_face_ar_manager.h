// The face tattoo picker: builds one button per face tattoo when the screen starts (the collected ones first,
// usable, in the order scanned; then the rest, locked, in the order of ListFaceAR), toggles the drawer and
// can unlock every button.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/assets.h"
#include "host/schema.h"
#include "host/ui/animator.h"
#include "host/ui/grid_layout_group.h"
#include "host/ui/label.h"

namespace kivo {

class PilihanFaceARManager : public Component {
  public:
    static constexpr std::string_view kTypeName = "PilihanFaceARManager";
    static void Describe(Schema<PilihanFaceARManager>& s);

    void Start() override;

    // Opens the drawer when it is closed, closes it when open.
    void MenggunakanFaceAR();
    // Makes every button usable with the owned look, for as long as the screen lives.
    void CheatButton();

    Ref<Node> PilihhanAR;  // button template: Button + ClickedFaceAR, picture as first child
    Ref<GridLayoutGroup> TempatPilihanFaceAR;  // the drawer's grid; buttons are made as its children
    Ref<Animator> TempatStickerAnimator;
    std::vector<std::string> ListFaceAR;  // sprite names of every face tattoo, in locked-button order
    std::vector<Ref<Node>> listButton;
    bool Open = false;
    std::shared_ptr<Material> NormalMaterial;
    int jumlahFaceARDimiliki = 0;
    Ref<Label> labeljulahdimiliki;

    static constexpr int kFaceTattooCount = 70;
    // The width of every tattoo picture; its height follows at the sprite's shape.
    static constexpr float kPictureWidth = 100;

  private:
    // Builds every button in one step, then lets the grid arrange them.
    void prepareFaceAR();
    void MakeButton(const std::string& spriteName, bool usable);
};

}  // namespace kivo
