#!/usr/bin/env python3
"""The game's low-poly models, made from parameters and written as glTF binaries under content/models/.

Run through content/templates/generate.py (which also writes each level's scenery model from its layout), or
alone: python3 content/models/gen_models.py [--out DIR]. The output is byte-for-byte repeatable.
Every model faces +Z (a vehicle's front), stands on y = 0 and has its detail colours in its vertices; part names
are material slots in file order (the templates' materials list follows them).
"""
import math
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from glb import Model  # noqa: E402

TYRE, RIM, HUB = "#24262B", "#C9CED6", "#8A9099"
GLASS, CHROME, DARK = "#2C3E57", "#D5D8DE", "#2E323A"
HEAD, TAIL, AMBER = "#FFF3B8", "#E0282F", "#FFA21C"


def hash01(*v):
    """A repeatable pseudo-random number in [0, 1) from integers (no dependency on Python's random module)."""
    h = 2166136261
    for x in v:
        for b in struct.pack("<q", int(x)):
            h = ((h ^ b) * 16777619) & 0xFFFFFFFF
    h ^= h >> 13
    h = (h * 0x5BD1E995) & 0xFFFFFFFF
    h ^= h >> 15
    return h / 4294967296.0


# ---------------------------------------------------------------- vehicles
def wheel(m, centre=(0, 0, 0), radius=0.5, width=0.44):
    """A tyre with rims on both faces (wheels turn about x; the same model serves either side)."""
    x, y, z = centre
    m.cylinder((x, y, z), radius, width, TYRE, sides=14, axis="x", cap=DARK)
    for side in (-1, 1):
        m.cylinder((x + side * (width / 2 + 0.005), y, z), radius * 0.62, 0.02, RIM, sides=10, axis="x")
        m.cylinder((x + side * (width / 2 + 0.02), y, z), radius * 0.22, 0.03, HUB, sides=8, axis="x")
        for k in range(5):  # wheel nuts
            a = 2 * math.pi * k / 5
            m.box((x + side * (width / 2 + 0.03), y + math.cos(a) * radius * 0.38, z + math.sin(a) * radius * 0.38),
                  (0.03, 0.06, 0.06), DARK)


def mirrors(m, half_width, y, z):
    for side in (-1, 1):
        m.box((side * (half_width + 0.12), y, z), (0.24, 0.05, 0.05), DARK)
        m.box((side * (half_width + 0.26), y - 0.05, z), (0.06, 0.42, 0.22), DARK)
        m.box((side * (half_width + 0.29), y - 0.05, z), (0.01, 0.36, 0.17), "#9FC6E8")


def cab(m, z, width, height, length, floor, paint_part="paint"):
    """A truck cab: painted shell (the skin's part), windows, grille, lights, bumper, mirrors, steps."""
    hw = width / 2
    top = floor + height
    m.box((0, floor + height * 0.42, z), (width, height * 0.84, length), "#FFFFFF", paint_part)
    # the roof slopes down to the windshield
    rz0, rz1 = z - length / 2, z + length / 2
    m.poly([(-hw, top - height * 0.16, rz1), (hw, top - height * 0.16, rz1), (hw, top, rz1 - 0.35),
            (-hw, top, rz1 - 0.35)], "#FFFFFF", paint_part, normal=(0, 0.7, 0.7))
    m.box((0, top - 0.08, z - 0.175), (width, 0.16 * 2, length - 0.35), "#FFFFFF", paint_part)
    for side in (-1, 1):
        m.poly([(side * hw, top - height * 0.16, rz1), (side * hw, top, rz1 - 0.35),
                (side * hw, top - height * 0.16, rz1 - 0.35)][::side], "#FFFFFF", paint_part, normal=(side, 0, 0))
    wy = floor + height * 0.62
    m.box((0, wy, rz1 + 0.01), (width * 0.86, height * 0.32, 0.04), GLASS)
    for side in (-1, 1):
        m.box((side * (hw + 0.01), wy, z + length * 0.12), (0.04, height * 0.3, length * 0.5), GLASS)
        m.box((side * (hw + 0.015), floor + height * 0.3, z + length * 0.12), (0.03, 0.05, length * 0.55), DARK)
    m.box((0, floor + height * 0.26, rz1 + 0.02), (width * 0.55, height * 0.26, 0.05), "#3B4048")
    for k in range(4):
        m.box((0, floor + height * (0.16 + 0.065 * k), rz1 + 0.05), (width * 0.5, 0.03, 0.03), CHROME)
    for side in (-1, 1):
        m.box((side * hw * 0.74, floor + height * 0.2, rz1 + 0.03), (0.4, 0.2, 0.05), HEAD)
        m.box((side * hw * 0.98, floor + height * 0.2, rz1 + 0.02), (0.1, 0.14, 0.05), AMBER)
        m.box((side * (hw - 0.25), floor - 0.2, z + 0.3), (0.4, 0.06, 0.3), CHROME)  # step
    m.box((0, floor - 0.08, rz1 + 0.08), (width + 0.02, 0.3, 0.22), CHROME)  # bumper
    m.box((0, top + 0.06, z + length * 0.25), (width * 0.5, 0.1, 0.15), AMBER)  # roof lights
    mirrors(m, hw, floor + height * 0.6, rz1 - 0.15)


def truck_body():
    """The box truck's body (the template's wheels are separate models): parts paint, details."""
    m = Model(("paint", "details"))
    m.box((0, 0.78, 0), (2.1, 0.34, 6.3), "#3A3F4A", "details")
    cab(m, 2.05, 2.4, 2.2, 2.0, 0.95)
    cargo_z, cargo_l = -1.15, 4.1
    m.box((0, 2.35, cargo_z), (2.5, 2.7, cargo_l), "#F4F4EE", "details", top="#E4E6E8")
    m.box((0, 1.6, cargo_z), (2.53, 0.32, cargo_l + 0.02), "#FF9F1C", "details")
    m.box((0, 3.25, cargo_z), (2.53, 0.12, cargo_l + 0.02), "#D9DCE0", "details")
    for k in range(6):  # the box's ribs
        m.box((0, 2.35, cargo_z - cargo_l / 2 + 0.2 + k * (cargo_l - 0.4) / 5), (2.54, 2.7, 0.06), "#DADDE2",
              "details")
    rear = cargo_z - cargo_l / 2
    m.box((0, 2.35, rear - 0.01), (2.3, 2.4, 0.03), "#E6E8EA", "details")
    m.box((0, 2.35, rear - 0.03), (0.05, 2.4, 0.03), "#9AA0A8", "details")
    for side in (-1, 1):
        m.box((side * 1.0, 1.12, -3.21), (0.3, 0.2, 0.05), TAIL, "details")
        m.box((side * 0.62, 1.12, -3.21), (0.16, 0.2, 0.05), AMBER, "details")
        m.box((side * 1.0, 0.58, -2.65), (0.5, 0.55, 0.04), DARK, "details")  # mudflaps
        m.box((side * 1.12, 0.95, 0.2), (0.35, 0.5, 1.1), CHROME, "details")   # fuel tank / box
    m.box((0, 0.82, -3.2), (2.3, 0.2, 0.15), "#55595F", "details")
    return m


def tractor_body(hitch_y=1.3, hitch_z=-1.3, rear_axle_z=-1.5):
    """A tractor unit (its wheels and exhaust stacks are separate): parts paint (cab, fairing), details."""
    m = Model(("paint", "details"))
    m.box((0, 0.85, 0.3), (1.9, 0.34, 5.6), "#2A2D33", "details")
    cab(m, 2.2, 2.45, 2.3, 2.1, 1.0)
    # the roof fairing sweeps up from the cab's roof
    m.poly([(-1.15, 3.3, 2.9), (1.15, 3.3, 2.9), (1.1, 3.85, 1.3), (-1.1, 3.85, 1.3)], "#FFFFFF", "paint",
           normal=(0, 0.95, 0.3))
    m.box((0, 3.55, 1.65), (2.2, 0.6, 0.7), "#FFFFFF", "paint", bottom=False)
    m.box((0, hitch_y - 0.1, hitch_z), (1.3, 0.12, 1.3), "#1E1F22", "details")
    for side in (-1, 1):
        m.box((side * 1.05, 0.95, 0.45), (0.45, 0.55, 1.3), CHROME, "details")
        m.box((side * 1.0, 0.6, rear_axle_z - 0.7), (0.5, 0.6, 0.04), DARK, "details")
        m.box((side * 0.95, 1.35, rear_axle_z - 0.75), (0.25, 0.14, 0.05), TAIL, "details")
    return m


def trailer_body(length=9.0, colour="#FFFFFF"):
    """A box trailer from its kingpin (origin) backwards: parts paint (the box), details."""
    m = Model(("paint", "details"))
    front, back = 1.0, 1.0 - length
    mid = (front + back) / 2
    m.box((0, 2.65, mid), (2.5, 2.6, length), colour, "paint", top="#E6E8EA")
    m.box((0, 1.75, mid), (2.53, 0.3, length + 0.02), "#FF9F1C", "details")
    m.box((0, 3.9, mid), (2.53, 0.1, length + 0.02), "#D9DCE0", "details")
    m.box((0, 1.2, mid), (2.2, 0.25, length - 0.2), "#3A3F4A", "details")
    for k in range(9):
        m.box((0, 2.65, back + 0.3 + k * (length - 0.6) / 8), (2.54, 2.6, 0.05), "#D5D9DE", "details")
    for side in (-1, 1):
        m.box((side * 1.0, 1.5, back - 0.03), (0.3, 0.18, 0.05), TAIL, "details")
        m.box((side * 1.27, 1.2, mid), (0.03, 0.08, length * 0.9), AMBER, "details")
    m.box((0, 0.95, back - 0.1), (2.3, 0.2, 0.15), CHROME, "details")
    m.box((0, 0.75, -1.2), (2.0, 0.8, 0.12), "#55595F", "details")
    return m


def pilot_car():
    m = Model(("paint", "main"))
    m.box((0, 0.62, 0), (1.8, 0.62, 4.0), "#FFFFFF", "paint")
    m.box((0, 1.18, -0.25), (1.6, 0.55, 2.1), "#FFFFFF", "paint")
    m.box((0, 1.18, 0.82), (1.5, 0.46, 0.04), GLASS)
    m.box((0, 1.18, -1.32), (1.5, 0.46, 0.04), GLASS)
    for side in (-1, 1):
        m.box((side * 0.81, 1.18, -0.25), (0.02, 0.42, 1.8), GLASS)
        m.box((side * 0.6, 0.66, 2.01), (0.36, 0.16, 0.04), HEAD)
        m.box((side * 0.65, 0.7, -2.01), (0.3, 0.14, 0.04), TAIL)
        m.box((side * 0.91, 0.55, 0), (0.02, 0.08, 3.6), DARK)
        for z in (1.3, -1.3):
            wheel(m, (side * 0.8, 0.34, z), 0.34, 0.26)
    m.box((0, 1.5, -0.25), (1.2, 0.14, 0.3), AMBER)
    m.box((0, 0.42, 2.03), (1.8, 0.16, 0.1), DARK)
    m.box((0, 0.42, -2.03), (1.8, 0.16, 0.1), DARK)
    return m


def parked_car(m, at, yaw, colour, kind=0):
    m.push(at, yaw)
    length = 4.2 if kind == 0 else 4.6
    m.box((0, 0.55, 0), (1.8, 0.6, length), colour)
    if kind == 0:
        m.box((0, 1.1, -0.2), (1.6, 0.55, 2.1), colour)
    else:  # a van
        m.box((0, 1.3, -0.5), (1.75, 0.95, 3.0), colour)
    m.box((0, 1.1 if kind == 0 else 1.4, 0.86 if kind == 0 else 1.01), (1.45, 0.42, 0.04), GLASS)
    for side in (-1, 1):
        m.box((side * (0.81 if kind == 0 else 0.88), 1.1 if kind == 0 else 1.4, -0.2), (0.02, 0.4, 1.8), GLASS)
        m.box((side * 0.6, 0.6, length / 2 + 0.01), (0.34, 0.14, 0.04), HEAD)
        m.box((side * 0.62, 0.62, -length / 2 - 0.01), (0.3, 0.14, 0.04), TAIL)
        for z in (length / 2 - 0.8, -length / 2 + 0.8):
            m.cylinder((side * 0.78, 0.32, z), 0.32, 0.24, TYRE, sides=8, axis="x", cap=RIM)
    m.pop()


# ---------------------------------------------------------------- props
def cone():
    m = Model()
    m.box((0, 0.03, 0), (0.45, 0.06, 0.45), "#2A2A2A")
    m.cylinder((0, 0.2, 0), 0.19, 0.28, "#FF6A13", sides=12, radius_top=0.135)
    m.cylinder((0, 0.41, 0), 0.135, 0.14, "#FFFFFF", sides=12, radius_top=0.1)
    m.cylinder((0, 0.6, 0), 0.1, 0.24, "#FF6A13", sides=12, radius_top=0.035)
    return m


def barrier():
    """A road barrier 4 m wide: a red and white striped board on two legs."""
    m = Model()
    n = 8
    for k in range(n):
        x0 = -2.0 + k * 4.0 / n
        m.box((x0 + 2.0 / n, 0.8, 0), (4.0 / n, 0.5, 0.15), "#E23B3B" if k % 2 == 0 else "#FFFFFF")
    for x in (-1.6, 1.6):
        m.box((x, 0.3, 0), (0.15, 0.6, 0.15), "#55595F")
        m.box((x, 0.04, 0), (0.2, 0.08, 0.7), "#E23B3B")
    m.box((-1.95, 1.12, 0), (0.14, 0.14, 0.18), AMBER)
    m.box((1.95, 1.12, 0), (0.14, 0.14, 0.18), AMBER)
    return m


def crate():
    m = Model()
    m.box((0, 0.5, 0), (0.96, 0.96, 0.96), "#C8893B")
    for y in (0.06, 0.94):  # frame edges
        for side in (-1, 1):
            m.box((0, y, side * 0.48), (1.0, 0.1, 0.06), "#8A5A24")
            m.box((side * 0.48, y, 0), (0.06, 0.1, 1.0), "#8A5A24")
    for sx in (-1, 1):
        for sz in (-1, 1):
            m.box((sx * 0.47, 0.5, sz * 0.47), (0.08, 1.0, 0.08), "#8A5A24")
    for side in (-1, 1):  # a diagonal brace on two faces
        m.box((0, 0.5, side * 0.49), (1.25, 0.1, 0.03), "#9C6A2E", yaw=0)
    return m


def wall():
    """A concrete block one unit on each side (instances scale it): a cap and a darker foot."""
    m = Model()
    m.box((0, 0.5, 0), (1, 0.88, 1), "#C9CCD2", top="#D8DBE0")
    m.box((0, 0.06, 0), (1.0, 0.12, 1.0), "#A3A7AE")
    m.box((0, 0.96, 0), (1.0, 0.08, 1.0), "#E2E4E8")
    return m


def bay(kind):
    """The bay's paint: a glowing fill, white edges on three sides and the direction arrows."""
    m = Model()
    w, l = 3.8, 8.0
    fill = "#FFC93C" if kind == "both" else "#4FC3F7"
    m.quad_up(-w / 2, -l / 2, w / 2, l / 2, 0.008, fill)
    e = 0.18
    m.quad_up(-w / 2 - e, -l / 2 - e, -w / 2, l / 2, 0.014, "#FFFFFF")
    m.quad_up(w / 2, -l / 2 - e, w / 2 + e, l / 2, 0.014, "#FFFFFF")
    m.quad_up(-w / 2, -l / 2 - e, w / 2, -l / 2, 0.014, "#FFFFFF")
    # corner ticks at the open end
    for side in (-1, 1):
        m.quad_up(side * w / 2 - 0.5 if side > 0 else -w / 2, l / 2 - e, side * w / 2 if side > 0 else -w / 2 + 0.5,
                  l / 2, 0.014, "#FFFFFF")

    def arrow(z, flip, scale):
        s = -1 if flip else 1
        pts = [(-0.3, -1.0), (0.3, -1.0), (0.3, 0.1), (0.75, 0.1), (0, 1.0), (-0.75, 0.1), (-0.3, 0.1)]
        pts = [(x * scale, z + s * y * scale) for x, y in pts]
        # a convex fan would not draw the notched outline: the shaft and the head go separately
        shaft = [pts[0], pts[1], pts[2], pts[6]]
        head = [pts[3], pts[4], pts[5]]
        for poly in (shaft, head):
            pp = [(x, 0.02, zz) for x, zz in poly]
            if flip:
                pp.reverse()
            m.poly(pp[::-1], "#FFFFFF", normal=(0, 1, 0))

    if kind == "reverse":
        arrow(0.2, False, 1.3)
    else:
        arrow(1.6, False, 1.0)
        arrow(-1.6, True, 1.0)
    return m


# ---------------------------------------------------------------- scenery pieces (added into one model)
def tree(m, at, size=1.0, kind=0, seed=0):
    x, y, z = at
    m.cylinder((x, y + 0.9 * size, z), 0.18 * size, 1.8 * size, "#7A5234", sides=5, cap=False)
    greens = ["#4CAF50", "#5DBB4E", "#3E9E48", "#6CC24A"]
    g = greens[int(hash01(seed, 7) * len(greens))]
    if kind == 0:  # round crown
        m.sphere((x, y + 2.6 * size, z), 1.3 * size, g, rings=3, sides=6)
        m.sphere((x + 0.5 * size, y + 3.2 * size, z - 0.3 * size), 0.8 * size, "#7ED957", rings=3, sides=5)
    else:  # pine
        for k, r in enumerate((1.5, 1.05)):
            m.cylinder((x, y + (1.7 + k * 1.2) * size, z), r * size, 1.6 * size, "#2E8B57" if k % 2 == 0 else
                       "#3DA35D", sides=6, radius_top=0.0)


def bush(m, at, size=1.0, seed=0):
    x, y, z = at
    c = ["#5DBB4E", "#4CAF50", "#7BC950"][int(hash01(seed, 3) * 3)]
    m.sphere((x, y + 0.4 * size, z), 0.75 * size, c, rings=3, sides=5, squash=0.7)
    if hash01(seed, 9) > 0.6:  # flowers
        for k in range(2):
            m.box((x + (hash01(seed, k) - 0.5) * size, y + 0.8 * size, z + (hash01(seed, k + 5) - 0.5) * size),
                  (0.16, 0.16, 0.16), ["#FF6F91", "#FFD23F"][k], bottom=False)


def fence(m, x0, z0, x1, z1, y=0.0, colour="#F2E6D0"):
    length = math.hypot(x1 - x0, z1 - z0)
    yaw = math.degrees(math.atan2(x1 - x0, z1 - z0))
    m.push((x0, y, z0), yaw)
    n = max(1, int(length / 2.5))
    for k in range(n + 1):
        m.box((0, 0.55, k * length / n), (0.12, 1.1, 0.12), colour, bottom=False)
    for h in (0.4, 0.85):
        m.box((0, h, length / 2), (0.06, 0.12, length), colour)
    m.pop()


def street_lamp(m, at, yaw=0.0):
    m.push(at, yaw)
    m.box((0, 0.1, 0), (0.35, 0.2, 0.35), "#5B616B", bottom=False)
    m.cylinder((0, 2.6, 0), 0.08, 5.0, "#6B717B", sides=4, cap=False)
    m.box((0, 5.05, 0.55), (0.1, 0.1, 1.1), "#6B717B")
    m.box((0, 4.95, 1.05), (0.35, 0.12, 0.55), "#4A4F57")
    m.box((0, 4.88, 1.05), (0.26, 0.03, 0.42), "#FFF1B0")
    m.pop()


def building(m, at, yaw, kind, seed):
    """Three kinds of low buildings: a shop with an awning, a house with a pitched roof, a warehouse."""
    m.push(at, yaw)
    walls = ["#F6D7A7", "#BFE3F2", "#F7C6C7", "#E8E2D0", "#CDE7B0"]
    wc = walls[int(hash01(seed, 1) * len(walls))]
    if kind == 0:
        w, d, h = 10.0, 8.0, 4.2
        m.box((0, h / 2, 0), (w, h, d), wc, top="#9AA0A8")
        m.box((0, h + 0.25, 0), (w + 0.3, 0.5, d + 0.3), "#FFFFFF")
        m.box((0, 1.5, d / 2 + 0.02), (w * 0.7, 1.8, 0.05), GLASS)
        m.box((0, 1.1, d / 2 + 0.03), (1.4, 2.2, 0.06), "#3B4048")
        stripes = ["#E23B3B", "#FFFFFF"]
        for k in range(10):
            x = -w / 2 + (k + 0.5) * w / 10
            m.poly([(x - w / 20, 3.0, d / 2), (x + w / 20, 3.0, d / 2), (x + w / 20, 2.55, d / 2 + 1.2),
                    (x - w / 20, 2.55, d / 2 + 1.2)][::-1], stripes[k % 2], normal=(0, 0.94, 0.34))
        m.box((0, 3.6, d / 2 + 0.05), (w * 0.5, 0.7, 0.1), ["#2F6FE8", "#FF9F1C", "#8E44AD"][seed % 3])
    elif kind == 1:
        w, d, h = 7.0, 7.0, 3.4
        m.box((0, h / 2, 0), (w, h, d), wc)
        roof = ["#C0392B", "#7F5539", "#34495E"][int(hash01(seed, 2) * 3)]
        for side in (-1, 1):
            m.poly([(-w / 2 - 0.3, h, side * (d / 2 + 0.4)), (w / 2 + 0.3, h, side * (d / 2 + 0.4)),
                    (w / 2 + 0.3, h + 2.2, 0), (-w / 2 - 0.3, h + 2.2, 0)][::side], roof,
                   normal=(0, 0.85, side * 0.53))
            m.poly([(side * w / 2, h, -d / 2), (side * w / 2, h, d / 2), (side * w / 2, h + 2.2, 0)][::side],
                   wc, normal=(side, 0, 0))
        for x in (-2.0, 2.0):
            m.box((x, 1.8, d / 2 + 0.02), (1.2, 1.1, 0.05), GLASS)
            m.box((x, 1.8, d / 2 + 0.04), (1.3, 0.08, 0.05), "#FFFFFF")
        m.box((0, 1.0, d / 2 + 0.03), (1.0, 2.0, 0.06), "#8E5B3A")
        m.box((w / 4, h + 1.6, 0), (0.6, 1.6, 0.6), "#B0B6C0")
    else:
        w, d, h = 16.0, 11.0, 6.0
        m.box((0, h / 2, 0), (w, h, d), "#D5DAE1", top="#AEB4BD")
        m.box((0, h - 0.4, 0), (w + 0.05, 0.5, d + 0.05), ["#2F6FE8", "#27AE60", "#E67E22"][seed % 3])
        for x in (-4.5, 0, 4.5):
            m.box((x, 2.0, d / 2 + 0.02), (3.2, 4.0, 0.05), "#9AA3AD")
            for k in range(6):
                m.box((x, 0.4 + k * 0.62, d / 2 + 0.04), (3.2, 0.05, 0.04), "#7E8792")
        for k in range(7):
            m.box((-w / 2 + 1.2 + k * (w - 2.4) / 6, 5.0, -d / 2 - 0.02), (1.0, 0.6, 0.05), GLASS)
    m.pop()


# ---------------------------------------------------------------- pictures
def png(width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def value_noise(x, y, period, seed):
    """Tileable value noise in [0, 1): a lattice of `period` cells wrapped around the picture."""
    fx, fy = x % period, y % period
    x0, y0 = int(fx), int(fy)
    tx, ty = fx - x0, fy - y0
    tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
    def v(i, j):
        return hash01(seed, i % period, j % period)
    a = v(x0, y0) + (v(x0 + 1, y0) - v(x0, y0)) * tx
    b = v(x0, y0 + 1) + (v(x0 + 1, y0 + 1) - v(x0, y0 + 1)) * tx
    return a + (b - a) * ty


def grass_picture(size=128):
    def pixel(x, y):
        n = 0.0
        for octave, weight in ((4, 0.5), (8, 0.3), (16, 0.2)):
            n += weight * value_noise(x * octave / size, y * octave / size, octave, octave)
        blade = hash01(x, y, 5)
        k = 0.82 + 0.3 * n + (0.1 if blade > 0.93 else 0) - (0.08 if blade < 0.05 else 0)
        return bytes(max(0, min(255, int(c * k))) for c in (108, 178, 78))
    return png(size, size, pixel)


def asphalt_picture(size=128):
    def pixel(x, y):
        n = 0.6 * value_noise(x * 8 / size, y * 8 / size, 8, 11) + 0.4 * value_noise(x * 32 / size, y * 32 / size,
                                                                                       32, 12)
        grain = hash01(x, y, 13)
        k = 0.9 + 0.14 * n + (0.12 if grain > 0.96 else 0) - (0.1 if grain < 0.04 else 0)
        return bytes(max(0, min(255, int(c * k))) for c in (150, 154, 162))
    return png(size, size, pixel)


# ---------------------------------------------------------------- writing
MATERIALS = {"main": ("#FFFFFF", 0.8), "paint": ("#FFFFFF", 0.4), "details": ("#FFFFFF", 0.6),
             "ground": ("#FFFFFF", 0.9)}


def write_bytes(root, rel, data):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def write_model(root, rel, model):
    write_bytes(root, rel, model.glb(MATERIALS))


def wheel_model(radius=0.5, width=0.44):
    m = Model()
    wheel(m, (0, 0, 0), radius, width)
    return m


def models(root):
    """Writes every fixed model and picture under root (the content folder)."""
    write_model(root, "models/truck.glb", truck_body())
    write_model(root, "models/wheel.glb", wheel_model())
    write_model(root, "models/trailer.glb", trailer_body())
    write_model(root, "models/tractor.glb", tractor_body())
    write_model(root, "models/pilot_car.glb", pilot_car())
    write_model(root, "models/cone.glb", cone())
    write_model(root, "models/barrier.glb", barrier())
    write_model(root, "models/crate.glb", crate())
    write_model(root, "models/wall.glb", wall())
    write_model(root, "models/bay_both.glb", bay("both"))
    write_model(root, "models/bay_reverse.glb", bay("reverse"))
    write_bytes(root, "models/textures/grass.png", grass_picture())
    write_bytes(root, "models/textures/asphalt.png", asphalt_picture())


if __name__ == "__main__":
    import argparse
    parser = argparse.ArgumentParser(description="Writes the game's models under content/models/.")
    parser.add_argument("--out", metavar="DIR", help="a folder laid out like content/")
    args = parser.parse_args()
    models(os.path.abspath(args.out) if args.out else os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
