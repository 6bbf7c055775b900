#!/usr/bin/env python3
"""Draws the images of the demo start screen into data/images/: the background scene, the nine-slice window
frame and the check box cells. Everything is drawn from numbers here (a fixed random seed), so running it
again gives the same files. Needs Pillow (Debian: python3-pil).

usage: make-demo-images.py OUTPUT_DIR
example: make-demo-images.py data/images
"""
import math
import os
import random
import sys

try:
    from PIL import Image, ImageDraw
except ImportError:
    sys.exit("make-demo-images: Pillow is missing; install it with: apt-get install python3-pil")

WIDTH, HEIGHT = 1280, 720
TILE = 32


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def background():
    """A night sky over two ranges of hills and a meadow of grass tiles, as seen from the edge of the map."""
    rng = random.Random(35)
    image = Image.new("RGB", (WIDTH, HEIGHT))
    draw = ImageDraw.Draw(image)
    horizon = int(HEIGHT * 0.62)
    def sky(y):
        return mix((10, 16, 34), (46, 74, 104), (y / horizon) ** 1.6)

    for y in range(horizon):
        draw.line([(0, y), (WIDTH, y)], fill=sky(y))
    for _ in range(260):
        x, y = rng.randrange(WIDTH), rng.randrange(int(horizon * 0.8))
        shade = rng.randrange(120, 256)
        size = 1 if rng.random() < 0.85 else 2
        draw.rectangle([x, y, x + size - 1, y + size - 1], fill=(shade, shade, min(255, shade + 20)))
    moon_x, moon_y = 1040, 110
    draw.ellipse([moon_x - 34, moon_y - 34, moon_x + 34, moon_y + 34], fill=(232, 228, 200))
    # The crescent: a disc of the sky's colour over the full moon.
    draw.ellipse([moon_x - 20, moon_y - 40, moon_x + 44, moon_y + 24], fill=sky(moon_y - 8))

    def hills(base, height, waves, colour):
        points = [(0, HEIGHT)]
        for x in range(0, WIDTH + 8, 8):
            y = base - height * sum(math.sin(x * f + p) * a for f, p, a in waves)
            points.append((x, int(y)))
        points.append((WIDTH, HEIGHT))
        draw.polygon(points, fill=colour)

    hills(horizon - 30, 40, [(0.004, 0.5, 0.7), (0.011, 2.0, 0.3)], (28, 44, 62))
    hills(horizon + 10, 30, [(0.006, 1.7, 0.6), (0.017, 0.3, 0.4)], (22, 52, 44))

    meadow = horizon + 40
    for row, y in enumerate(range(meadow - meadow % TILE, HEIGHT, TILE)):
        for column, x in enumerate(range(0, WIDTH, TILE)):
            base = (28, 66, 40) if (row + column) % 2 else (25, 60, 36)
            tone = rng.randrange(-6, 7)
            fill = tuple(max(0, c + tone) for c in base)
            draw.rectangle([x, max(y, meadow), x + TILE - 1, y + TILE - 1], fill=fill)
            for _ in range(3):
                gx, gy = x + rng.randrange(4, TILE - 4), y + rng.randrange(6, TILE - 2)
                if gy - 4 > meadow:
                    draw.line([(gx, gy), (gx + rng.choice((-1, 1)), gy - 4)], fill=(50, 98, 56))
    campfire(draw, 200, 644)
    return image


def campfire(draw, x, y):
    """Two crossed logs and a flame; the start screen's sparks rise from its top."""
    for radius, colour in ((46, (40, 44, 40)), (30, (58, 56, 44)), (18, (84, 72, 46))):
        draw.ellipse([x - radius, y - radius // 3, x + radius, y + radius // 3], fill=colour)
    draw.line([(x - 16, y + 4), (x + 14, y - 4)], fill=(92, 58, 30), width=5)
    draw.line([(x - 14, y - 4), (x + 16, y + 4)], fill=(74, 46, 24), width=5)
    draw.polygon([(x - 9, y - 2), (x, y - 24), (x + 9, y - 2)], fill=(236, 120, 40))
    draw.polygon([(x - 5, y - 2), (x + 1, y - 15), (x + 5, y - 2)], fill=(252, 214, 110))


def window_frame():
    """A 48 x 48 frame for nine-slice drawing with borders of 8: gold rims around a dark, opaque panel."""
    size, border = 48, 8
    image = Image.new("RGBA", (size, size), (24, 30, 42, 255))
    draw = ImageDraw.Draw(image)
    draw.rectangle([0, 0, size - 1, size - 1], outline=(12, 14, 20, 255))
    draw.rectangle([1, 1, size - 2, size - 2], outline=(176, 142, 72, 255))
    draw.rectangle([2, 2, size - 3, size - 3], outline=(120, 92, 44, 255))
    draw.rectangle([border - 2, border - 2, size - border + 1, size - border + 1], outline=(44, 54, 72, 255))
    for cx, cy in ((3, 3), (size - 7, 3), (3, size - 7), (size - 7, size - 7)):
        draw.rectangle([cx, cy, cx + 3, cy + 3], fill=(212, 178, 96, 255))
    return image


def check_box():
    """Two 14 x 14 cells side by side: the empty box, then the box with its tick."""
    cell = 14
    image = Image.new("RGBA", (cell * 2, cell), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    for index in range(2):
        left = index * cell
        draw.rectangle([left, 0, left + cell - 1, cell - 1], fill=(16, 20, 28, 255), outline=(176, 142, 72, 255))
    draw.line([(cell + 3, 7), (cell + 6, 10), (cell + 11, 3)], fill=(240, 220, 140, 255), width=2)
    return image


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-2])
    output = sys.argv[1]
    os.makedirs(output, exist_ok=True)
    for name, image in (("background", background()), ("window", window_frame()), ("checkbox", check_box())):
        image.save(os.path.join(output, name + ".png"), optimize=True)


if __name__ == "__main__":
    main()
