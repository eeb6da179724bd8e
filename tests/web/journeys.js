// The browser journeys: what a user does on the page, each in a headless Chromium of its own whose every
// camera is a fake one playing a video made from the generated prints or the shared portrait.
'use strict';
const fs = require('fs');
const path = require('path');
const { meanColour, spread, hex, near, countGreen, blackShare, readPng } = require('./lib');

// The interface is laid out for 1080 x 1920 pixels; at 360 x 640 CSS pixels and a pixel ratio of 3 the page
// draws exactly that, so the desktop journeys' points (from the lower-left corner) carry over.
function at(x, y) {
  return { x: x / 3, y: (1920 - y) / 3 };
}

async function firstStart(run) {
  const j = await run.journey({});
  await j.open(run.url);
  await j.waitForScreen('KivoMainMenu');
  await j.waitForShown('Canvas/MainMenu/Home');
  await j.waitForHidden('Canvas/SplashScreen');
  await j.screenshot(run.shot('first-start-menu.png'));
  await j.tap('Canvas/MainMenu/Home/CollectionButton');
  await j.waitForShown('Canvas/MainMenu/Collection/Cards');
  await j.screenshot(run.shot('first-start-collection.png'));
  run.expectNoPageErrors(j);
}

// The collection's two looks of a card's picture: owned in full colour, not owned dimmed and half
// see-through, which leaves it a fraction of its contrast: compared with the same character's next card,
// drawn alike.
async function ownedLook(j, run, file, owned, notOwned) {
  const picture = await j.screenshot(run.shot(file));
  const scale = picture.width / j.options.viewport.width;
  const contrast = async (node) => {
    // The middle of the picture, away from the frame drawn round it.
    const r = await j.rect(node);
    return spread(picture, (r.x + r.width / 4) * scale, (r.y + r.height / 4) * scale, r.width / 2 * scale,
                  r.height / 2 * scale);
  };
  const ownedSpread = await contrast(owned), otherSpread = await contrast(notOwned);
  if (!(ownedSpread > 2 * otherSpread))
    throw new Error(`${owned} is not in the owned look beside ${notOwned}: a spread of ${ownedSpread.toFixed(1)} ` +
                    `against ${otherSpread.toFixed(1)} in ${file}`);
}

async function cardCounted(run) {
  const j = await run.journey({ camera: run.fake('card.y4m'), viewport: { width: 360, height: 640 } });
  await j.open(run.url);
  await j.waitForShown('Canvas/MainMenu/Home');
  await j.tap('Canvas/MainMenu/Home/ScanCardButton');
  await j.waitForScreen('KivoScanMarker');
  await j.waitForLine(/camera rear live/);
  // The reveal names the card on the console, then the collection's size.
  await j.waitForLine(/Kartu_Zephra_1/, 120000);
  await j.waitForShown('Canvas/CharacterInformation');
  // The reveal's sound among the voices Web Audio plays (the page's sound output keeps them by player).
  await j.waitFor('sounds playing through Web Audio', () =>
    typeof KivoAudio !== 'undefined' && !!KivoAudio.context && KivoAudio.context.state === 'running' &&
    Object.keys(KivoAudio.voices).length > 0);
  await j.frames(20);
  await j.screenshot(run.shot('card-revealed.png'));
  await j.tap('Canvas/BackButton');
  await j.waitForScreen('KivoMainMenu');

  await j.page.reload();
  await j.waitForProgram();
  await j.waitForScreen('KivoMainMenu');
  await j.waitForShown('Canvas/MainMenu/Home');
  await j.tap('Canvas/MainMenu/Home/CollectionButton');
  await j.waitForShown('Canvas/MainMenu/Collection/Cards');
  await j.frames(10);
  await ownedLook(j, run, 'card-collection-after-reload.png', 'Canvas/MainMenu/Collection/Cards/Pictures/CD_Zephra_1',
                  'Canvas/MainMenu/Collection/Cards/Pictures/CD_Zephra_2');
  run.expectNoPageErrors(j);
}

async function photoSticker(run) {
  const j = await run.journey({ camera: run.fake('portrait.y4m') });
  await j.open(run.url + '#screen=KivoFotoKarakter');
  await j.waitForScreen('KivoFotoKarakter');
  await j.waitForLine(/camera front live/);
  await j.waitForShown('Canvas/Controls/ShutterButton');
  await j.frames(10);
  await j.screenshot(run.shot('photo-live.png'));
  await j.tap('Canvas/Controls/ShutterButton');
  await j.waitForShown('Canvas/StickerEditor');
  await j.tap('Canvas/StickerEditor/AddStickerChoice/AddStickerButton');
  await j.waitForShown('Canvas/StickerEditor/ListSticker');
  await j.frames(40);  // the palette fills half a second after the screen starts
  const star = at(336, 710);
  await j.tapAt(star.x, star.y);
  await j.drag(at(540, 1200), at(300, 1500));
  await j.screenshot(run.shot('photo-sticker.png'));
  const beside = at(540, 1750);
  await j.tapAt(beside.x, beside.y);
  await j.waitForHidden('Canvas/StickerEditor/ListSticker');
  await j.tap('Canvas/StickerEditor/FinishEditButton');
  await j.waitForShown('Canvas/FinalFoto');
  await j.tap('Canvas/FinalFoto/SaveButton');
  await j.waitForShown('Canvas/PopUpSave');
  const downloads = j.downloads.length;
  await j.tap('Canvas/PopUpSave/YesButton');
  await j.waitForShown('Canvas/PopUpSaved');
  const giveUp = Date.now() + 60000;
  while (j.downloads.length === downloads) {
    if (Date.now() > giveUp) throw new Error('the saved photo was never downloaded; ' + await j.seen());
    await j.page.waitForTimeout(100);
  }
  const download = j.downloads[downloads];
  const name = download.suggestedFilename();
  if (!/My img 1\.png$/.test(name)) throw new Error(`the download is named '${name}'`);
  const saved = run.shot('photo-saved.png');
  await download.saveAs(saved);
  const picture = readPng(fs.readFileSync(saved));
  // The star's yellow where it was dropped; the portrait's own dark neck where new stickers come up.
  const scale = picture.width / 1080;
  const colourAt = (x, y) => meanColour(picture, x * scale - 2, (1920 - y) * scale - 2, 5, 5);
  const starColour = colourAt(300, 1500), middle = colourAt(540, 1200);
  if (!near(starColour, 'FFD126', 40))
    throw new Error(`the saved photo shows ${hex(starColour)} where the star was dropped, not its yellow FFD126`);
  if (near(middle, 'FFD126', 80))
    throw new Error(`the saved photo shows a sticker's yellow in the middle, where none was left`);

  // Shared: a browser that cannot share files gives the photo as a download, one that can gets the file
  // with the subject and the text. Both are the saved photo's bytes.
  await j.tap('Canvas/PopUpSaved/OKButton');
  const share = async () => {
    await j.tap('Canvas/FinalFoto/ShareButton');
    await j.waitForShown('Canvas/PopUpShare');
    await j.tap('Canvas/PopUpShare/YesButton');
    await j.waitForShown('Canvas/PopUpShared');
    await j.tap('Canvas/PopUpShared/OKButton');
  };
  const before = j.downloads.length;
  await share();
  const giveUpShare = Date.now() + 60000;
  while (j.downloads.length === before) {
    if (Date.now() > giveUpShare) throw new Error('the share without a share sheet gave no download; ' + await j.seen());
    await j.page.waitForTimeout(100);
  }
  const sharedFile = run.shot('photo-shared.png');
  await j.downloads[before].saveAs(sharedFile);
  if (!fs.readFileSync(sharedFile).equals(fs.readFileSync(saved)))
    throw new Error('the photo shared as a download is not the saved photo');
  await j.page.evaluate(() => {
    navigator.canShare = (data) => !!(data && data.files && data.files.length);
    navigator.share = (data) => {
      window.sharedWith = data;
      return Promise.resolve();
    };
  });
  await share();
  await j.waitFor('the share sheet given the photo', () => !!window.sharedWith);
  const sheet = await j.page.evaluate(async () => {
    const file = window.sharedWith.files[0];
    return { name: file.name, type: file.type, title: window.sharedWith.title, text: window.sharedWith.text,
             bytes: Array.from(new Uint8Array(await file.arrayBuffer())) };
  });
  if (sheet.type !== 'image/png' || !sheet.title || !sheet.text ||
      !Buffer.from(sheet.bytes).equals(fs.readFileSync(saved)))
    throw new Error(`the share sheet got ${sheet.name} (${sheet.type}, ${sheet.bytes.length} bytes, ` +
                    `title '${sheet.title}', text '${sheet.text}'), not the saved photo with a subject and a text`);
  run.expectNoPageErrors(j);
}

async function faceMask(run) {
  const j = await run.journey({ camera: run.fake('portrait.y4m') });
  await j.open(run.url + '#screen=KivoFotoFaceAR');
  // The collection, with two of Zephra's tattoos, imported through the page; the page starts again with it.
  await j.page.setInputFiles('#import', run.fake('face-save.dat'));
  await j.waitForLine(/PlayerData/);
  await j.waitForProgram();
  await j.waitForScreen('KivoFotoFaceAR');
  await j.waitForLine(/camera front live/);
  await j.waitForHidden('Canvas/LoadingPanel', 120000);
  await j.tap('Canvas/warningPilihanTattoo/CloseButton');
  await j.frames(30);
  // Zephra's paint is a green wash over the skin; the portrait has no pixel where green leads (nor the
  // mask's paint before a choice), the chosen tattoo's thousands of them at 1080 x 1920, however the
  // camera's light falls on it.
  const unpainted = countGreen(await j.screenshot(run.shot('face-before.png')), 15);
  if (unpainted > 500) throw new Error(`face-before.png has ${unpainted} green pixels before a tattoo is chosen`);
  await j.tap('Canvas/Controls/ChooseTattooButton');
  await j.waitForShown('Canvas/Controls/TattooPicker');
  await j.frames(40);  // the buttons learn their tattoo 0.6 s after the drawer shows them
  const before = j.lines.length;
  await j.tap('Canvas/Controls/TattooPicker/Rows/Grid/PilihanFaceAR');
  await j.waitForHidden('Canvas/Controls/TattooPicker');
  // The face's mask is no panel: the face manager names the item it puts on.
  await j.waitForLine(/^Zephra_2$/, 60000, before);
  await j.frames(30);
  const green = countGreen(await j.screenshot(run.shot('face-mask.png')), 15);
  if (green < 5000) throw new Error(`face-mask.png has ${green} green pixels of the mask, wanted at least 5000`);
  run.expectNoPageErrors(j);
}

// A refused camera goes through the program's permission step: the page says how to allow it again, and the
// card scanner shows its camera notice over a screen that still works.
async function cameraRefused(run) {
  const j = await run.journey({ camera: run.fake('card.y4m'), refuseCamera: true });
  await j.open(run.url + '#screen=KivoScanMarker');
  await j.waitForScreen('KivoScanMarker');
  await j.waitForLine(/camera rear: the camera permission was refused/);
  await j.waitFor('the page\'s message about the camera', () => {
    const box = document.getElementById('kivo-message');
    return !!box && box.style.display !== 'none' && /may not use the camera/.test(box.textContent);
  });
  await j.waitForShown('Canvas/CameraNotice/CameraMissing');
  await j.frames(5);
  await j.screenshot(run.shot('camera-refused.png'));
  // The message lies over the top of the screen until a tap closes it.
  await j.page.click('#kivo-message');
  await j.waitFor('the page\'s message closed', () => document.getElementById('kivo-message').style.display === 'none');
  await j.tap('Canvas/BackButton');
  await j.waitForScreen('KivoMainMenu');
  run.expectNoPageErrors(j);
}

async function collectionOnAPhone(run) {
  const viewport = { width: 390, height: 844 };
  const j = await run.journey({ viewport, scale: 3 });
  await j.open(run.url);
  await j.waitForShown('Canvas/MainMenu/Home');
  await j.tap('Canvas/MainMenu/Home/CollectionButton');
  await j.waitForShown('Canvas/MainMenu/Collection/Cards');
  await j.frames(10);
  const picture = await j.screenshot(run.shot('collection-390x844.png'));
  if (picture.width !== 1170 || picture.height !== 2532)
    throw new Error(`the page drew ${picture.width}x${picture.height} pixels at 390x844 and a ratio of 3`);
  // The panel's background fills the page: the interface is as wide as the screen and grows in height, so
  // no band of the page stays black.
  const black = blackShare(picture);
  if (black > 0.01)
    throw new Error(`${(black * 100).toFixed(1)} % of collection-390x844.png is black: the drawing does not fill the page`);
  // Every part of the panel a user reads or taps lies on the screen.
  for (const node of ['Canvas/MainMenu/Collection/Cards/Total', 'Canvas/MainMenu/Collection/TattooTab',
                      'Canvas/MainMenu/Collection/Cards/Pictures/CD_Zephra_1']) {
    const r = await j.rect(node);
    if (r.x < 0 || r.y < 0 || r.x + r.width > viewport.width + 0.5 || r.y + r.height > viewport.height + 0.5)
      throw new Error(`${node} lies at ${JSON.stringify(r)}, outside the 390x844 page`);
  }
  await j.tap('Canvas/MainMenu/Collection/TattooTab');
  await j.waitForShown('Canvas/MainMenu/Collection/Tattoos');
  await j.screenshot(run.shot('collection-390x844-tattoos.png'));
  run.expectNoPageErrors(j);
}

module.exports = [
  ['first start to the main menu', firstStart],
  ['a card revealed and counted, still counted after a reload', cardCounted],
  ['a photo with a sticker saved as a download', photoSticker],
  ['face mode with the mask on the portrait', faceMask],
  ['a refused camera: the page says so and the scanner shows its notice', cameraRefused],
  ['the collection panel at 390 x 844, ratio 3', collectionOnAPhone]
];
