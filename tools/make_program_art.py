#!/usr/bin/env python3
"""Draws the Windows program's pictures and writes the resource script that
carries them, with the manifest, into OUTPUT_DIR:

  header.bmp   bitmap 129, the page header, 704 x 57, 16 bits per pixel
  splash.bmp   bitmap 169, the first page, 700 x 500, 16 bits per pixel
  program.ico  icon 131, 16, 32 and 48 pixels
  copying.avi  clip 170, uncompressed 8-bit frames the animation control
               plays in a loop while the key is filled
  program.manifest, program_art.rc

Every picture is ours and made of plain shapes, so no image library or art
file is needed at build time.

    make_program_art.py OUTPUT_DIR
"""

import math
import os
import struct
import sys

NAVY = (18, 40, 86)
TEAL = (14, 118, 128)
PALE = (226, 236, 242)
WHITE = (255, 255, 255)
AMBER = (238, 170, 40)
GREY = (120, 132, 146)


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def rgb555(colour):
    r, g, b = colour
    return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)


def key_shape(x, y, left, top, scale):
    """True inside a USB key drawn at (left, top): a body with a plug."""
    bx, by = (x - left) / scale, (y - top) / scale
    if 0 <= bx < 10 and 0 <= by < 4:
        return "body"
    if 10 <= bx < 13 and 0.6 <= by < 3.4:
        return "plug"
    return None


def header_pixel(x, y, width, height):
    # A band from navy to teal with a pale rule at its foot and a key at the
    # left, where the page's text never reaches.
    if y >= height - 3:
        return PALE
    colour = mix(NAVY, TEAL, x / (width - 1))
    shape = key_shape(x, y, 18, 12, 8)
    if shape == "body":
        return WHITE
    if shape == "plug":
        return GREY
    return colour


def splash_pixel(x, y, width, height):
    # A sky from navy to teal, a pale floor and a large key laid on it, with
    # rings spreading from the plug as if the key were being written.
    if y > height * 0.72:
        return mix(PALE, WHITE, (y - height * 0.72) / (height * 0.28))
    colour = mix(NAVY, TEAL, y / (height * 0.72))
    shape = key_shape(x, y, 150, 230, 30)
    if shape == "body":
        return WHITE
    if shape == "plug":
        return GREY
    d = math.hypot(x - 560, y - 290)
    if d < 120 and int(d) % 24 < 4:
        return AMBER
    return colour


def bmp16(width, height, pixel):
    """A bottom-up 16-bit (5-5-5) device-independent bitmap."""
    stride = (width * 2 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):
        row = b"".join(struct.pack("<H", rgb555(pixel(x, y, width, height))) for x in range(width))
        rows.append(row + b"\0" * (stride - len(row)))
    bits = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 16, 0, len(bits), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(bits), 0, 0, 14 + len(info))
    return header + info + bits


def icon_image(size):
    """One 32-bit image of the icon: a white key on a teal disc."""
    pixels = []
    for y in range(size - 1, -1, -1):
        for x in range(size):
            cx, cy = x + 0.5 - size / 2, y + 0.5 - size / 2
            if math.hypot(cx, cy) > size / 2 - 0.5:
                pixels.append((0, 0, 0, 0))
                continue
            shape = key_shape(x, y, size * 0.12, size * 0.38, size / 16)
            r, g, b = WHITE if shape == "body" else GREY if shape == "plug" else TEAL
            pixels.append((b, g, r, 255))
    xor = b"".join(struct.pack("<BBBB", *p) for p in pixels)
    and_stride = ((size + 31) // 32) * 4
    mask = b"\0" * (and_stride * size)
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


CLIP_W, CLIP_H, CLIP_FRAMES = 240, 40, 12
CLIP_PALETTE = [WHITE, PALE, NAVY, TEAL, AMBER, GREY] + [(0, 0, 0)] * 250


def clip_frame(n):
    """A disc and a key with a row of dots moving from the one to the other."""
    rows = []
    for y in range(CLIP_H - 1, -1, -1):
        row = bytearray()
        for x in range(CLIP_W):
            index = 0
            if math.hypot(x - 24, y - 20) < 16:
                index = 3 if math.hypot(x - 24, y - 20) > 4 else 0
            elif 196 <= x < 232 and 10 <= y < 30:
                index = 2
            elif 184 <= x < 196 and 15 <= y < 25:
                index = 5
            else:
                for dot in range(4):
                    cx = 48 + ((n * 12 + dot * 36) % 136)
                    if abs(x - cx) < 4 and abs(y - 20) < 4:
                        index = 4
            row.append(index)
        rows.append(bytes(row) + b"\0" * ((-CLIP_W) % 4))
    return b"".join(rows)


def chunk(fourcc, data):
    return fourcc + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")


def riff_list(kind, payload):
    return b"LIST" + struct.pack("<I", 4 + len(payload)) + kind + payload


def avi():
    frames = [clip_frame(n) for n in range(CLIP_FRAMES)]
    size = len(frames[0])
    microseconds = 100000
    avih = struct.pack("<IIIIIIIIII4I", microseconds, size * 10, 0, 0x10, CLIP_FRAMES, 0, 1, size,
                       CLIP_W, CLIP_H, 0, 0, 0, 0)
    strh = struct.pack("<4s4sIHHIIIIIIIIhhhh", b"vids", b"DIB ", 0, 0, 0, 0, 1, 10, 0, CLIP_FRAMES,
                       size, 0xFFFFFFFF, 0, 0, 0, CLIP_W, CLIP_H)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in CLIP_PALETTE)
    strf = struct.pack("<IiiHHIIiiII", 40, CLIP_W, CLIP_H, 1, 8, 0, size, 0, 0, 256, 0) + palette
    hdrl = riff_list(b"hdrl", chunk(b"avih", avih) + riff_list(b"strl", chunk(b"strh", strh) + chunk(b"strf", strf)))
    movi_payload = b""
    index = b""
    for frame in frames:
        index += struct.pack("<4sIII", b"00db", 0x10, 4 + len(movi_payload), size)
        movi_payload += chunk(b"00db", frame)
    body = b"AVI " + hdrl + riff_list(b"movi", movi_payload) + chunk(b"idx1", index)
    return b"RIFF" + struct.pack("<I", len(body)) + body


MANIFEST = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
  <assemblyIdentity type="win32" name="Tarnwick.Wizard" version="2.1.0.0" processorArchitecture="amd64"/>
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


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    files = {
        "header.bmp": bmp16(704, 57, header_pixel),
        "splash.bmp": bmp16(700, 500, splash_pixel),
        "program.ico": ico([16, 32, 48]),
        "copying.avi": avi(),
        "program.manifest": MANIFEST.encode("utf-8"),
        "program_art.rc": RC.encode("utf-8"),
    }
    for name, data in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
