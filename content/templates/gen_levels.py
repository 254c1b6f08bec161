"""The levels: ground, lanes, bays, props and the autoplay routes."""
from gen_common import *  # noqa: F401,F403
from gen_props import *  # noqa: F401,F403
from gen_vehicles import *  # noqa: F401,F403
from gen_traffic import traffic
from gen_scenery import ASPHALT, GRASS, model_mesh, scenery


# ---------------------------------------------------------------- levels
TRUCK = "templates/vehicles/truck"
TRAILER_TRUCK = "templates/vehicles/truck_trailer"
FAKE_TRAILER_TRUCK = "templates/vehicles/truck_fake_trailer"
TRACTOR = "templates/vehicles/tractor"
COIN = "templates/props/coin"

# The order the level manager plays them in (the scene lists them), and the alternate first levels.
LEVEL_TEMPLATES = [f"templates/levels/level{i}" for i in range(1, 10)] + ["templates/levels/traffic1",
                                                                      "templates/levels/guides1"]
ALT_LEVEL_TEMPLATES = ["templates/levels/alt_level1", "templates/levels/alt_level2"]


def ground(length_min, length_max, x_min, x_max, grass=True, collider_all=True):
    """Asphalt lot with kerbs on a big lawn (or alone, for a platform over a drop)."""
    cx, cz = (x_min + x_max) / 2, (length_min + length_max) / 2
    w, l = x_max - x_min, length_max - length_min
    objs = []
    if grass:
        objs.append(node("Ground", (cx, -0.5, cz), comps=[{"type": "BoxCollider", "size": [400, 1, 400]}]))
        # Far wider than the collider, so the fog swallows its edge in every view.
        objs.append(plane("Grass", (cx, -0.02, cz), (GRASS_SIZE, 1, GRASS_SIZE), "#FFFFFF", GRASS,
                          [GRASS_SIZE / 7, GRASS_SIZE / 7]))
    else:
        objs.append(node("Ground", (cx, -0.5, cz), comps=[{"type": "BoxCollider", "size": [w, 1, l]}]))
    objs.append(plane("Asphalt", (cx, 0.0, cz), (w, 1, l), "#B9BDC6", ASPHALT, [w / 5, l / 5], smooth=0.1))
    return objs  # the kerbs are part of the level's scenery model


GRASS_SIZE = 1400


def paint_lane(points, name="Lane"):
    """A dashed centre line along a polyline, and solid edge lines 3.5 m either side."""
    children = []
    # dashes
    for i in range(len(points) - 1):
        (x0, z0), (x1, z1) = points[i], points[i + 1]
        seg = math.hypot(x1 - x0, z1 - z0)
        n = int(seg // 3)
        for k in range(n):
            a, b = k * 3 / seg, min((k * 3 + 1.6) / seg, 1)
            children.append(line(f"Dash {i}.{k}", [(x0 + (x1 - x0) * a, 0.012, z0 + (z1 - z0) * a),
                                                   (x0 + (x1 - x0) * b, 0.012, z0 + (z1 - z0) * b)],
                                 width=0.15, colour="#FFFFFFDD"))
    for side, label in ((-3.6, "Edge L"), (3.6, "Edge R")):
        pts = []
        for i, (x, z) in enumerate(points):
            j0, j1 = max(i - 1, 0), min(i + 1, len(points) - 1)
            dx, dz = points[j1][0] - points[j0][0], points[j1][1] - points[j0][1]
            d = math.hypot(dx, dz) or 1
            nx, nz = -dz / d, dx / d  # left normal
            pts.append((x - nx * side, 0.012, z - nz * side))
        children.append(line(label, pts, width=0.18, colour="#FFFFFF"))
    return node(name, children=children)


def bay_rows(x0, z, count, yaw=0, spacing=4.2, name="Bay Row"):
    """Painted empty bays beside the target bay, for the look of a lot."""
    children = []
    for i in range(count + 1):
        x = x0 + i * spacing
        children.append(line(f"Divider {i}", [(x, 0.012, z - BAY_L / 2), (x, 0.012, z + BAY_L / 2)], 0.16))
    children.append(line("Back", [(x0, 0.012, z - BAY_L / 2), (x0 + count * spacing, 0.012, z - BAY_L / 2)], 0.16))
    return node(name, children=children)


def props_line(prefix, template, points, tag=None, rot=None, scale=None):
    return [node(f"{prefix} {i}", p, rot, scale, template=template, tag=tag) for i, p in enumerate(points)]


def route(points, speeds=None):
    """The stored route of the autoplay driver: (x, z, gear) with gear 1 forward, -1 reverse. A forward leg is the
    path of the rear axle; a reverse leg of a truck with a trailer is the path of the trailer's axle."""
    r = {"type": "AutoplayRoute", "waypoints": [{"position": [x, 0, z], "gear": g} for x, z, g in points]}
    if speeds:
        r["cruiseSpeed"], r["reverseSpeed"] = speeds
    return r


def level(name, spawn, bay_kind, bay_pos, bay_yaw, path, extra, start=None, intro_ship=None, decor_lane=None,
          ground_spec=None, grass=True, vehicle=TRUCK, speeds=None, look=None):
    """`look`: the scenery around the lot (gen_scenery.scenery's arguments after the lot: file, road, ...)."""
    comps = [
        {"type": "LevelStartManager", **(start or {})},
        {"type": "PlayerSpawnManager", "vehicleToSpawn": vehicle, "spawnPosition": "Spawn"},
        route(path, speeds),
    ]
    children = []
    gs = ground_spec or (-60, 20, -20, 20)
    children += ground(gs[0], gs[1], gs[2], gs[3], grass=grass)
    look = dict(look or {})
    children.append(scenery(look.pop("file"), (gs[2], gs[3], gs[0], gs[1]), **look))
    children.append(node("Spawn", (spawn[0], 0.05, spawn[1]), (0, spawn[2], 0)))
    children.append(node("Parking Bay", (bay_pos[0], 0, bay_pos[1]), (0, bay_yaw, 0),
                         template=f"templates/props/bay_{bay_kind}", tag="Finish"))
    if decor_lane:
        children.append(paint_lane(decor_lane))
    if intro_ship:
        children += intro_ship
    children += extra
    return node(name, comps=comps, children=children)


def pilot_car(start, stop):
    """The intro mover of the first level: a small pilot car the camera rides with."""
    return [
        node("Pilot Car", (start[0], 0, start[1]), (0, 180, 0), children=[
            node("Body", comps=[model_mesh("models/pilot_car.glb", mat("#FFD23F", smooth=0.6),
                                           mat("#FFFFFF", smooth=0.5))])]),
        node("Pilot Stop", (stop[0], 0, stop[1])),
    ]


def levels():
    # All levels: the truck starts at the origin facing -Z, the camera sits behind it (+Z).
    # (1) The first level: a pilot car leads the camera in; one straight run nose-first into a BOTH bay.
    l1 = level("Level 1", (0, 0, 180), "both", (0, -30), 0,
               [(0, -2, 1), (0, -14, 1), (0, -31, 1)],
               [node("Bay Rows", children=[bay_rows(-BAY_W / 2 - 4 * 4.2, -30, 4, name="Left"),
                                            bay_rows(BAY_W / 2 + 0.2, -30, 4, name="Right")]),
                *props_line("Cone", "templates/props/cone",
                            [(-4.5, 0, z) for z in range(-4, -22, -5)] + [(4.5, 0, z) for z in range(-4, -22, -5)]),
                *props_line("Barrier", "templates/props/barrier", [(-6, 0, -38), (-2, 0, -38), (2, 0, -38),
                                                                   (6, 0, -38)])],
               start={"ship": "Pilot Car", "shipStopPosition": "Pilot Stop", "waitTime": 2.0},
               intro_ship=pilot_car((0, 40), (0, 4)), decor_lane=[(0, 2), (0, -22)],
               look={"file": "level1", "road": "south", "seed": 1})
    write("templates/levels/level1.json", l1)

    # (2) A reverse-only bay behind the truck, a little to the right: back in (the reverse hint shows here).
    l2 = level("Level 2", (0, 0, 180), "reverse", (4, 19), 180,
               [(0, 2, -1), (0, 6, -1), (1.5, 10, -1), (4, 14, -1), (4, 21, -1)],
               [node("Bay Rows", children=[bay_rows(4 + BAY_W / 2 + 0.2, 19, 3, name="Right")]),
                *props_line("Cone", "templates/props/cone", [(-3.5, 0, z) for z in range(-2, 14, 4)]),
                *props_line("Barrier", "templates/props/barrier", [(4, 0, 25.5)])],
               start={"isReverseLevel": True, "waitTime": 2.0}, decor_lane=[(0, -16), (0, 6)],
               ground_spec=(-20, 28, -14, 18), look={"file": "level2", "road": "north", "seed": 2})
    write("templates/levels/level2.json", l2)

    # (3) Timed: a chicane of hazard cones and barriers (cost hearts) between plain walls (do not).
    haz = [(-3.2, 0, -6), (3.2, 0, -6), (-3.0, 0, -12), (6.2, 0, -16.5), (-0.2, 0, -20), (9.3, 0, -24), (2.7, 0, -28),
           (9.3, 0, -32), (2.7, 0, -36)]
    l3 = level("Level 3", (0, 0, 180), "both", (6, -46), 0,
               [(0, -2, 1), (0, -12, 1), (6, -24, 1), (6, -47, 1)],
               [*props_line("Hazard Cone", "templates/props/cone", haz, tag="EnvironmentHitable"),
                *props_line("Hazard Barrier", "templates/props/barrier", [(-2, 0, -20), (13, 0, -18)],
                            tag="EnvironmentHitable", rot=(0, 90, 0)),
                node("Wall West", (-7, 0, -25), scale=(0.5, 1.2, 50), template="templates/props/wall"),
                node("Wall East", (14, 0, -25), scale=(0.5, 1.2, 50), template="templates/props/wall"),
                node("Wall North", (3.5, 0, -55), scale=(21, 1.2, 0.5), template="templates/props/wall")],
               start={"waitTime": 2.0}, decor_lane=[(0, 4), (0, -12), (6, -24), (6, -36)],
               ground_spec=(-58, 8, -8, 15), look={"file": "level3", "road": "south", "seed": 3})
    write("templates/levels/level3.json", l3)

    # (4) Timed: a tight bay between loose crates that scatter when knocked (their body is added on impact).
    crates = []
    for i, z in enumerate((-37.5, -40.5, -43.5)):
        crates.append((-8 - 2.75, 0, z))
        crates.append((-8 + 2.75, 0, z))
    l4 = level("Level 4", (0, 0, 180), "both", (-8, -41), 0,
               [(0, -2, 1), (0, -10, 1), (-8, -24, 1), (-8, -42.5, 1)],
               [*props_line("Crate", "templates/props/crate", crates, tag="EnvironmentHitable"),
                *props_line("Cone", "templates/props/cone", [(4, 0, -8), (4, 0, -14), (-12.5, 0, -20),
                                                             (-3.5, 0, -30)], tag="EnvironmentHitable"),
                node("Wall Back", (-8, 0, -47), scale=(9, 1.0, 0.5), template="templates/props/wall"),
                *props_line("Barrier", "templates/props/barrier", [(6, 0, -26), (6, 0, -31)], rot=(0, 90, 0))],
               start={"waitTime": 2.0}, decor_lane=[(0, 4), (0, -10), (-8, -24), (-8, -32)],
               ground_spec=(-50, 8, -16, 10), look={"file": "level4", "road": "south", "seed": 4})
    write("templates/levels/level4.json", l4)

    # (5) Bonus: a fixed camera start (no intro mover), no timer; a right turn nose-first into the bay.
    l5 = level("Level 5", (0, 0, 180), "both", (19, -25), -90,
               [(0, -2, 1), (0, -12, 1), (3, -20, 1), (9, -24.5, 1), (21, -25, 1)],
               [node("Camera Start", (8, 22, 14), (48, 200, 0)),
                node("Bay Rows", children=[bay_rows(15, -25 - BAY_W / 2 - 4.2 * 2, 0, name="None")]),
                *props_line("Coin", COIN, [(0, 0, -8), (1.5, 0, -17), (6, 0, -23), (13, 0, -25)]),
                *props_line("Cone", "templates/props/cone", [(-4, 0, -5), (-4, 0, -12), (-2, 0, -22),
                                                             (4.5, 0, -6), (4.5, 0, -12)])],
               start={"isBonusLevel": True, "cameraStartPosition": "Camera Start", "waitTime": 2.0},
               decor_lane=[(0, 4), (0, -12), (3, -20), (9, -24.5), (14, -25)],
               ground_spec=(-34, 8, -10, 26), look={"file": "level5", "road": "south", "seed": 5})
    write("templates/levels/level5.json", l5)

    # (6) A course along the edge of a platform above a drop: leave the asphalt and the truck falls.
    l6 = level("Level 6", (0, 0, 180), "both", (3, -44), 0,
               [(0, -2, 1), (0, -14, 1), (3, -24, 1), (3, -45, 1)],
               [plane("Valley", (0, -40, -20), (GRASS_SIZE, 1, GRASS_SIZE), "#E8F0E0", GRASS,
                      [GRASS_SIZE / 7, GRASS_SIZE / 7]),
                *props_line("Edge Post", "templates/props/cone", [(6.2, 0, z) for z in range(4, -60, -8)]),
                node("Wall West", (-9.5, 0, -22), scale=(0.5, 1.2, 78), template="templates/props/wall"),
                *props_line("Hazard Barrier", "templates/props/barrier", [(-4, 0, -30)], tag="EnvironmentHitable",
                            rot=(0, 90, 0))],
               start={"waitTime": 2.0}, decor_lane=[(0, 4), (0, -14), (3, -24), (3, -36)],
               ground_spec=(-62, 18, -10, 6.5), grass=False,
               look={"file": "level6", "base_y": -40, "town": False, "seed": 6,
                     "platform": (-10.2, 10.2, -62.2, 18.2), "keep_out": [(-12, 12, -64, 20)]})
    write("templates/levels/level6.json", l6)

    # Alternate first levels (behind the A/B flag): the same lessons on a different lot.
    a1 = level("Alt Level 1", (0, 0, 180), "both", (-4, -26), 0,
               [(0, -2, 1), (0, -10, 1), (-4, -17, 1), (-4, -27, 1)],
               [*props_line("Cone", "templates/props/cone", [(4, 0, -6), (4, 0, -12), (-8, 0, -12)])],
               start={"waitTime": 2.0}, decor_lane=[(0, 4), (0, -10), (-4, -17)], ground_spec=(-36, 8, -14, 10),
               look={"file": "alt_level1", "road": "south", "seed": 7})
    write("templates/levels/alt_level1.json", a1)
    a2 = level("Alt Level 2", (0, 0, 180), "reverse", (0, 17), 180,
               [(0, 2, -1), (0, 10, -1), (0, 19, -1)],
               [*props_line("Cone", "templates/props/cone", [(-3.5, 0, 6), (3.5, 0, 6)]),
                *props_line("Barrier", "templates/props/barrier", [(0, 0, 23.5)])],
               start={"isReverseLevel": True, "waitTime": 2.0}, decor_lane=[(0, -10), (0, 8)],
               ground_spec=(-16, 26, -10, 10), look={"file": "alt_level2", "road": "north", "seed": 8})
    write("templates/levels/alt_level2.json", a2)
    trailer_levels()
    traffic()


# ---------------------------------------------------------------- trailer levels and the coin run
def parked_trailer(name, pos, colour, yaw=180):
    """A trailer left in a neighbouring bay: static, so scraping it stops the truck without costing a heart."""
    return node(name, pos, (0, yaw, 0), comps=[{"type": "BoxCollider", "size": [2.5, 3.9, 9.0], "center": [0, 1.95, 0]}],
                children=[box("Box", (0, 2.65, 0), (2.5, 2.6, 9.0), colour, smooth=0.3),
                          box("Stripe", (0, 1.75, 0), (2.53, 0.3, 9.02), "#FFFFFF"),
                          box("Legs", (0, 0.7, 3.0), (2.0, 1.4, 0.12), "#55595F"),
                          node("Axle", (0, 0.5, -2.9), rot=(0, 0, 90), scale=(1.0, 2.4, 1.0),
                               comps=[mesh("Cylinder", mat("#23252A", smooth=0.1))])])


def dock(bay_x, bay_z, others):
    """A loading dock behind a row of reverse-only bays: the dock platform with its bumpers and pallets, and the
    neighbouring bays (painted, some with a trailer parked in them)."""
    back = bay_z + BAY_L / 2 + 0.6  # the platform's edge
    xs = sorted([bay_x] + [x for x, _ in others])
    lo, hi = xs[0] - BAY_W, xs[-1] + BAY_W
    objs = [node("Dock Platform", ((lo + hi) / 2, 0, back + 2), scale=(hi - lo, 1.3, 4), template="templates/props/wall"),
            box("Dock Edge", ((lo + hi) / 2, 1.32, back + 0.15), (hi - lo, 0.06, 0.3), "#FFC93C", shadows=False),
            box("Railing", ((lo + hi) / 2, 1.8, back + 3.9), (hi - lo, 1.0, 0.12), "#8FA3B8", smooth=0.4),
            node("Bay Rows", children=[bay_rows(x - BAY_W / 2, bay_z, 1, spacing=BAY_W, name=f"Bay {i}")
                                       for i, (x, _) in enumerate(others)])]
    colours = ["#D64545", "#3F8CC8", "#E0A526"]
    for i, (x, parked) in enumerate(others):
        if parked:
            objs.append(parked_trailer(f"Parked Trailer {i}", (x, 0, bay_z + 0.4), colours[i % len(colours)]))
    for i, x in enumerate(xs):
        objs.append(box(f"Dock Bumper {i}", (x, 0.9, back - 0.1), (1.6, 0.4, 0.25), "#2A2D33"))
        objs.append(node(f"Crate {i}", (x + 0.8, 1.3, back + 2.2), template="templates/props/crate"))
    return objs


def trailer_levels():
    # (7) Back the trailer into a loading dock: pull forward, then reverse through an S bend into the bay.
    #     The truck starts facing -Z with its trailer behind it (+Z); the dock is behind and to the right.
    l7 = level("Level 7", (0, 0, 180), "reverse", (7, 27), 180,
               [(0, -2, 1), (0, -16, 1),
                (0, 0, -1), (2.5, 12, -1), (7, 20, -1), (7, 29.5, -1)],
               [*dock(7, 27, [(2.8, True), (11.2, False), (15.4, True)]),
                *props_line("Cone", "templates/props/cone", [(-4.5, 0, z) for z in range(-20, 12, 6)]),
                *props_line("Hazard Cone", "templates/props/cone", [(-8, 0, 16), (17, 0, 10)], tag="EnvironmentHitable")],
               start={"isReverseLevel": True, "waitTime": 2.0, "yOffset": 18, "zOffset": 28},
               decor_lane=[(0, -22), (0, 4)], ground_spec=(-28, 36, -12, 22), vehicle=TRAILER_TRUCK, speeds=(12, 5),
               look={"file": "level7", "road": "north", "seed": 9})
    write("templates/levels/level7.json", l7)

    # (8) The same lesson with the light trailer, mirrored: the dock is behind and to the left.
    l8 = level("Level 8", (0, 0, 180), "reverse", (-6, 26), 180,
               [(0, -2, 1), (0, -18, 1),
                (0, -2, -1), (-2, 10, -1), (-6, 19, -1), (-6, 28.5, -1)],
               [*dock(-6, 26, [(-1.8, False), (-10.2, True)]),
                *props_line("Barrier", "templates/props/barrier", [(5, 0, -10), (5, 0, 0)], rot=(0, 90, 0)),
                *props_line("Cone", "templates/props/cone", [(4, 0, 12), (4, 0, 18), (-12, 0, 8)])],
               start={"isReverseLevel": True, "waitTime": 2.0, "yOffset": 18, "zOffset": 28},
               decor_lane=[(0, -24), (0, 2)], ground_spec=(-28, 35, -16, 10), vehicle=FAKE_TRAILER_TRUCK,
               speeds=(12, 5), look={"file": "level8", "road": "north", "seed": 10})
    write("templates/levels/level8.json", l8)

    # (9) The coin run: the tractor weaves between hay bales, collecting the coins on its way to the bay.
    path = [(0, -2, 1), (0, -10, 1), (-5, -18, 1), (-5, -26, 1), (2, -34, 1), (6, -42, 1), (6, -53, 1)]
    coins = [(0, 0, -7), (-2.5, 0, -14.5), (-5, 0, -22), (-1.5, 0, -30), (4.5, 0, -38), (6, 0, -45)]
    bales = [(4, 0, -16), (-9, 0, -22), (2, 0, -24), (-3, 0, -38), (10, 0, -34)]
    l9 = level("Level 9", (0, 0, 180), "both", (6, -50), 0, path,
               [*props_line("Coin", COIN, coins),
                *[node(f"Hay Bale {i}", p, (0, 30 * i, 0), comps=[{"type": "BoxCollider", "size": [1.6, 1.2, 1.2],
                                                                     "center": [0, 0.6, 0]}],
                       children=[box("Bale", (0, 0.6, 0), (1.6, 1.2, 1.2), "#E3C16F", smooth=0.05)])
                  for i, p in enumerate(bales)],
                node("Wall North", (6, 0, -57), scale=(12, 1.2, 0.5), template="templates/props/wall")],
               start={"waitTime": 2.0}, decor_lane=[(0, 4), (0, -10), (-5, -18), (-5, -26), (2, -34), (6, -42)],
               ground_spec=(-60, 8, -14, 16), vehicle=TRACTOR, look={"file": "level9", "road": "south", "seed": 11})
    write("templates/levels/level9.json", l9)
