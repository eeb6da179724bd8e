#!/usr/bin/env python3
"""Names the generated content in the five shipped screen layouts (content/screens/*.json), and writes the
parts of the screens that are made of it:

- every screen: the music and effect clips on their players;
- main menu: the collection pictures on the Collection sheet;
- scan screens: the portrait sheet, the scan frame's sprite, the scan sound, the model registry Pengaturan3D
  with one model per character (named by its token, tagged with its figure, its first child the body with
  the character's mesh and material), and every marker's sticker list (content/stickers.json) on the marker
  nodes found under "Markers";
- character photo screen: the character sheet of the sticker board, the palette template's sheet and the
  default palette;
- face screen: the tattoo picker (button template, drawer grid, the 70 tattoo names), FaceARManager with the
  70 face items under the head anchor of the model camera, the face mask and the head-anchored model on
  their picture surfaces, and the scan frame, loading node and camera switch they use.

The layout scripts run in this order, each after the ones whose nodes it fills in:
  1. layout-collection-settings.py  2. layout-photo.py  3. layout-scan.py  4. layout-content.py (this one)
  5. layout-screen-flow.py  6. layout-screen-space.py
layout-scan.py makes the scan screens' markers, this script fills their sticker lists, and
layout-screen-space.py puts the interface nodes it adds on the interface layer. Like the others it edits
the layouts in place and can be run again: nodes and components it adds are found by name and type and
overwritten, everything else is kept. Its output is committed; run it after changing content/cast.json or
content/stickers.json.
"""
import json
import sys

import layout_edit
from layout_edit import call, child, component, edit, root

CAST = layout_edit.cast()
STICKERS = json.loads((layout_edit.CONTENT / "stickers.json").read_text(encoding="utf-8"))

# The body scale the hide puts back, by figure; a model's own scale makes it stand MODEL_TO_PRINT times its
# print's printed width tall (the tracker's units are metres; a generated model is MODEL_UNITS tall at scale
# 1): 50 mm on a 63 x 88 mm card, 40 mm on a 50 mm tattoo, so it stands inside the print's outline and a
# camera held close over a small tattoo does not see the head loom over the whole picture. The printed
# widths are the recognition data's (scripts/make-recognition-data.sh, docs/content.md).
BODY_SCALE = {"Object3D": 0.4, "Object2D": 2.5}
MODEL_UNITS = 2.0
MODEL_TO_PRINT = 0.8
PRINT_WIDTH = {"KivoScanMarker": 0.063, "KivoScanTatoo": 0.050}

# The head pose is in millimetres, from the top of the nose bridge (+z out through the nose). A face item is
# built around a unit sphere whose front (z = 1) is the face and whose mouth piece sits 0.95 below its
# centre, so a sphere of HEAD_RADIUS mm set back by its radius puts the mouth piece about 65 mm below the
# nose bridge, where a mouth is.
HEAD_RADIUS = 70
# The model camera's focal length in pixels of the camera picture. The head pose is solved through it, so the
# piece lands on the face whatever it is; it only trades the head's distance against its size. 400 (a wide
# webcam's: 77 degrees across 640 pixels) keeps a face 70 pixels wide within the 1000 units the renderer
# draws (the shared portrait's face is tracked 550 mm away); the default of 5120 would put every face metres
# away, beyond them.
FOCAL_LENGTH = 400
# The model camera and the face items are on a layer of their own, which only the model camera draws.
FACE_LAYER = 8

OWNED, NOT_OWNED = "CollectionOwned", "CollectionNotOwned"
SCREENS = ["KivoMainMenu", "KivoScanMarker", "KivoScanTatoo", "KivoFotoKarakter", "KivoFotoFaceAR"]

def existing(layout, path):
    """The node at `path` from the roots, or None."""
    nodes = layout["nodes"]
    node = None
    for name in path.split("/"):
        node = next((n for n in nodes if n["name"] == name), None)
        if node is None:
            return None
        nodes = node.get("children", [])
    return node


def on_layer(node, layer):
    node["layer"] = layer
    for c in node.get("children", []):
        on_layer(c, layer)


def face_items():
    """(token, number) of every tattoo, in cast order."""
    return [(c["token"], n) for c in CAST for n in range(1, c["tattoos"] + 1)]


# ---- every screen ------------------------------------------------------------------------------------


def clips(layout):
    for path, clip in (("AudioManager/BGM", "BackgroundMusic"), ("Canvas/Sounds/SFXButton", "ButtonClick"),
                       ("Canvas/Sounds/SFXScan", "ScanFound"), ("ScanSound", "ScanFound")):
        node = existing(layout, path)
        if node is not None:
            component(node, "AudioPlayer", clip=clip)


# ---- main menu ---------------------------------------------------------------------------------------


def collection_pictures(layout):
    for holder in ("Cards", "Tattoos"):
        for picture in existing(layout, f"Canvas/MainMenu/Collection/{holder}/Pictures")["children"]:
            component(picture, "SpriteImage", sheet="Collection")


# ---- scan screens ------------------------------------------------------------------------------------


def model_registry(layout, screen):
    # Parked models are hidden children of the registry's node, which stays where the layout put it.
    registry = root(layout, "Pengaturan3D")
    registry["children"] = []
    models = []
    for c in CAST:
        token, figure = c["token"], c["figure"]
        scale = round(MODEL_TO_PRINT * PRINT_WIDTH[screen] / (MODEL_UNITS * BODY_SCALE[figure]), 6)
        model = child(registry, token, active=False, tag=figure, scale=[scale] * 3)
        body = child(model, "Body", scale=[BODY_SCALE[figure]] * 3)
        component(body, "MeshHolder", mesh=f"{token}/Body")
        component(body, "MeshRenderer", material=f"{token}/{'VertexColour' if figure == 'Object3D' else 'Picture'}")
        models.append(f"Pengaturan3D/{token}")
    component(registry, "Pengaturan3D", list3D=models)


def sticker_lists(layout, screen):
    markers = existing(layout, "Markers")
    for marker in markers.get("children", []) if markers else []:
        stickers = STICKERS["markers"].get(marker["name"])
        if not stickers:
            sys.exit(f"layout-content: {screen}.json: marker '{marker['name']}' has no sticker list in "
                     "content/stickers.json")
        component(marker, "VariableScript", NamaSticker=stickers)


def scan_screen(screen):
    def change(layout):
        canvas = root(layout, "Canvas")
        component(child(child(canvas, "CharacterInformation"), "Portrait"), "SpriteImage", sheet="Portraits")
        component(child(canvas, "ScanFrame"), "SpriteImage", sheet="Interface", sprite="ScanFrame")
        model_registry(layout, screen)
        sticker_lists(layout, screen)
    return change


# ---- character photo screen --------------------------------------------------------------------------


def sticker_board(layout):
    component(root(layout, "StickerManager"), "StickerManager", AtlasKarakter="Characters",
              listSticker=STICKERS["defaultList"])
    # Entry 0 of a list is a character of AtlasKarakter; the others are of the palette template's sheet.
    component(existing(layout, "Templates/PaletteButton/Picture"), "SpriteImage", sheet="Stickers")


# ---- face screen -------------------------------------------------------------------------------------

FACE_MANAGER = "ARCamera/HeadAnchor/FaceARManager"


def model_camera(layout):
    """The perspective camera the head pose is given in, its head anchor, and under it the face items."""
    camera = root(layout, "ARCamera")
    component(camera, "Camera", fieldOfView=60, depth=0, clearFlags="Depth", cullingMask=1 << FACE_LAYER)
    anchor = child(camera, "HeadAnchor")
    # The anchor's first child is the piece the face's 3D scale scales: the items' holder.
    anchor["children"] = [c for c in anchor.get("children", []) if c["name"] != "FaceARManager"]
    manager = {"name": "FaceARManager", "position": [0, 0, -HEAD_RADIUS], "scale": [HEAD_RADIUS] * 3,
               "children": []}
    anchor["children"].insert(0, manager)
    for token, n in face_items():
        name = f"{token}_{n}"
        item = child(manager, name, active=False)
        for part in ("Headpiece", "Cheeks", "MouthOpen"):
            # The open-mouth piece, third, opens only once the mouth does.
            piece = child(item, part, **({"active": False} if part == "MouthOpen" else {}))
            component(piece, "MeshHolder", mesh=f"{name}/{part}")
            component(piece, "MeshRenderer", material=f"{name}/VertexColour")
    component(manager, "FaceARManager", ListFaceAR=[f"{FACE_MANAGER}/{t}_{n}" for t, n in face_items()])
    on_layer(camera, FACE_LAYER)


def picture_frame(layout):
    """The picture frame: the surface that shows the camera picture (the head-anchored model's own node),
    the face mask's surface (no renderer: it only follows the picture), the mask and the dots' parent."""
    # The tracker takes landmark pixels in this frame; the main camera looks at its origin.
    component(root(layout, "MainCamera"), "Camera", orthographic=True)
    frame = root(layout, "PictureFrame")
    tracking = {"loadingScene": "Canvas/Loading"}
    head = child(frame, "HeadSurface")
    component(head, "MeshHolder", mesh="PictureSurface")
    component(head, "MeshRenderer")
    component(head, "Object3D", marker="Templates/Dot", FrameScan="Canvas/FrameScan", faceARManager=FACE_MANAGER,
              _focal_length=FOCAL_LENGTH, _anchor2d="PictureFrame/Anchor2D", _anchor3d="ARCamera/HeadAnchor",
              ARCamera="ARCamera", **tracking)
    component(child(frame, "MaskSurface"), "FaceMask", faceMask="PictureFrame/Mask", **tracking)
    mask = child(frame, "Mask")
    component(mask, "MeshHolder", mesh="FaceMask/FaceMask")
    component(mask, "MeshRenderer", material="FaceMask/Picture")
    child(frame, "Anchor2D")
    component(root(layout, "FacePictureShare"), "FacePictureShare",
              surfaces=["PictureFrame/HeadSurface", "PictureFrame/MaskSurface"])


def tattoo_rows(drawer):
    """The drawer's scrolling window, where its grid was (a grid straight in the drawer moves into it)."""
    children = drawer.setdefault("children", [])
    rows = next((c for c in children if c["name"] == "Rows"), None)
    if rows is None:
        rows = {"name": "Rows"}
        grid = next((c for c in children if c["name"] == "Grid"), None)
        at = children.index(grid) if grid else len(children)
        children.insert(at, rows)
        if grid:
            children.remove(grid)
            rows["children"] = [grid]
    return rows


def tattoo_picker(layout):
    canvas = root(layout, "Canvas")
    component(child(canvas, "FrameScan"), "SpriteImage", sheet="Interface", sprite="ScanFrame")
    child(canvas, "Loading", active=False)
    controls = child(canvas, "Controls")
    drawer = child(controls, "TattooPicker")
    # The drawer starts hidden; its opening shows it and its closing hides it.
    component(drawer, "Animator", states=["OpenTempatSticker", "CloseTempatSticker"],
              showStates=["OpenTempatSticker"], hideStates=["CloseTempatSticker"])
    # The buttons scroll in a window of the drawer: more rows than the drawer holds.
    rows = tattoo_rows(drawer)
    component(rows, "RectMask")
    component(rows, "ScrollView", content="Canvas/Controls/TattooPicker/Rows/Grid", vertical=True, horizontal=False)
    component(child(rows, "Grid"), "GridLayoutGroup", cellSize=[110, 110], spacing=[10, 10], columns=8)
    count = child(drawer, "Count")
    component(count, "Label", text=f"0/{len(face_items())}")
    # The button opens the drawer, which covers it; the drawer's own close button shuts it again.
    toggle = [call("Canvas", "ManagerScene", "PlaySFXButton"),
              call("Canvas/FacePicker", "PilihanFaceARManager", "MenggunakanFaceAR")]
    component(child(controls, "ChooseTattooButton"), "Button", onClick=toggle)
    component(child(drawer, "CloseButton"), "Button", onClick=toggle)
    # The picker's own node is shown from the start, so it builds the buttons as the screen opens.
    component(child(canvas, "FacePicker"), "PilihanFaceARManager", PilihhanAR="Templates/PilihanFaceAR",
              TempatPilihanFaceAR="Canvas/Controls/TattooPicker/Rows/Grid", TempatStickerAnimator="Canvas/Controls/TattooPicker",
              ListFaceAR=[f"TO_{t}_{n}" for t, n in face_items()], NormalMaterial=OWNED,
              labeljulahdimiliki="Canvas/Controls/TattooPicker/Count")
    sfx = call("Canvas", "ManagerScene", "PlaySFXButton")
    component(child(controls, "SwitchCameraButton"), "Button",
              onClick=[sfx, call("PictureFrame/HeadSurface", "Object3D", "ChangeCamera")])
    # Leaving shuts the face tracker down first.
    component(child(controls, "BackButton"), "Button",
              onClick=[sfx, call("PictureFrame/HeadSurface", "Object3D", "PindahScene", "KivoMainMenu")])

    templates = root(layout, "Templates", active=False)
    button = child(templates, "PilihanFaceAR")
    component(button, "Button", interactable=False,
              onClick=[sfx, call("Templates/PilihanFaceAR", "ClickedFaceAR", "PilihFaceAR")])
    component(button, "ClickedFaceAR")
    picture = child(button, "Picture")
    component(picture, "RectTransform", size=[100, 100])
    component(picture, "SpriteImage", sheet="FaceItems", material=NOT_OWNED)
    component(picture, "AspectRatioFitter")
    child(templates, "Dot")


def face_screen(layout):
    model_camera(layout)
    picture_frame(layout)
    tattoo_picker(layout)
    # Right after the picture frame, so it starts after the two surfaces and takes the tracker's picture
    # handler for both.
    nodes = layout["nodes"]
    share = next(n for n in nodes if n["name"] == "FacePictureShare")
    nodes.remove(share)
    nodes.insert(next(i for i, n in enumerate(nodes) if n["name"] == "PictureFrame") + 1, share)


def main():
    for screen in SCREENS:
        edit(screen, clips)
    edit("KivoMainMenu", collection_pictures)
    edit("KivoScanMarker", scan_screen("KivoScanMarker"))
    edit("KivoScanTatoo", scan_screen("KivoScanTatoo"))
    edit("KivoFotoKarakter", sticker_board)
    edit("KivoFotoFaceAR", face_screen)


if __name__ == "__main__":
    main()
