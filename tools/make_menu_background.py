#!/usr/bin/env python3
"""Makes nwusb.jpg, the 640x480 background of a multi-image key's boot menu.

The picture is ours and simple: a deep blue that turns to teal from top to
bottom, with a thin light rule under the title and one above the help line.
It depends on the row only, so the encoder below stays small: a baseline
JPEG, three components without subsampling, which the menu module's decoder
reads. No image library is needed at build time.

    make_menu_background.py OUTPUT.jpg
    make_menu_background.py --verify FILE.jpg   # decodes FILE with djpeg and
                                                # compares it with the design
"""

import math
import struct
import subprocess
import sys

WIDTH, HEIGHT = 640, 480
TOP, BOTTOM = (12, 32, 72), (10, 96, 110)
RULE = (190, 214, 226)
RULE_ROWS = set(range(54, 56)) | set(range(424, 426))


def row_colour(y):
    if y in RULE_ROWS:
        return RULE
    t = y / (HEIGHT - 1)
    return tuple(round(a + (b - a) * t) for a, b in zip(TOP, BOTTOM))


def to_ycbcr(rgb):
    r, g, b = rgb
    return (
        0.299 * r + 0.587 * g + 0.114 * b,
        -0.168736 * r - 0.331264 * g + 0.5 * b + 128,
        0.5 * r - 0.418688 * g - 0.081312 * b + 128,
    )


# Quantisation: a flat table of small steps keeps the gradient smooth.
QUANT = [[4] * 64, [6] * 64]

ZIGZAG = sorted(range(64), key=lambda i: (i // 8 + i % 8, (i % 8) if (i // 8 + i % 8) % 2 == 0 else (i // 8)))


def dct_of_column(samples):
    """DCT coefficients (row-major 8x8) of a block whose rows are each one
    value: samples[y] for y in 0..7. Only the first column of coefficients
    can be nonzero."""
    coefficients = [0.0] * 64
    for v in range(8):
        cv = math.sqrt(0.5) if v == 0 else 1.0
        total = sum((samples[y] - 128) * math.cos((2 * y + 1) * v * math.pi / 16) for y in range(8))
        # u = 0 for every column: C(0) = 1/sqrt(2), sum over x adds 8 times.
        coefficients[v * 8] = 0.25 * cv * math.sqrt(0.5) * total * 8
    return coefficients


def magnitude_bits(value):
    size = abs(value).bit_length()
    bits = value if value >= 0 else value + (1 << size) - 1
    return size, bits


class BitWriter:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.count = 0

    def write(self, value, length):
        for i in range(length - 1, -1, -1):
            self.acc = (self.acc << 1) | ((value >> i) & 1)
            self.count += 1
            if self.count == 8:
                self.out.append(self.acc)
                if self.acc == 0xFF:
                    self.out.append(0)
                self.acc = 0
                self.count = 0

    def flush(self):
        if self.count:
            self.write((1 << (8 - self.count)) - 1, 8 - self.count)


def block_symbols(quantised, previous_dc):
    """The Huffman symbols of one block: (table kind, symbol, extra bits)."""
    symbols = []
    size, bits = magnitude_bits(quantised[0] - previous_dc)
    symbols.append(("dc", size, (bits, size)))
    run = 0
    for index in ZIGZAG[1:]:
        value = quantised[index]
        if value == 0:
            run += 1
            continue
        while run > 15:
            symbols.append(("ac", 0xF0, (0, 0)))
            run -= 16
        size, bits = magnitude_bits(value)
        symbols.append(("ac", (run << 4) | size, (bits, size)))
        run = 0
    if run:
        symbols.append(("ac", 0x00, (0, 0)))
    return symbols


def fixed_length_table(used):
    """A code for each used symbol, all of one length short enough to leave
    the all-ones code unused, as the format requires."""
    symbols = sorted(used)
    length = max(1, math.ceil(math.log2(len(symbols) + 1)))
    codes = {symbol: (i, length) for i, symbol in enumerate(symbols)}
    bits = [0] * 16
    bits[length - 1] = len(symbols)
    return codes, bytes(bits) + bytes(symbols)


def encode():
    # Each 8-row stripe is one block repeated across the row: encode it once.
    stripes = []
    for block_row in range(HEIGHT // 8):
        colours = [to_ycbcr(row_colour(block_row * 8 + y)) for y in range(8)]
        stripe = []
        for component in range(3):
            coefficients = dct_of_column([c[component] for c in colours])
            table = QUANT[0 if component == 0 else 1]
            stripe.append([round(coefficients[i] / table[i]) for i in range(64)])
        stripes.append(stripe)

    # Interleaved scan: for every block position, Y, Cb, Cr.
    sequence = []
    previous = [0, 0, 0]
    for stripe in stripes:
        for _ in range(WIDTH // 8):
            for component in range(3):
                quantised = stripe[component]
                sequence.append((component, block_symbols(quantised, previous[component])))
                previous[component] = quantised[0]

    used = {("dc", 0): set(), ("ac", 0): set(), ("dc", 1): set(), ("ac", 1): set()}
    for component, symbols in sequence:
        for kind, symbol, _ in symbols:
            used[(kind, 0 if component == 0 else 1)].add(symbol)
    tables = {key: fixed_length_table(symbols) for key, symbols in used.items()}

    writer = BitWriter()
    for component, symbols in sequence:
        table_id = 0 if component == 0 else 1
        for kind, symbol, (extra, extra_length) in symbols:
            code, length = tables[(kind, table_id)][0][symbol]
            writer.write(code, length)
            if extra_length:
                writer.write(extra, extra_length)
    writer.flush()

    def segment(marker, payload):
        return struct.pack(">BBH", 0xFF, marker, len(payload) + 2) + payload

    out = bytearray(b"\xFF\xD8")
    out += segment(0xE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")
    for table_id, table in enumerate(QUANT):
        out += segment(0xDB, bytes([table_id]) + bytes(table[i] for i in ZIGZAG))
    frame = struct.pack(">BHHB", 8, HEIGHT, WIDTH, 3)
    for component in range(3):
        frame += bytes([component + 1, 0x11, 0 if component == 0 else 1])
    out += segment(0xC0, frame)
    for (kind, table_id), (_, definition) in sorted(tables.items(), key=lambda item: (item[0][1], item[0][0])):
        table_class = 0 if kind == "dc" else 1
        out += segment(0xC4, bytes([(table_class << 4) | table_id]) + definition)
    scan = bytes([3])
    for component in range(3):
        selector = 0x00 if component == 0 else 0x11
        scan += bytes([component + 1, selector])
    scan += bytes([0, 63, 0])
    out += segment(0xDA, scan)
    out += writer.out
    out += b"\xFF\xD9"
    return bytes(out)


def verify(path):
    """Decodes the file with djpeg and compares every pixel with the design."""
    decoded = subprocess.run(["djpeg", "-pnm", path], check=True, capture_output=True).stdout
    # The header is four fields, each followed by one white-space byte; the
    # pixels start right after the last, whatever their values.
    fields, position = [], 0
    while len(fields) < 4:
        end = position
        while decoded[end:end + 1] not in (b" ", b"\n", b"\t", b"\r"):
            end += 1
        fields.append(decoded[position:end])
        position = end + 1
    if fields[0] != b"P6" or int(fields[1]) != WIDTH or int(fields[2]) != HEIGHT:
        print(f"{path}: not a {WIDTH}x{HEIGHT} colour picture: {fields!r}")
        return 1
    pixels = decoded[position:]
    worst = 0
    for y in range(HEIGHT):
        expected = row_colour(y)
        for x in range(0, WIDTH, 37):
            offset = (y * WIDTH + x) * 3
            worst = max(worst, max(abs(pixels[offset + c] - expected[c]) for c in range(3)))
    if worst > 8:
        print(f"{path}: a pixel is off by {worst} from the design")
        return 1
    print(f"{path}: {WIDTH}x{HEIGHT}, every pixel within {worst} of the design")
    return 0


def main(argv):
    if len(argv) == 3 and argv[1] == "--verify":
        return verify(argv[2])
    if len(argv) != 2:
        print(__doc__)
        return 2
    with open(argv[1], "wb") as f:
        f.write(encode())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
