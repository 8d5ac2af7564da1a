#!/usr/bin/env python3
"""Writes the two raster images of the dialogs (standard library only):

  pelorin_upload_spinner.gif   48x48 animated spinner, 12 frames, looping
  pelorin_upload_complete.png  48x48 RGBA green disc with a white check mark

Run from anywhere: python3 resources/tools/make_images.py
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.dirname(HERE)
SIZE = 48
SAMPLES = 4  # supersampling per axis, for smooth edges


def coverage(inside, x, y):
    """Fraction of pixel (x, y) covered by the shape `inside(px, py)`."""
    hit = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            if inside(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES):
                hit += 1
    return hit / (SAMPLES * SAMPLES)


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


# ---- PNG ------------------------------------------------------------------------------------

def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, rgba_rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rgba_rows)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(png_chunk(b"IHDR", header))
        f.write(png_chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(png_chunk(b"IEND", b""))


def complete_png():
    c = SIZE / 2
    disc = lambda px, py: math.hypot(px - c, py - c) <= 22
    check = lambda px, py: min(segment_distance(px, py, 14, 25, 21, 32),
                               segment_distance(px, py, 21, 32, 34, 17)) <= 2.6
    green = (30, 158, 90)
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            a = coverage(disc, x, y)
            w = coverage(check, x, y)
            r, g, b = (round(green[i] * (1 - w) + 255 * w) for i in range(3))
            row += [r, g, b, round(255 * a)]
        rows.append(row)
    write_png(os.path.join(OUT, "pelorin_upload_complete.png"), rows)


# ---- GIF ------------------------------------------------------------------------------------

def lzw_encode(indices, min_code_size):
    """GIF variable-length LZW."""
    clear = 1 << min_code_size
    end = clear + 1
    table = {bytes([i]): i for i in range(clear)}
    next_code = end + 1
    code_size = min_code_size + 1
    out = bytearray()
    bits = 0
    nbits = 0

    def emit(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += code_size
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    emit(clear)
    current = b""
    for i in indices:
        candidate = current + bytes([i])
        if candidate in table:
            current = candidate
            continue
        emit(table[current])
        if next_code < 4096:
            table[candidate] = next_code
            next_code += 1
            if next_code > (1 << code_size) and code_size < 12:
                code_size += 1
        else:
            emit(clear)
            table = {bytes([k]): k for k in range(clear)}
            next_code = end + 1
            code_size = min_code_size + 1
        current = bytes([i])
    if current:
        emit(table[current])
    emit(end)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def sub_blocks(data):
    out = bytearray()
    for i in range(0, len(data), 255):
        block = data[i:i + 255]
        out.append(len(block))
        out += block
    return bytes(out) + b"\x00"


def spinner_gif():
    # Palette: 0 transparent/white, 1..15 blends from the track grey to the brand blue.
    track = (221, 229, 240)
    blue = (0, 108, 224)
    levels = 15
    palette = [(255, 255, 255)]
    for i in range(1, levels + 1):
        t = i / levels
        palette.append(tuple(round(track[k] * (1 - t) + blue[k] * t) for k in range(3)))
    palette += [(255, 255, 255)] * (16 - len(palette))

    c = SIZE / 2
    ring = lambda px, py: 14 <= math.hypot(px - c, py - c) <= 19
    frames = 12
    with open(os.path.join(OUT, "pelorin_upload_spinner.gif"), "wb") as f:
        f.write(b"GIF89a" + struct.pack("<HHBBB", SIZE, SIZE, 0xF3, 0, 0))
        f.write(bytes(v for rgb in palette for v in rgb))
        f.write(b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00")  # loop forever
        for n in range(frames):
            head = 2 * math.pi * n / frames
            pixels = []
            for y in range(SIZE):
                for x in range(SIZE):
                    a = coverage(ring, x, y)
                    if a < 0.25:
                        pixels.append(0)
                        continue
                    angle = math.atan2(y + 0.5 - c, x + 0.5 - c)
                    behind = (head - angle) % (2 * math.pi)  # 0 at the head, growing along the tail
                    tail = max(0.0, 1 - behind / (1.5 * math.pi))
                    pixels.append(1 + round(tail * (levels - 1)))
            # Graphic control: 80 ms per frame, index 0 transparent, restore to background.
            f.write(b"\x21\xF9\x04\x09" + struct.pack("<H", 8) + b"\x00\x00")
            f.write(b"\x2C" + struct.pack("<HHHHB", 0, 0, SIZE, SIZE, 0))
            f.write(b"\x04" + sub_blocks(lzw_encode(pixels, 4)))
        f.write(b"\x3B")


if __name__ == "__main__":
    complete_png()
    spinner_gif()
