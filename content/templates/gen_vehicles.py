"""The player's vehicles."""
from gen_common import *  # noqa: F401,F403


# ---------------------------------------------------------------- the truck
WHEELS = [("FL", -1.0, 2.2, True), ("FR", 1.0, 2.2, True), ("RL", -1.0, -2.0, False), ("RR", 1.0, -2.0, False)]


def truck():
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
        side = 1 if x > 0 else -1
        model_nodes.append(node(name, (x * 1.12, 0.5, z), children=[
            node("Tyre", rot=(0, 0, 90), scale=(1.0, 0.44, 1.0), comps=[
                mesh("Cylinder", mat("#23252A", smooth=0.1), mat("#FFFFFF", "wheel_rim", smooth=0.4))]),
            box("Hub", (side * 0.2, 0, 0), (0.06, 0.3, 0.3), "#B0B6C0", smooth=0.6)]))
    body = [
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
    write("templates/vehicles/truck.json", node("Truck", tag="Player", comps=[
        {"type": "Rigidbody", "mass": 6000, "drag": 0.02, "angularDrag": 0.1, "centerOfMass": [0, 0.6, 0]},
        {"type": "VehicleController", "transmission": "SemiAutomatic", "engineTorque": 900,
         "engineTorqueCurve": [[700, 0.6], [1200, 1.0], [2200, 1.0], [3000, 0.7]], "minEngineRPM": 700,
         "maxEngineRPM": 3000, "gearRatios": [3.2, 2.0, 1.4, 1.0], "finalRatio": 4.0, "gearShiftUpRPM": 2400,
         "gearShiftDownRPM": 1100, "gearShiftingDelay": 0.1, "topSpeed": 40, "maxBrakeTorque": 6000,
         "maxHandbrakeTorque": 12000, "engineBraking": 0.05, "steerAngle": 35, "highspeedsteerAngle": 15,
         "highspeedsteerAngleAtspeed": 80, "steeringSpeed": 150, "canControl": False},
        {"type": "PlayerReferences", "steeringWheel": "wheel", "truckType": {"ID": "TRUCK"}},
        {"type": "TruckSpeedHandler", "truckController": "."}],
        children=[
            node("Body", (0, 1.45, 0), tag="Player", comps=[
                {"type": "BoxCollider", "size": [2.4, 1.7, 6.5]},
                {"type": "TruckEvents"}]),
            node("Wheels", children=wheel_nodes),
            node("Wheel Models", children=model_nodes),
            node("Model", children=body),
        ]))
