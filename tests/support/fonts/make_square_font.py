#!/usr/bin/env python3
"""Writes the tests' tiny TrueType font: 1000 units per em, ascender 800, descender -200, no hinting.

Every printable ASCII byte and the Latin-1 letters are one square of 500 units (x 100..600, y 0..500) with
an advance of 700; "/" is the right triangle of that square, so its edge is anti-aliased; the space has no
outline and an advance of 500. At 20 pixels a unit is 0.02 px: squares of 10 x 10 px, 2 px right of the
origin, advances of 14 px. With --towering, "^" is a 500 x 1000 bar that rises 200 units above the
ascender.

usage: make_square_font.py OUTPUT.ttf [--towering]
"""
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen


def polygon(points):
    pen = TTGlyphPen(None)
    pen.moveTo(points[0])
    for point in points[1:]:
        pen.lineTo(point)
    pen.closePath()
    return pen.glyph()


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    output = sys.argv[1]
    towering = "--towering" in sys.argv[2:]

    glyphs = {
        ".notdef": polygon([(100, 0), (100, 500), (600, 500), (600, 0)]),
        "space": TTGlyphPen(None).glyph(),
        "square": polygon([(100, 0), (100, 500), (600, 500), (600, 0)]),
        "triangle": polygon([(100, 0), (600, 500), (600, 0)]),
        "bar": polygon([(100, 0), (100, 1000), (600, 1000), (600, 0)]),
    }
    advances = {".notdef": 700, "space": 500, "square": 700, "triangle": 700, "bar": 700}

    cmap = {code: "square" for code in list(range(33, 127)) + list(range(0xC0, 0x100))}
    cmap[ord(" ")] = "space"
    cmap[ord("/")] = "triangle"
    if towering:
        cmap[ord("^")] = "bar"

    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(list(glyphs))
    builder.setupCharacterMap(cmap)
    builder.setupGlyf(glyphs)
    builder.setupHorizontalMetrics({name: (advances[name], 100) for name in glyphs})
    builder.setupHorizontalHeader(ascent=800, descent=-200, lineGap=0)
    builder.setupNameTable({"familyName": "Squares", "styleName": "Regular"})
    builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, sTypoLineGap=0, usWinAscent=800, usWinDescent=200)
    builder.setupPost()
    builder.save(output)


if __name__ == "__main__":
    main()
