#!/usr/bin/env python3
"""Writes the screen-space parts of the five shipped screens (content/screens/*.json): every screen's
"Canvas" root becomes the root of its interface, drawn for a 1080 x 1920 portrait reference and scaled to
the window by its width. In the two photo screens the interface is drawn by the controls' camera on the
interface layer and the main camera draws the rest, so the two keep their content apart: every node of the
canvas and of the sticker templates (whose copies join the canvas) is put on the interface layer, the
controls' camera draws only that layer over the main camera's picture, and the main camera every other one.

Like the other layout scripts it edits the layouts in place and can be run again; its output is committed.
The face screen's model camera draws the head-anchored pieces on a layer of their own
(scripts/layout-content.py), which the main camera leaves out too.

Run it last, after the other layout scripts (the order is in scripts/layout-content.py): they add the nodes
it marks.
"""
from layout_edit import component, edit, find_root

UI_LAYER = 5
FACE_LAYER = 8
MAIN_CAMERA_LAYERS = -1 & ~(1 << UI_LAYER) & ~(1 << FACE_LAYER)
SCREENS = ["KivoMainMenu", "KivoScanMarker", "KivoScanTatoo", "KivoFotoKarakter", "KivoFotoFaceAR"]
PHOTO_SCREENS = ["KivoFotoKarakter", "KivoFotoFaceAR"]

def on_layer(node, layer):
    node["layer"] = layer
    for c in node.get("children", []):
        on_layer(c, layer)


def screen_space(layout, photo):
    canvas = find_root(layout, "Canvas")
    values = {"referenceResolution": [1080, 1920], "matchWidthOrHeight": 0}
    if photo:
        values["camera"] = "UICamera"
    component(canvas, "Canvas", **values)
    if not photo:
        return
    component(find_root(layout, "MainCamera"), "Camera", depth=-1, cullingMask=MAIN_CAMERA_LAYERS)
    component(find_root(layout, "UICamera"), "Camera", depth=1, cullingMask=1 << UI_LAYER, clearFlags="Depth")
    for name in ("UICamera", "Canvas", "Templates"):
        if find_root(layout, name):
            on_layer(find_root(layout, name), UI_LAYER)


for screen in SCREENS:
    edit(screen, lambda layout, photo=screen in PHOTO_SCREENS: screen_space(layout, photo))
