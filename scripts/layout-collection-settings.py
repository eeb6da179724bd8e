#!/usr/bin/env python3
"""Writes the collection panel, the settings panel, the music starter and the interface-text labels into
the shipped screen layouts (content/screens/*.json).

It edits the layouts in place and can be run again at any time: nodes and components it adds are found by
name and type and overwritten, everything else in the layouts is kept. Its output is committed; run it
after changing the roster (content/cast.json) or the label places.
"""
import layout_edit
from layout_edit import call, child, component, find_root

# Character tokens by character index, with their numbers of cards and tattoos.
CHARACTERS = [(c["token"], c["cards"], c["tattoos"]) for c in layout_edit.cast()]

OWNED, NOT_OWNED = "CollectionOwned", "CollectionNotOwned"
INDONESIA = 0


def label(node, text):
    component(node, "Label", text=text)

def language(canvas, fields):
    """A ChooseLanguage on Canvas for the screen's labels, in Indonesian."""
    canvas["components"] = [c for c in canvas.get("components", []) if c["type"] != "ChooseLanguage"]
    component(canvas, "ChooseLanguage", SelectedLanguage=INDONESIA, **fields)


def music_starter(layout):
    # The persistent root starts the music once per run; its own BGM child persists with it.
    component(find_root(layout, "AudioManager"), "AudioManager", BGM="AudioManager/BGM")


# ---- main menu ---------------------------------------------------------------------------------------


def collection_panel(collection):
    base = "Canvas/MainMenu/Collection"
    label(child(collection, "Title"), "KOLEKSI")
    label(child(collection, "CardTab"), "KARTU")
    label(child(collection, "TattooTab"), "TATTOO")
    deck = {}
    kinds = (("card", "Cards", "CD_", sum(c for _, c, _ in CHARACTERS)),
             ("tattoo", "Tattoos", "TO_", sum(t for _, _, t in CHARACTERS)))
    for kind, folder, sprite_prefix, total in kinds:
        holder = child(collection, folder)
        pictures = child(holder, "Pictures")
        pictures["children"] = []
        counts = child(holder, "Counts")
        counts["children"] = []
        picture_paths, label_paths = [], []
        for token, cards, tattoos in CHARACTERS:
            number = cards if kind == "card" else tattoos
            for n in range(1, number + 1):
                sprite = f"{sprite_prefix}{token}_{n}"
                pictures["children"].append(
                    {"name": sprite,
                     "components": [{"type": "SpriteImage", "sprite": sprite, "material": NOT_OWNED}]})
                picture_paths.append(f"{base}/{folder}/Pictures/{sprite}")
            counts["children"].append({"name": token, "components": [{"type": "Label", "text": f"0 /{number}"}]})
            label_paths.append(f"{base}/{folder}/Counts/{token}")
        label(child(holder, "Total"), f"Terkumpul 0/{total}")
        deck[kind] = (picture_paths, label_paths, f"{base}/{folder}/Total")
    # Declared by field, in the component's order.
    collection["components"] = [c for c in collection.get("components", []) if c["type"] != "DeckManager"]
    component(collection, "DeckManager",
              ListTatoo=deck["tattoo"][0], ListKartu=deck["card"][0],
              JumlahKartudimiliki=deck["card"][1], JumlahTattoodimiliki=deck["tattoo"][1],
              jumlahTatto=[0] * len(CHARACTERS), jumlahKartu=[0] * len(CHARACTERS),
              TextJumlahSemuaTatoo=deck["tattoo"][2], TextJumlahSemuakartu=deck["card"][2],
              normalMaterial=OWNED)


def settings_panel(settings):
    label(child(settings, "Title"), "PENGATURAN")
    for key, word, toggle_op, slider_op in (("Music", "MUSIK", "ChangeToggleBGM", "ChangeSliderBGM"),
                                             ("Sound", "SUARA", "ChangeToggleSFX", "ChangeSliderSFX")):
        label(child(settings, f"{key}Label"), word)
        toggle = child(settings, f"{key}Toggle")
        component(toggle, "Toggle", isOn=True,
                  onValueChanged=[call("Canvas", "AnotherAudioManager", toggle_op)])
        slider = child(settings, f"{key}Slider")
        component(slider, "Slider", minValue=0.0, maxValue=1.0, value=1.0,
                  onValueChanged=[call("Canvas", "AnotherAudioManager", slider_op)])
        # The slider's third child is its handle area, the part that takes the drag.
        slider["children"] = [{"name": "Background"}, {"name": "Fill Area"},
                              {"name": "Handle Slide Area", "components": [{"type": "TouchArea"}],
                               "children": [{"name": "Handle"}]}]
    # Leaving the panel stores what the sliders hold.
    back = component(child(settings, "BackButton"), "Button")
    back["onClick"] = [b for b in back.get("onClick", []) if b.get("op") != "SaveVolume"]
    back["onClick"].insert(0, call("Canvas", "AnotherAudioManager", "SaveVolume"))
    # Keep the back button last among the panel's children.
    settings["children"].sort(key=lambda c: c["name"] == "BackButton")


def main_menu(layout):
    music_starter(layout)
    canvas = find_root(layout, "Canvas")
    menu = child(canvas, "MainMenu")
    home = child(menu, "Home")
    for button, text in (("ScanCardButton", "MULAI MAIN"), ("CollectionButton", "KOLEKSI"),
                         ("SettingsButton", "PENGATURAN"), ("PhotoButton", "SELFIE KARAKTER"),
                         ("FaceButton", "FACE AR")):
        label(child(home, button), text)
    settings_button = component(child(home, "SettingsButton"), "Button")
    settings_button["onClick"] = [b for b in settings_button["onClick"] if b.get("op") != "loadpengaturan"]
    # The sliders show the stored volumes once the panel has come up behind the interval panel.
    settings_button["onClick"].append(call("Canvas", "AnotherAudioManager", "loadpengaturan"))
    collection = child(menu, "Collection")
    collection_panel(collection)
    collection["children"].sort(key=lambda c: c["name"] == "BackButton")
    settings_panel(child(menu, "Settings"))

    s = "Canvas/MainMenu/Settings/"
    component(canvas, "AnotherAudioManager", SliderBGM=s + "MusicSlider", SliderSFX=s + "SoundSlider",
              ToggleBGM=s + "MusicToggle", ToggleSFX=s + "SoundToggle", SFX="Canvas/Sounds/SFXButton")
    h, c = "Canvas/MainMenu/Home/", "Canvas/MainMenu/Collection/"
    language(canvas, {
        "Mulai": h + "ScanCardButton", "Koleksi": h + "CollectionButton", "Pengaturan": h + "SettingsButton",
        "JudulKoleksi": c + "Title", "JudulPengaturan": s + "Title", "Suara": s + "SoundLabel",
        "Musik": s + "MusicLabel", "TabTattoo": c + "TattooTab", "TabKartu": c + "CardTab",
        "SelfieChar": h + "PhotoButton", "FaceAR": h + "FaceButton"})


# ---- the other screens -------------------------------------------------------------------------------


def scan_screen(layout, word, suffix, hint, another):
    music_starter(layout)
    canvas = find_root(layout, "Canvas")
    label(child(canvas, "ScanTitle"), f"SCAN {word}")
    label(child(canvas, "ScanHint"), hint)
    info = child(canvas, "CharacterInformation")
    label(child(info, "CharacterLabel"), "Karaktermu :")
    label(child(info, "ScanAnotherHint"), another)
    label(child(info, "ContinueButton"), "LANJUTKAN")
    names = {"ScanMark" if not suffix else "ScanMarkTattoo": "Canvas/ScanTitle",
             f"BtnLanjutkan{suffix}": "Canvas/CharacterInformation/ContinueButton",
             f"Karaktermu{suffix}": "Canvas/CharacterInformation/CharacterLabel",
             "LabelPastikan" if not suffix else "LabelPastikanKamera": "Canvas/ScanHint",
             "LabelScanKartu" if not suffix else "LabelScanTattoo": "Canvas/CharacterInformation/ScanAnotherHint",
             f"WarningIndo{suffix}": "Canvas/warning", f"WarningMalay{suffix}": "Canvas/warningMalay",
             f"WarningThai{suffix}": "Canvas/warningThai"}
    language(canvas, names)


def photo_pop_ups(canvas):
    """The labels of the four save and share pop-ups; returns the language fields that name them."""
    fields = {}
    pop_ups = (("PopUpShare", "TitleBagikanFoto", "BAGIKAN FOTO", "TextBagikanFoto",
                "Apa kamu yakin akan membagikan fotomu?", ("BtnTidak", "BtnIya")),
               ("PopUpShared", "TitleBagikanFoto2", "BAGIKAN FOTO", "TextDibagikan", "Foto telah dibagikan",
                ("BtnOK",)),
               ("PopUpSave", "TitleSimpanFoto", "SIMPAN FOTO", "TextSimpan",
                "Apa kamu yakin akan menyimpan fotomu di Gallery?", ("BtnTidak2", "BtnIya2")),
               ("PopUpSaved", "TitleSimpanFoto2", "SIMPAN FOTO", "TextSimpan2", "Foto telah disimpan", ("BtnOK2",)))
    buttons = {"BtnTidak": ("NoButton", "TIDAK"), "BtnIya": ("YesButton", "IYA"), "BtnOK": ("OKButton", "OK")}
    for pop_up, title_field, title, text_field, text, button_fields in pop_ups:
        node = child(canvas, pop_up)
        label(child(node, "Title"), title)
        label(child(node, "Message"), text)
        fields[title_field] = f"Canvas/{pop_up}/Title"
        fields[text_field] = f"Canvas/{pop_up}/Message"
        for field in button_fields:
            name, word = buttons[field.rstrip("2")]
            label(child(node, name), word)
            fields[field] = f"Canvas/{pop_up}/{name}"
    return fields


def photo_screen(layout):
    music_starter(layout)
    canvas = find_root(layout, "Canvas")
    # The photo buttons live in the panels that show them (scripts/layout-photo.py lays those out).
    label(child(child(canvas, "StickerEditor", active=False), "FinishEditButton"), "SELESAI EDIT")
    final = child(canvas, "FinalFoto", active=False)
    for name, text in (("SaveButton", "SIMPAN"), ("ShareButton", "BAGIKAN")):
        label(child(final, name), text)
    fields = {"BtnSelesaiEdit": "Canvas/StickerEditor/FinishEditButton", "BtnSimpan": "Canvas/FinalFoto/SaveButton",
              "BtnBagikan": "Canvas/FinalFoto/ShareButton", **photo_pop_ups(canvas)}
    language(canvas, fields)


def face_screen(layout):
    music_starter(layout)
    canvas = find_root(layout, "Canvas")
    label(child(canvas, "warningPilihanTattoo"), "PILIH DAFTAR TATTOO")
    # The drawer and its button are among the screen's own controls, which a photo leaves out; the button
    # comes last, drawn over the open drawer.
    controls = child(canvas, "Controls")
    label(child(child(controls, "TattooPicker", active=False), "Title"), "PILIH TATTOO")
    label(child(controls, "ChooseTattooButton"), "PILIH TATTOO")
    final = child(canvas, "FinalFoto", active=False)
    for name, text in (("SaveButton", "SIMPAN"), ("ShareButton", "BAGIKAN")):
        label(child(final, name), text)
    fields = {"WarningPilihTattoo": "Canvas/warningPilihanTattoo", "PilihTattoo": "Canvas/Controls/ChooseTattooButton",
              "TitlePilihTattoo": "Canvas/Controls/TattooPicker/Title", "BtnSimpan2": "Canvas/FinalFoto/SaveButton",
              "BtnBagikan2": "Canvas/FinalFoto/ShareButton"}
    for field, path in photo_pop_ups(canvas).items():
        fields[field + "Face"] = path
    language(canvas, fields)


def edit(screen, change):
    def change_and_order(layout):
        change(layout)
        # Keep the Sounds holder and the back button where they were: last on the canvas.
        find_root(layout, "Canvas")["children"].sort(key=lambda c: {"BackButton": 1, "Sounds": 2}.get(c["name"], 0))
    layout_edit.edit(screen, change_and_order)


edit("KivoMainMenu", main_menu)
edit("KivoScanMarker", lambda l: scan_screen(
    l, "KARTU", "", "Pastikan kamera fokus ke kartu dengan pencahayaan yang cukup",
    "Scan Kartu lain Untuk mengganti karaktermu"))
edit("KivoScanTatoo", lambda l: scan_screen(
    l, "TATTOO", "2", "Pastikan kamera fokus ke tattoo dengan pencahayaan yang cukup",
    "Scan Tattoo lain untuk mengganti karaktermu"))
edit("KivoFotoKarakter", photo_screen)
edit("KivoFotoFaceAR", face_screen)
