"""The player's vehicles, the articulated trucks and the prototype vehicles of the vehicle debug scene."""
from gen_common import *  # noqa: F401,F403
from gen_traffic import box_truck_guides, fake_trailer_guides, rig_guides, tractor_guides


# ---------------------------------------------------------------- the truck
WHEELS = [("FL", -1.0, 2.2, True), ("FR", 1.0, 2.2, True), ("RL", -1.0, -2.0, False), ("RR", 1.0, -2.0, False)]


def truck():
    """Every vehicle template and the vehicle debug scene (the generator's entry point for vehicles)."""
    box_truck()
    trailer_truck()
    fake_trailer_truck()
    farm_tractor()
    prototypes()


def box_truck():
    wheel_nodes = []
    for name, x, z, front in WHEELS:
        wheel_nodes.append(node(name, (x, 0.8, z), comps=[
            {"type": "WheelCollider", "radius": 0.5, "suspensionDistance": 0.3,
             "suspensionSpring": {"spring": 100000, "damper": 12000}, "forwardFriction": 1.0,
             "sidewaysFriction": 1.2, "rollingResistance": 0.015},
            {"type": "VehicleWheel", "canSteer": front, "canPower": not front, "canHandbrake": not front,
             "wheelModel": f"Wheel Models/{name}"}]))
    model_nodes = []
    for name, x, z, front in WHEELS:
        model_nodes.append(node(name, (x * 1.12, 0.5, z), children=[
            node("Tyre", comps=[{"type": "MeshRenderer", "mesh": "models/wheel.glb",
                                 "materials": [mat("#FFFFFF", smooth=0.3)]}])]))
    body = truck_model_body()
    write("templates/vehicles/truck.json", node("Truck", tag="Player", comps=[
        {"type": "Rigidbody", "mass": 6000, "drag": 0.02, "angularDrag": 0.1, "centerOfMass": [0, 0.6, 0]},
        {"type": "VehicleController", "transmission": "SemiAutomatic", "engineTorque": 900,
         "engineTorqueCurve": [[700, 0.6], [1200, 1.0], [2200, 1.0], [3000, 0.7]], "minEngineRPM": 700,
         "maxEngineRPM": 3000, "gearRatios": [3.2, 2.0, 1.4, 1.0], "finalRatio": 4.0, "gearShiftUpRPM": 2400,
         "gearShiftDownRPM": 1100, "gearShiftingDelay": 0.1, "topSpeed": 40, "maxBrakeTorque": 6000,
         "maxHandbrakeTorque": 12000, "engineBraking": 0.05, "steerAngle": 35, "highspeedsteerAngle": 15,
         "highspeedsteerAngleAtspeed": 80, "steeringSpeed": 150, "canControl": False},
        {"type": "PlayerReferences", "steeringWheel": "wheel", "truckType": {"id": "TRUCK"}},
        {"type": "TruckSpeedHandler", "truckController": "."},
        {"type": "CollectableCollection"}],
        children=[
            node("Body", (0, 1.45, 0), tag="Player", comps=[
                {"type": "BoxCollider", "size": [2.4, 1.7, 6.5]},
                {"type": "TruckEvents"}]),
            node("Wheels", children=wheel_nodes),
            node("Wheel Models", children=model_nodes),
            node("Model", children=body + truck_accessories()),
            *truck_skins(""),
            box_truck_guides(),
        ]))


def truck_model_body():
    """The box truck's body, one model: its cab wears the truck's paint (material slot 0), the rest its details."""
    # The second entry is the cab's place, which the garage swaps for a coloured box.
    return [node("Body", comps=[{"type": "MeshRenderer", "mesh": "models/truck.glb",
                                 "materials": [mat("#E8402F", smooth=0.5), mat("#FFFFFF", smooth=0.4)]}]),
            node("Cab")]


def box_truck_body():
    """The shop's display truck, built of boxes; the cab and its roof wear the truck's paint (material slot 0)."""
    return [
        box("Chassis", (0, 0.78, 0), (2.1, 0.34, 6.3), "#3A3F4A"),
        box("Cab", (0, 1.95, 2.05), (2.4, 2.0, 2.0), "#E8402F", smooth=0.5),
        node("Roof", (0, 3.15, 1.95), (0, 180, 0), (2.3, 0.45, 1.7), [mesh("Wedge", mat("#D33526", smooth=0.5))]),
        box("Windshield", (0, 2.4, 3.06), (2.05, 0.8, 0.06), "#27364F", smooth=0.9),
        box("Side Windows", (0, 2.4, 2.35), (2.42, 0.7, 0.9), "#27364F", smooth=0.9),
        box("Cargo", (0, 2.35, -1.15), (2.5, 2.7, 4.1), "#F5F5F0"),
        box("Stripe", (0, 1.6, -1.15), (2.53, 0.32, 4.12), "#FF9F1C"),
        box("Bumper", (0, 0.82, 3.12), (2.4, 0.3, 0.22), "#C9CCD2", smooth=0.6),
        box("Headlight L", (-0.8, 1.2, 3.07), (0.42, 0.22, 0.05), "#FFF6C8", smooth=0.9),
        box("Headlight R", (0.8, 1.2, 3.07), (0.42, 0.22, 0.05), "#FFF6C8", smooth=0.9),
        box("Tail Light L", (-1.0, 1.1, -3.2), (0.3, 0.2, 0.05), "#D0202A", smooth=0.9),
        box("Tail Light R", (1.0, 1.1, -3.2), (0.3, 0.2, 0.05), "#D0202A", smooth=0.9),
    ]


# ---------------------------------------------------------------- the truck's skins
# Paint goes on these parts of the body; each accessory skin shows its objects (authored hidden).
PAINTED_PARTS = ["Model/Body"]
DISPLAY_PAINTED_PARTS = ["Model/Cab", "Model/Roof"]  # the shop's box-built display trucks
FLAGS = [("FLAG_CHECKER", "Flag Checker", "flag_checker"), ("FLAG_STAR", "Flag Star", "flag_star")]
HATS = ["HAT_CAP", "HAT_CROWN"]
LIGHT_BAR = "LIGHT_BAR"


def flag(name, picture):
    """A flag on a pole at the cargo box's rear corner, its cloth flying back and out (seen from the chase view)."""
    return node(name, (-1.1, 3.7, -2.95), (0, 35, 0), active=False, children=[
        node("Pole", (0, 0.75, 0), scale=(0.07, 1.5, 0.07), comps=[mesh("Cylinder", mat("#C9CCD2", smooth=0.7))]),
        node("Cloth", (0, 1.2, -0.45), scale=(0.03, 0.55, 0.8),
             comps=[mesh("Box", mat("#FFFFFF", picture, smooth=0.1), shadows=False)])])


def cap():
    return node("Hat Cap", (0, 3.38, 1.95), active=False, children=[
        node("Crown", (0, 0.14, 0), scale=(1.2, 0.28, 1.2), comps=[mesh("Sphere", mat("#2F6FE8", smooth=0.3))]),
        box("Visor", (0, 0.04, 0.75), (1.0, 0.06, 0.6), "#1F4FB0")])


def crown():
    points = [node(f"Point {i}", (x, 0.42, z), scale=(0.22, 0.22, 0.22), comps=[mesh("Sphere", mat("#D0202A", smooth=0.8))])
              for i, (x, z) in enumerate(((-0.45, 0), (0.45, 0), (0, -0.45), (0, 0.45)))]
    return node("Hat Crown", (0, 3.38, 1.95), active=False, children=[
        node("Band", (0, 0.2, 0), scale=(1.1, 0.4, 1.1), comps=[mesh("Cylinder", mat("#E0B32B", smooth=0.9))]),
        *points])


def truck_accessories():
    """The accessory objects of the box truck (under its model), each shown by its skin."""
    return [*[flag(name, picture) for _, name, picture in FLAGS], cap(), crown(),
            node("Light Bar", (0, 3.78, 0.65), scale=(1.8, 0.16, 0.3), active=False,
                 comps=[mesh("Box", mat("#55595F", smooth=0.6))])]


def truck_skins(prefix, display=False):
    """The truck's two TruckSkin holders (paint, accessories); `prefix` is the model's path in its file."""
    at = lambda path: prefix + path
    accessories = [{"type": {"id": skin}, "accesories": [at(f"Model/{name}")]} for skin, name, _ in FLAGS]
    accessories += [{"type": {"id": "HAT_CAP"}, "accesories": [at("Model/Hat Cap")]},
                    {"type": {"id": "HAT_CROWN"}, "accesories": [at("Model/Hat Crown")]},
                    # Worn, the bar shows lit: the skin's own material goes on it.
                    {"type": {"id": LIGHT_BAR}, "accesories": [at("Model/Light Bar")], "meshes": [at("Model/Light Bar")],
                     "materialIndex": 0, "forceMaterialChange": True}]
    return [
        node("Paint Skin", comps=[{"type": "TruckSkin", "skinType": "TRUCK_COLOR", "isDisplayModel": display,
                                   "skinData": [{"materialIndex": 0, "meshes": [at(p) for p in (DISPLAY_PAINTED_PARTS if display else PAINTED_PARTS)]}]}]),
        node("Accessory Skin", comps=[{"type": "TruckSkin", "skinType": "ACCESORIES", "isDisplayModel": display,
                                       "skinData": accessories}]),
    ]


# ---------------------------------------------------------------- articulated trucks
# A tractor unit pulling a box trailer. The trailer's origin is the hitch (the kingpin, at ground level), so its
# local rotation under the tractor is the hitch angle. Measures the levels' routes depend on:
TRACTOR_FRONT_Z, TRACTOR_REAR_Z = 2.1, -1.5  # axles in the tractor's frame
HITCH_Z, HITCH_Y = -1.3, 1.3                 # the fifth wheel, a little ahead of the rear axle
TRAILER_AXLE_Z = -6.6                        # in the trailer's frame (behind the hitch)
TRAILER_LENGTH = 9.0


def wheel_collider(spring=100000, damper=12000, radius=0.5):
    return {"type": "WheelCollider", "radius": radius, "suspensionDistance": 0.3,
            "suspensionSpring": {"spring": spring, "damper": damper}, "forwardFriction": 1.0,
            "sidewaysFriction": 1.2, "rollingResistance": 0.015}


def tyre(name, pos, radius=0.5, width=0.44, side=1):
    """A wheel's model: the tyre and its rims, one model for either side (`side` is kept for callers)."""
    return node(name, pos, children=[
        node("Tyre", scale=(width / 0.44, radius / 0.5, radius / 0.5), comps=[
            {"type": "MeshRenderer", "mesh": "models/wheel.glb", "materials": [mat("#FFFFFF", smooth=0.3)]}])])


def exhaust(name, x):
    """A chrome stack behind the cab; its smoke follows the engine of the vehicle it points at."""
    return node(name, (x, 3.2, 0.85), comps=[
        {"type": "VehicleExhaust", "minEmission": 0.1, "maxEmission": 1.0},
        {"type": "ParticleSystem", "rateOverTime": 6, "startLifetime": [0.8, 1.4], "startSpeed": [1.0, 1.6],
         "startSize": [0.25, 0.45], "startColor": "#50505088", "colorOverLifetime": True, "endColor": "#80808000",
         "gravityModifier": -0.05, "shape": "Cone", "angle": 10, "radius": 0.05, "seed": 41 if x < 0 else 42},
        {"type": "ExhaustSmoke", "rateAtFullEmission": 30}], children=[
        node("Stack", (0, -0.7, 0), scale=(0.18, 1.4, 0.18), comps=[mesh("Cylinder", mat("#D5D8DE", smooth=0.9))])])


def trailer_node(tractor_path, colour, hinge_extra=None, comps_extra=None):
    """The box trailer, hinged at the fifth wheel of the tractor at `tractor_path` (a path in the template)."""
    hinge = {"type": "HingeJoint", "connectedBody": tractor_path, "anchor": [0, HITCH_Y, 0], "axis": [0, 1, 0],
             "useLimits": True, "limits": {"min": -70, "max": 70}, "keepAuthoredRestPose": True}
    hinge.update(hinge_extra or {})
    front, back = 1.0, 1.0 - TRAILER_LENGTH
    wheels, models = [], []
    for side, x in (("L", -1.05), ("R", 1.05)):
        wheels.append(node(side, (x, 0.8, TRAILER_AXLE_Z), comps=[wheel_collider(80000, 10000)]))
        models.append(tyre(f"{side} 1", (x * 1.1, 0.5, TRAILER_AXLE_Z + 0.55), side=1 if x > 0 else -1))
        models.append(tyre(f"{side} 2", (x * 1.1, 0.5, TRAILER_AXLE_Z - 0.55), side=1 if x > 0 else -1))
    return node("Trailer", (0, 0, HITCH_Z), tag="Player", comps=[
        {"type": "Rigidbody", "mass": 3500, "drag": 0.02, "angularDrag": 0.1, "centerOfMass": [0, 1.8, -4.0]},
        hinge,
        {"type": "BoxCollider", "size": [2.5, 2.6, TRAILER_LENGTH], "center": [0, 2.65, (front + back) / 2]},
        # Coins the trailer drives through count too (the coin is switched off when taken, so once).
        {"type": "CollectableCollection"},
        *(comps_extra or [])], children=[
        node("Wheels", children=wheels),
        node("Wheel Models", children=models),
        node("Model", children=[node("Body", comps=[{"type": "MeshRenderer", "mesh": "models/trailer.glb",
                                                     "materials": [mat(colour, smooth=0.3), mat("#FFFFFF")]}])]),
    ])


def tractor_unit(path, colour, trailer):
    """The tractor unit (cab, chassis, fifth wheel, exhausts) at template path `path`, pulling `trailer`."""
    wheel_nodes, model_nodes = [], []
    for name, x, z, front in (("FL", -1.0, TRACTOR_FRONT_Z, True), ("FR", 1.0, TRACTOR_FRONT_Z, True),
                              ("RL", -1.0, TRACTOR_REAR_Z, False), ("RR", 1.0, TRACTOR_REAR_Z, False)):
        wheel_nodes.append(node(name, (x, 0.8, z), comps=[
            wheel_collider(),
            {"type": "VehicleWheel", "canSteer": front, "canPower": not front, "canHandbrake": not front,
             "wheelModel": f"{path}/Wheel Models/{name}"}]))
        model_nodes.append(tyre(name, (x * 1.12, 0.5, z), side=1 if x > 0 else -1))
    body = [node("Body", comps=[{"type": "MeshRenderer", "mesh": "models/tractor.glb",
                                 "materials": [mat(colour, smooth=0.5), mat("#FFFFFF", smooth=0.4)]}])]
    return node("Tractor", tag="Player", comps=[
        {"type": "Rigidbody", "mass": 5000, "drag": 0.02, "angularDrag": 0.1, "centerOfMass": [0, 0.7, 0.4]},
        {"type": "VehicleController", "transmission": "SemiAutomatic", "engineTorque": 1100,
         "engineTorqueCurve": [[700, 0.6], [1200, 1.0], [2200, 1.0], [3000, 0.7]], "minEngineRPM": 700,
         "maxEngineRPM": 3000, "gearRatios": [3.2, 2.0, 1.4, 1.0], "finalRatio": 4.2, "gearShiftUpRPM": 2400,
         "gearShiftDownRPM": 1100, "gearShiftingDelay": 0.1, "topSpeed": 35, "maxBrakeTorque": 7000,
         "maxHandbrakeTorque": 12000, "engineBraking": 0.05, "steerAngle": 38, "highspeedsteerAngle": 15,
         "highspeedsteerAngleAtspeed": 80, "steeringSpeed": 150, "canControl": False},
        {"type": "TruckSpeedHandler", "truckController": path},
        {"type": "TruckEvents", "truckSecondPart": f"{path}/Trailer"},
        {"type": "CollectableCollection"}],
        children=[
            # Below the trailer's floor (1.35): a detached trailer riding on the tractor must not rest on it.
            node("Chassis Collider", (0, 0.9, 0.4), tag="Player",
                 comps=[{"type": "BoxCollider", "size": [2.3, 0.7, 5.8]}]),
            node("Cab Collider", (0, 2.3, 2.2), tag="Player", comps=[{"type": "BoxCollider", "size": [2.45, 2.2, 2.1]}]),
            node("Wheels", children=wheel_nodes),
            node("Wheel Models", children=model_nodes),
            node("Model", children=body),
            node("Exhausts", children=[exhaust("Exhaust L", -1.05), exhaust("Exhaust R", 1.05)]),
            trailer,
        ])


def trailer_truck():
    """Two complete rigs of the same truck: the standard one drives forward, the reverse one backs up; every gear
    shift hands over from one to the other. The reverse rig starts active only so that its hitch takes the straight
    rest pose; the switcher turns it off before the first physics step."""
    rigs = []
    for name, hinge in (("Standard", None),
                        # Backing up, a damped hitch gives the player (and the driver) time to catch the trailer.
                        ("Reverse", {"useSpring": True, "spring": {"spring": 0, "damper": 60000,
                                                                   "targetPosition": 0}})):
        rigs.append(node(name, children=[
            tractor_unit(f"{name}/Tractor", "#2F6FE8", trailer_node(f"{name}/Tractor", "#F5F5F0", hinge)),
            rig_guides(name)]))
    pair = lambda name: {"parent": name, "Car": f"{name}/Tractor", "Trailer": f"{name}/Tractor/Trailer"}
    write("templates/vehicles/truck_trailer.json", node("Trailer Truck", tag="Player", comps=[
        {"type": "PlayerReferences", "steeringWheel": "wheel", "truckType": {"id": "TRAILER_TRUCK"}},
        {"type": "TrailerSwitcher", "Standard": pair("Standard"), "Reverse": pair("Reverse"),
         "reverseFronWheels": ["Reverse/Tractor/Wheels/FL", "Reverse/Tractor/Wheels/FR"]}],
        children=rigs))


def fake_trailer_truck():
    """One rig; backing up, the trailer comes off its hitch and is steered from the tractor's turn."""
    trailer = trailer_node("Tractor", "#E8E2D0", comps_extra=[{"type": "FakeTrailer", "Car": "Tractor"}])
    write("templates/vehicles/truck_fake_trailer.json", node("Fake Trailer Truck", tag="Player", comps=[
        {"type": "PlayerReferences", "steeringWheel": "wheel", "truckType": {"id": "FAKE_TRAILER_TRUCK"}}],
        children=[tractor_unit("Tractor", "#2E9E5B", trailer), fake_trailer_guides()]))


# ---------------------------------------------------------------- the tractor
def farm_tractor():
    """A farm tractor: big driven rear wheels, small steering front wheels."""
    wheels, models = [], []
    for name, x, z, radius, front in (("FL", -0.85, 1.5, 0.45, True), ("FR", 0.85, 1.5, 0.45, True),
                                      ("RL", -0.95, -0.9, 0.8, False), ("RR", 0.95, -0.9, 0.8, False)):
        wheels.append(node(name, (x, radius + 0.3, z), comps=[
            wheel_collider(60000, 8000, radius),
            {"type": "VehicleWheel", "canSteer": front, "canPower": not front, "canHandbrake": not front,
             "wheelModel": f"Wheel Models/{name}"}]))
        models.append(tyre(name, (x * 1.1, radius, z), radius, 0.35 if front else 0.55, side=1 if x > 0 else -1))
    body = [
        box("Bonnet", (0, 1.15, 1.1), (1.0, 0.8, 2.2), "#3DA64A", smooth=0.5),
        box("Grille", (0, 1.15, 2.22), (0.9, 0.7, 0.05), "#2A2D33", smooth=0.6),
        box("Chassis", (0, 0.75, 0.3), (0.8, 0.4, 3.2), "#2A2D33"),
        box("Fender L", (-0.95, 1.75, -0.9), (0.6, 0.12, 1.7), "#3DA64A", smooth=0.5),
        box("Fender R", (0.95, 1.75, -0.9), (0.6, 0.12, 1.7), "#3DA64A", smooth=0.5),
        box("Cab Floor", (0, 1.55, -0.8), (1.3, 0.12, 1.4), "#2A2D33"),
        box("Cab", (0, 2.35, -0.8), (1.3, 1.5, 1.4), "#9ED9F0", smooth=0.9),
        box("Cab Roof", (0, 3.15, -0.8), (1.45, 0.12, 1.55), "#3DA64A", smooth=0.5),
        box("Seat", (0, 1.85, -1.1), (0.5, 0.5, 0.45), "#1E1F22"),
        box("Exhaust Pipe", (0.4, 2.2, 1.7), (0.09, 1.3, 0.09), "#55595F", smooth=0.7),
    ]
    write("templates/vehicles/tractor.json", node("Tractor", tag="Player", comps=[
        {"type": "Rigidbody", "mass": 3500, "drag": 0.02, "angularDrag": 0.1, "centerOfMass": [0, 0.7, -0.2]},
        {"type": "VehicleController", "transmission": "SemiAutomatic", "engineTorque": 700,
         "engineTorqueCurve": [[700, 0.7], [1200, 1.0], [2000, 1.0], [2600, 0.8]], "minEngineRPM": 700,
         "maxEngineRPM": 2600, "gearRatios": [3.6, 2.2, 1.5], "finalRatio": 4.5, "gearShiftUpRPM": 2200,
         "gearShiftDownRPM": 1000, "gearShiftingDelay": 0.1, "topSpeed": 30, "maxBrakeTorque": 5000,
         "maxHandbrakeTorque": 9000, "engineBraking": 0.08, "steerAngle": 40, "highspeedsteerAngle": 18,
         "highspeedsteerAngleAtspeed": 60, "steeringSpeed": 160, "canControl": False},
        {"type": "PlayerReferences", "steeringWheel": "wheel", "truckType": {"id": "TRACTOR"}},
        {"type": "TruckSpeedHandler", "truckController": "."},
        {"type": "CollectableCollection"}],
        children=[
            node("Body", (0, 1.6, 0.1), tag="Player", comps=[
                {"type": "BoxCollider", "size": [1.5, 2.4, 3.9]},
                {"type": "TruckEvents"}]),
            node("Wheels", children=wheels),
            node("Wheel Models", children=models),
            node("Model", children=body),
            node("Exhaust", (0.4, 2.9, 1.7), comps=[{"type": "VehicleExhaust"}]),
            tractor_guides(),
        ]))


# ---------------------------------------------------------------- prototype vehicles and their debug scene
def prototype_car(name, pos, wheels, mass, comps=None, children=None, drive="FourWheelDrive", steer=30,
                  colour="#FFC107"):
    """A prototype vehicle on the plain car controller; `wheels` lists (name, x, y, z, radius) as FL, FR, RL, RR."""
    colliders, models = [], []
    for wname, x, y, z, radius in wheels:
        colliders.append(node(wname, (x, y, z), comps=[wheel_collider(40000, 5000, radius)]))
        models.append(tyre(wname, (x, radius, z), radius, 0.3, side=1 if x > 0 else -1))
    return node(name, pos, tag="Player", comps=[
        {"type": "Rigidbody", "mass": mass, "drag": 0.05, "angularDrag": 0.2, "centerOfMass": [0, 0.5, 0]},
        {"type": "NewCarController", "wheelColliders": [f"{name}/Wheels/{w[0]}" for w in wheels],
         "wheelMeshes": [f"{name}/Wheel Models/{w[0]}" for w in wheels], "carDriveType": drive,
         "maximumSteerAngle": steer, "fullTorqueOverAllWheels": 1800, "reverseTorque": 900, "topspeed": 20},
        {"type": "NewCarUserControl", "m_Car": name},
        *(comps or [])], children=[
        node("Wheels", children=colliders),
        node("Wheel Models", children=models),
        *(children or [])])


def forklift(pos):
    """The forklift: the fork rises in the mast, and past the mast's top the inner mast rises with it."""
    mast = node("Mast", (0, 0, 1.35), children=[
        box("Outer Rail L", (-0.45, 1.4, 0), (0.1, 2.8, 0.12), "#2A2D33"),
        box("Outer Rail R", (0.45, 1.4, 0), (0.1, 2.8, 0.12), "#2A2D33"),
        node("Inner Mast", (0, 1.2, 0.1), children=[
            box("Inner Rail L", (-0.35, 0.3, 0), (0.08, 2.6, 0.1), "#3A3F4A"),
            box("Inner Rail R", (0.35, 0.3, 0), (0.08, 2.6, 0.1), "#3A3F4A")]),
        node("Fork", (0, 0.15, 0.25), children=[
            box("Carriage", (0, 0.35, 0), (1.0, 0.7, 0.08), "#55595F"),
            box("Tine L", (-0.3, 0.03, 0.55), (0.12, 0.06, 1.1), "#55595F"),
            box("Tine R", (0.3, 0.03, 0.55), (0.12, 0.06, 1.1), "#55595F")])])
    y = pos[1]
    return prototype_car("ForkLift", pos, [("FL", -0.55, 0.65, 0.75, 0.35), ("FR", 0.55, 0.65, 0.75, 0.35),
                                            ("RL", -0.5, 0.6, -0.85, 0.3), ("RR", 0.5, 0.6, -0.85, 0.3)], 2600,
                         comps=[{"type": "ForkController", "fork": "ForkLift/Mast/Fork", "mast": "ForkLift/Mast/Inner Mast",
                                 "speedTranslate": 0.8, "minY": [0, y + 0.15, 0], "maxY": [0, y + 3.4, 0],
                                 "minYmast": [0, y + 1.2, 0], "maxYmast": [0, y + 2.3, 0]}],
                         children=[
                             node("Body Collider", (0, 1.0, -0.1), comps=[{"type": "BoxCollider",
                                                                          "size": [1.2, 1.0, 2.3]}]),
                             node("Model", children=[
                                 box("Body", (0, 0.9, -0.1), (1.2, 0.8, 2.3), "#FFC107", smooth=0.4),
                                 box("Counterweight", (0, 1.0, -1.2), (1.25, 0.9, 0.4), "#2A2D33"),
                                 box("Overhead Guard", (0, 2.2, -0.2), (1.1, 0.08, 1.3), "#2A2D33"),
                                 box("Seat", (0, 1.45, -0.4), (0.5, 0.4, 0.45), "#1E1F22")]),
                             mast])


def telehandler(pos):
    """The telehandler: a boom raised by a ram, a telescopic section and a fork carriage kept level."""
    carriage = node("Carriage", (0, 0, 2.6), children=[
        box("Plate", (0, 0, 0.1), (1.2, 0.6, 0.08), "#55595F"),
        box("Tine L", (-0.35, -0.27, 0.65), (0.12, 0.06, 1.1), "#55595F"),
        box("Tine R", (0.35, -0.27, 0.65), (0.12, 0.06, 1.1), "#55595F")])
    boom = node("Boom", (0, 2.0, -1.6), children=[
        box("Outer", (0, 0, 1.4), (0.5, 0.45, 3.2), "#E8402F", smooth=0.4),
        node("Ram Rod End", (0, -0.25, 1.2)),
        node("Telescope", children=[box("Inner", (0, 0, 2.0), (0.38, 0.34, 2.8), "#C9CCD2", smooth=0.6), carriage])])
    return prototype_car("TelehandlerForklift", pos, [("FL", -0.95, 0.85, 1.3, 0.55), ("FR", 0.95, 0.85, 1.3, 0.55),
                                                       ("RL", -0.95, 0.85, -1.3, 0.55),
                                                       ("RR", 0.95, 0.85, -1.3, 0.55)], 7000, colour="#E8402F",
                         comps=[{"type": "TelehandlerForkliftController", "Arrow1": "TelehandlerForklift/Boom",
                                 "Arrow2": "TelehandlerForklift/Boom/Telescope",
                                 "detail1": "TelehandlerForklift/Boom/Telescope/Carriage",
                                 "maxAngleArr": -50, "minAngleArr": 4, "maxAngleDet": 60, "minAngleDet": -25,
                                 "ArrowSpeed": 15, "Arrow2SpeedForward": 0.8, "DetailSpeed": 15,
                                 "forwardPos": [0, 0, 2.2], "rearPos": [0, 0, 0]},
                                {"type": "kinematicHinge", "Hinge1": "TelehandlerForklift/Ram Base",
                                 "Hinge2": "TelehandlerForklift/Boom/Ram Rod End"}],
                         children=[
                             node("Body Collider", (0, 1.3, 0), comps=[{"type": "BoxCollider",
                                                                       "size": [1.9, 1.0, 4.2]}]),
                             node("Model", children=[
                                 box("Chassis", (0, 1.15, 0), (1.6, 0.7, 4.2), "#E8402F", smooth=0.4),
                                 box("Cab", (-0.55, 2.1, -0.3), (0.9, 1.5, 1.6), "#9ED9F0", smooth=0.9)]),
                             node("Ram Base", (0, 1.5, 0.2), children=[
                                 box("Cylinder", (0, 0, 0.5), (0.22, 0.22, 1.0), "#2A2D33", smooth=0.6)]),
                             boom])


def van(pos):
    """A panel van with two rear doors (O opens, C closes)."""
    doors = []
    for side, x, sign in (("L", -0.95, 1), ("R", 0.95, -1)):
        # The pivot's Z axis points up, so the animator's turn about Z swings the door about its hinge.
        doors.append(node(f"Door Pivot {side}", (x, 0.55, -2.42), (-90, 0, 0), children=[
            node("Hinge", children=[box("Panel", (sign * 0.475, 0.03, 0.8), (0.95, 0.05, 1.6), "#F5F5F0")])]))
    swing = lambda name, open_deg, close_deg, duration: {"name": name, "tracks": [
        {"target": f"Van/Door Pivot {side}/Hinge", "property": "Rotation",
         "from": [close_deg * sign, 0, 0, 0], "to": [open_deg * sign, 0, 0, 0], "duration": duration,
         "ease": "InOutQuad"} for side, sign in (("L", 1), ("R", -1))]}
    return prototype_car("Van", pos, [("FL", -0.8, 0.7, 1.5, 0.4), ("FR", 0.8, 0.7, 1.5, 0.4),
                                      ("RL", -0.8, 0.7, -1.5, 0.4), ("RR", 0.8, 0.7, -1.5, 0.4)], 2200,
                         drive="RearWheelDrive",
                         comps=[{"type": "Animator", "parameters": [{"name": "Open"}, {"name": "Close"}],
                                 "states": [swing("Opening", 110, 0, 1.0), swing("Closing", 0, 110, 0.8),
                                            {"name": "Closed"}],
                                 "layers": [{"name": "Doors", "parameter": "Open", "whenTrue": "Opening",
                                             "whenFalse": "Closing", "defaultState": "Closed"}]},
                                {"type": "VehicleBackDoors"}],
                         children=[
                             node("Body Collider", (0, 1.35, 0), comps=[{"type": "BoxCollider",
                                                                        "size": [1.9, 1.7, 4.8]}]),
                             node("Model", children=[
                                 box("Body", (0, 1.35, -0.1), (1.9, 1.7, 4.6), "#F5F5F0", smooth=0.4),
                                 box("Windshield", (0, 1.75, 2.21), (1.7, 0.6, 0.05), "#27364F", smooth=0.9),
                                 box("Cargo Floor", (0, 0.58, -1.8), (1.8, 0.06, 1.2), "#3A3F4A")]),
                             *doors])


def debug_truck(pos):
    """A flatbed truck towing a cart whose joint drive follows the truck's rotation."""
    return prototype_car("Truck", pos, [("FL", -1.0, 0.8, 2.0, 0.5), ("FR", 1.0, 0.8, 2.0, 0.5),
                                        ("RL", -1.0, 0.8, -1.8, 0.5), ("RR", 1.0, 0.8, -1.8, 0.5)], 6000,
                         drive="RearWheelDrive", colour="#2F6FE8",
                         children=[
                             node("Body Collider", (0, 1.4, 0), comps=[{"type": "BoxCollider",
                                                                       "size": [2.3, 1.6, 6.0]}]),
                             node("Model", children=[
                                 box("Cab", (0, 1.9, 2.0), (2.3, 1.9, 1.9), "#2F6FE8", smooth=0.5),
                                 box("Bed", (0, 1.1, -1.0), (2.4, 0.25, 4.0), "#55595F")])])


def debug_cart(pos, truck):
    return node("Trailer", pos, comps=[
        {"type": "Rigidbody", "mass": 800, "drag": 0.05, "angularDrag": 0.2, "centerOfMass": [0, 0.5, -1.5]},
        {"type": "ConfigurableJoint", "connectedBody": truck, "anchor": [0, 0.8, 0.9], "axis": [1, 0, 0],
         "secondaryAxis": [0, 1, 0], "angularXMotion": "Limited", "lowAngularXLimit": -10, "highAngularXLimit": 10,
         "angularYMotion": "Limited", "angularYLimit": 70, "angularZMotion": "Locked",
         "angularDrive": {"positionSpring": 20000, "positionDamper": 2000}, "keepAuthoredRestPose": True},
        {"type": "SetTargetRotation", "other": truck},
        {"type": "BoxCollider", "size": [2.0, 0.8, 3.0], "center": [0, 0.9, -1.5]}], children=[
        node("Wheels", children=[node(s, (x, 0.7, -2.4), comps=[wheel_collider(30000, 4000, 0.4)])
                                 for s, x in (("L", -0.9), ("R", 0.9))]),
        node("Model", children=[box("Bed", (0, 0.9, -1.5), (2.0, 0.5, 3.0), "#C8893B"),
                                box("Drawbar", (0, 0.8, 0.3), (0.15, 0.12, 1.4), "#2A2D33"),
                                tyre("Tyre L", (-0.95, 0.4, -2.4), 0.4, 0.3, -1),
                                tyre("Tyre R", (0.95, 0.4, -2.4), 0.4, 0.3, 1)])])


def prototypes():
    """The vehicle debug scene: keys 1..9 choose the vehicle (1 forklift, 2 van, 3 truck, 9 telehandler)."""
    label = lambda name, pos, t, active=None: ui(name, (0, 1), (0, 1), (0, 1), pos, (1400, 60),
                                               comps=[text(t, 36, align="MiddleLeft", bold=False)], active=active)
    canvas = node("Canvas", comps=[{"type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5},
                                   rect((0, 0), (1, 1), size=(0, 0))], children=[
        label("Current Car", (40, -30), "Current vehicle: ForkLift"),
        label("Keys", (40, -90), "1 forklift, 2 van, 3 truck, 9 telehandler; PgUp/PgDn fork; O/C doors"),
        label("Telehandler Help", (40, -150), "PgUp/PgDn boom, Home/End carriage, L/K telescope", active=False)])
    objects = [
        node("Main Camera", (0, 9, 18), (25, 180, 0), tag="MainCamera", comps=[
            {"type": "Camera", "fieldOfView": 55, "skyTopColour": "#4A90E2", "skyHorizonColour": "#DDEEFF"},
            {"type": "CameraLookAt", "selectVehicleScript": "Vehicle Select"}]),
        node("Directional Light", rot=(50, 205, 0), comps=[
            {"type": "Light", "colour": "#FFF6E5", "intensity": 1.0, "shadowStrength": 0.5, "shadowDistance": 60,
             "ambientColour": "#A8B8D0"}]),
        node("Ground", (0, -0.5, 0), comps=[{"type": "BoxCollider", "size": [200, 1, 200]}]),
        plane("Floor", (0, 0, 0), (200, 1, 200), "#B8BCC4", "asphalt", [40, 40], smooth=0.1),
        forklift((-9, 0, 0)),
        van((-3, 0, 0)),
        debug_truck((3.5, 0, 0)),
        debug_cart((3.5, 0, -3.3), "Truck"),
        telehandler((11, 0, 0)),
        node("Vehicle Select", comps=[{"type": "SelectVehicle", "ForkLift": "ForkLift", "Van": "Van",
                                       "Truck": "Truck", "TelehandlerForklift": "TelehandlerForklift",
                                       "Trailer": "Trailer", "uiText": "Canvas/Telehandler Help",
                                       "UICurrentCar": "Canvas/Current Car"}]),
        canvas,
    ]
    write("scenes/vehicles_debug.json", {"objects": objects})
