#!/usr/bin/env python3
"""Writes the glyph tables of the eight built-in stroke fonts as a C++ source.

The strokes come from the public-domain stroke-font files (*.jhf) of the Debian
package hershey-fonts-data; the build runs this script, so nothing it writes is kept
in the repository. On top of the package's glyphs it lays the glyphs that the fonts
must hold point for point, composes the Latin-1 slots the package lacks, and builds
the three symbol faces.

Every coordinate is a point [a, b] of a grid of 1/22 of a cell: a package point
(x, y) lands at [x + 10, 10 - y] (one step lower, [x + 10, 9 - y], in font style 9,
whose baseline is b = 0). Slot i of a font is the glyph of character code i + 32.

Usage: generate_fonts.py --fonts DIR --out FILE
"""

import argparse
import math
import os
import sys

SLOTS = 223

# ------------------------------------------------------------------ package files


def read_jhf(path):
    """The glyphs of a stroke-font file in file order: lists of strokes of (x, y)."""
    records, pending = [], ""
    with open(path, encoding="latin-1") as f:
        for line in f.read().split("\n"):
            if not line.strip() and not pending:
                continue
            pending += line
            try:
                count = int(pending[5:8])
            except ValueError:
                continue
            if len(pending) >= 8 + 2 * count:
                records.append(pending[: 8 + 2 * count])
                pending = ""
    glyphs = []
    for record in records:
        count, body = int(record[5:8]), record[8:]
        strokes = [[]]
        for i in range(1, count):  # pair 0 holds the left and right bearings
            a, b = body[2 * i], body[2 * i + 1]
            if a == " " and b == "R":
                strokes.append([])
            else:
                strokes[-1].append((ord(a) - ord("R"), ord(b) - ord("R")))
        glyphs.append([s for s in strokes if s])
    return glyphs


def ascii_face(folder, name, baseline_shift=0):
    """Slots 0-94 (codes 32-126) of a package font on the grid."""
    glyphs = read_jhf(os.path.join(folder, name + ".jhf"))
    if len(glyphs) < 95:
        sys.exit(f"generate_fonts: {name}.jhf holds {len(glyphs)} glyphs, not the 95 of codes 32 to 126")
    face = [None] * SLOTS
    for slot in range(95):
        face[slot] = [[(x + 10, 10 - y - baseline_shift) for x, y in s] for s in glyphs[slot]]
    return face


# ------------------------------------------------------------------ glyph helpers


def parse(text):
    """'[a, b] [c, d] | [e, f] ...' as a list of strokes."""
    strokes = []
    for part in text.split("|"):
        points = []
        for item in part.replace("\u2212", "-").split("]"):
            item = item.strip().lstrip("[")
            if item:
                a, b = item.split(",")
                points.append((int(a), int(b)))
        strokes.append(points)
    return strokes


def rnd(v):
    return int(math.floor(v + 0.5))


def moved(glyph, dx=0, dy=0):
    return [[(x + dx, y + dy) for x, y in s] for s in glyph]


def scaled(glyph, sx, sy, dx, dy):
    return [[(rnd(x * sx + dx), rnd(y * sy + dy)) for x, y in s] for s in glyph]


def heavy(glyph):
    """Each stroke drawn three times side by side, as the heavy face draws its stems."""
    return [s for d in (-1, 0, 1) for s in moved(glyph, dx=d)]


def bounds(glyph):
    xs = [x for s in glyph for x, _ in s]
    ys = [y for s in glyph for _, y in s]
    return min(xs), max(xs), min(ys), max(ys)


def centre(glyph):
    x0, x1, _, _ = bounds(glyph)
    return rnd((x0 + x1) / 2)


def circle(cx, cy, r, segments):
    return [[(rnd(cx + r * math.sin(2 * math.pi * i / segments)),
              rnd(cy + r * math.cos(2 * math.pi * i / segments))) for i in range(segments + 1)]]


# ------------------------------------------------------------------ the glyphs the fonts must hold

# Font style -> slot -> strokes, exactly as these glyphs must stand in the fonts.
REQUIRED = {
    1: {
        3: "[11, 26] [4, -6] | [17, 26] [10, -6] | [4, 13] [18, 13] | [3, 7] [17, 7]",
        8: "[14, 26] [12, 24] [10, 21] [8, 17] [7, 12] [7, 8] [8, 3] [10, -1] [12, -4] [14, -6]",
        9: "[6, 26] [8, 24] [10, 21] [12, 17] [13, 12] [13, 8] [12, 3] [10, -1] [8, -4] [6, -6]",
        14: "[9, 0] [9, 2] [11, 2] [11, 0] [9, 0]",
        15: "[2, 0] [18, 20]",
        17: "[6, 18] [8, 19] [11, 22] [11, 1]",
        18: "[4, 17] [4, 18] [5, 20] [6, 21] [8, 22] [12, 22] [14, 21] [15, 20] [16, 18] [16, 16] [15, 14] "
            "[13, 11] [3, 1] [17, 1]",
        19: "[5, 22] [16, 22] [10, 14] [13, 14] [15, 13] [16, 12] [17, 9] [17, 7] [16, 4] [14, 2] [11, 1] "
            "[8, 1] [5, 2] [4, 3] [3, 5]",
        20: "[13, 22] [3, 8] [18, 8] | [13, 22] [13, 1]",
        28: "[15, 16] [5, 10] [15, 4]",
        30: "[5, 16] [15, 10] [5, 4]",
        33: "[10, 22] [2, 1] | [10, 22] [18, 1] | [5, 8] [15, 8]",
        35: "[18, 17] [17, 19] [15, 21] [13, 22] [9, 22] [7, 21] [5, 19] [4, 17] [3, 14] [3, 9] [4, 6] "
            "[5, 4] [7, 2] [9, 1] [13, 1] [15, 2] [17, 4] [18, 6]",
        45: "[2, 22] [2, 1] | [2, 22] [10, 1] | [18, 22] [10, 1] | [18, 22] [18, 1]",
        50: "[3, 22] [3, 1] | [3, 22] [12, 22] [15, 21] [16, 20] [17, 18] [17, 16] [16, 14] [15, 13] "
            "[12, 12] [3, 12] | [10, 12] [17, 1]",
        # The grave-accent, backslash and vertical-bar slots hold the degree,
        # plus-minus and diameter signs.
        60: "[3, 13] [17, 13] | [10, 6] [10, 20] | [3, 3] [17, 3]",
        64: "[9, 14] [11, 14] [13, 16] [13, 18] [11, 20] [9, 20] [7, 18] [7, 16] [9, 14]",
        67: "[16, 12] [14, 14] [12, 15] [9, 15] [7, 14] [5, 12] [4, 9] [4, 7] [5, 4] [7, 2] [9, 1] "
            "[12, 1] [14, 2] [16, 4]",
        92: "[12, 18] [8, 18] [4, 16] [2, 12] [2, 8] [4, 4] [8, 2] [12, 2] [16, 4] [18, 8] [18, 12] "
            "[16, 16] [12, 18] | [17, 24] [3, -4]",
    },
    6: {
        92: "[10, 26] [10, -6]",
    },
    8: {
        66: "[3, 12] [17, 12] | [10, 18] [9, 17] [10, 16] [11, 17] [10, 18] [10, 16] | "
            "[10, 8] [9, 7] [10, 6] [11, 7] [10, 8] [10, 6]",
        69: "[10, 16] [4, 6] [16, 6] [10, 16]",
        82: "[-2, 11] [22, 11] [10, 14] [10, 8] [22, 11]",
        83: "[22, 11] [-2, 11] [10, 14] [10, 8] [-2, 11]",
        88: "[1, 16] [1, 7] [2, 4] [3, 2] [5, 1] [7, 1] [9, 2] [10, 4] [10, 13] | [10, 4] [11, 2] [13, 1] "
            "[15, 1] [17, 2] [18, 4] [19, 7] [19, 13] [18, 18]",
    },
    9: {
        33: "[3, 0] [10, 21] [17, 0] | [6, 9] [14, 9]",
        38: "[17, 21] [3, 21] [3, 0] | [3, 11] [12, 11]",
        50: "[3, 0] [3, 21] [12, 21] [14, 20] [15, 18] [15, 14] [14, 12] [12, 11] [3, 11] | [12, 11] [17, 0]",
        51: "[16, 16] [16, 18] [14, 20] [12, 21] [8, 21] [6, 20] [4, 17] [4, 15] [6, 12] [8, 11] [13, 11] "
            "[15, 10] [16, 9] [17, 7] [17, 4] [16, 2] [15, 1] [13, 0] [7, 0] [4, 2] [3, 4]",
        52: "[3, 21] [17, 21] | [10, 21] [10, 0]",
        # The tolerance signs in the lower-case slots.
        65: "[18, 15] [2, 6] [18, 6]",
        66: "[2, 2] [18, 2] | [10, 2] [10, 19]",
        67: "[1, 4] [6, 14] [19, 14] [14, 4] [1, 4]",
        68: "[1, 7] [1, 8] [2, 12] [3, 14] [4, 15] [8, 17] [12, 17] [16, 15] [17, 14] [18, 12] [19, 8] "
            "[19, 7] [1, 7]",
        69: "[9, 18] [11, 18] [14, 17] [17, 14] [18, 11] [18, 9] [17, 6] [14, 3] [11, 2] [9, 2] [6, 3] "
            "[3, 6] [2, 9] [2, 11] [3, 14] [6, 17] [9, 18]",
        70: "[10, 18] [2, 2] | [17, 18] [9, 2]",
        71: "[9, 16] [11, 16] [13, 15] [14, 14] [15, 12] [15, 10] [14, 8] [13, 7] [11, 6] [9, 6] [7, 7] "
            "[6, 8] [5, 10] [5, 12] [6, 14] [7, 15] [9, 16] | [7, 18] [1, 2] | [12, 2] [18, 18]",
        72: "[1, 1] [19, 19] [7, 12] [12, 7] [19, 19]",
        73: "[4, 16] [16, 16] | [19, 10] [1, 10] | [4, 4] [16, 4]",
        74: "[9, 15] [11, 15] [13, 14] [14, 13] [15, 11] [15, 9] [14, 7] [13, 6] [11, 5] [9, 5] [7, 6] "
            "[6, 7] [5, 9] [5, 11] [6, 13] [7, 14] [9, 15] | [10, 18] [10, 2] | [2, 10] [18, 10]",
        75: "[1, 7] [1, 8] [2, 12] [3, 14] [4, 15] [8, 17] [12, 17] [16, 15] [17, 14] [18, 12] [19, 8] [19, 7]",
        79: "[2, 17] [18, 17] [18, 4] [2, 4] [2, 17]",
        81: "[7, 21] [7, 0] [17, 0] | [11, 7] [10, 5] [9, 4] [5, 4] [4, 5] [3, 7] [3, 13] [4, 15] [5, 16] "
            "[9, 16] [10, 15] [11, 13]",
        82: "[9, 18] [11, 18] [14, 17] [17, 14] [18, 11] [18, 9] [17, 6] [14, 3] [11, 2] [9, 2] [6, 3] "
            "[3, 6] [2, 9] [2, 11] [3, 14] [6, 17] [9, 18] | [9, 15] [11, 15] [13, 14] [14, 13] [15, 11] "
            "[15, 9] [14, 7] [13, 6] [11, 5] [9, 5] [7, 6] [6, 7] [5, 9] [5, 11] [6, 13] [7, 14] [9, 15]",
        84: "[1, 3] [11, 18] [5, 12] [8, 10] [11, 18] | [1, 3] [9, 3] [19, 18] [13, 12] [16, 10] [19, 18]",
        85: "[2, 10] [18, 10]",
        86: "[6, 6] [6, 2] [14, 2] [14, 6]",
        87: "[6, 8] [10, 2] [14, 8]",
        88: "[2, 17] [18, 17] | [10, 17] [10, 4] [7, 7] | [10, 4] [13, 7]",
        89: "[1, 10] [19, 10] [3, 15] [3, 5] [19, 10]",
        90: "[1, 2] [1, 12] [19, 2] [1, 2]",
    },
}

# ------------------------------------------------------------------ Latin-1 of the text faces

ACCENTS = {  # kind -> strokes above a base whose accent zone starts at y0, centred on cx
    "grave": lambda cx, y0: [[(cx - 2, y0 + 5), (cx + 2, y0 + 1)]],
    "acute": lambda cx, y0: [[(cx - 2, y0 + 1), (cx + 2, y0 + 5)]],
    "circumflex": lambda cx, y0: [[(cx - 5, y0), (cx, y0 + 5), (cx + 5, y0)]],
    "tilde": lambda cx, y0: [[(cx - 5, y0 + 1), (cx - 3, y0 + 4), (cx + 3, y0 + 1), (cx + 5, y0 + 4)]],
    "diaeresis": lambda cx, y0: [[(cx - 4, y0 + 1), (cx - 4, y0 + 3)], [(cx + 4, y0 + 1), (cx + 4, y0 + 3)]],
    "ring": lambda cx, y0: [[(cx - 1, y0), (cx + 1, y0), (cx + 2, y0 + 1), (cx + 2, y0 + 3), (cx + 1, y0 + 4),
                             (cx - 1, y0 + 4), (cx - 2, y0 + 3), (cx - 2, y0 + 1), (cx - 1, y0)]],
}

ACCENTED = {  # code -> (base character, accent)
    0xC0: ("A", "grave"), 0xC1: ("A", "acute"), 0xC2: ("A", "circumflex"), 0xC3: ("A", "tilde"),
    0xC4: ("A", "diaeresis"), 0xC5: ("A", "ring"),
    0xC8: ("E", "grave"), 0xC9: ("E", "acute"), 0xCA: ("E", "circumflex"), 0xCB: ("E", "diaeresis"),
    0xCC: ("I", "grave"), 0xCD: ("I", "acute"), 0xCE: ("I", "circumflex"), 0xCF: ("I", "diaeresis"),
    0xD1: ("N", "tilde"),
    0xD2: ("O", "grave"), 0xD3: ("O", "acute"), 0xD4: ("O", "circumflex"), 0xD5: ("O", "tilde"),
    0xD6: ("O", "diaeresis"),
    0xD9: ("U", "grave"), 0xDA: ("U", "acute"), 0xDB: ("U", "circumflex"), 0xDC: ("U", "diaeresis"),
    0xDD: ("Y", "acute"),
    0xE0: ("a", "grave"), 0xE1: ("a", "acute"), 0xE2: ("a", "circumflex"), 0xE3: ("a", "tilde"),
    0xE4: ("a", "diaeresis"), 0xE5: ("a", "ring"),
    0xE8: ("e", "grave"), 0xE9: ("e", "acute"), 0xEA: ("e", "circumflex"), 0xEB: ("e", "diaeresis"),
    0xEC: ("i", "grave"), 0xED: ("i", "acute"), 0xEE: ("i", "circumflex"), 0xEF: ("i", "diaeresis"),
    0xF1: ("n", "tilde"),
    0xF2: ("o", "grave"), 0xF3: ("o", "acute"), 0xF4: ("o", "circumflex"), 0xF5: ("o", "tilde"),
    0xF6: ("o", "diaeresis"),
    0xF9: ("u", "grave"), 0xFA: ("u", "acute"), 0xFB: ("u", "circumflex"), 0xFC: ("u", "diaeresis"),
    0xFD: ("y", "acute"),
}

CEDILLA = [(13, 1), (10, -3), (9, -3), (8, -3)]  # under a capital C centred at x = 10.5


def latin1(face, symbols):
    """Slots 129-222 (codes 161-254) composed from the face's own ASCII glyphs."""
    def g(ch):
        return face[ord(ch) - 32]

    def dotless(glyph):  # the i without its dot: strokes that reach down into the body
        return [s for s in glyph if min(y for _, y in s) < 17]

    def accented(base, kind):
        lower = base.islower()
        glyph = dotless(g(base)) if base == "i" else g(base)
        y0 = 17 if lower else 24
        return glyph + ACCENTS[kind](centre(glyph), y0)

    def cedilla(glyph):
        return glyph + moved([CEDILLA], dx=rnd((bounds(glyph)[0] + bounds(glyph)[1]) / 2 + 2.5) - 13)

    def small_above(glyph):  # half size in the upper half of the cell
        return scaled(glyph, 0.5, 0.5, 5, 11)

    def fraction(num, den):
        return scaled(g(num), 0.4, 0.4, 0, 12) + scaled(g(den), 0.4, 0.4, 10, 0) + [[(2, 0), (18, 20)]]

    def ringed(letter):
        return circle(10, 11, 10, 20) + scaled(g(letter), 0.5, 0.5, 5, 5)

    out = {}
    flip = lambda glyph: [[(x, 16 - y) for x, y in s] for s in glyph]
    turn = lambda glyph: [[(20 - x, 16 - y) for x, y in s] for s in glyph]
    c_glyph = g("c")
    out[0xA1] = flip(g("!"))
    out[0xA2] = c_glyph + [[(centre(c_glyph), 18), (centre(c_glyph), -2)]]
    out[0xA3] = parse("[16, 19] [15, 21] [13, 22] [11, 22] [9, 21] [8, 19] [8, 1] | [4, 12] [13, 12] | [3, 1] [17, 1]")
    out[0xA4] = parse("[10, 16] [14, 15] [15, 11] [14, 7] [10, 6] [6, 7] [5, 11] [6, 15] [10, 16] | [6, 15] [4, 17] "
                      "| [14, 15] [16, 17] | [14, 7] [16, 5] | [6, 7] [4, 5]")
    out[0xA5] = g("Y") + parse("[5, 11] [15, 11] | [5, 7] [15, 7]")
    out[0xA6] = parse("[10, 26] [10, 12] | [10, 8] [10, -6]")
    out[0xA7] = scaled(g("S"), 0.5, 0.5, 5, 11) + scaled(g("S"), 0.5, 0.5, 5, 0)
    out[0xA8] = parse("[7, 20] [7, 22] | [13, 20] [13, 22]")
    out[0xA9] = ringed("C")
    out[0xAA] = small_above(g("a")) + [[(5, 10), (15, 10)]]
    out[0xAC] = parse("[4, 12] [16, 12] [16, 8]")
    out[0xAD] = g("-")
    out[0xAE] = ringed("R")
    out[0xAF] = parse("[4, 25] [16, 25]")
    out[0xB0] = symbols[64]
    out[0xB1] = symbols[60]
    out[0xB2] = small_above(g("2"))
    out[0xB3] = small_above(g("3"))
    out[0xB4] = parse("[9, 17] [13, 22]")
    out[0xB5] = g("u") + [[(bounds(g("u"))[0], 15), (bounds(g("u"))[0], -6)]]
    out[0xB6] = parse("[10, 22] [10, 1] | [15, 22] [15, 1] | [16, 22] [8, 22] [6, 21] [5, 20] [4, 18] [4, 16] "
                      "[5, 14] [6, 13] [8, 12] [10, 12]")
    out[0xB7] = parse("[9, 11] [9, 13] [11, 13] [11, 11] [9, 11]")
    out[0xB8] = parse("[12, 1] [9, -3] [8, -3] [7, -3]")
    out[0xB9] = small_above(g("1"))
    out[0xBA] = small_above(g("o")) + [[(5, 10), (15, 10)]]
    out[0xBB] = parse("[2, 16] [6, 10] [2, 4] | [6, 16] [10, 10] [6, 4]")
    out[0xBC] = fraction("1", "4")
    out[0xBD] = fraction("1", "2")
    out[0xBE] = fraction("3", "4")
    out[0xBF] = turn(g("?"))
    for code, (base, kind) in ACCENTED.items():
        out[code] = accented(base, kind)
    out[0xC6] = scaled(g("A"), 0.6, 1, 0, 0) + scaled(g("E"), 0.6, 1, 8, 0)
    out[0xC7] = cedilla(g("C"))
    d_stem = bounds(g("D"))[0]
    out[0xD0] = g("D") + [[(d_stem - 3, 12), (d_stem + 5, 12)]]
    out[0xD7] = parse("[4, 16] [16, 4] | [16, 16] [4, 4]")
    ox0, ox1, _, _ = bounds(g("O"))
    out[0xD8] = g("O") + [[(ox1, 24), (ox0, -1)]]
    s = bounds(g("P"))[0]
    out[0xDE] = [[(s, 22), (s, 1)], [(s, 17), (s + 9, 17), (s + 12, 16), (s + 13, 15), (s + 14, 13), (s + 14, 10),
                                      (s + 13, 8), (s + 12, 7), (s + 9, 6), (s, 6)]]
    out[0xDF] = parse("[4, 1] [4, 17] [5, 20] [7, 22] [10, 22] [12, 21] [13, 19] [13, 17] [12, 15] [9, 14] | "
                      "[9, 14] [13, 13] [15, 11] [16, 8] [15, 4] [13, 2] [10, 1] [8, 1]")
    out[0xE6] = scaled(g("a"), 0.6, 1, 0, 0) + scaled(g("e"), 0.6, 1, 8, 0)
    out[0xE7] = cedilla(c_glyph)
    out[0xF0] = g("o") + parse("[16, 8] [15, 14] [12, 19] [7, 22] | [8, 17] [14, 21]")
    out[0xF7] = parse(REQUIRED[8][66])
    o0, o1, _, _ = bounds(g("o"))
    out[0xF8] = g("o") + [[(o1 + 1, 17), (o0 - 1, -1)]]
    p_stem = bounds(g("p"))[0]
    out[0xFE] = [[(p_stem, 22), (p_stem, 15)]] + g("p")
    return out


# ------------------------------------------------------------------ the eight fonts


def text_face(folder, name, symbols, required=None):
    face = ascii_face(folder, name)
    for slot in (60, 64, 92):
        face[slot] = symbols[slot]
    for slot, glyph in (required or {}).items():
        face[slot] = glyph
    for code, glyph in latin1(face, symbols).items():
        face[code - 32] = glyph
    return face


def build_fonts(folder):
    required = {style: {slot: parse(text) for slot, text in slots.items()} for style, slots in REQUIRED.items()}
    font1_symbols = {slot: required[1][slot] for slot in (60, 64, 92)}
    heavy_symbols = {slot: heavy(glyph) for slot, glyph in font1_symbols.items()}

    fonts = {}
    fonts[1] = text_face(folder, "rowmans", font1_symbols, required[1])
    fonts[3] = text_face(folder, "timesr", font1_symbols)
    fonts[4] = text_face(folder, "rowmand", font1_symbols)
    fonts[5] = text_face(folder, "futuram", font1_symbols)
    fonts[7] = text_face(folder, "rowmant", heavy_symbols)
    # Code 171 (the left guillemet) has its own glyph elsewhere; the four other text
    # faces also lack codes 165 (yen) and 175 (macron).
    fonts[1][139] = None
    for style in (3, 4, 5, 7):
        for slot in (133, 139, 143):
            fonts[style][slot] = None

    # The tolerance face (style 9) stands one grid step lower than the text faces.
    nine = ascii_face(folder, "rowmans", baseline_shift=1)
    nine[60] = moved(font1_symbols[60], dy=-1)
    nine[64] = moved(font1_symbols[64], dy=-1)
    nine[92] = moved(required[6][92], dy=-1)
    ringed_letter = lambda letter: circle(10, 10, 10, 16) + scaled(required[9].get(letter, nine[letter]), 0.6, 0.6, 4, 4)
    for slot, letter in ((76, 44), (77, 45), (78, 53), (80, 48), (83, 51)):  # l m n p s: circled L M U P S
        nine[slot] = ringed_letter(letter)
    for slot, glyph in required[9].items():
        nine[slot] = glyph
    fonts[9] = nine

    # The symbol face of style 6: the tolerance face on the text baseline.
    six = [moved(glyph, dy=1) if glyph else None for glyph in nine]
    for slot, glyph in required[6].items():
        six[slot] = glyph
    fonts[6] = six

    # Styles 2 and 8: the same capitals, other signs in the lower-case slots.
    eight = list(six)
    signs = ascii_face(folder, "mathlow")
    for slot in range(65, 91):
        eight[slot] = signs[slot]
    for slot, glyph in required[8].items():
        eight[slot] = glyph
    fonts[8] = eight

    acute = parse("[9, 17] [13, 22]")
    for style in (6, 8, 9):
        face = fonts[style]
        face[144] = face[64]
        face[145] = face[60]
        face[148] = moved(acute, dy=-1) if style == 9 else acute
    for face in fonts.values():
        face[0] = []  # the space
        for slot in range(95, 129):
            face[slot] = None
    check_repertoire(fonts)
    return fonts


def check_repertoire(fonts):
    """The slots that hold a glyph, as each font must have them."""
    text = set(range(1, 95)) | set(range(129, 223))
    symbol = set(range(1, 95)) | {144, 145, 148}
    wanted = {1: text - {139}, 8: symbol, 6: symbol, 9: symbol}
    for style in (3, 4, 5, 7):
        wanted[style] = text - {133, 139, 143}
    for style, face in fonts.items():
        present = {slot for slot in range(SLOTS) if face[slot]}
        if present != wanted[style]:
            sys.exit(f"generate_fonts: font style {style} holds slots {sorted(present ^ wanted[style])} "
                     "other than it must")


# ------------------------------------------------------------------ output

FONT_ORDER = [(1, "style 1 and every style outside 2 to 9"), (8, "styles 2 and 8"), (3, "style 3"),
              (4, "style 4"), (5, "style 5"), (6, "style 6"), (7, "style 7"), (9, "style 9")]


def grid_value(v):
    text = "%.6g" % (v / 22.0)
    if "." not in text and "e" not in text:
        text += ".0"
    return text + "f"


def emit_font(style, face):
    points, ends, end_starts, point_starts, widths = [], [], [], [], []
    for slot in range(SLOTS):
        glyph = face[slot] or []
        widths.append(grid_value(max([0] + [x for s in glyph for x, _ in s])))
        end_starts.append(len(ends))
        point_starts.append(len(points))
        ends.append(0)
        count = 0
        for stroke in glyph:
            for x, y in stroke:
                points += [grid_value(x), grid_value(y)]
            count += len(stroke)
            ends.append(count)
    end_starts.append(len(ends))
    point_starts.append(len(points))

    def rows(values, per_row):
        return "\n".join("    " + ", ".join(values[i:i + per_row]) + "," for i in range(0, len(values), per_row))

    name = f"kStyle{style}"
    return (f"constexpr float {name}Points[] = {{\n{rows(points, 8)}\n}};\n"
            f"constexpr int {name}StrokeEnds[] = {{\n{rows([str(e) for e in ends], 16)}\n}};\n"
            f"constexpr int {name}StrokeEndStarts[] = {{\n{rows([str(e) for e in end_starts], 16)}\n}};\n"
            f"constexpr int {name}PointStarts[] = {{\n{rows([str(e) for e in point_starts], 16)}\n}};\n"
            f"constexpr float {name}Widths[] = {{\n{rows(widths, 8)}\n}};\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--fonts", required=True, help="folder of the package's *.jhf files")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    fonts = build_fonts(args.fonts)
    body = [
        "// Generated by stroking/generate_fonts.py from the stroke-font files in",
        f"// {args.fonts}; do not edit.",
        '#include "stroking/BuiltinFontTable.h"',
        "",
        "namespace morvane::strokefonts {",
        "namespace {",
        "",
    ]
    for style, _ in FONT_ORDER:
        body.append(emit_font(style, fonts[style]))
    body += ["}  // namespace", "", "const BuiltinFontTable kBuiltinFonts[8] = {"]
    for style, what in FONT_ORDER:
        n = f"kStyle{style}"
        body.append(f"    {{{n}Points, {n}StrokeEnds, {n}StrokeEndStarts, {n}PointStarts, {n}Widths}},  // {what}")
    body += ["};", "", "}  // namespace morvane::strokefonts", ""]
    text = "\n".join(body)
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    temp = args.out + ".tmp"
    with open(temp, "w") as f:
        f.write(text)
    os.replace(temp, args.out)


if __name__ == "__main__":
    main()
