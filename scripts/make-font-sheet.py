#!/usr/bin/env python3
"""Renders a TrueType font into a .mwfont glyph sheet: one cell per byte value from 32 to 255 (the byte as
its Latin-1 character), 16 cells a row, white glyphs on transparency, with the .mwfont description beside.

Each glyph's ink starts at the left edge of its cell, so the font's measured widths are the ink widths and
the "spacing" key puts the gap between glyphs. With --fixed-width every glyph is placed in the middle of
its cell and the description names that width. Needs Pillow (Debian: python3-pil) and the font, for the
demo fonts-dejavu-core.

usage: make-font-sheet.py FONT.ttf PIXEL_SIZE OUTPUT_DIR NAME [--fixed-width N] [--spacing N]
example: make-font-sheet.py /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf 11 data/fonts sans-11
"""
import argparse
import os
import sys

try:
    from PIL import Image, ImageDraw, ImageFont
except ImportError:
    sys.exit("make-font-sheet: Pillow is missing; install it with: apt-get install python3-pil")

FIRST_GLYPH = 32
COLUMNS = 16


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("font")
    parser.add_argument("size", type=int)
    parser.add_argument("output")
    parser.add_argument("name")
    parser.add_argument("--fixed-width", type=int)
    parser.add_argument("--spacing", type=int, default=1)
    args = parser.parse_args()

    font = ImageFont.truetype(args.font, args.size)
    ascent, descent = font.getmetrics()
    height = ascent + descent
    glyphs = [chr(code) for code in range(FIRST_GLYPH, 256)]
    # Latin-1's C1 controls (128 to 159) have no glyphs: their cells stay empty.
    printable = [glyph for glyph in glyphs if glyph.isprintable()]
    ink_width = max(font.getbbox(glyph)[2] - font.getbbox(glyph)[0] for glyph in printable)
    cell_width = max(ink_width, args.fixed_width or 0)
    rows = (len(glyphs) + COLUMNS - 1) // COLUMNS

    sheet = Image.new("RGBA", (cell_width * COLUMNS, height * rows), (0, 0, 0, 0))
    draw = ImageDraw.Draw(sheet)
    for cell, glyph in enumerate(glyphs):
        if glyph not in printable or glyph == " ":
            continue
        left, _, right, _ = font.getbbox(glyph)
        x = (cell % COLUMNS) * cell_width
        y = (cell // COLUMNS) * height
        if args.fixed_width:
            x += (args.fixed_width - (right - left)) // 2
        draw.text((x - left, y), glyph, font=font, fill=(255, 255, 255, 255))

    os.makedirs(args.output, exist_ok=True)
    sheet.save(os.path.join(args.output, args.name + ".png"))
    space_width = round(font.getlength(" "))
    lines = [
        "// Made by scripts/make-font-sheet.py from " + os.path.basename(args.font) + f" at {args.size} px.",
        "Font",
        "  name: " + args.name,
        "  texture: " + args.name + ".png",
        f"  height: {height}",
        f"  glyph-size: {cell_width} {height}",
        f"  space-width: {space_width}",
        f"  spacing: {args.spacing} 0",
    ]
    if args.fixed_width:
        lines.append(f"  fixed-glyph-width: {args.fixed_width}")
    with open(os.path.join(args.output, args.name + ".mwfont"), "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
