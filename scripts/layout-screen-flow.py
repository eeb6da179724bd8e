#!/usr/bin/env python3
"""Writes the screen-flow parts into the shipped screen layouts (content/screens/*.json): the back-key
watcher's node on every screen, the close buttons of the warning notes, the collection's two tabs as one
group, and the loading panel of the face mode screen.

Like the other layout scripts it edits the layouts in place and can be run again at any time: nodes and
components it adds are found by name and type and overwritten, everything else is kept. Its output is
committed; run it after scripts/layout-collection-settings.py and scripts/layout-photo.py (they reorder some
of the nodes and components it places) and before scripts/layout-screen-space.py (which puts the nodes it
adds to the photo screens' canvas on the interface layer), and after a merge has rewritten a screen.
"""
from layout_edit import call, child, component, edit, root

SCREENS = ["KivoMainMenu", "KivoScanMarker", "KivoScanTatoo", "KivoFotoKarakter", "KivoFotoFaceAR"]

def controller(op):
    return call("Canvas", "ManagerScene", op)


def close_button(note, op):
    """A button inside a note that closes it, with the button sound."""
    component(child(note, "CloseButton"), "Button", onClick=[controller("PlaySFXButton"), controller(op)])


def back_key_watcher(layout):
    # Every screen carries the watcher, so the back key works from whichever screen the run starts on; the
    # first copy persists and later copies remove themselves.
    component(root(layout, "BackKeyWatcher"), "BackKeyWatcher")


def collection_tabs(layout):
    collection = "Canvas/MainMenu/Collection"
    node = child(child(root(layout, "Canvas"), "MainMenu"), "Collection")
    # Last among the panel's components, wherever the other scripts put theirs.
    node["components"] = [c for c in node.get("components", []) if c["type"] != "ToggleGroup"]
    component(node, "ToggleGroup", allowSwitchOff=False)
    for tab in ("CardTab", "TattooTab"):
        component(child(node, tab), "Toggle", group=collection)


def warning_notes(layout):
    canvas = root(layout, "Canvas")
    for note, op in (("warning", "tutupWarning"), ("warningMalay", "tutupWarningMalay"),
                     ("warningThai", "tutupWarningThai")):
        close_button(child(canvas, note), op)


def face_loading(layout):
    canvas = root(layout, "Canvas")
    # The note asking for a tattoo comes up once the loading panel has filled.
    note = child(canvas, "warningPilihanTattoo", active=False)
    close_button(note, "closeWarning")
    panel = child(canvas, "LoadingPanel", active=True)
    # Over the whole canvas, swallowing presses while it fills; the bar across the lower third.
    component(panel, "RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], size=[0, 0])
    component(panel, "TouchArea")
    bar = child(panel, "Bar")
    component(bar, "RectTransform", anchorMin=[0.5, 0.3], anchorMax=[0.5, 0.3], size=[720, 48])
    component(bar, "Slider", minValue=0.0, maxValue=1.0, value=0.0, interactable=False)
    component(panel, "LoadingManager", LoadingSlider="Canvas/LoadingPanel/Bar",
              SetelahLoading="Canvas/warningPilihanTattoo")
    # Drawn last, over the rest of the screen while it fills.
    canvas["children"].sort(key=lambda c: c["name"] == "LoadingPanel")


def main():
    for screen in SCREENS:
        edit(screen, back_key_watcher)
    edit("KivoMainMenu", collection_tabs)
    edit("KivoScanMarker", warning_notes)
    edit("KivoScanTatoo", warning_notes)
    edit("KivoFotoFaceAR", face_loading)


if __name__ == "__main__":
    main()
