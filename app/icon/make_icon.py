#!/usr/bin/env python3
"""Draws Vantrel's icon and writes vantrel.ico (16, 32 and 48 pixels, each in 16 and in 256
colours) and vantrel-16/32/48.png beside this script. Standard library only; run it again after
changing the drawing and commit what it writes."""

import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SIZES = (16, 32, 48)

BLACK = (0, 0, 0)
DARK_GREY = (0x80, 0x80, 0x80)
LIGHT_GREY = (0xC0, 0xC0, 0xC0)
WHITE = (0xFF, 0xFF, 0xFF)
GROUND = (0, 128, 192)      # the window's background
GROUND_EDGE = (0, 64, 112)
STRIP = (66, 193, 255)      # the window's heading strips


def draw(size, many_colours):
    """The picture as rows of (r, g, b) or None for transparent pixels."""
    unit = size // 16
    radius = 2 * unit
    pixels = [[None] * size for _ in range(size)]

    def inside_body(x, y):
        # A square with rounded corners of the given radius.
        cx = min(max(x, radius), size - 1 - radius)
        cy = min(max(y, radius), size - 1 - radius)
        dx, dy = x - cx, y - cy
        return dx * dx + dy * dy <= radius * radius + radius

    for y in range(size):
        for x in range(size):
            if not inside_body(x, y):
                continue
            if many_colours:
                # A soft vertical shading of the ground; the 16-colour image keeps it flat.
                t = y / (size - 1)
                colour = (0, int(150 - 50 * t), int(215 - 50 * t))
            else:
                colour = GROUND
            pixels[y][x] = colour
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

    # Heading strip, then a framed logo area holding the four grey levels.
    fill(2 * unit, 2 * unit, 14 * unit, 4 * unit, STRIP)
    fill(3 * unit - 1, 5 * unit - 1, 13 * unit + 1, 14 * unit + 1, BLACK)
    fill(3 * unit, 5 * unit, 13 * unit, 14 * unit, WHITE)
    half_x = 8 * unit
    half_y = 9 * unit + unit // 2
    fill(4 * unit, 6 * unit, half_x, half_y, BLACK)
    fill(half_x, 6 * unit, 12 * unit, half_y, DARK_GREY)
    fill(4 * unit, half_y, half_x, 13 * unit, LIGHT_GREY)
    if many_colours:
        # A little light on the strip's upper edge.
        fill(2 * unit, 2 * unit, 14 * unit, 2 * unit + max(1, unit // 2), (140, 215, 255))
    return pixels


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
        for size in SIZES:
            images.append((size, bits, ico_image(draw(size, many), bits)))
    write_ico(os.path.join(HERE, "vantrel.ico"), images)
    for size in SIZES:
        write_png(os.path.join(HERE, f"vantrel-{size}.png"), draw(size, True))


if __name__ == "__main__":
    main()
