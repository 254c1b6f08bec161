#!/usr/bin/env python3
"""Crossing traffic and the guide lines: the traffic vehicles, a road with its spawner, light and path, the guide-line
pair a truck template carries, and the levels that show them.

    traffic()                  writes the traffic vehicle templates and the levels below
    guide_lines(...)           the guide-line pair of one rig (add it to a vehicle template's children)

Run alone it writes everything into a folder laid out like content/ (the traffic integration test does this):
    python3 content/templates/gen_traffic.py --out DIR
"""
import argparse
import inspect
import math
import os

import gen_common
from gen_common import *  # noqa: F401,F403


TRAFFIC_CAR = "templates/traffic/car"
TRAFFIC_VAN = "templates/traffic/van"

TRAFFIC_LEVEL = "templates/levels/traffic1"
GUIDE_LEVEL = "templates/levels/guides1"
# Only for the integration test: three roads cross where the truck stands.
CRASH_LEVEL = "templates/levels/traffic_crash"

ROAD_HALF_WIDTH = 3.5  # the edge lines' distance from the centre line


# ---------------------------------------------------------------- traffic vehicles
def traffic_vehicle(name, length, width, height, colour, cabin_colour="#27364F"):
    """A vehicle of the traffic: a kinematic body moved along its path by the spawner. Its tag makes a touch cost
    the player a heart; its CollisionEvent tells the spawner of the crash."""
    wheels = [node(f"Wheel {i}", (x, 0.4, z), (0, 0, 90), (0.8, 0.3, 0.8),
                   [mesh("Cylinder", mat("#23252A", smooth=0.1))])
              for i, (x, z) in enumerate(((-width / 2, length * 0.32), (width / 2, length * 0.32),
                                          (-width / 2, -length * 0.32), (width / 2, -length * 0.32)))]
    return node(name, tag="EnvironmentHitable", comps=[
        {"type": "Rigidbody", "mass": 1500, "isKinematic": True, "useGravity": False},
        {"type": "BoxCollider", "size": [width, height, length], "center": [0, height / 2 + 0.2, 0]},
        {"type": "CollisionEvent"}], children=[
        box("Body", (0, 0.2 + height * 0.3, 0), (width, height * 0.5, length), colour, smooth=0.6),
        box("Cabin", (0, 0.2 + height * 0.75, -length * 0.05), (width * 0.9, height * 0.45, length * 0.55),
            cabin_colour, smooth=0.9),
        box("Headlight L", (-width * 0.32, 0.2 + height * 0.3, length / 2), (0.35, 0.18, 0.05), "#FFF6C8", smooth=0.9),
        box("Headlight R", (width * 0.32, 0.2 + height * 0.3, length / 2), (0.35, 0.18, 0.05), "#FFF6C8", smooth=0.9),
        *wheels])


def traffic_vehicles():
    write(f"{TRAFFIC_CAR}.json", traffic_vehicle("Traffic Car", 4.2, 1.8, 1.5, "#2F6FE8"))
    write(f"{TRAFFIC_VAN}.json", traffic_vehicle("Traffic Van", 5.2, 2.0, 2.2, "#F5F5F0", "#3A3F4A"))


# ---------------------------------------------------------------- a road with its traffic
def lamp(name, y, colour, active):
    return node(name, (0, y, 0.16), scale=(0.34, 0.34, 0.1), active=active,
                comps=[mesh("Sphere", mat(colour, unlit=True), shadows=False)])


def traffic_light(pos, yaw):
    """A pole with three lamps and a countdown above them; the housing's outline takes the light's colour."""
    return node("Traffic Light", pos, (0, yaw, 0), children=[
        box("Pole", (0, 1.5, 0), (0.15, 3.0, 0.15), "#55595F", smooth=0.5),
        node("Housing", (0, 3.6, 0), children=[
            node("Case", scale=(0.5, 1.25, 0.3), comps=[mesh("Box", mat("#1E1F22", smooth=0.4)),
                                                         {"type": "Outline", "outlineColor": "#00FF00",
                                                          "outlineWidth": 3}]),
            lamp("Red", 0.38, "#FF3B30", False),
            lamp("Amber", 0, "#FFB020", False),
            lamp("Green", -0.38, "#34C759", True)]),
        # The label reads from the level's start camera (behind the truck, looking along -Z).
        node("Countdown", (0, 4.6, 0), (0, 180 - yaw, 0), comps=[
            {"type": "WorldLabel", "text": "", "characterSize": 0.7, "color": "#FFFFFF", "faceCamera": False}])])


def road_surface(points, half_width):
    """Dark asphalt under the road, one strip per segment."""
    strips = []
    for i in range(len(points) - 1):
        (x0, z0), (x1, z1) = points[i], points[i + 1]
        length = math.hypot(x1 - x0, z1 - z0)
        yaw = math.degrees(math.atan2(x1 - x0, z1 - z0))
        strips.append(plane(f"Road {i}", ((x0 + x1) / 2, 0.004, (z0 + z1) / 2), (2 * half_width, 1, length),
                            "#4A4E57", "asphalt", [half_width / 2, length / 5], rot=(0, yaw, 0)))
    return strips


def traffic_road(name, points, light_pos, light_yaw, vehicle=TRAFFIC_CAR, interval=3.0, red_time=3.0, speed=3.0,
                 reverse_on_crash=True):
    """A road with crossing traffic along the polyline `points` ((x, z) pairs): its surface, the spawner with its
    path, the road lines it draws and the traffic light. References are paths from the level's root."""
    path_points = [node(f"Point {i}", (x, 0, z)) for i, (x, z) in enumerate(points)]
    line_style = lambda n, w, c: node(n, comps=[{"type": "LineRenderer", "startWidth": w, "endWidth": w,
                                                  "startColor": c, "endColor": c, "material": "white",
                                                  "useWorldSpace": False}])
    at = lambda child: f"{name}/{child}"
    spawner = {"type": "MovingObstacleSpawner", "obstacleTemplate": vehicle, "path": at("Path"),
               "LineRenderer": at("Road Lines/Centre"), "LineRendererleft": at("Road Lines/Left"),
               "LineRendererRight": at("Road Lines/Right"), "outline": at("Traffic Light/Housing/Case"),
               "reverseOnCrash": reverse_on_crash, "spawnInterval": interval, "RedLightTime": red_time,
               "speed": speed, "roadLineOffset": ROAD_HALF_WIDTH, "lineResolution": 40,
               "NextVehicleIndicator": at("Traffic Light/Countdown"),
               "green": at("Traffic Light/Housing/Green"), "amber": at("Traffic Light/Housing/Amber"),
               "red": at("Traffic Light/Housing/Red")}
    return node(name, comps=[spawner], children=[
        *road_surface(points, ROAD_HALF_WIDTH + 0.4),
        node("Path", comps=[{"type": "SimpleVectorPath",
                             "points": [at(f"Path/Point {i}") for i in range(len(points))]}],
             children=path_points),
        node("Road Lines", children=[line_style("Centre", 0.15, "#FFFFFFDD"), line_style("Left", 0.2, "#FFFFFF"),
                                     line_style("Right", 0.2, "#FFFFFF")]),
        traffic_light(light_pos, light_yaw)])


# ---------------------------------------------------------------- the guide lines a vehicle carries
def guide_lines(front_left, front_right, rear_left, rear_right, trailer_left=None, trailer_right=None,
                rear_z=None, at="Guide Lines"):
    """The guide-line pair of one rig: a node named "Guide Lines" whose path from the vehicle template's root is
    `at`. Wheel arguments are object paths from the template's root (the front ones must hold WheelColliders). A
    rigid vehicle has no trailer axle: give `rear_z`, the z of its rear in the node's frame (place the node at the
    vehicle's origin), and two points there stand in for it."""
    children = [
        node("Reverse Line", comps=[{"type": "LineRenderer", "startWidth": 0.3, "endWidth": 0.05,
                                     "startColor": "#FFC93CDD", "endColor": "#FFC93C50", "material": "white",
                                     "useWorldSpace": True}]),
        node("Forward Line", comps=[{"type": "LineRenderer", "startWidth": 0.25, "endWidth": 0.05,
                                     "startColor": "#4FC3F7DD", "endColor": "#4FC3F750", "material": "white",
                                     "useWorldSpace": False}]),
    ]
    if trailer_left is None:
        children += [node("Rear L", (-1.0, 0, rear_z)), node("Rear R", (1.0, 0, rear_z))]
        trailer_left, trailer_right = f"{at}/Rear L", f"{at}/Rear R"
    wheels = {"frontLeftWheel": front_left, "frontRightWheel": front_right, "rearLeftWheel": rear_left,
              "rearRightWheel": rear_right, "trailerLeftWheel": trailer_left, "trailerRightWheel": trailer_right}
    return node("Guide Lines", comps=[{"type": "Predictor", **wheels, "line": f"{at}/Reverse Line"},
                                      {"type": "PredictorForward", **wheels, "line": f"{at}/Forward Line"}],
                children=children)


def box_truck_guides():
    """For the box truck (templates/vehicles/truck): its rear stands in for a trailer."""
    return guide_lines("Wheels/FL", "Wheels/FR", "Wheels/RL", "Wheels/RR", rear_z=-3.2)


def rig_guides(rig):
    """For one rig of the two-rig trailer truck (a child of the rig's node, so it goes off with the rig)."""
    tractor = f"{rig}/Tractor"
    return guide_lines(f"{tractor}/Wheels/FL", f"{tractor}/Wheels/FR", f"{tractor}/Wheels/RL",
                       f"{tractor}/Wheels/RR", f"{tractor}/Trailer/Wheels/L", f"{tractor}/Trailer/Wheels/R",
                       at=f"{rig}/Guide Lines")


def fake_trailer_guides():
    """For the fake-trailer truck (templates/vehicles/truck_fake_trailer)."""
    return guide_lines("Tractor/Wheels/FL", "Tractor/Wheels/FR", "Tractor/Wheels/RL", "Tractor/Wheels/RR",
                       "Tractor/Trailer/Wheels/L", "Tractor/Trailer/Wheels/R")


def tractor_guides():
    """For the farm tractor (templates/vehicles/tractor)."""
    return guide_lines("Wheels/FL", "Wheels/FR", "Wheels/RL", "Wheels/RR", rear_z=-1.8)


# ---------------------------------------------------------------- levels
def _level(*args, look=None, **kw):
    """gen_levels.level, with the scenery around the lot where it draws one. Imported here, not at the top:
    gen_vehicles imports the guide lines from this module, and gen_levels imports gen_vehicles."""
    from gen_levels import level
    if look and "look" in inspect.signature(level).parameters:
        kw["look"] = look
    return level(*args, **kw)


def traffic_level():
    """A straight run to the bay across a road with traffic from the left. The first vehicle needs about 20 s to
    reach the crossing; after that one comes every 3 s, and the light says when."""
    road = [(-60, -20), (-8, -20), (40, -20)]
    return _level("Traffic Level 1", (0, 0, 180), "both", (0, -42), 0,
                  [(0, -2, 1), (0, -14, 1), (0, -30, 1), (0, -43, 1)],
                  [traffic_road("Traffic", road, (-5.5, 0, -14), 0),
                   *[node(f"Cone {i}", (x, 0, z), template="templates/props/cone")
                     for i, (x, z) in enumerate(((-4.5, -6), (4.5, -6), (-4.5, -30), (4.5, -30)))]],
                  start={"waitTime": 2.0}, ground_spec=(-52, 8, -14, 14),
                  look={"file": "traffic1", "road": "south", "seed": 12,
                        "keep_out": [(-62, 42, -20 - ROAD_HALF_WIDTH - 1, -20 + ROAD_HALF_WIDTH + 1)]})


def guides_level():
    """Backing into a bay behind and to the left: the reverse guide line shows the rear's way in (and, in the
    parking-guide variant, the forward line the front's)."""
    return _level("Guide Lines Level 1", (0, 0, 180), "reverse", (-4, 19), 180,
                  [(0, 2, -1), (0, 6, -1), (-1.5, 10, -1), (-4, 14, -1), (-4, 21, -1)],
                  [node(f"Cone {i}", (3.5, 0, z), template="templates/props/cone")
                   for i, z in enumerate(range(-2, 14, 4))]
                  + [node("Barrier", (-4, 0, 25.5), template="templates/props/barrier")],
                  start={"isReverseLevel": True, "waitTime": 2.0}, decor_lane=[(0, -16), (0, 6)],
                  ground_spec=(-20, 28, -18, 14), look={"file": "guides1", "road": "north", "seed": 13})


def crash_level():
    """Three roads crossing where the truck stands; their first vehicles arrive one after the other (at about 5,
    8 and 11 s), so a truck that waits there is hit three times."""
    roads = []
    for i, (z, start_x) in enumerate(((1.5, -15), (0, -24), (-1.5, -33))):
        roads.append(traffic_road(f"Traffic {i}", [(start_x, z), (30, z)], (-6 - 2 * i, 0, 6), 0,
                                  interval=30, red_time=3))
    return _level("Traffic Crash", (0, 0, 180), "both", (0, -40), 0, [(0, -2, 1), (0, -41, 1)], roads,
                  start={"waitTime": 2.0}, ground_spec=(-48, 8, -14, 14),
                  look={"file": "traffic_crash", "town": False, "seed": 14})


def traffic():
    """Every template of this module (the generator's entry point for traffic)."""
    traffic_vehicles()
    write(f"{TRAFFIC_LEVEL}.json", traffic_level())
    write(f"{GUIDE_LEVEL}.json", guides_level())


def traffic_test_content():
    """Everything above and the test-only crash level."""
    traffic()
    write(f"{CRASH_LEVEL}.json", crash_level())


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description="Writes the traffic templates and levels into a folder.")
    parser.add_argument("--out", metavar="DIR", required=True, help="a folder laid out like content/")
    gen_common.ROOT = os.path.abspath(parser.parse_args().out)
    traffic_test_content()
