#!/usr/bin/env python3
"""Writes the scanning parts of the two scan screens (content/screens/KivoScanMarker.json and
KivoScanTatoo.json): the drawing camera with the camera background, the pinch that zooms the tracker's
camera, the scan controller with its reveal fields, the scan frame,
the loading node, the character information panel, the mode buttons, and one marker per card (30) or
tattoo (70) with its image target and anchor, named from content/cast.json. Each marker's recognition data
is the packaged file markers/<marker name>.kvrd, made by the build from the prints.

It edits the layouts in place and can be run again at any time: nodes and components it adds are found by
name and type and overwritten, everything else is kept. Its output is committed.
"""
import json

import layout_edit
from layout_edit import call, child, component, root

CAST = layout_edit.SCREENS.parent / "cast.json"


def marker_names(kind):
    cast = json.loads(CAST.read_text(encoding="utf-8"))["characters"]
    field, word = ("cards", "Kartu") if kind == "card" else ("tattoos", "Tattoo")
    return [f"{word}_{c['token']}_{n}" for c in cast for n in range(1, c[field] + 1)]

def scan_screen(kind):
    def change(layout):
        # The drawing camera sits at the origin of the tracker's camera frame, unturned, since markers are
        # posed in that frame; the camera background gives it the tracker camera's lens every frame. Poses
        # are in metres: it draws from 1 cm to 20 m ahead.
        camera = root(layout, "ARCamera", tag="MainCamera")
        component(camera, "Camera", nearClipPlane=0.01, farClipPlane=20, depth=0, clearFlags="SolidColor",
                  backgroundColor=[0, 0, 0, 1])
        component(camera, "CameraBackgroundBehaviour")
        # Two fingers spreading or closing anywhere on the screen zoom the tracker's camera.
        component(root(layout, "PinchZoom"), "PinchZoom", CameraZoomSpeed=0.05)
        controller = root(layout, "ScanController")
        component(controller, "ImageTrackerSample",
                  loadingScene="Canvas/Loading",
                  ScanFrame="Canvas/ScanFrame",
                  CharacterInformation="Canvas/CharacterInformation",
                  PPCharacter="Canvas/CharacterInformation/Portrait",
                  NamaCharacter="Canvas/CharacterInformation/Name",
                  ScanSound="ScanSound")
        # The scan sound's clip comes with the generated sounds.
        component(root(layout, "ScanSound"), "AudioPlayer")
        canvas = root(layout, "Canvas")
        child(canvas, "ScanFrame")
        child(canvas, "Loading", active=False)
        # The information panel comes up with a found print and goes with it: hidden until the first find.
        info = child(canvas, "CharacterInformation", active=False)
        component(info, "Animator", states=["ScanFound", "ScanNotFound"], showStates=["ScanFound"],
                  hideStates=["ScanNotFound"])
        # The portrait sheet comes with the generated sprite sheets; the layout names none until they exist.
        component(child(info, "Portrait"), "SpriteImage")
        component(child(info, "Name"), "Label")
        for button, op in (("NormalButton", "SetNormalMode"), ("ExtendedButton", "SetExtendedMode"),
                           ("MultiButton", "SetMultiMode")):
            component(child(canvas, button), "Button", onClick=[call("ScanController", "ImageTrackerSample", op)])
        markers = root(layout, "Markers")
        markers["children"] = []
        for name in marker_names(kind):
            node = child(markers, name)
            component(node, "ImageTarget", trackableName=name, dataFileName=f"markers/{name}.kvrd", storageType=0)
            component(node, "VariableScript", jenisMarker=0 if kind == "card" else 1)
    return change


if __name__ == "__main__":
    layout_edit.edit("KivoScanMarker", scan_screen("card"))
    layout_edit.edit("KivoScanTatoo", scan_screen("tattoo"))
