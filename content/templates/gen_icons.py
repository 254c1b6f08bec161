"""The icons the screens show, written as PNG files under content/pictures/ (the renderer's fallback for picture
names nobody registers): one per skin of the catalogue, and the shop, lock and vibration icons.

Each icon is drawn from signed distances (negative inside), with one pixel of smoothing at the edges, so the
files are small, sharp and the same on every run."""
import math
import os
import struct
import zlib

import gen_common
from gen_catalogue import ACCESSORIES, PAINTS

SIZE = 128


def hex_colour(text, alpha=1.0):
    text = text.lstrip("#")
    return (int(text[0:2], 16) / 255, int(text[2:4], 16) / 255, int(text[4:6], 16) / 255, alpha)


def shade(c, k):
    return (min(1, c[0] * k), min(1, c[1] * k), min(1, c[2] * k), c[3])


# ---------------------------------------------------------------- distances
def round_rect(cx, cy, hw, hh, r):
    def d(x, y):
        qx, qy = abs(x - cx) - hw + r, abs(y - cy) - hh + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return d


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2


def segment(ax, ay, bx, by, width):
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        t = max(0, min(1, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * t, py - vy * t) - width / 2
    return d


def polygon(points):
    def d(x, y):
        inside, best = False, float("inf")
        n = len(points)
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                inside = not inside
            best = min(best, segment(ax, ay, bx, by, 0)(x, y))
        return -best if inside else best
    return d


def below(limit, shape):
    """The part of a shape above the line y = limit (smaller y)."""
    return lambda x, y: max(shape(x, y), y - limit)


def star(cx, cy, r):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return polygon(pts)


# ---------------------------------------------------------------- drawing
class Canvas:
    def __init__(self):
        self.px = [[(0.0, 0.0, 0.0, 0.0)] * SIZE for _ in range(SIZE)]

    def shape(self, dist, colour):
        """Paints where dist < 0; colour is a tuple or a function of (x, y)."""
        for y in range(SIZE):
            row = self.px[y]
            for x in range(SIZE):
                d = dist(x + 0.5, y + 0.5)
                if d > 1:
                    continue
                cover = min(1.0, max(0.0, 0.5 - d))
                c = colour(x, y) if callable(colour) else colour
                a = c[3] * cover
                if a <= 0:
                    continue
                r, g, b, da = row[x]
                out = a + da * (1 - a)
                row[x] = tuple((c[i] * a + (r, g, b)[i] * da * (1 - a)) / out for i in range(3)) + (out,)

    def png(self):
        raw = b"".join(b"\x00" + bytes(int(round(v * 255)) for p in row for v in p) for row in self.px)

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


WHITE = (1, 1, 1, 1)
DARK = hex_colour("#2A2D33")


def camo(x, y):
    v = math.sin(x * 0.21) + math.sin(y * 0.17 + x * 0.07) + math.sin((x + y) * 0.11)
    return hex_colour("#4B5A2A") if v > 0.8 else hex_colour("#7A6A3A") if v > -0.4 else hex_colour("#2F3B1E")


def truck(c, body):
    """A box truck from the side, facing right."""
    box = round_rect(50, 62, 34, 24, 4)
    c.shape(box, body)
    cab = round_rect(98, 70, 16, 16, 5)
    c.shape(cab, body if callable(body) else shade(body, 0.8))
    c.shape(round_rect(102, 64, 8, 6, 2), hex_colour("#BFE3FF"))
    c.shape(round_rect(64, 88, 52, 4, 2), DARK)
    for wx in (34, 96):
        c.shape(circle(wx, 94, 11), DARK)
        c.shape(circle(wx, 94, 4.5), hex_colour("#B0BEC5"))


def flag(c, cloth):
    c.shape(segment(26, 16, 26, 116, 6), hex_colour("#9AA3AD"))
    c.shape(circle(26, 14, 5), hex_colour("#E0B32B"))
    c.shape(round_rect(64, 44, 36, 26, 3), cloth)


def checker(x, y):
    return WHITE if ((x - 28) // 12 + (y - 18) // 12) % 2 == 0 else hex_colour("#1B1B1B")


def icon_for(skin):
    c = Canvas()
    name = skin["icon"]
    if name.startswith("icon_paint_"):
        colour = name[len("icon_paint_"):]
        paint = next(p for p in PAINTS if p["icon"] == name)
        truck(c, camo if colour == "camo" else hex_colour(paint["material"]["colour"]))
    elif name == "icon_flag_checker":
        flag(c, checker)
    elif name == "icon_flag_star":
        flag(c, hex_colour("#1E5BD8"))
        c.shape(star(64, 44, 18), WHITE)
    elif name == "icon_hat_cap":
        blue = hex_colour("#2F6FE8")
        c.shape(below(78, circle(60, 80, 36)), blue)
        c.shape(round_rect(84, 80, 34, 7, 6), shade(blue, 0.75))
        c.shape(circle(60, 44, 5), WHITE)
    elif name == "icon_hat_crown":
        gold = hex_colour("#E0B32B")
        c.shape(polygon([(22, 92), (22, 40), (43, 64), (64, 30), (85, 64), (106, 40), (106, 92)]), gold)
        c.shape(round_rect(64, 98, 44, 8, 3), shade(gold, 0.8))
        for gx, gc in ((40, "#E53935"), (64, "#1E88E5"), (88, "#43A047")):
            c.shape(circle(gx, 80, 6), hex_colour(gc))
    elif name == "icon_light_bar":
        c.shape(round_rect(64, 78, 52, 14, 6), DARK)
        for lx in (38, 90):
            c.shape(round_rect(lx, 74, 20, 8, 4), hex_colour("#FFB300"))
        for a in (-50, -90, -130):
            dx, dy = math.cos(math.radians(a)), math.sin(math.radians(a))
            c.shape(segment(64 + dx * 10, 58 + dy * 10, 64 + dx * 30, 58 + dy * 30, 5), hex_colour("#FFCC33", 0.9))
    else:
        raise ValueError(f"no drawing for the icon {name}")
    return c


def shop_icon():
    c = Canvas()
    c.shape(round_rect(64, 76, 38, 34, 8), WHITE)
    c.shape(below(52, ring(64, 48, 18, 8)), WHITE)
    c.shape(circle(48, 62, 5), hex_colour("#FF9F1C"))
    c.shape(circle(80, 62, 5), hex_colour("#FF9F1C"))
    return c


def lock_icon():
    c = Canvas()
    c.shape(circle(64, 64, 60), hex_colour("#2B2F38", 0.85))
    c.shape(below(66, ring(64, 54, 18, 9)), WHITE)
    c.shape(round_rect(64, 80, 30, 22, 5), WHITE)
    c.shape(circle(64, 78, 6), hex_colour("#2B2F38"))
    return c


def haptics_icon(on):
    c = Canvas()
    c.shape(round_rect(64, 64, 20, 36, 6), WHITE)
    c.shape(round_rect(64, 62, 13, 26, 2), hex_colour("#2B2F38"))
    if on:
        # Two arcs either side of the phone: rings cut to a wedge opening sideways.
        for side in (-1, 1):
            for r in (32, 44):
                c.shape(lambda x, y, r=r, s=side: max(ring(64, 64, r, 5)(x, y), -s * (x - 64) + abs(y - 64) * 0.9),
                        WHITE)
    else:
        c.shape(segment(24, 24, 104, 104, 9), hex_colour("#E53935"))
    return c


def write_png(name, canvas):
    path = os.path.join(gen_common.ROOT, "pictures", name + ".png")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(canvas.png())


def icons():
    for skin in PAINTS + ACCESSORIES:
        write_png(skin["icon"], icon_for(skin))
    write_png("icon_shop", shop_icon())
    write_png("icon_lock", lock_icon())
    write_png("icon_haptics_on", haptics_icon(True))
    write_png("icon_haptics_off", haptics_icon(False))
