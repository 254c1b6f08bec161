#!/usr/bin/env python3
"""Writes the sample campaign's creatives into creatives/: banner pictures (PNG), the host page
that presents an interstitial or rewarded advert (HTML) and short clips (uncompressed AVI), all
drawn here from code. Run it again after changing it; the output is deterministic."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "creatives")

GAMES = [
    # (file stem, top colour, bottom colour)
    ("harbour", (30, 110, 200), (240, 240, 255)),
    ("quarry", (190, 120, 40), (60, 40, 20)),
    ("airfield", (60, 160, 80), (230, 230, 120)),
]


def png(width, height, pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def banner_pixel(width, height, top, bottom):
    def pixel(x, y):
        t = y / max(height - 1, 1)
        colour = [round(a + (b - a) * t) for a, b in zip(top, bottom)]
        # A truck-like block on the left and stripes on the right, so the picture reads at a glance.
        if width * 0.05 < x < width * 0.25 and height * 0.3 < y < height * 0.75:
            return (250, 200, 30)
        if x > width * 0.6 and (x // 6) % 2 == 0:
            return [min(255, c + 40) for c in colour]
        return colour

    return pixel


def avi(width, height, frames, top, bottom):
    """An uncompressed 24-bit AVI: a block moving across a gradient, 10 frames a second."""
    frame_bytes = []
    stride = (width * 3 + 3) & ~3
    for f in range(frames):
        rows = []
        for y in range(height - 1, -1, -1):  # bottom-up rows
            t = y / max(height - 1, 1)
            row = bytearray()
            for x in range(width):
                block = abs(x - (f * width // frames)) < width // 8 and abs(y - height // 2) < height // 6
                r, g, b = (250, 200, 30) if block else [round(a + (c - a) * t) for a, c in zip(top, bottom)]
                row += bytes((b, g, r))
            row += b"\x00" * (stride - len(row))
            rows.append(bytes(row))
        frame_bytes.append(b"".join(rows))

    def chunk(fourcc, data):
        pad = b"\x00" if len(data) % 2 else b""
        return fourcc + struct.pack("<I", len(data)) + data + pad

    def lst(kind, data):
        return chunk(b"LIST", kind + data)

    size = stride * height
    avih = struct.pack("<IIIIIIIIIIIIII", 100000, size * 10, 0, 0x10, frames, 0, 1, size, width, height, 0, 0, 0, 0)
    strh = struct.pack("<4s4sIHHIIIIIIIIhhhh", b"vids", b"DIB ", 0, 0, 0, 0, 1, 10, 0, frames, size, 0xFFFFFFFF,
                       size, 0, 0, width, height)
    strf = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, size, 0, 0, 0, 0)
    hdrl = lst(b"hdrl", chunk(b"avih", avih) + lst(b"strl", chunk(b"strh", strh) + chunk(b"strf", strf)))
    movi_items = [chunk(b"00db", data) for data in frame_bytes]
    movi = lst(b"movi", b"".join(movi_items))
    index = b""
    offset = 4
    for item in movi_items:
        index += struct.pack("<4sIII", b"00db", 0x10, offset, size)
        offset += len(item)
    body = b"AVI " + hdrl + movi + chunk(b"idx1", index)
    return b"RIFF" + struct.pack("<I", len(body)) + body


HOST_PAGE = """<!DOCTYPE html>
<html>
<head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>Advert</title>
<style>html,body{margin:0;height:100%;background:#000}video,img{width:100%;height:100%;object-fit:contain}</style>
</head>
<body>
<!-- The player fills in the downloaded content creative for $asset_path_0$. -->
<video src="$asset_path_0$" autoplay muted playsinline></video>
</body>
</html>
"""

BANNER_PAGE = """<!DOCTYPE html>
<html>
<head><meta charset="utf-8"><title>Banner</title>
<style>html,body{margin:0;height:100%}img{width:100%;height:100%;object-fit:cover}</style></head>
<body><img src="$asset_path_0$" alt=""></body>
</html>
"""


def write(name, data):
    path = os.path.join(OUT, name)
    mode = "w" if isinstance(data, str) else "wb"
    with open(path, mode) as out:
        out.write(data)


def main():
    os.makedirs(OUT, exist_ok=True)
    for stem, top, bottom in GAMES:
        write(f"{stem}-banner-320x50.png", png(320, 50, banner_pixel(320, 50, top, bottom)))
        write(f"{stem}-banner-728x90.png", png(728, 90, banner_pixel(728, 90, top, bottom)))
        write(f"{stem}-clip.avi", avi(48, 48, 10, top, bottom))
    write("host.html", HOST_PAGE)
    write("banner.html", BANNER_PAGE)


if __name__ == "__main__":
    main()
