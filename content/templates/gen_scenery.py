"""The look around each level: kerbs, pavements, the road in, lamps, fences, parked cars, buildings and trees,
merged into one scenery model per level (one draw for all of it), and the fixed models of content/models/.

Scenery is visual only: it has no colliders, and nothing is placed on a lot or on the road into it, so the
courses, the routes of the autoplay driver and the parking checks are untouched.
"""
import math
import os
import sys

import gen_common
from gen_common import mat, node

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "models"))
import gen_models  # noqa: E402
from gen_models import Model, hash01  # noqa: E402

GRASS = "models/textures/grass.png"
ASPHALT = "models/textures/asphalt.png"
ROAD_HALF_WIDTH = 4.0


def models():
    """Writes the fixed models (vehicles, props, bays) and the ground pictures."""
    gen_models.models(gen_common.ROOT)


def model_mesh(model, *materials, shadows=True):
    c = {"type": "MeshRenderer", "mesh": model, "materials": list(materials) or [mat("#FFFFFF")]}
    if not shadows:
        c["castShadows"] = False
    return c


class Layout:
    """Free ground around a lot: places pieces where nothing of the course is."""

    def __init__(self, lot, road, keep_out):
        self.lot = lot  # x_min, x_max, z_min, z_max
        self.road = road
        self.blocked = list(keep_out)  # rectangles x0, x1, z0, z1

    def free(self, x, z, radius):
        x0, x1, z0, z1 = self.lot
        if x0 - 4 - radius < x < x1 + 4 + radius and z0 - 4 - radius < z < z1 + 4 + radius:
            return False
        if self.road and abs(x) < ROAD_HALF_WIDTH + 2.5 + radius:
            if (self.road == "south" and z > z1) or (self.road == "north" and z < z0):
                return False
        for bx0, bx1, bz0, bz1 in self.blocked:
            if bx0 - radius < x < bx1 + radius and bz0 - radius < z < bz1 + radius:
                return False
        return True

    def take(self, x, z, hx, hz):
        self.blocked.append((x - hx, x + hx, z - hz, z + hz))


def kerbs(m, lot, road):
    """Red and white kerb stones along every edge of the lot, with a gap where the road comes in."""
    x0, x1, z0, z1 = lot
    stone = 1.0

    def run(ax, az, bx, bz):
        # One white kerb per run, its top and outer faces painted red every other stone.
        length = math.hypot(bx - ax, bz - az)
        along_x = abs(bx - ax) > abs(bz - az)
        cx, cz = (ax + bx) / 2, (az + bz) / 2
        m.box((cx, 0.07, cz), (length, 0.14, 0.4) if along_x else (0.4, 0.14, length), "#F4F4F4", bottom=False)
        n = max(1, int(round(length / stone)))
        for k in range(0, n, 2):
            t0, t1 = k / n, (k + 1) / n
            if along_x:
                xa, xb = ax + (bx - ax) * t0, ax + (bx - ax) * t1
                m.quad_up(min(xa, xb), cz - 0.201, max(xa, xb), cz + 0.201, 0.141, "#E04848")
            else:
                za, zb = az + (bz - az) * t0, az + (bz - az) * t1
                m.quad_up(cx - 0.201, min(za, zb), cx + 0.201, max(za, zb), 0.141, "#E04848")

    for z, side in ((z1 + 0.2, "south"), (z0 - 0.2, "north")):
        if road == side:
            run(x0 - 0.4, z, -ROAD_HALF_WIDTH, z)
            run(ROAD_HALF_WIDTH, z, x1 + 0.4, z)
        else:
            run(x0 - 0.4, z, x1 + 0.4, z)
    run(x1 + 0.2, z0, x1 + 0.2, z1)
    run(x0 - 0.2, z0, x0 - 0.2, z1)


def pavement(m, lot, road):
    x0, x1, z0, z1 = lot
    w, y, c = 2.6, 0.012, "#D8D3CA"
    m.quad_up(x0 - 0.4 - w, z0 - 0.4 - w, x0 - 0.4, z1 + 0.4 + w, y, c)
    m.quad_up(x1 + 0.4, z0 - 0.4 - w, x1 + 0.4 + w, z1 + 0.4 + w, y, c)
    for za, zb, side in ((z1 + 0.4, z1 + 0.4 + w, "south"), (z0 - 0.4 - w, z0 - 0.4, "north")):
        if road == side:
            m.quad_up(x0 - 0.4, za, -ROAD_HALF_WIDTH, zb, y, c)
            m.quad_up(ROAD_HALF_WIDTH, za, x1 + 0.4, zb, y, c)
        else:
            m.quad_up(x0 - 0.4, za, x1 + 0.4, zb, y, c)


def road_in(m, lot, road, length=150.0):
    """The road the truck came in by: textured asphalt with a dashed centre line and solid edges."""
    x0, x1, z0, z1 = lot
    za, zb = (z1 + 0.01, z1 + length) if road == "south" else (z0 - length, z0 - 0.01)
    m.quad_up(-ROAD_HALF_WIDTH, za, ROAD_HALF_WIDTH, zb, 0.004, "#FFFFFF", part="ground", uv_scale=0.2)
    for x in (-ROAD_HALF_WIDTH + 0.35, ROAD_HALF_WIDTH - 0.35):
        m.quad_up(x - 0.09, za, x + 0.09, zb, 0.016, "#F4F4F4")
    z = za + 1.0
    while z + 1.6 < zb:
        m.quad_up(-0.08, z, 0.08, z + 1.6, 0.016, "#FFD23F")
        z += 3.5
    for x in (-ROAD_HALF_WIDTH - 1.4, ROAD_HALF_WIDTH + 1.4):  # lamps along the road
        z = za + 6
        while z < zb - 4:
            gen_models.street_lamp(m, (x, 0, z), 0 if x < 0 else 180)
            z += 24


def lamps(m, lot):
    x0, x1, z0, z1 = lot
    n = max(1, int((z1 - z0) / 14))
    for k in range(n + 1):
        z = z0 + (z1 - z0) * k / n
        gen_models.street_lamp(m, (x0 - 1.6, 0, z), -90)
        gen_models.street_lamp(m, (x1 + 1.6, 0, z), 90)


def scatter(m, layout, seed, y, count, r_min, r_max, place):
    """`count` pieces on free ground between r_min and r_max metres outside the lot's edges."""
    x0, x1, z0, z1 = layout.lot
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    hx, hz = (x1 - x0) / 2, (z1 - z0) / 2
    placed, tries = 0, 0
    while placed < count and tries < count * 30:
        tries += 1
        a = hash01(seed, tries, 1) * 2 * math.pi
        d = r_min + (r_max - r_min) * hash01(seed, tries, 2) ** 0.8
        # a rounded rectangle around the lot
        x = cx + math.cos(a) * (hx + d)
        z = cz + math.sin(a) * (hz + d)
        if not layout.free(x, z, 1.5):
            continue
        place(x, y, z, tries)
        layout.take(x, z, 1.2, 1.2)
        placed += 1


def cliff(m, box, top, bottom, seed):
    """A rock platform: banded rock faces, a grass verge on its top around the lot, boulders at its foot."""
    x0, x1, z0, z1 = box
    bands = ["#A38B72", "#8D7760", "#B39B7E", "#7E6A55"]
    h = top - bottom
    for k in range(8):
        ya, yb = bottom + h * k / 8, bottom + h * (k + 1) / 8
        c = bands[int(hash01(seed, k) * len(bands))]
        for face in ((x0, z1, x1, z1, (0, 0, 1)), (x1, z1, x1, z0, (1, 0, 0)), (x1, z0, x0, z0, (0, 0, -1)),
                     (x0, z0, x0, z1, (-1, 0, 0))):
            ax, az, bx, bz, n = face
            m.poly([(ax, ya, az), (bx, ya, bz), (bx, yb, bz), (ax, yb, az)], c, normal=n)
    m.quad_up(x0, z0, x1, z1, top - 0.01, "#6DB24E")
    for k in range(24):
        t = hash01(seed, k, 1)
        side = k % 4
        x = x0 + (x1 - x0) * t if side < 2 else (x0 - 1.5 if side == 2 else x1 + 1.5)
        z = (z0 - 1.5 if side == 0 else z1 + 1.5) if side < 2 else z0 + (z1 - z0) * t
        m.sphere((x, bottom + 0.6, z), 1.2 + hash01(seed, k, 2), "#8D7760", rings=3, sides=5, squash=0.6)


def scenery(name, lot, road=None, base_y=0.0, keep_out=(), seed=1, town=True, platform=None):
    """Writes models/scenery/<name>.glb for a lot (x_min, x_max, z_min, z_max) and returns the node drawing it.
    `road`: the side the road in leaves by ("south" is +Z, "north" is -Z) or None; `base_y`: the height of the
    ground the scenery stands on; `keep_out`: rectangles of the course outside the lot (docks, walls);
    `platform`: the rectangle of a rock platform the lot stands on, its foot at base_y."""
    m = Model()
    layout = Layout(lot, road, keep_out)
    x0, x1, z0, z1 = lot
    if platform:  # the lot stands on a rock platform rising from the ground at base_y
        cliff(m, platform, -0.02, base_y, seed)
    kerbs(m, lot, road)
    if town:
        pavement(m, lot, road)
        lamps(m, lot)
        if road:
            road_in(m, lot, road)
        # a row of parked cars beyond the west pavement, a fence and a row of buildings behind the far side
        colours = ["#E74C3C", "#3498DB", "#F1C40F", "#FFFFFF", "#2ECC71", "#9B59B6", "#E67E22"]
        far_z = z0 - 5.5 if road != "north" else z1 + 5.5
        cars_x = x0 - 6.5
        z = z0 + 3
        k = 0
        while z < z1 - 3:
            if layout.free(cars_x, z, 1.0) and hash01(seed, k, 4) > 0.25:
                gen_models.parked_car(m, (cars_x, base_y, z), 90 + (180 if k % 3 == 0 else 0),
                                      colours[int(hash01(seed, k, 5) * len(colours))], kind=k % 4 == 1)
                layout.take(cars_x, z, 1.2, 2.6)
            z += 3.0
            k += 1
        gen_models.fence(m, x0 - 3.5, far_z, x1 + 3.5, far_z, base_y)
        layout.take((x0 + x1) / 2, far_z, (x1 - x0) / 2 + 4, 1)
        bz = far_z - 9 if road != "north" else far_z + 9
        x = x0 - 6
        k = 0
        while x < x1 + 8:
            kind = (seed + k) % 3
            half = (8.5, 4.0, 8.5)[kind]
            if layout.free(x + half, bz, 2):
                gen_models.building(m, (x + half, base_y, bz), 0 if road != "north" else 180, kind, seed + k)
                layout.take(x + half, bz, half + 1, 7)
            x += half * 2 + 3
            k += 1
        for side, sx in ((-1, x0 - 20), (1, x1 + 20)):  # a few buildings to the sides
            for j in range(2):
                bz2 = z0 + (z1 - z0) * (0.25 + 0.5 * j)
                kind = (seed + j + (side > 0)) % 3
                if layout.free(sx, bz2, 6):
                    gen_models.building(m, (sx, base_y, bz2), -90 * side, kind, seed * 7 + j + side)
                    layout.take(sx, bz2, 9, 9)
    scatter(m, layout, seed * 11 + 1, base_y, 18, 4.5, 9, lambda x, y, z, i: gen_models.bush(
        m, (x, y, z), 0.8 + 0.5 * hash01(seed, i, 6), seed + i))
    scatter(m, layout, seed * 11 + 2, base_y, 36, 9, 45, lambda x, y, z, i: gen_models.tree(
        m, (x, y, z), 0.9 + 0.6 * hash01(seed, i, 7), int(hash01(seed, i, 8) > 0.6), seed + i))
    scatter(m, layout, seed * 11 + 3, base_y, 24, 45, 110, lambda x, y, z, i: gen_models.tree(
        m, (x, y, z), 1.6 + 0.8 * hash01(seed, i, 9), 1, seed + i))
    rel = f"models/scenery/{name}.glb"
    gen_models.write_model(gen_common.ROOT, rel, m)
    materials = [mat("#FFFFFF", smooth=0.1)]
    if "ground" in m.order:
        materials.insert(m.order.index("ground"), mat("#FFFFFF", ASPHALT, smooth=0.05))
    return node("Scenery", comps=[model_mesh(rel, *materials)])
