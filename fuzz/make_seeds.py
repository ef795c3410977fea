#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the fuzz targets' seed corpora: small, valid examples of every input they parse.

usage: make_seeds.py OUTDIR   (makes OUTDIR/<target>/ for each fuzz target)
"""
import os
import struct
import sys
import zlib


def le16(v):
    return struct.pack("<H", v)


def le32(v):
    return struct.pack("<I", v)


# Section files -------------------------------------------------------------------------------

def logo_block(width, height, seed):
    rows = bytes((seed + i * 37) & 0xFF for i in range((width // 4) * height))
    return bytes([width, height, 0]) + rows


def section_seeds():
    return {
        "empty.sec": b"",
        "two-full-logos.sec": logo_block(96, 92, 1) + logo_block(96, 92, 2),
        "small-logos.sec": logo_block(8, 2, 3) + logo_block(4, 3, 4),
        "odd-width.sec": logo_block(50, 30, 5) + logo_block(52, 30, 6),
        "bad-first-header.sec": bytes([200, 10, 0]) + bytes(60) + logo_block(8, 8, 7),
        "empty-logos.sec": bytes([0, 0, 0, 0, 0, 0]),
    }


# Picture files -------------------------------------------------------------------------------

def bmp(width, height, bits, pixels, palette=None, compression=0, header=40, top_down=False,
        masks=None):
    palette = palette or []
    pal = b"".join(bytes([c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF]) +
                   (b"" if header == 12 else b"\0") for c in palette)
    if header == 12:
        info = le32(12) + le16(width) + le16(height) + le16(1) + le16(bits)
    else:
        info = (le32(header) + le32(width) + struct.pack("<i", -height if top_down else height) +
                le16(1) + le16(bits) + le32(compression) + le32(len(pixels)) + le32(3780) +
                le32(3780) + le32(len(palette) if header != 12 and bits <= 8 else 0) + le32(0))
        if header > 40:
            info += b"".join(le32(m) for m in (masks or [0, 0, 0, 0]))[: header - 40]
            info += bytes(header - len(info))
    extra = b"".join(le32(m) for m in masks) if masks and header == 40 else b""
    offset = 14 + len(info) + len(extra) + len(pal)
    return b"BM" + le32(offset + len(pixels)) + le32(0) + le32(offset) + info + extra + pal + pixels


def rows(width, height, bits, value):
    stride = (width * bits + 31) // 32 * 4
    return bytes((value + r * 3 + i) & 0xFF for r in range(height) for i in range(stride))


GREYS = [0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF]


def bmp_seeds():
    return {
        "grey-4bit.bmp": bmp(8, 4, 4, rows(8, 4, 4, 0x12), GREYS),
        "mono.bmp": bmp(16, 2, 1, rows(16, 2, 1, 0xA5), [0, 0xFFFFFF]),
        "palette-8bit.bmp": bmp(5, 3, 8, rows(5, 3, 8, 0), GREYS),
        "rgb-24bit-topdown.bmp": bmp(3, 2, 24, rows(3, 2, 24, 0x40), top_down=True),
        "rgb-32bit.bmp": bmp(2, 2, 32, rows(2, 2, 32, 0x80)),
        "rgb555.bmp": bmp(4, 2, 16, rows(4, 2, 16, 0x33)),
        "bitfields-565.bmp": bmp(4, 2, 16, rows(4, 2, 16, 0x66), compression=3,
                                 masks=[0xF800, 0x07E0, 0x001F]),
        "v5-bitfields.bmp": bmp(2, 2, 32, rows(2, 2, 32, 0x11), compression=3, header=124,
                                masks=[0xFF0000, 0xFF00, 0xFF, 0xFF000000]),
        "core-header.bmp": bmp(4, 2, 8, rows(4, 2, 8, 1), GREYS, header=12),
        "rle8.bmp": bmp(6, 3, 8, bytes([3, 1, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 1, 1, 0, 0,
                                        0, 4, 1, 2, 3, 0, 0, 1]), GREYS, compression=1),
        "rle4.bmp": bmp(6, 2, 4, bytes([6, 0x12, 0, 0, 0, 3, 0x31, 0x20, 0, 1]), GREYS,
                        compression=2),
        "large-cut.bmp": bmp(120, 100, 4, rows(120, 100, 4, 0x21), GREYS),
        "empty.bmp": b"",
    }


def icon_seeds():
    dib = le32(40) + struct.pack("<ii", 16, 32) + le16(1) + le16(4) + bytes(24) + bytes(64 + 64)
    png = bytes([0x89]) + b"PNG\r\n\x1a\n" + bytes(24)
    def ico(images):
        out = le16(0) + le16(1) + le16(len(images))
        offset = 6 + 16 * len(images)
        body = b""
        for size, data in images:
            out += bytes([size, size, 16, 0]) + le16(1) + le16(4) + le32(len(data)) + le32(offset)
            offset += len(data)
            body += data
        return out + body
    return {"dib.ico": ico([(16, dib)]), "png-and-dib.ico": ico([(0, png), (16, dib)])}


def emf_seeds():
    header = (le32(1) + le32(88) + struct.pack("<iiii", 0, 0, 31, 15) +
              struct.pack("<iiii", 0, 0, 800, 400) + le32(0x464D4520) + le32(0x10000) +
              le32(88 + 20) + le32(2) + le16(0) + le16(0) + le32(0) + le32(0) + le32(0) +
              struct.pack("<iiii", 1024, 768, 320, 240))
    eof = le32(14) + le32(20) + le32(0) + le32(16) + le32(20)
    return {"box.emf": header + eof}


def wmf_seeds():
    records = le32(3) + le16(0)  # META_EOF
    plain = le16(1) + le16(9) + le16(0x300) + le32((18 + len(records)) // 2) + le16(0) + \
        le32(3) + le16(0)
    words = [0xCDD7, 0x9AC6, 0, 0, 0, 1440, 720, 1440, 0, 0]
    checksum = 0
    for w in words:
        checksum ^= w
    placeable = b"".join(le16(w) for w in words) + le16(checksum)
    return {"plain.wmf": plain + records, "placeable.wmf": placeable + plain + records}


# Pictures for the converter ------------------------------------------------------------------

def be32(v):
    return struct.pack(">I", v)


def png(width, height, color_type, rows):
    """A PNG of 8-bit samples; `rows` are the raw rows, each with its filter byte."""
    def chunk(kind, data):
        return be32(len(data)) + kind + data + be32(zlib.crc32(kind + data))
    header = be32(width) + be32(height) + bytes([8, color_type, 0, 0, 0])
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def gif(width, height):
    """A GIF of two colours whose LZW data is one clear code, one pixel index per code, end."""
    screen = b"GIF89a" + le16(width) + le16(height) + bytes([0x80, 0, 0]) + bytes(
        [0, 0, 0, 255, 255, 255])
    control = bytes([0x21, 0xF9, 4, 1, 0, 0, 1, 0])  # index 1 transparent
    image = b"," + le16(0) + le16(0) + le16(width) + le16(height) + bytes([0])
    # Minimum code size 2: codes of 3 bits, kept at 3 by a clear code (4) before every second
    # pixel; 5 ends the data. Pixels alternate 0 and 1.
    codes = []
    for i in range(width * height):
        codes += ([4] if i % 2 == 0 else []) + [(i + i // width) % 2]
    codes.append(5)
    bits, count, data = 0, 0, bytearray()
    for code in codes:
        bits |= code << count
        count += 3
        while count >= 8:
            data.append(bits & 0xFF)
            bits >>= 8
            count -= 8
    if count:
        data.append(bits)
    return screen + control + image + bytes([2, len(data)]) + bytes(data) + b"\0;"


def tiff(width, height):
    """An uncompressed little-endian RGB TIFF, 8 bits a sample, one strip."""
    pixels = bytes((x * 40 + y * 7 + c * 90) & 0xFF for y in range(height)
                   for x in range(width) for c in range(3))
    entries = [(256, 3, 1, width), (257, 3, 1, height), (258, 3, 3, 8 + 2 + 12 * 11 + 4),
               (259, 3, 1, 1), (262, 3, 1, 2), (273, 4, 1, 0), (277, 3, 1, 3),
               (278, 3, 1, height), (279, 4, 1, len(pixels)), (284, 3, 1, 1)]
    ifd_size = 2 + 12 * len(entries) + 4
    bits_at = 8 + ifd_size
    strip_at = bits_at + 6
    out = b"II*\0" + le32(8) + le16(len(entries))
    for tag, kind, count, value in entries:
        if tag == 258:
            value = bits_at
        if tag == 273:
            value = strip_at
        field = le16(value) + le16(0) if kind == 3 and count == 1 else le32(value)
        out += le16(tag) + le16(kind) + le32(count) + field
    return out + le32(0) + le16(8) * 3 + pixels


# Made by ImageMagick from an 8 x 8 gradient: a baseline JPEG, a lossless and a lossy WebP.
JPEG_8X8 = bytes.fromhex(
    "ffd8ffe000104a46494600010100000100010000ffdb004300100b0c0e0c0a100e0d0e1211101318281a18"
    "1616183123251d283a333d3c3933383740485c4e404457453738506d51575f626768673e4d71797064785c"
    "656763ffdb0043011112121815182f1a1a2f634238426363636363636363636363636363636363636363"
    "636363636363636363636363636363636363636363636363636363636363ffc0001108000800080301220002"
    "1101031101ffc4001500010100000000000000000000000000000006ffc40016100101010000000000000000"
    "0000000000001461ffc4001501010100000000000000000000000000000406ffc40018110003010100000000"
    "00000000000000000004155152ffda000c03010002110311003f0099ab4052cb5b915458d3ffd9")
WEBP_LOSSLESS_8X8 = bytes.fromhex(
    "524946464c000000574542505650384c3f0000002f07c001003f001084ff6d130281140ed30281c49ff15c9e"
    "7f82499a6a3b4607e7830121245b492185145248218514f2b7d88be87f7cbceae254bb5a98d50000")
WEBP_LOSSY_8X8 = bytes.fromhex(
    "524946463e0000005745425056503820320000003002009d012a0800080004006825a802746b80fe0005bb59"
    "785800fed9c276de7ea8bfdd2abffa27d20fdadcfd4dacc80000")

# Made by cjpeg from a 16 x 16 gradient: progressive, 4:2:0 colour with a restart marker after
# every MCU, and grey.
JPEG_PROGRESSIVE_16X16 = bytes.fromhex(
    "ffd8ffe000104a46494600010100000100010000ffdb004300080606070605080707070909080a0c140d0c0b"
    "0b0c1912130f141d1a1f1e1d1a1c1c20242e2720222c231c1c2837292c30313434341f27393d38323c2e3334"
    "32ffdb0043010909090c0b0c180d0d1832211c21323232323232323232323232323232323232323232323232"
    "3232323232323232323232323232323232323232323232323232ffc200110800100010030122000211010311"
    "01ffc4001500010100000000000000000000000000000504ffc4001501010100000000000000000000000000"
    "000103ffdd00040001ffda000c030100021003100000010505afa1ffc4001610000300000000000000000000"
    "00000000000203ffda0008010100010502481fffd0481fffd1481fffd2481fffc40016110003000000000000"
    "0000000000000000000405ffda0008010301013f019ce9ffc400151101010000000000000000000000000000"
    "0400ffda0008010201013f016aafffc40014100100000000000000000000000000000000ffda000801010006"
    "3f027fffd07fffd17fffd27fffc4001510010100000000000000000000000000000061ffda0008010100013f"
    "2183ffd083ffd183ffd283ffda000c030100020003000000109fffc400161100030000000000000000000000"
    "000000002131ffda0008010301013f109b3fffc400161100030000000000000000000000000000002131ffda"
    "0008010201013f10bb3fffc4001510010100000000000000000000000000000031ffda0008010100013f108b"
    "ffd08bffd18bffd28bffd9")
JPEG_PROGRESSIVE_GREY_16X16 = bytes.fromhex(
    "ffd8ffe000104a46494600010100000100010000ffdb004300080606070605080707070909080a0c140d0c0b"
    "0b0c1912130f141d1a1f1e1d1a1c1c20242e2720222c231c1c2837292c30313434341f27393d38323c2e3334"
    "32ffc2000b080010001001011100ffc4001500010100000000000000000000000000000504ffda0008010100"
    "0000010505afffc400161000030000000000000000000000000000000203ffda000801010001050248090120"
    "240fffc40014100100000000000000000000000000000020ffda0008010100063f021fffc400151001010000"
    "0000000000000000000000000061ffda0008010100013f21820820ffda00080101000000109fffc400151001"
    "0100000000000000000000000000000031ffda0008010100013f108b162c5fffd9")


def convert_seeds():
    rgba_rows = b"".join(b"\0" + bytes((x * 30, y * 50, 200, 255 if x else 0) [c]
                                       for x in range(6) for c in range(4)) for y in range(4))
    grey_rows = b"".join(b"\0" + bytes((x * 20 + y) & 0xFF for x in range(12)) for y in range(3))
    return {
        "rgba.png": png(6, 4, 6, rgba_rows),
        "grey.png": png(12, 3, 0, grey_rows),
        "two-colour.gif": gif(5, 3),
        "rgb.tif": tiff(4, 3),
        "gradient.jpg": JPEG_8X8,
        "progressive.jpg": JPEG_PROGRESSIVE_16X16,
        "progressive-grey.jpg": JPEG_PROGRESSIVE_GREY_16X16,
        "lossless.webp": WEBP_LOSSLESS_8X8,
        "lossy.webp": WEBP_LOSSY_8X8,
        "rgb-24bit.bmp": bmp(3, 2, 24, rows(3, 2, 24, 0x40), top_down=True),
    }


# The device link ------------------------------------------------------------------------------

def answer(status, payload=b""):
    """A host-link record: a well-formed answer to the host's last request."""
    return bytes([0x80, status]) + le16(len(payload)) + payload


def host_link_seeds():
    entry = bytes((i * 11) & 0xFF for i in range(300))
    hello = answer(0, bytes([1]) + le16(64))
    info = answer(0, le32(len(entry)) + le32(zlib.crc32(entry)))
    chunks = [answer(0, entry[i:i + 63]) for i in range(0, len(entry), 63)]
    written = bytes((i * 7 + 0xC0) & 0xFF for i in range(100))
    write_info = answer(0, le32(len(written)) + le32(zlib.crc32(written)))
    writes = [answer(0) for _ in range(0, len(written), 58)]
    return {
        "read.bin": bytes([0x02, 0]) + le16(0) + hello + info + b"".join(chunks),
        "read-small-capacity.bin": bytes([0x02, 100]) + le16(0) + hello + info,
        "write.bin": bytes([0x04, 0]) + le16(len(written)) + hello + answer(0) +
                     b"".join(writes) + write_info,
        "silent.bin": bytes([0x06, 0, 0, 0]) + hello + bytes([0, 0, 0, 0]),
        "refused.bin": bytes([0x02, 0, 0, 0]) + hello + answer(3),
        "garbage.bin": bytes([0x02, 0, 0, 0, 0x05, 0xC0, 0xDB, 0x01, 0xC0, 0xC0]) + hello,
        "no-port.bin": bytes([0x01, 0, 0, 0]),
    }


def request(command, sequence, payload=b""):
    """An emulator-link record: a well-formed request."""
    return bytes([0x80, command, sequence]) + le16(len(payload)) + payload


def emulator_link_seeds():
    hello = request(1, 1, b"GBP1")
    read = request(3, 3, bytes([1, 3]) + le32(0) + le16(60))
    return {
        "session.bin": bytes([0x00]) + hello + request(2, 2, bytes([1, 3])) + read +
                       bytes([0x40]) + request(4, 4) + request(4, 5, bytes([1, 3])) +
                       request(5, 6, bytes([1, 3]) + le32(0) + b"abcdef\xc0\xdb") +
                       bytes([0x40]) + request(6, 7),
        "not-in-gbp-mode.bin": bytes([0x01]) + request(2, 1, bytes([1, 3])) + hello,
        "refusals.bin": bytes([0x30]) + hello + request(4, 2, bytes([1, 3])) +
                        request(5, 3, bytes([1, 3]) + le32(0) + b"x") + request(9, 4),
        "raw-escapes.bin": bytes([0x00, 0x08, 0xC0, 0xDB, 0xDC, 0xDB, 0xDD, 0xDB, 0x00, 0xC0]) +
                           hello,
    }


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    corpora = {
        "fuzz_section_file": section_seeds(),
        "fuzz_picture_bmp": bmp_seeds(),
        "fuzz_picture_ico": icon_seeds(),
        "fuzz_picture_emf": emf_seeds(),
        "fuzz_picture_wmf": wmf_seeds(),
        "fuzz_convert_picture": convert_seeds(),
        "fuzz_host_link": host_link_seeds(),
        "fuzz_emulator_link": emulator_link_seeds(),
    }
    for target, seeds in corpora.items():
        folder = os.path.join(sys.argv[1], target)
        os.makedirs(folder, exist_ok=True)
        for name, data in seeds.items():
            with open(os.path.join(folder, "seed-" + name), "wb") as out:
                out.write(data)


if __name__ == "__main__":
    main()
