#!/usr/bin/env python3
"""Draws the programs' pictures once, for the Windows program and the Linux
program alike, into OUTPUT_DIR:

  header.bmp    bitmap 129, the page header, 704 x 57, 16 bits per pixel,
                with the product's name
  splash.bmp    bitmap 169, the first page, 700 x 500, 16 bits per pixel,
                with the product's name and version (the first page's caption)
  copying.avi   clip 170, uncompressed 8-bit frames the animation control
                plays in a loop while the key is filled
  copying.bmp   the same frames one under the other, for a program that
                plays them itself
  program_art.h the clip's frame size, count and pace, for that program
  program.ico   icon 131, 16, 32 and 48 pixels
  icon-N.png    the same icon for the Linux desktop, N pixels square
  program.manifest, program_art.rc  what the Windows program carries

The pictures are ours, made of plain shapes and the name in DejaVu Sans Bold;
Pillow draws them.

    make_program_art.py DIALOGS_JSON VERSION OUTPUT_DIR

VERSION is the product's (the build's project version, MAJOR.MINOR.PATCH):
the manifest carries it, and every page's caption must name its MAJOR.MINOR.
"""

import io
import json
import math
import os
import struct
import sys

from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
# Shapes are drawn this many times larger, then scaled down, for smooth edges.
FINE = 4

DEEP = (11, 32, 48)
DEEP_LIGHT = (18, 51, 77)
DEEP_LIGHTER = (24, 70, 106)
LIGHT = (190, 214, 226)
ACCENT = (236, 150, 44)
BLOCK = (255, 180, 53)
PLUG = (200, 204, 210)
HOLE = (8, 25, 37)
SHINE = (235, 240, 245)
SHADE = (170, 190, 210)
TITLE = (235, 242, 248)
# What the pages are painted with on both systems: the clip's edges are
# blended into it and its own pixels of it are left out when shown.
PAGE = (240, 240, 240)

CLIP_W, CLIP_H, CLIP_FRAMES, CLIP_MS = 300, 44, 24, 80
ICON_THEME_SIZES = (16, 24, 32, 48, 64, 128, 256)


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def gradient(size, stops, horizontal):
    """A linear gradient through (position, colour) stops."""
    width, height = size
    image = Image.new("RGB", size)
    draw = ImageDraw.Draw(image)
    length = width if horizontal else height
    for i in range(length):
        t = i / (length - 1)
        for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
            if p0 <= t <= p1:
                colour = mix(c0, c1, (t - p0) / (p1 - p0))
                break
        draw.line([(i, 0), (i, height)] if horizontal else [(0, i), (width, i)], fill=colour)
    return image


class Layer:
    """Shapes drawn large on a transparent layer, laid smoothly on a picture."""

    def __init__(self, size):
        self.size = size
        self.image = Image.new("RGBA", (size[0] * FINE, size[1] * FINE), (0, 0, 0, 0))
        self.draw = ImageDraw.Draw(self.image)

    @staticmethod
    def box(x, y, w, h):
        return [x * FINE, y * FINE, (x + w) * FINE - 1, (y + h) * FINE - 1]

    def rect(self, x, y, w, h, colour, radius=0):
        if radius:
            self.draw.rounded_rectangle(self.box(x, y, w, h), radius * FINE, fill=colour)
        else:
            self.draw.rectangle(self.box(x, y, w, h), fill=colour)

    def line(self, start, end, colour, width):
        self.draw.line([(start[0] * FINE, start[1] * FINE), (end[0] * FINE, end[1] * FINE)], fill=colour,
                       width=width * FINE)

    def disc(self, cx, cy, radius, turn):
        """A disc seen from above, its shine turned by `turn` degrees."""
        side = int(2 * radius * FINE) + 2
        left, top = round((cx - radius) * FINE), round((cy - radius) * FINE)
        shine = Image.new("RGB", (side, side))
        pixels = shine.load()
        for y in range(side):
            for x in range(side):
                angle = math.degrees(math.atan2(-(y + 0.5 - side / 2), x + 0.5 - side / 2))
                t = ((angle - turn) % 360) / 360
                pixels[x, y] = mix(SHINE, SHADE, 1 - abs((t * 4) % 2 - 1))
        mask = Image.new("L", (side, side), 0)
        ImageDraw.Draw(mask).ellipse([0, 0, side - 1, side - 1], fill=255)
        self.image.paste(shine, (left, top), mask)
        hub = radius * 0.18
        self.draw.ellipse([(cx - hub) * FINE, (cy - hub) * FINE, (cx + hub) * FINE, (cy + hub) * FINE], fill=DEEP)

    def key(self, x, y, w, h):
        """A USB key on its side, plug to the right."""
        plug_w, plug_h = w * 0.28, h * 0.5
        plug_y = y + h * 0.25
        self.rect(x + w, plug_y, plug_w, plug_h, PLUG)
        hole = plug_h * 0.22
        for at in (0.25, 0.6):
            self.rect(x + w + plug_w * at, plug_y + hole, plug_w * 0.18, hole, HOLE)
        self.rect(x, y, w, h, ACCENT, radius=h * 0.18)

    def onto(self, picture):
        small = self.image.resize(self.size, Image.LANCZOS)
        picture.paste(small, (0, 0), small)
        return picture


def title(picture, text, pixels, centre=None, left=None):
    draw = ImageDraw.Draw(picture)
    font = ImageFont.truetype(FONT, pixels)
    if centre:
        draw.text(centre, text, font=font, fill=TITLE, anchor="mm")
    else:
        draw.text(left, text, font=font, fill=TITLE, anchor="lm")


def header(name):
    picture = gradient((704, 57), [(0, DEEP), (0.6, DEEP_LIGHT), (1, LIGHT)], horizontal=True)
    title(picture, name, 26, left=(18, 28.5))
    layer = Layer(picture.size)
    layer.disc(600, 28, 20, 30)
    layer.key(630, 19, 34, 18)
    return layer.onto(picture)


def splash(name):
    picture = gradient((700, 500), [(0, DEEP), (1, DEEP_LIGHTER)], horizontal=False)
    layer = Layer(picture.size)
    for line in range(6):
        layer.line((0, 440 + line * 12), (700, 400 + line * 20), LIGHT, 2)
    layer.disc(210, 200, 95, 60)
    layer.key(370, 170, 150, 60)
    layer.onto(picture)
    title(picture, name, 34, centre=(350, 360))
    return picture


def clip_frame(n):
    """A disc turning on the left, a key on the right and blocks going from
    the one to the other."""
    w, h = CLIP_W, CLIP_H
    layer = Layer((w, h))
    layer.disc(h * 0.5, h * 0.5, h * 0.45, n * 360 / CLIP_FRAMES)
    key_x = w - h * 1.7
    layer.key(key_x, h * 0.3, h * 1.1, h * 0.4)
    start, end = h * 1.05, key_x - h * 0.25
    for block in range(4):
        along = ((n + block * CLIP_FRAMES / 4) / CLIP_FRAMES) % 1
        layer.rect(start + (end - start) * along, h * 0.42, h * 0.16, h * 0.16, BLOCK)
    return layer.onto(Image.new("RGB", (w, h), PAGE))


# Ordered dithering keeps the gradients free of bands at 5 bits a colour.
BAYER = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def bmp16(picture):
    """A bottom-up 16-bit (5-5-5) device-independent bitmap."""
    width, height = picture.size
    pixels = picture.load()
    stride = (width * 2 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            threshold = (BAYER[y % 4][x % 4] + 0.5) / 16
            r, g, b = (min(31, int(c * 31 / 255 + threshold)) for c in pixels[x, y])
            row += struct.pack("<H", (r << 10) | (g << 5) | b)
        rows.append(bytes(row) + b"\0" * (stride - len(row)))
    bits = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 16, 0, len(bits), 2835, 2835, 0, 0)
    return struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(bits), 0, 0, 14 + len(info)) + info + bits


def indexed(frames):
    """The frames in one palette of 256 colours: the palette as (r, g, b)
    and each frame's rows of indices, top first."""
    strip = Image.new("RGB", (CLIP_W, CLIP_H * len(frames)))
    for n, frame in enumerate(frames):
        strip.paste(frame, (0, n * CLIP_H))
    quantized = strip.quantize(colors=256, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    flat = quantized.getpalette()[: 3 * 256]
    flat += [0] * (3 * 256 - len(flat))
    palette = [tuple(flat[i : i + 3]) for i in range(0, 3 * 256, 3)]
    data = quantized.tobytes()
    size = CLIP_W * CLIP_H
    return palette, [data[n * size : (n + 1) * size] for n in range(len(frames))]


def bottom_up(rows_top_first, width, height):
    stride = (width + 3) & ~3
    return b"".join(
        rows_top_first[y * width : (y + 1) * width] + b"\0" * (stride - width) for y in range(height - 1, -1, -1)
    )


def bitmap_info(width, height, size, palette):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, size, 0, 0, 256, 0) + b"".join(
        struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette
    )


def bmp8(palette, rows_top_first, width, height):
    bits = bottom_up(rows_top_first, width, height)
    info = bitmap_info(width, height, len(bits), palette)
    return struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(bits), 0, 0, 14 + len(info)) + info + bits


def chunk(fourcc, data):
    return fourcc + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")


def riff_list(kind, payload):
    return b"LIST" + struct.pack("<I", 4 + len(payload)) + kind + payload


def avi(palette, frames):
    bits = [bottom_up(frame, CLIP_W, CLIP_H) for frame in frames]
    size = len(bits[0])
    microseconds = CLIP_MS * 1000
    rate = 1000 // CLIP_MS
    avih = struct.pack("<IIIIIIIIII4I", microseconds, size * rate, 0, 0x10, len(bits), 0, 1, size, CLIP_W, CLIP_H,
                       0, 0, 0, 0)
    strh = struct.pack("<4s4sIHHIIIIIIIIhhhh", b"vids", b"DIB ", 0, 0, 0, 0, CLIP_MS, 1000, 0, len(bits), size,
                       0xFFFFFFFF, 0, 0, 0, CLIP_W, CLIP_H)
    strf = bitmap_info(CLIP_W, CLIP_H, size, palette)
    hdrl = riff_list(b"hdrl", chunk(b"avih", avih) + riff_list(b"strl", chunk(b"strh", strh) + chunk(b"strf", strf)))
    movi_payload = b""
    index = b""
    for frame in bits:
        index += struct.pack("<4sIII", b"00db", 0x10, 4 + len(movi_payload), size)
        movi_payload += chunk(b"00db", frame)
    body = b"AVI " + hdrl + riff_list(b"movi", movi_payload) + chunk(b"idx1", index)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def icon_picture(size):
    """The icon at one size: the key on a deep round ground."""
    fine = Image.new("RGBA", (size * FINE, size * FINE), (0, 0, 0, 0))
    draw = ImageDraw.Draw(fine)
    draw.ellipse([0, 0, size * FINE - 1, size * FINE - 1], fill=DEEP + (255,))
    layer = Layer((size, size))
    layer.image = fine
    layer.draw = draw
    layer.key(size * 0.14, size * 0.36, size * 0.52, size * 0.28)
    return fine.resize((size, size), Image.LANCZOS)


def png(picture):
    out = io.BytesIO()
    picture.save(out, "PNG", optimize=True)
    return out.getvalue()


def icon_image(size):
    """One 32-bit image of the icon for the .ico file."""
    pixels = icon_picture(size).load()
    xor = b"".join(
        struct.pack("<BBBB", *(lambda r, g, b, a: (b, g, r, a))(*pixels[x, y]))
        for y in range(size - 1, -1, -1)
        for x in range(size)
    )
    mask = b"\0" * (((size + 31) // 32) * 4 * size)
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return info + xor + mask


def ico(sizes):
    images = [icon_image(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return out + b"".join(images)


def product_caption(dialogs_json, version):
    """The first page's caption, "NAME MAJOR.MINOR", which the splash picture
    carries. The picture exists once for every language, so the caption must
    be one; and the version every caption names is the build's, so that the
    window, the manifest, the package and --version never disagree."""
    with open(dialogs_json, encoding="utf-8") as f:
        dialogs = json.load(f)["dialogs"]
    captions = set(next(d for d in dialogs if d["template"] == 119)["caption"].values())
    if len(captions) != 1:
        raise SystemExit(f"{dialogs_json}: the first page's caption differs between languages: {sorted(captions)}")
    caption = captions.pop()
    short = ".".join(version.split(".")[:2])
    if not caption.endswith(" " + short):
        raise SystemExit(f"{dialogs_json}: the first page's caption {caption!r} does not end in the version {short}")
    for dialog in dialogs:
        for text in dialog.get("caption", {}).values():
            if not (text == caption or text.startswith(caption + " - ")):
                raise SystemExit(f"{dialogs_json}: the caption {text!r} does not begin with {caption!r}")
    return caption


MANIFEST = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
  <assemblyIdentity type="win32" name="Tarnwick.Wizard" version="{version}.0" processorArchitecture="amd64"/>
  <trustInfo xmlns="urn:schemas-microsoft-com:asm.v3">
    <security>
      <requestedPrivileges>
        <requestedExecutionLevel level="requireAdministrator" uiAccess="false"/>
      </requestedPrivileges>
    </security>
  </trustInfo>
  <application xmlns="urn:schemas-microsoft-com:asm.v3">
    <windowsSettings>
      <dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true</dpiAware>
    </windowsSettings>
  </application>
  <dependency>
    <dependentAssembly>
      <assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0"
                        processorArchitecture="*" publicKeyToken="6595b64144ccf1df" language="*"/>
    </dependentAssembly>
  </dependency>
</assembly>
"""

RC = """// Made by tools/make_program_art.py.
129 BITMAP "header.bmp"
169 BITMAP "splash.bmp"
131 ICON "program.ico"
170 AVI "copying.avi"
1 24 "program.manifest"
"""

HEADER = f"""#pragma once
// Made by tools/make_program_art.py: the copy clip's frames, one under the
// other in copying.bmp, and the time each is shown.
namespace ProgramArt {{
constexpr int clipFrameWidth = {CLIP_W};
constexpr int clipFrameHeight = {CLIP_H};
constexpr int clipFrameCount = {CLIP_FRAMES};
constexpr int clipFrameMilliseconds = {CLIP_MS};
}} // namespace ProgramArt
"""


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    dialogs_json, version, out = sys.argv[1:]
    if len(version.split(".")) != 3 or not all(part.isdigit() for part in version.split(".")):
        raise SystemExit(f"the version {version!r} is not MAJOR.MINOR.PATCH")
    caption = product_caption(dialogs_json, version)
    os.makedirs(out, exist_ok=True)
    palette, frames = indexed([clip_frame(n) for n in range(CLIP_FRAMES)])
    files = {
        "header.bmp": bmp16(header(caption.rsplit(" ", 1)[0])),
        "splash.bmp": bmp16(splash(caption)),
        "copying.avi": avi(palette, frames),
        "copying.bmp": bmp8(palette, b"".join(frames), CLIP_W, CLIP_H * CLIP_FRAMES),
        "program_art.h": HEADER.encode("utf-8"),
        "program.ico": ico([16, 32, 48]),
        "program.manifest": MANIFEST.replace("{version}", version).encode("utf-8"),
        "program_art.rc": RC.encode("utf-8"),
    }
    # The desktop's icon theme takes the icon as PNG files, one per size.
    for size in ICON_THEME_SIZES:
        files[f"icon-{size}.png"] = png(icon_picture(size))
    for name, data in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
