#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws Vantrel's icon from one description of its shapes and writes, beside this script,
vantrel.ico (16, 32 and 48 pixels, each in 16 and in 256 colours), vantrel-N.png for every size
of PNG_SIZES, and the scalable vantrel.svg. Standard library only; run it again after changing
the drawing and commit what it writes."""

import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ICO_SIZES = (16, 32, 48)
PNG_SIZES = (16, 24, 32, 48, 64, 128, 256)
GRID = 16  # the drawing is laid out on a 16 × 16 grid of units

BLACK = (0, 0, 0)
DARK_GREY = (0x80, 0x80, 0x80)
LIGHT_GREY = (0xC0, 0xC0, 0xC0)
WHITE = (0xFF, 0xFF, 0xFF)
GROUND = (0, 128, 192)      # the window's background
GROUND_EDGE = (0, 64, 112)
STRIP = (66, 193, 255)      # the window's heading strips
STRIP_LIGHT = (140, 215, 255)
# The 256-colour ground is shaded from top to bottom; the 16-colour image keeps it flat.
SHADE_TOP = (0, 150, 215)
SHADE_BOTTOM = (0, 100, 165)

BODY_RADIUS = 2  # units
# Rectangles drawn over the body, in order, as (x0, y0, x1, y1) in units and a colour. The
# frame's black reaches one pixel (FRAME) beyond the white logo area on every side.
FRAME = "frame"
SHAPES = (
    ((2, 2, 14, 4), STRIP),
    ((3, 5, 13, 14), FRAME),
    ((3, 5, 13, 14), WHITE),
    ((4, 6, 8, 9.5), BLACK),
    ((8, 6, 12, 9.5), DARK_GREY),
    ((4, 9.5, 8, 13), LIGHT_GREY),
)
# A little light on the strip's upper edge, half a unit (at least a pixel) high; 256 colours only.
HIGHLIGHT = ((2, 2, 14, 2.5), STRIP_LIGHT)


def hex_colour(colour):
    return "#%02x%02x%02x" % colour


def shade(t):
    return tuple(int(top + (bottom - top) * t) for top, bottom in zip(SHADE_TOP, SHADE_BOTTOM))


def draw(size, many_colours):
    """The picture at `size` pixels as rows of (r, g, b), or None for transparent pixels."""
    unit = size / GRID
    radius = BODY_RADIUS * unit
    pixels = [[None] * size for _ in range(size)]

    def at(units):
        # Rounded down, so that the half unit of 16 pixels falls on a whole pixel.
        return int(units * unit)

    def inside_body(x, y):
        # A square with rounded corners of the given radius.
        cx = min(max(x, radius), size - 1 - radius)
        cy = min(max(y, radius), size - 1 - radius)
        dx, dy = x - cx, y - cy
        return dx * dx + dy * dy <= radius * radius + radius

    for y in range(size):
        for x in range(size):
            if inside_body(x, y):
                pixels[y][x] = shade(y / (size - 1)) if many_colours else GROUND
    # The outline of the body: every body pixel with a transparent or missing neighbour.
    outline = []
    for y in range(size):
        for x in range(size):
            if pixels[y][x] is None:
                continue
            for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
                if not (0 <= nx < size and 0 <= ny < size) or pixels[ny][nx] is None:
                    outline.append((x, y))
                    break
    for x, y in outline:
        pixels[y][x] = GROUND_EDGE

    def fill(x0, y0, x1, y1, colour):
        for y in range(y0, y1):
            for x in range(x0, x1):
                pixels[y][x] = colour

    frame = max(1, size // 64)
    for (x0, y0, x1, y1), colour in SHAPES:
        if colour == FRAME:
            fill(at(x0) - frame, at(y0) - frame, at(x1) + frame, at(y1) + frame, BLACK)
        else:
            fill(at(x0), at(y0), at(x1), at(y1), colour)
    if many_colours:
        (x0, y0, x1, _), colour = HIGHLIGHT
        fill(at(x0), at(y0), at(x1), at(y0) + max(1, int(unit) // 2), colour)
    return pixels


def svg():
    """The same drawing as a scalable SVG on a 16 × 16 grid, as its 256-colour images show it."""
    edge = 1 / 16  # the outline and the frame, one pixel wide at 256 pixels
    parts = [
        '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 16 16">',
        '<defs><linearGradient id="ground" x1="0" y1="0" x2="0" y2="1">'
        f'<stop offset="0" stop-color="{hex_colour(SHADE_TOP)}"/>'
        f'<stop offset="1" stop-color="{hex_colour(SHADE_BOTTOM)}"/></linearGradient></defs>',
        f'<rect x="{edge / 2}" y="{edge / 2}" width="{GRID - edge}" height="{GRID - edge}" '
        f'rx="{BODY_RADIUS}" fill="url(#ground)" stroke="{hex_colour(GROUND_EDGE)}" '
        f'stroke-width="{edge}"/>',
    ]

    def rect(x0, y0, x1, y1, colour):
        parts.append(f'<rect x="{x0:g}" y="{y0:g}" width="{x1 - x0:g}" height="{y1 - y0:g}" '
                     f'fill="{hex_colour(colour)}"/>')

    for (x0, y0, x1, y1), colour in SHAPES:
        if colour == FRAME:
            rect(x0 - edge, y0 - edge, x1 + edge, y1 + edge, BLACK)
        else:
            rect(x0, y0, x1, y1, colour)
    (x0, y0, x1, y1), colour = HIGHLIGHT
    rect(x0, y0, x1, y1, colour)
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def palette_of(pixels, limit):
    colours = []
    for row in pixels:
        for colour in row:
            if colour is not None and colour not in colours:
                colours.append(colour)
    if len(colours) > limit:
        raise SystemExit(f"the drawing uses {len(colours)} colours, more than {limit}")
    return colours + [BLACK] * (limit - len(colours))


def padded(row_bytes):
    return row_bytes + b"\0" * (-len(row_bytes) % 4)


def ico_image(pixels, bits):
    size = len(pixels)
    palette = palette_of(pixels, 1 << bits)
    index = {colour: i for i, colour in reversed(list(enumerate(palette)))}
    xor_rows, and_rows = [], []
    for row in reversed(pixels):  # bottom-up
        indices = [index[c] if c is not None else 0 for c in row]
        if bits == 4:
            data = bytes((indices[i] << 4) | indices[i + 1] for i in range(0, size, 2))
        else:
            data = bytes(indices)
        xor_rows.append(padded(data))
        mask = 0
        for c in row:
            mask = (mask << 1) | (1 if c is None else 0)
        and_rows.append(padded(mask.to_bytes(size // 8, "big")))
    xor_data = b"".join(xor_rows)
    and_data = b"".join(and_rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, bits, 0,
                         len(xor_data) + len(and_data), 0, 0, 1 << bits, 0)
    colour_table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    return header + colour_table + xor_data + and_data


def write_ico(path, images):
    """images: list of (size, bits, data)."""
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b"", b""
    for size, bits, data in images:
        colour_count = 16 if bits == 4 else 0
        entries += struct.pack("<BBBBHHII", size, size, colour_count, 0, 1, bits, len(data), offset)
        blobs += data
        offset += len(data)
    with open(path, "wb") as f:
        f.write(directory + entries + blobs)


def write_png(path, pixels):
    size = len(pixels)
    raw = b""
    for row in pixels:
        raw += b"\0" + b"".join(bytes(c) + b"\xff" if c is not None else b"\0\0\0\0" for c in row)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    images = []
    for bits, many in ((4, False), (8, True)):
        for size in ICO_SIZES:
            images.append((size, bits, ico_image(draw(size, many), bits)))
    write_ico(os.path.join(HERE, "vantrel.ico"), images)
    for size in PNG_SIZES:
        write_png(os.path.join(HERE, f"vantrel-{size}.png"), draw(size, True))
    with open(os.path.join(HERE, "vantrel.svg"), "w", encoding="ascii") as f:
        f.write(svg())


if __name__ == "__main__":
    main()
