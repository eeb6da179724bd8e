#!/usr/bin/env python3
"""Shrinks a staged content folder's pictures for the web page: web-pictures.py FOLDER

Each sprite sheet (FOLDER/sprites/*.png) and each PNG embedded in a model (FOLDER/models/*.glb) goes
through pngquant (256 colours with dithering, which a phone's screen does not tell from the full
colours); a picture is replaced only where that is smaller. A model's other views keep their bytes, so
its meshes read as before. The desktop's content is never touched: web.sh runs this on its copy.
"""
import concurrent.futures
import json
import os
import struct
import subprocess
import sys

GLB_MAGIC, JSON_CHUNK, BIN_CHUNK = 0x46546C67, 0x4E4F534A, 0x004E4942


def quantized(png):
    """The picture through pngquant, or the same bytes when that is not smaller."""
    done = subprocess.run(["pngquant", "--strip", "--skip-if-larger", "-"], input=png, capture_output=True)
    # 98: the result would be larger; 99: under the quality floor (none is set). Either keeps the picture.
    if done.returncode in (98, 99):
        return png
    if done.returncode != 0:
        raise RuntimeError("pngquant failed (%d): %s" % (done.returncode, done.stderr.decode(errors="replace")))
    return done.stdout if len(done.stdout) < len(png) else png


def padded(data, fill):
    return data + fill * (-len(data) % 4)


def shrink_glb(file, pool):
    data = open(file, "rb").read()
    magic, version, _ = struct.unpack_from("<III", data, 0)
    json_length, json_type = struct.unpack_from("<II", data, 12)
    if magic != GLB_MAGIC or version != 2 or json_type != JSON_CHUNK:
        raise RuntimeError("%s: not a binary glTF 2 file" % file)
    gltf = json.loads(data[20:20 + json_length])
    at = 20 + json_length
    if at == len(data) or not gltf.get("images"):
        return
    bin_length, bin_type = struct.unpack_from("<II", data, at)
    if bin_type != BIN_CHUNK:
        raise RuntimeError("%s: its second chunk is not the binary one" % file)
    blob = data[at + 8:at + 8 + bin_length]
    views = gltf["bufferViews"]
    pictures = {image["bufferView"] for image in gltf["images"]
                if image.get("mimeType") == "image/png" and "bufferView" in image}
    old = [blob[v.get("byteOffset", 0):v.get("byteOffset", 0) + v["byteLength"]] for v in views]
    new = dict(zip(pictures, pool.map(quantized, [old[i] for i in pictures])))
    # The views laid out again in their old order, each on a 4-byte boundary as glTF asks.
    out = bytearray()
    for i in sorted(range(len(views)), key=lambda i: views[i].get("byteOffset", 0)):
        out += b"\0" * (-len(out) % 4)
        piece = new.get(i, old[i])
        views[i]["byteOffset"], views[i]["byteLength"] = len(out), len(piece)
        out += piece
    out = padded(bytes(out), b"\0")
    gltf["buffers"][0]["byteLength"] = len(out)
    text = padded(json.dumps(gltf, separators=(",", ":")).encode(), b" ")
    body = struct.pack("<II", len(text), JSON_CHUNK) + text + struct.pack("<II", len(out), BIN_CHUNK) + out
    with open(file, "wb") as f:
        f.write(struct.pack("<III", GLB_MAGIC, 2, 12 + len(body)) + body)


def main():
    folder = sys.argv[1]
    sprites, models = os.path.join(folder, "sprites"), os.path.join(folder, "models")
    sheets = sorted(os.path.join(sprites, n) for n in os.listdir(sprites) if n.endswith(".png"))
    glbs = sorted(os.path.join(models, n) for n in os.listdir(models) if n.endswith(".glb"))
    with concurrent.futures.ThreadPoolExecutor(len(os.sched_getaffinity(0))) as pool:
        for sheet, png in zip(sheets, pool.map(lambda s: quantized(open(s, "rb").read()), sheets)):
            with open(sheet, "wb") as f:
                f.write(png)
        for glb in glbs:
            shrink_glb(glb, pool)


if __name__ == "__main__":
    main()
