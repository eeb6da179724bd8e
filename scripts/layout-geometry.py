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


def skin(node, sprite, sheet="Interface", color=WHITE):
    """Shows the sprite of the sheet over the node's rectangle."""
    component(node, "SpriteImage", sheet=sheet, sprite=sprite, color=color)


def part(parent, name, first=False):
    """The parent's child called `name`, added when missing, on the parent's layer (a camera draws the
    widgets of its own layers only). `first` keeps it under the parent's other children."""
    node = child(parent, name)
    if "layer" in parent:
        node["layer"] = parent["layer"]
    if first:
        parent["children"].remove(node)
        parent["children"].insert(0, node)
    return node


def art(parent, name, sprite, size, anchor=(0.5, 0.5), pivot=None, pos=(0, 0), sheet="Interface", first=False):
    """A picture of the parent's own (an icon, a frame, a backdrop): a child called `name`, added when
    missing, placed and shown with the sprite. `first` keeps it under the parent's other children."""
    node = part(parent, name, first)
    place(node, size, anchor, pivot, pos)
    skin(node, sprite, sheet)
    return node


def has_label(node):
    return any(c["type"] == "Label" for c in node.get("components", []))


def exists(node, path):
    try:
        find(node, path)
        return True
    except StopIteration:
        return False


def text(node, size, color=DARK, alignment="MiddleCenter", overflow="Shrink"):
    component(node, "Label", fontSize=size, color=color, alignment=alignment, overflow=overflow,
              minFontSize=min(size, 24))


# The button sprites are 240 x 84 pills: a labelled button keeps that shape at any width, so its rounded
# ends stay round.
PILL = 84 / 240


def button(node, width, sprite, anchor=(0.5, 0.5), pivot=None, pos=(0, 0), font=52, icon=None):
    """A pill button on its sprite: its label in white, or, without a label, the icon in its middle."""
    place(node, (width, round(width * PILL)), anchor, pivot, pos)
    skin(node, sprite)
    if has_label(node):
        text(node, font, WHITE)
    elif icon:
        side = round(width * PILL * 0.7)
        art(node, "Icon", icon, (side, side))


def round_button(node, side, icon, anchor=(0.5, 0.5), pivot=None, pos=(0, 0)):
    """A round button showing a white icon."""
    place(node, (side, side), anchor, pivot, pos)
    skin(node, "Button_Round")
    art(node, "Icon", icon, (round(side * 0.6), round(side * 0.6)))


def close_button(note):
    """The note's close button (scripts/layout-screen-flow.py adds it) at the note's right end."""
    if exists(note, "CloseButton"):
        round_button(find(note, "CloseButton"), 90, "Icon_Close", anchor=(1, 0.5), pos=(-5, 0), pivot=(1, 0.5))


def back_button(node):
    round_button(node, 140, "Icon_Back", anchor=(0, 1), pos=(40, -40), pivot=(0, 1))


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
    """Each pop-up: a shade over the screen and, on it, the pop-up's card with its title, message and
    buttons."""
    for name in names:
        if not exists(c, name):
            continue
        popup = find(c, name)
        stretch(popup)
        paint(popup, SHADE)
        art(popup, "Card", "PopUp", (900, 640), pos=(0, 40), first=True)
        for part in popup.get("children", []):
            n = part["name"]
            if n == "Title":
                place(part, (760, 120), pos=(0, 260))
                text(part, 64, PURPLE)
            elif n == "Message":
                place(part, (760, 240), pos=(0, 80))
                text(part, 44)
            elif n in ("NoButton", "YesButton", "OKButton"):
                x = {"NoButton": -200, "YesButton": 200, "OKButton": 0}[n]
                button(part, 340, "Button_Cancel" if n == "NoButton" else "Button_Confirm", pos=(x, -160),
                       font=48, icon="Icon_Close" if n == "NoButton" else "Icon_Check")


def splash_cast(splash):
    """The cast around the name: the fourteen characters in four rows, two above it and two below."""
    tokens = [c["token"] for c in layout_edit.cast()]
    rows = ((tokens[0:4], 640), (tokens[4:7], 380), (tokens[7:10], -380), (tokens[10:14], -640))
    cast = part(splash, "Cast")
    stretch(cast)
    for names, y in rows:
        for i, token in enumerate(names):
            x = (i - (len(names) - 1) / 2) * 250
            art(cast, token, token, (240, 240), pos=(x, y), sheet="Characters")


def main_menu(layout):
    c = canvas(layout)
    splash = find(c, "SplashScreen")
    stretch(splash)
    skin(splash, "Background_Menu")
    component(splash, "Label", text="Kivo")
    text(splash, 200, WHITE)
    splash_cast(splash)
    menu = find(c, "MainMenu")
    stretch(menu)
    skin(menu, "Background_Menu")
    interval = find(c, "Interval")
    stretch(interval)
    skin(interval, "Background_Menu")

    home = find(menu, "Home")
    stretch(home)
    looks = (("ScanCardButton", "Button_Primary", "Icon_Card"), ("ScanTattooButton", "Button_Cancel", "Icon_Tattoo"),
             ("PhotoButton", "Button_Secondary", "Icon_Photo"), ("FaceButton", "Button_Confirm", "Icon_Face"),
             ("CollectionButton", "Button_Primary", "Icon_Collection"),
             ("SettingsButton", "Button_Secondary", "Icon_Settings"))
    for i, (name, sprite, icon) in enumerate(looks):
        button(find(home, name), 640, sprite, anchor=(0.5, 1), pos=(0, -300 - i * 254), pivot=(0.5, 1), font=60,
               icon=icon)

    collection = find(menu, "Collection")
    stretch(collection)
    skin(collection, "Background_Menu")
    title = find(collection, "Title")
    place(title, (700, 120), anchor=(0.5, 1), pos=(50, -50), pivot=(0.5, 1))
    text(title, 72, WHITE)
    back_button(find(collection, "BackButton"))
    # A tab's graphic, shown while it is the page shown, is a bar under it.
    for i, (tab, sprite) in enumerate((("CardTab", "Button_Primary"), ("TattooTab", "Button_Cancel"))):
        node = find(collection, tab)
        button(node, 420, sprite, anchor=(0.5, 1), pos=(-220 + 440 * i, -190), pivot=(0.5, 1), font=48)
        art(node, "On", "Slider_Fill", (300, 22), anchor=(0.5, 0), pivot=(0.5, 1), pos=(0, -10))
        component(node, "Toggle", graphic=f"Canvas/MainMenu/Collection/{tab}/On")
    for holder_name, columns, cell, spacing, frame in (("Cards", 6, (150, 200), 16, "Frame_Card"),
                                                       ("Tattoos", 10, (96, 96), 8, "Frame_Card")):
        holder = find(collection, holder_name)
        stretch(holder, top=380)
        pictures = find(holder, "Pictures")
        stretch(pictures)
        bottom = grid(pictures, [p["name"] for p in pictures["children"]], columns, cell, spacing, 20)
        for p in pictures["children"]:
            component(p, "SpriteImage", color=WHITE)
            # The frame is drawn over the picture, a little larger than the cell.
            f = part(p, "Frame")
            stretch(f, -4, -4, -4, -4)
            skin(f, frame)
        counts = find(holder, "Counts")
        stretch(counts)
        grid(counts, [p["name"] for p in counts["children"]], 7, (130, 60), 14, bottom + 50)
        for p in counts["children"]:
            text(p, 32, WHITE)
        total = find(holder, "Total")
        place(total, (900, 90), anchor=(0.5, 0), pos=(0, 60), pivot=(0.5, 0))
        text(total, 52, WHITE)

    settings = find(menu, "Settings")
    stretch(settings)
    skin(settings, "Background_Menu")
    art(settings, "Card", "Panel", (960, 840), anchor=(0.5, 1), pos=(0, -250), pivot=(0.5, 1), first=True)
    title = find(settings, "Title")
    place(title, (700, 120), anchor=(0.5, 1), pos=(50, -50), pivot=(0.5, 1))
    text(title, 72, WHITE)
    back_button(find(settings, "BackButton"))
    for i, (label, toggle, slider, icon) in enumerate((("MusicLabel", "MusicToggle", "MusicSlider", "Icon_Music"),
                                                       ("SoundLabel", "SoundToggle", "SoundSlider", "Icon_Sound"))):
        y = -340 - i * 400
        # The icons are white: tinted to show on the light card.
        skin(art(settings, label + "Icon", icon, (100, 100), anchor=(0.5, 1), pos=(-400, y), pivot=(0, 1)), icon,
             color=TEAL)
        lab = find(settings, label)
        place(lab, (480, 100), anchor=(0.5, 1), pos=(-280, y), pivot=(0, 1))
        text(lab, 56, alignment="MiddleLeft")
        # The toggle's picture is its switch off; its graphic, shown while it is on, the switch on.
        tog = find(settings, toggle)
        place(tog, (180, 90), anchor=(0.5, 1), pos=(420, y - 5), pivot=(1, 1))
        skin(tog, "Toggle_Off")
        on = part(tog, "On")
        stretch(on)
        skin(on, "Toggle_On")
        component(tog, "Toggle", graphic=f"Canvas/MainMenu/Settings/{toggle}/On")
        # The slider's own picture is its track; its fill reaches to the value and its handle sits there.
        sl = find(settings, slider)
        place(sl, (800, 40), anchor=(0.5, 1), pos=(0, y - 190), pivot=(0.5, 1))
        slider_parts(sl, f"Canvas/MainMenu/Settings/{slider}")


def slider_parts(sl, path):
    """The slider's track, fill and handle on their sprites; the fill and the handle follow the value. The
    fill and the handle are the slider's "Fill Area" and "Handle Slide Area/Handle" where it has them."""
    skin(sl, "Slider_Background")
    fill = part(sl, "Fill Area")
    stretch(fill)
    skin(fill, "Slider_Fill")
    component(sl, "Slider", fillRect=f"{path}/Fill Area")
    if exists(sl, "Background"):
        stretch(find(sl, "Background"))
        drop(find(sl, "Background"), "SpriteImage")
    if exists(sl, "Handle Slide Area/Handle"):
        stretch(find(sl, "Handle Slide Area"))
        side = round(height_of(sl) * 1.8)
        handle = find(sl, "Handle Slide Area/Handle")
        place(handle, (side, side))
        skin(handle, "Slider_Handle")
        component(sl, "Slider", handleRect=f"{path}/Handle Slide Area/Handle")


def height_of(node):
    return next(c for c in node["components"] if c["type"] == "RectTransform")["size"][1]


def see_through(node):
    """A frame drawn over the camera picture that lets touches through to what is under it."""
    component(node, "TouchArea", raycastTarget=False)


def scan_screen(layout):
    c = canvas(layout)
    for name in ("warning", "warningMalay", "warningThai"):
        node = find(c, name)
        # Under the title, clear of the character panel, which is drawn over the lower part of the screen.
        place(node, (1000, 100), anchor=(0.5, 1), pos=(0, -220), pivot=(0.5, 1))
        close_button(node)
    if exists(c, "ScanFrame"):
        place(find(c, "ScanFrame"), (720, 720), pos=(0, 180))
        see_through(find(c, "ScanFrame"))
    # The tracker's modes (scripts/layout-scan.py adds them), round buttons down the right edge.
    for i, (name, icon) in enumerate((("NormalButton", "Icon_Card"), ("ExtendedButton", "Icon_Lock"),
                                      ("MultiButton", "Icon_Collection"))):
        if exists(c, name):
            round_button(find(c, name), 120, icon, anchor=(1, 0.5), pivot=(1, 0.5), pos=(-30, 320 - i * 150))
    title = find(c, "ScanTitle")
    place(title, (760, 120), anchor=(0.5, 1), pos=(50, -50), pivot=(0.5, 1))
    text(title, 72, WHITE)
    hint = find(c, "ScanHint")
    place(hint, (900, 160), anchor=(0.5, 0), pos=(0, 590), pivot=(0.5, 0))
    text(hint, 40, WHITE)
    info = find(c, "CharacterInformation")
    place(info, (1000, 500), anchor=(0.5, 0), pos=(0, 70), pivot=(0.5, 0))
    skin(info, "Panel_Dark")
    # With a portrait the texts sit right of it: the heading, the character's name, the hint.
    portrait = exists(info, "Portrait")
    left = 130 if portrait else 0
    if portrait:
        place(find(info, "Portrait"), (240, 240), anchor=(0, 1), pos=(40, -50), pivot=(0, 1))
    column = [("CharacterLabel", 90, 48, WHITE), ("Name", 90, 60, ORANGE), ("ScanAnotherHint", 80, 32, WHITE)]
    top = -40
    for name, height, font, colour in column:
        if exists(info, name):
            node = find(info, name)
            place(node, (900 - 2 * left, height), anchor=(0.5, 1), pos=(left, top), pivot=(0.5, 1))
            text(node, font, colour)
            top -= height
    cont = find(info, "ContinueButton")
    button(cont, 400, "Button_Primary", anchor=(0.5, 0), pos=(left, 40), pivot=(0.5, 0), font=48)
    back_button(find(c, "BackButton"))
    loading(c)


def loading(c):
    """The loading panels: the menu background, the spinner and, where there is one, the progress bar."""
    for name in ("Loading", "LoadingPanel"):
        if exists(c, name):
            panel = find(c, name)
            stretch(panel)
            skin(panel, "Background_Menu")
            art(panel, "Spinner", "Loading_Spinner", (200, 200), pos=(0, 120), first=True)
    if exists(c, "LoadingPanel/Bar"):
        bar = find(c, "LoadingPanel/Bar")
        place(bar, (720, 48), anchor=(0.5, 0.5), pos=(0, -100))
        slider_parts(bar, "Canvas/LoadingPanel/Bar")


# What each photo-screen button shows: its sprite, and its icon where it has no label.
PHOTO_BUTTONS = {
    "SaveButton": ("Button_Confirm", "Icon_Save"),
    "ShareButton": ("Button_Secondary", "Icon_Share"),
    "RetakeButton": ("Button_Cancel", "Icon_Camera"),
    "BackToLiveButton": ("Button_Primary", "Icon_Back"),
}


def photo_screen(layout, sticker_editor):
    c = canvas(layout)
    controls = find(c, "Controls")
    stretch(controls)
    back_button(find(controls, "BackButton"))
    shutter = find(controls, "ShutterButton")
    place(shutter, (240, 240), anchor=(0.5, 0), pos=(0, 90), pivot=(0.5, 0))
    skin(shutter, "Button_Shutter")
    if exists(controls, "SwitchCameraButton"):
        round_button(find(controls, "SwitchCameraButton"), 140, "Icon_SwitchCamera", anchor=(1, 1), pos=(-40, -40),
                     pivot=(1, 1))
    effect = find(c, "ShutterEffect")
    stretch(effect)
    paint(effect, WHITE)
    previews = find(c, "Previews")
    stretch(previews)
    # The picture just taken covers the screen it was taken of (each layout is chosen for a screen of its
    # shape), so it stands in for the live camera while stickers go on it, and the final capture is that
    # picture with its stickers and nothing around it. The final photo is shown at its own shape (9:20,
    # 9:18, 9:16), as large as fits above the buttons.
    # Its panel is plain, so the live camera behind the screen does not frame the finished photo.
    for ratio, width in (("920", 720), ("918", 800), ("916", 900)):
        stretch(find(previews, "Before" + ratio))
        stretch(find(previews, "Final" + ratio))
        paint(find(previews, "Final" + ratio), DARK)
        place(find(previews, "Final" + ratio + "/Picture"), (width, 1600), pos=(0, 80))
    final = find(c, "FinalFoto")
    stretch(final)
    row = [n["name"] for n in final["children"]]
    step = 1000 / max(len(row), 1)
    for i, name in enumerate(row):
        sprite, icon = PHOTO_BUTTONS.get(name, ("Button_Primary", "Icon_Check"))
        button(find(final, name), min(step - 20, 300), sprite, anchor=(0.5, 0),
               pos=(-(len(row) - 1) * step / 2 + i * step, 60), pivot=(0.5, 0), font=40, icon=icon)
    pop_ups(c, ("PopUpShare", "PopUpSave", "PopUpShared", "PopUpSaved"))
    if sticker_editor:
        editor = find(c, "StickerEditor")
        stretch(editor)
        button(find(editor, "FinishEditButton"), 400, "Button_Confirm", anchor=(0.5, 0), pos=(0, 60), pivot=(0.5, 0),
               font=44)
        round_button(find(editor, "CancelButton"), 140, "Icon_Close", anchor=(0, 1), pos=(40, -40), pivot=(0, 1))
        choice = find(editor, "AddStickerChoice")
        stretch(choice)
        round_button(find(choice, "AddStickerButton"), 200, "Icon_Sticker", anchor=(0, 0), pos=(40, 40),
                     pivot=(0, 0))
        # The palette and the bin keep the places layout-photo.py gives them (the bin's collider is in
        # screen pixels); their rectangles are drawn there.
        palette = find(editor, "ListSticker")
        place(palette, (1000, 300), anchor=(0, 0), pivot=(0, 1), pos=tuple(palette["position"][:2]))
        skin(palette, "Drawer")
        # The board keeps no rectangle: its stickers sit at their world positions, which are screen pixels
        # from the lower-left corner, as the controls' camera sees them.
        drop(find(c, "Board"), "RectTransform")
        bin_node = find(editor, "Bin")
        place(bin_node, (160, 160), anchor=(0, 0), pivot=(0.5, 0.5), pos=tuple(bin_node["position"][:2]))
        skin(bin_node, "Button_Round")
        art(bin_node, "Icon", "Icon_Bin", (100, 100))
    else:
        warning = find(c, "warningPilihanTattoo")
        # Over the button it asks the user to press.
        place(warning, (900, 140), anchor=(0.5, 0), pos=(0, 540), pivot=(0.5, 0))
        skin(warning, "Panel_Dark")
        text(warning, 44, WHITE)
        close_button(warning)
        choose = find(c, "Controls/ChooseTattooButton")
        # Right of the shutter and above the photo's buttons.
        button(choose, 340, "Button_Primary", anchor=(1, 0), pos=(-40, 380), pivot=(1, 0), font=40)
        picker = find(c, "Controls/TattooPicker")
        place(picker, (W, 720), anchor=(0.5, 0), pos=(0, 0), pivot=(0.5, 0))
        skin(picker, "Drawer")
        title = find(picker, "Title")
        place(title, (900, 100), anchor=(0.5, 1), pos=(0, -30), pivot=(0.5, 1))
        text(title, 52, PURPLE)
        if exists(picker, "Rows"):
            rows = find(picker, "Rows")
            stretch(rows, 60, 110, 60, 140)
            # The grid hangs from the window's top edge, its rows going down and scrolling up into view.
            component(find(rows, "Grid"), "RectTransform", size=[0, 0], anchorMin=[0, 1], anchorMax=[1, 1],
                      pivot=[0, 1], anchoredPosition=[0, 0])
        if exists(picker, "Count"):
            count = find(picker, "Count")
            place(count, (600, 70), anchor=(0.5, 0), pos=(0, 30), pivot=(0.5, 0))
            text(count, 40, PURPLE)
        # The open drawer covers the button that opened it (drawn after it, it also takes the presses there);
        # its close button sits in its top right corner, beside the title.
        controls = find(c, "Controls")
        controls["children"].remove(choose)
        controls["children"].insert(controls["children"].index(picker), choose)
        if exists(picker, "CloseButton"):
            round_button(find(picker, "CloseButton"), 100, "Icon_Close", anchor=(1, 1), pos=(-40, -30),
                         pivot=(1, 1))
        if exists(c, "FrameScan"):
            place(find(c, "FrameScan"), (760, 760), pos=(0, 180))
            see_through(find(c, "FrameScan"))
        loading(c)


layout_edit.edit("KivoMainMenu", main_menu)
layout_edit.edit("KivoScanMarker", scan_screen)
layout_edit.edit("KivoScanTatoo", scan_screen)
layout_edit.edit("KivoFotoKarakter", lambda l: photo_screen(l, True))
layout_edit.edit("KivoFotoFaceAR", lambda l: photo_screen(l, False))
