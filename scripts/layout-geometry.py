#!/usr/bin/env python3
"""Gives every shown node of the five shipped screens its place, size and look: the canvas on a 1080 x 1920
portrait reference, panels over the whole screen, buttons where a user looks for them, the collection's
grids, the settings' rows and sliders, the scan and photo controls, and the labels' text styles. Run it
after the other layout scripts (layout-collection-settings.py, layout-photo.py, layout-screen-space.py); it
can be run again."""

import layout_edit
from layout_edit import child, component

W, H = 1080, 1920

CREAM = [0.98, 0.94, 0.84, 1]
TEAL = [0.09, 0.53, 0.58, 1]
ORANGE = [0.96, 0.55, 0.18, 1]
PINK = [0.91, 0.33, 0.49, 1]
PURPLE = [0.45, 0.33, 0.72, 1]
GREEN = [0.30, 0.66, 0.36, 1]
BLUE = [0.22, 0.47, 0.80, 1]
DARK = [0.16, 0.16, 0.20, 1]
WHITE = [1, 1, 1, 1]
GREY = [0.78, 0.78, 0.80, 1]
SHADE = [0, 0, 0, 0.55]


def find(node, path):
    for name in path.split("/"):
        node = next(c for c in node.get("children", []) if c["name"] == name)
    return node


def root(layout, name):
    return next(n for n in layout["nodes"] if n["name"] == name)


def place(node, size, anchor=(0.5, 0.5), pivot=None, pos=(0, 0)):
    """A fixed-size rectangle whose pivot sits at `pos` from the anchor point (canvas units)."""
    pivot = anchor if pivot is None else pivot
    component(node, "RectTransform", size=list(size), anchorMin=list(anchor), anchorMax=list(anchor),
              pivot=list(pivot), anchoredPosition=list(pos))


def stretch(node, left=0, bottom=0, right=0, top=0):
    """The parent's whole rectangle less the margins. The pivot is the lower-left corner, so a panel's
    origin stays at its parent's: nodes placed by position alone (the sticker board's stickers, whose
    positions are screen pixels) land where they would without the panel."""
    component(node, "RectTransform", size=[-(left + right), -(bottom + top)], anchorMin=[0, 0], anchorMax=[1, 1],
              pivot=[0, 0], anchoredPosition=[left, bottom])


def drop(node, type_name):
    """Removes the node's component of that type, if it has one."""
    node["components"] = [c for c in node.get("components", []) if c["type"] != type_name]


def paint(node, color):
    component(node, "SpriteImage", color=color)


def text(node, size, color=DARK, alignment="MiddleCenter", overflow="Shrink"):
    component(node, "Label", fontSize=size, color=color, alignment=alignment, overflow=overflow,
              minFontSize=min(size, 24))


def button(node, size, color, anchor=(0.5, 0.5), pivot=None, pos=(0, 0), font=52):
    place(node, size, anchor, pivot, pos)
    paint(node, color)
    if any(c["type"] == "Label" for c in node.get("components", [])):
        text(node, font, WHITE)


def close_button(note):
    """The note's close button (scripts/layout-screen-flow.py adds it) at the note's right end."""
    if any(c["name"] == "CloseButton" for c in note.get("children", [])):
        button(find(note, "CloseButton"), (90, 90), DARK, anchor=(1, 0.5), pos=(-5, 0), pivot=(1, 0.5))


def back_button(node):
    button(node, (150, 110), DARK, anchor=(0, 1), pos=(40, -40), pivot=(0, 1))


def canvas(layout):
    """The screen's interface root; scripts/layout-screen-space.py makes it a 1080 x 1920 canvas."""
    return root(layout, "Canvas")


def grid(holder, names, columns, cell, spacing, top, anchor_y=1):
    """Children `names` of `holder` in rows from `top` below the holder's top edge, centred."""
    width = columns * cell[0] + (columns - 1) * spacing
    for i, name in enumerate(names):
        row, col = divmod(i, columns)
        node = find(holder, name)
        place(node, cell, anchor=(0.5, anchor_y), pivot=(0, 1),
              pos=(-width / 2 + col * (cell[0] + spacing), -top - row * (cell[1] + spacing)))
    rows = (len(names) + columns - 1) // columns
    return top + rows * cell[1] + (rows - 1) * spacing


def pop_ups(c, names):
    for name in names:
        try:
            popup = find(c, name)
        except StopIteration:
            continue
        stretch(popup)
        paint(popup, SHADE)
        for part in popup.get("children", []):
            n = part["name"]
            if n == "Title":
                place(part, (800, 120), pos=(0, 260))
                text(part, 64, WHITE)
            elif n == "Message":
                place(part, (800, 240), pos=(0, 80))
                text(part, 44, WHITE)
            elif n in ("NoButton", "YesButton", "OKButton"):
                x = {"NoButton": -210, "YesButton": 210, "OKButton": 0}[n]
                button(part, (380, 130), GREEN if n != "NoButton" else PINK, pos=(x, -160))


def main_menu(layout):
    c = canvas(layout)
    splash = find(c, "SplashScreen")
    stretch(splash)
    paint(splash, TEAL)
    component(splash, "Label", text="Kivo")
    text(splash, 200, WHITE)
    menu = find(c, "MainMenu")
    stretch(menu)
    paint(menu, CREAM)
    interval = find(c, "Interval")
    stretch(interval)
    paint(interval, TEAL)

    home = find(menu, "Home")
    stretch(home)
    colours = [ORANGE, PINK, PURPLE, BLUE, GREEN, TEAL]
    names = ["ScanCardButton", "ScanTattooButton", "PhotoButton", "FaceButton", "CollectionButton",
             "SettingsButton"]
    for i, (name, colour) in enumerate(zip(names, colours)):
        button(find(home, name), (760, 160), colour, anchor=(0.5, 1), pos=(0, -520 - i * 200), pivot=(0.5, 1))

    collection = find(menu, "Collection")
    stretch(collection)
    paint(collection, CREAM)
    title = find(collection, "Title")
    place(title, (760, 120), anchor=(0.5, 1), pos=(0, -40), pivot=(0.5, 1))
    text(title, 72)
    back_button(find(collection, "BackButton"))
    for i, tab in enumerate(["CardTab", "TattooTab"]):
        button(find(collection, tab), (440, 110), [ORANGE, PINK][i], anchor=(0.5, 1),
               pos=(-230 + 460 * i, -190), pivot=(0.5, 1), font=48)
    for holder_name, columns, cell, spacing in (("Cards", 6, (150, 200), 16), ("Tattoos", 10, (88, 88), 10)):
        holder = find(collection, holder_name)
        stretch(holder, top=330)
        pictures = find(holder, "Pictures")
        stretch(pictures)
        bottom = grid(pictures, [p["name"] for p in pictures["children"]], columns, cell, spacing, 20)
        for p in pictures["children"]:
            component(p, "SpriteImage", color=WHITE)
        counts = find(holder, "Counts")
        stretch(counts)
        grid(counts, [p["name"] for p in counts["children"]], 7, (130, 60), 14, bottom + 50)
        for p in counts["children"]:
            text(p, 32)
        total = find(holder, "Total")
        place(total, (900, 90), anchor=(0.5, 0), pos=(0, 60), pivot=(0.5, 0))
        text(total, 52)

    settings = find(menu, "Settings")
    stretch(settings)
    paint(settings, CREAM)
    title = find(settings, "Title")
    place(title, (760, 120), anchor=(0.5, 1), pos=(0, -40), pivot=(0.5, 1))
    text(title, 72)
    back_button(find(settings, "BackButton"))
    for i, (label, toggle, slider) in enumerate((("MusicLabel", "MusicToggle", "MusicSlider"),
                                                 ("SoundLabel", "SoundToggle", "SoundSlider"))):
        y = -360 - i * 360
        lab = find(settings, label)
        place(lab, (600, 100), anchor=(0.5, 1), pos=(-440, y), pivot=(0, 1))
        text(lab, 56, alignment="MiddleLeft")
        # The toggle's picture is its box; the renderer draws the check while it is on.
        tog = find(settings, toggle)
        place(tog, (100, 100), anchor=(0.5, 1), pos=(440, y), pivot=(1, 1))
        paint(tog, GREEN)
        # The slider's own picture is its track; the renderer fills it to the value and draws the handle.
        sl = find(settings, slider)
        place(sl, (880, 24), anchor=(0.5, 1), pos=(0, y - 170), pivot=(0.5, 1))
        paint(sl, TEAL)
        for part in ("Background", "Fill Area", "Handle Slide Area", "Handle Slide Area/Handle"):
            node = find(sl, part)
            stretch(node)
            drop(node, "SpriteImage")


def scan_screen(layout):
    c = canvas(layout)
    for name in ("warning", "warningMalay", "warningThai"):
        node = find(c, name)
        # Under the title, clear of the character panel, which is drawn over the lower part of the screen.
        place(node, (1000, 100), anchor=(0.5, 1), pos=(0, -220), pivot=(0.5, 1))
        close_button(node)
    title = find(c, "ScanTitle")
    place(title, (900, 120), anchor=(0.5, 1), pos=(0, -60), pivot=(0.5, 1))
    text(title, 72, WHITE)
    hint = find(c, "ScanHint")
    place(hint, (900, 160), anchor=(0.5, 0), pos=(0, 540), pivot=(0.5, 0))
    text(hint, 40, WHITE)
    info = find(c, "CharacterInformation")
    place(info, (1000, 420), anchor=(0.5, 0), pos=(0, 80), pivot=(0.5, 0))
    paint(info, SHADE)
    lab = find(info, "CharacterLabel")
    place(lab, (900, 100), anchor=(0.5, 1), pos=(0, -30), pivot=(0.5, 1))
    text(lab, 52, WHITE)
    another = find(info, "ScanAnotherHint")
    place(another, (900, 110), anchor=(0.5, 0.5), pos=(0, 0))
    text(another, 36, WHITE)
    cont = find(info, "ContinueButton")
    button(cont, (460, 120), ORANGE, anchor=(0.5, 0), pos=(0, 30), pivot=(0.5, 0))
    back_button(find(c, "BackButton"))


def photo_screen(layout, sticker_editor):
    c = canvas(layout)
    controls = find(c, "Controls")
    stretch(controls)
    back_button(find(controls, "BackButton"))
    button(find(controls, "ShutterButton"), (200, 200), WHITE, anchor=(0.5, 0), pos=(0, 100), pivot=(0.5, 0))
    effect = find(c, "ShutterEffect")
    stretch(effect)
    paint(effect, WHITE)
    previews = find(c, "Previews")
    stretch(previews)
    # The photo at its own shape (9:20, 9:18, 9:16), as large as fits above the buttons.
    for ratio, width in (("920", 720), ("918", 800), ("916", 900)):
        place(find(previews, "Before" + ratio), (width, 1600), pos=(0, 80))
        stretch(find(previews, "Final" + ratio))
        place(find(previews, "Final" + ratio + "/Picture"), (width, 1600), pos=(0, 80))
    final = find(c, "FinalFoto")
    stretch(final)
    row = [n["name"] for n in final["children"]]
    for i, name in enumerate(row):
        colour = {"SaveButton": GREEN, "ShareButton": BLUE, "RetakeButton": PINK}.get(name, DARK)
        button(find(final, name), (240, 130), colour, anchor=(0.5, 0),
               pos=(-(len(row) - 1) * 130 + i * 260, 60), pivot=(0.5, 0), font=40)
    pop_ups(c, ("PopUpShare", "PopUpSave", "PopUpShared", "PopUpSaved"))
    if sticker_editor:
        editor = find(c, "StickerEditor")
        stretch(editor)
        button(find(editor, "FinishEditButton"), (420, 120), GREEN, anchor=(1, 0), pos=(-40, 60), pivot=(1, 0),
               font=40)
        button(find(editor, "CancelButton"), (150, 110), DARK, anchor=(0, 1), pos=(40, -40), pivot=(0, 1))
        choice = find(editor, "AddStickerChoice")
        stretch(choice)
        button(find(choice, "AddStickerButton"), (200, 200), ORANGE, anchor=(0, 0), pos=(40, 40), pivot=(0, 0))
        # The palette and the bin keep the places layout-photo.py gives them (the bin's collider is in
        # screen pixels); their rectangles are drawn there.
        palette = find(editor, "ListSticker")
        place(palette, (1000, 300), anchor=(0, 0), pivot=(0, 1), pos=tuple(palette["position"][:2]))
        # The board keeps no rectangle: its stickers sit at their world positions, which are screen pixels
        # from the lower-left corner, as the controls' camera sees them.
        drop(find(c, "Board"), "RectTransform")
        bin_node = find(editor, "Bin")
        place(bin_node, (160, 160), anchor=(0, 0), pivot=(0.5, 0.5), pos=tuple(bin_node["position"][:2]))
        paint(bin_node, PINK)
    else:
        warning = find(c, "warningPilihanTattoo")
        place(warning, (900, 100), anchor=(0.5, 0.5), pos=(0, 0))
        text(warning, 44, WHITE)
        close_button(warning)
        choose = find(c, "ChooseTattooButton")
        button(choose, (420, 120), ORANGE, anchor=(1, 0), pos=(-40, 100), pivot=(1, 0), font=40)
        picker = find(c, "TattooPicker")
        place(picker, (W, 700), anchor=(0.5, 0), pos=(0, 0), pivot=(0.5, 0))
        paint(picker, SHADE)
        title = find(picker, "Title")
        place(title, (900, 100), anchor=(0.5, 1), pos=(0, -20), pivot=(0.5, 1))
        text(title, 52, WHITE)
        # The tattoo buttons fill rows from the top-left corner under the title; without a rectangle the
        # grid had no place and its buttons were neither drawn nor touchable.
        place(find(picker, "Grid"), (W - 80, 540), anchor=(0, 1), pos=(40, -140), pivot=(0, 1))
        # The button that opens and closes the drawer is drawn over it, so the drawer's rows never cover it.
        c["children"].remove(choose)
        c["children"].insert(c["children"].index(picker) + 1, choose)


def see_through(node):
    """A frame drawn over the camera picture that lets touches through to what is under it."""
    component(node, "TouchArea", raycastTarget=False)


def scanning_parts(layout):
    """The nodes scripts/layout-scan.py and layout-content.py add to the scan screens."""
    c = canvas(layout)
    frame = find(c, "ScanFrame")
    place(frame, (800, 800), anchor=(0.5, 0.5), pos=(0, 150))
    see_through(frame)
    info = find(c, "CharacterInformation")
    place(find(info, "Portrait"), (220, 220), anchor=(0, 1), pos=(30, -20), pivot=(0, 1))
    name = find(info, "Name")
    place(name, (640, 100), anchor=(1, 1), pos=(-30, -130), pivot=(1, 1))
    text(name, 56, WHITE)
    for i, mode in enumerate(("NormalButton", "MultiButton", "ExtendedButton")):
        button(find(c, mode), (120, 110), DARK, anchor=(1, 1), pos=(-40 - i * 140, -40), pivot=(1, 1))


def face_parts(layout):
    """The nodes scripts/layout-content.py adds to the face screen."""
    c = canvas(layout)
    frame = find(c, "FrameScan")
    place(frame, (800, 800), anchor=(0.5, 0.5), pos=(0, 100))
    see_through(frame)
    button(find(c, "Controls/SwitchCameraButton"), (150, 110), DARK, anchor=(1, 1), pos=(-40, -40), pivot=(1, 1))
    count = find(c, "TattooPicker/Count")
    place(count, (300, 80), anchor=(1, 1), pos=(-30, -30), pivot=(1, 1))
    text(count, 40, WHITE)


def scan(layout):
    scan_screen(layout)
    scanning_parts(layout)


def face(layout):
    photo_screen(layout, False)
    face_parts(layout)


layout_edit.edit("KivoMainMenu", main_menu)
layout_edit.edit("KivoScanMarker", scan)
layout_edit.edit("KivoScanTatoo", scan)
layout_edit.edit("KivoFotoKarakter", lambda l: photo_screen(l, True))
layout_edit.edit("KivoFotoFaceAR", face)
