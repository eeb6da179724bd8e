#!/usr/bin/env python3
"""Writes the photo parts into the two shipped photo screens (content/screens/KivoFotoKarakter.json and
KivoFotoFaceAR.json): the main and controls cameras, the controls hidden in photos, the shutter effect, the
three preview layouts, the final-photo panel, the answers of the save and share pop-ups, and in the
character photo screen the live camera behind everything (a camera controller showing the front camera's
picture over the whole screen) and the sticker board with its templates, palette and bin.

Like scripts/layout-collection-settings.py (which writes the labels of the same buttons) it edits the
layouts in place and can be run again: nodes and components it adds are found by name and type and
overwritten, everything else is kept. Its output is committed.
"""
import layout_edit
from layout_edit import call, child, component, edit, root

# The canvas parts of a photo, in drawing order; the pop-ups and the rest of the canvas come after them.
PHOTO_PARTS = ["CameraBackground", "Controls", "ShutterEffect", "Previews", "Board", "StickerEditor", "FinalFoto"]

SFX = call("Canvas", "ManagerScene", "PlaySFXButton")


def photo(op, *args):
    return call("Canvas", "ScreenShotManager", op, *args)


def scene(op, *args):
    return call("Canvas", "ManagerScene", op, *args)


def button(node, *bindings):
    component(node, "Button", onClick=[SFX, *bindings])


def picture(node):
    component(node, "RectTransform", size=[1080, 2400])
    component(node, "SpriteImage")


def photo_parts(layout, stickers):
    # A full-screen main camera, and the controls' camera whose world units are the screen's pixels.
    component(root(layout, "UICamera", first=True, position=[540, 1200, -100]), "Camera", orthographic=True,
              orthographicSize=1200)
    component(root(layout, "MainCamera", first=True, tag="MainCamera", position=[0, 1, -10]), "Camera")
    canvas = root(layout, "Canvas")

    controls = child(canvas, "Controls")
    for c in list(canvas["children"]):
        if c["name"] == "BackButton":  # the screen's own controls stay out of photos
            canvas["children"].remove(c)
            controls["children"] = [k for k in controls.get("children", []) if k["name"] != "BackButton"] + [c]
    # The face screen has no stickers to put on a first picture, so its shutter takes the final photo at
    # once: the final panel that follows offers save, share and retake, where a first capture would leave
    # the user on a preview with no control.
    button(child(controls, "ShutterButton"), photo("TakePhoto", 1 if stickers else 2))
    child(canvas, "ShutterEffect", active=False)

    manager = {"efekfoto": "Canvas/ShutterEffect", "PhotoObstacle": "Canvas/Controls",
               "FinalFoto": "Canvas/FinalFoto"}
    previews = child(canvas, "Previews")
    for ratio in ("920", "918", "916"):
        picture(child(previews, "Before" + ratio, active=False))
        picture(child(child(previews, "Final" + ratio, active=False), "Picture"))
        manager[f"preview{ratio}SebelumSticker"] = f"Canvas/Previews/Before{ratio}"
        manager[f"preview{ratio}"] = f"Canvas/Previews/Final{ratio}/Picture"
        manager[f"ParentPreview{ratio}"] = f"Canvas/Previews/Final{ratio}"

    final = child(canvas, "FinalFoto", active=False)
    button(child(final, "SaveButton"), scene("OpenPopUp", 2))
    button(child(final, "ShareButton"), scene("OpenPopUp", 1))
    button(child(final, "RetakeButton"), photo("BackToFoto2"))
    for pop_up, op, notice in (("PopUpSave", "SavePicture", 21), ("PopUpShare", "SharePicture", 11)):
        node = child(canvas, pop_up)
        # The notice opens first so that a save that fails can withdraw it.
        button(child(node, "YesButton"), scene("OpenPopUp", notice), photo(op))
        button(child(node, "NoButton"), scene("ClosePopUp"))
    for pop_up in ("PopUpSaved", "PopUpShared"):
        button(child(child(canvas, pop_up), "OKButton"), scene("ClosePopUp"))

    if stickers:
        camera_background(canvas)
        sticker_board(layout, canvas)
        manager.update({"ListSticker": "Canvas/StickerEditor/ListSticker", "addStickerScene": "Canvas/StickerEditor",
                        "PilihanPasangSticker": "Canvas/StickerEditor/AddStickerChoice"})
    else:
        button(child(final, "BackToLiveButton"), photo("BackToFoto"))
    component(canvas, "ScreenShotManager", **manager)
    ours = {name: i for i, name in enumerate(PHOTO_PARTS)}
    canvas["children"].sort(key=lambda c: ours.get(c["name"], len(ours)))


def camera_background(canvas):
    # The live picture covers the screen at the camera's own shape (the controller sets the ratio every
    # frame; 9:16 until a picture comes), drawn first so the controls and stickers lie over it. It takes no
    # touches: a press on it is no press on a panel, and reaches whatever the cameras see behind it. The
    # capture keeps it: the photo is of the camera.
    node = child(canvas, "CameraBackground")
    component(node, "RectTransform", size=[0, 0], anchorMin=[0, 0], anchorMax=[1, 1], pivot=[0.5, 0.5],
              anchoredPosition=[0, 0])
    component(node, "RawImage")
    component(node, "AspectRatioFitter", aspectMode="EnvelopeParent", aspectRatio=0.5625)
    component(node, "TouchArea", raycastTarget=False)
    component(node, "CameraController", background="Canvas/CameraBackground", fit="Canvas/CameraBackground")


def sticker_board(layout, canvas):
    # Templates are active nodes under a hidden root: they take part in nothing, their copies do.
    templates = root(layout, "Templates", active=False)
    palette_button = child(templates, "PaletteButton")
    component(palette_button, "ClickedSticker")
    component(palette_button, "Button",
              onClick=[call("Templates/PaletteButton", "ClickedSticker", "DipencetAtoApaGitu")])
    palette_picture = child(palette_button, "Picture")
    component(palette_picture, "RectTransform", size=[50, 50])
    component(palette_picture, "SpriteImage")
    component(palette_picture, "AspectRatioFitter")
    board_sticker = child(templates, "BoardSticker", tag="Sticker", position=[540, 1200, 0], scale=[0.6, 0.6, 0.6])
    component(board_sticker, "BoxCollider")
    component(board_sticker, "OneFingerDrag", camera="UICamera")
    sticker_picture = child(board_sticker, "Picture")
    component(sticker_picture, "RectTransform")
    component(sticker_picture, "SpriteImage")
    component(sticker_picture, "BoxCollider", followWidgetSize=True)

    component(root(layout, "StickerManager"), "StickerManager", Sticker="Templates/PaletteButton",
              TempatSticker="Canvas/StickerEditor/ListSticker", DragableObject="Templates/BoardSticker",
              canvasUI="Canvas/Board", CameraUI="UICamera",
              listSticker=["Zephra", "Star", "Heart", "Cloud"])

    editor = child(canvas, "StickerEditor", active=False)
    button(child(child(editor, "AddStickerChoice"), "AddStickerButton"), photo("AddSticker"))
    component(child(editor, "ListSticker", active=False, position=[60, 600, 0]), "GridLayoutGroup",
              cellSize=[90, 90], spacing=[12, 12], columns=8)
    # The stickers' board lies outside the editor: finishing hides the editor's controls before the final
    # capture, and the stickers placed must stay in that picture.
    editor["children"] = [c for c in editor.get("children", []) if c["name"] != "Board"]
    child(canvas, "Board")
    bin_node = child(editor, "Bin", position=[960, 240, 0])
    component(bin_node, "BoxCollider", size=[160, 160, 10], isTrigger=True)
    component(bin_node, "DeleteSticker", StickerManager="StickerManager")
    button(child(editor, "FinishEditButton"), photo("finishEdit"))
    button(child(editor, "CancelButton"), photo("BackToFoto"))


edit("KivoFotoKarakter", lambda layout: photo_parts(layout, True))
edit("KivoFotoFaceAR", lambda layout: photo_parts(layout, False))
