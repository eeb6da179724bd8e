// Widget layout: a sprite's natural size, the aspect lock, widget-sized colliders, pictures as displayables,
// the grid, and the selected control.
#include <gtest/gtest.h>

#include "host/collider.h"
#include "host/picture_sprite.h"
#include "host/sprite_sheet.h"
#include "host/ui/aspect_ratio_fitter.h"
#include "host/ui/button.h"
#include "host/ui/grid_layout_group.h"
#include "host/ui/rect_transform.h"
#include "host/ui/screen_space.h"
#include "host/ui/selection.h"
#include "host/ui/sprite_image.h"
#include "support/test_host.h"

namespace kivo::testing {
namespace {

// Opens small JSON screens, drives one widget and reads back sizes, positions or the selected
// control. In the size tests a sprite or picture gives the natural size, the RectTransform holds
// it, and the aspect lock and the collider follow from there. The grid tests check positions
// worked out from cell size and spacing, first in the parent's space and then on the window. The
// selection test follows a single pressed button through hiding, showing and destruction.
TEST(WidgetSize, NaturalSizeThenAnAspectLockWhereTheHeightFollowsTheWidthToWholePixels) {
    TestHost host;
    // The layout refers to the sheet by name, so it is added before the screen is opened.
    host.assets.Add(SpriteSheet::StandIn("Sheet", std::vector<Sprite>{{"Wide", 120, 80}, {"Odd", 7, 3}}));
    host.AddScreen("S", R"({"nodes": [{"name": "P", "components": [
        {"type": "RectTransform"}, {"type": "SpriteImage", "sheet": "Sheet", "sprite": "Wide"},
        {"type": "AspectRatioFitter"}, {"type": "BoxCollider", "followWidgetSize": true, "size": [1, 1, 4]}]}]})");
    host.Open("S");
    auto* image = host.Get<SpriteImage>("P");
    auto* rect = host.Get<RectTransform>("P");
    auto* lock = host.Get<AspectRatioFitter>("P");
    image->SetNativeSize();
    EXPECT_EQ(rect->size(), (Vec2{120, 80}));
    // Only x and y are taken from the widget; the depth of 4 comes from the layout and stays.
    EXPECT_EQ(host.Get<BoxCollider>("P")->size, (Vec3{120, 80, 4})) << "the box follows the widget";
    lock->SetAspectMode(AspectMode::WidthControlsHeight);
    // The sprite is 120 x 80, so the height is two thirds of the width, rounded to the nearest
    // pixel: 70 gives 46.67 and so 47, 50 gives 33.33 and so 33.
    for (auto [width, height] : {std::pair{70.f, 47.f}, {50.f, 33.f}, {240.f, 160.f}}) {
        rect->SetWidth(width);
        EXPECT_EQ(rect->size(), (Vec2{width, height}));
    }
    // Sized with the lock off, a new sprite's shape is recorded and the height follows the width again.
    image->SetSprite("Odd");
    image->SetNativeSizeHeightFollowingWidth();
    EXPECT_EQ(rect->size(), (Vec2{7, 3}));
    EXPECT_EQ(lock->aspectMode, AspectMode::WidthControlsHeight);
    // The ratio is now that of the 7 x 3 sprite: 50 * 3 / 7 is 21.43, rounded to 21.
    rect->SetWidth(50);
    EXPECT_EQ(rect->size(), (Vec2{50, 21}));
    // A name the sheet lacks has no natural size: the widget keeps its size and a warning names both.
    image->SetSprite("Missing");
    image->SetNativeSize();
    EXPECT_EQ(rect->size(), (Vec2{50, 21}));
    EXPECT_TRUE(host.log.Contains("sprite sheet 'Sheet' has no sprite 'Missing'"));
}

TEST(WidgetSize, APictureShownAsADisplayableHasItsRectangleAsNaturalSize) {
    auto picture = std::make_shared<ImageTexture>(300, 200);
    auto whole = PictureSprite::Create(picture, {0, 0, 300, 200}, {0.5f, 0.5f}, 100);
    // Stops the test here on failure, because the result is dereferenced below.
    ASSERT_TRUE(whole) << whole.message();
    TestHost host;
    host.AddScreen(
        "S",
        R"({"nodes": [{"name": "P", "components": [{"type": "RectTransform"}, {"type": "SpriteImage"}]}]})");
    host.Open("S");
    auto* image = host.Get<SpriteImage>("P");
    image->picture = *whole;
    image->SetNativeSize();
    EXPECT_EQ(host.Get<RectTransform>("P")->size(), (Vec2{300, 200}));

    // The size fits, but starting at x = 10 the rectangle would end at 310, beyond the picture's
    // width of 300.
    auto outside = PictureSprite::Create(picture, {10, 0, 300, 200}, {0.5f, 0.5f}, 100);
    ASSERT_FALSE(outside);
    EXPECT_EQ(outside.message(), "the rectangle (10, 0, 300 x 200) is not inside the 300 x 200 picture");
    // A null picture, and below it a zero last argument, give a failed result that can be tested
    // like a bool.
    EXPECT_FALSE(PictureSprite::Create(nullptr, {0, 0, 1, 1}, {}, 100));
    EXPECT_FALSE(PictureSprite::Create(picture, {0, 0, 300, 200}, {}, 0));
}

TEST(Grid, ArrangesItsShownChildrenInOrderRowByRowAndSizesThemToTheCell) {
    TestHost host;
    host.AddScreen("S", R"({"nodes": [{"name": "G", "components": [
        {"type": "GridLayoutGroup", "cellSize": [80, 60], "spacing": [10, 5], "columns": 2}],
        "children": [{"name": "A", "components": [{"type": "RectTransform"}]}, {"name": "Hidden", "active": false},
                     {"name": "B"}, {"name": "C"}]}]})");
    host.Open("S");
    Node* g = host.At("G");
    // Positions are cell centres, with y running down from the grid's origin. The first is half a
    // cell in, (40, -30); the next column adds 80 + 10, giving 130; the next row subtracts 60 + 5,
    // giving -95. The inactive child takes up no cell, so B comes right after A.
    EXPECT_EQ(g->Find("A")->localPosition, (Vec3{40, -30, 0}));
    EXPECT_EQ(g->Find("B")->localPosition, (Vec3{130, -30, 0}));
    EXPECT_EQ(g->Find("C")->localPosition, (Vec3{40, -95, 0}));
    EXPECT_EQ(g->Find("A")->GetComponent<RectTransform>()->size(), (Vec2{80, 60}));
    host.scene->CreateNode("D", g);
    // A child added after opening is placed by this call; as the fourth shown child it gets the
    // second column of the second row.
    host.Get<GridLayoutGroup>("G")->Arrange();
    EXPECT_EQ(g->Find("D")->localPosition, (Vec3{130, -95, 0}));
}

TEST(Grid, AGridWidgetCountsItsCellsFromItsPivotOnTheWindow) {
    TestHost host;
    host.AddScreen("S", R"({"nodes": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "G", "components": [{"type": "RectTransform", "size": [400, 300], "pivot": [0, 1]},
          {"type": "GridLayoutGroup", "cellSize": [80, 60], "columns": 2}],
         "children": [{"name": "A", "components": [{"type": "RectTransform"}]}]}]}]})");
    host.Open("S");
    // The grid's upper-left corner is its pivot, at the canvas's centre (540, 960).
    EXPECT_EQ(WorldRect(*host.At("Canvas/G/A"), 1080, 1920), (Rect{540, 900, 80, 60}));
}

TEST(SelectedControl, IsTheControlLastPressedAndNoneOnceItIsHiddenOrGone) {
    TestHost host;
    host.AddScreen("S", R"({"nodes": [{"name": "A", "components": [{"type": "Button"}]},
                                      {"name": "B", "components": [{"type": "Button", "interactable": false}]}]})");
    host.Open("S");
    // The selection is reached through the class and not through the host, so this also checks
    // that none is left from an earlier test.
    EXPECT_EQ(UiSelection::current(), nullptr);
    host.Get<Button>("A")->Press();
    host.Get<Button>("B")->Press();
    EXPECT_EQ(UiSelection::current(), host.At("A")) << "a press that is not taken selects nothing";
    // Hiding does not clear the selection, it only keeps it from being reported: once A is shown
    // again it is current without a new press.
    host.At("A")->SetActive(false);
    EXPECT_EQ(UiSelection::current(), nullptr);
    host.At("A")->SetActive(true);
    EXPECT_EQ(UiSelection::current(), host.At("A"));
    host.scene->Destroy(host.At("A"));
    // No frame is run after Destroy, so the selection must be gone at once.
    EXPECT_EQ(UiSelection::current(), nullptr);
}

}  // namespace
}  // namespace kivo::testing
