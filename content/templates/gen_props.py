"""Props, the two bays and the guide particles."""
from gen_common import *  # noqa: F401,F403
from gen_scenery import model_mesh


# ---------------------------------------------------------------- props
def props():
    write("templates/props/cone.json", node("Cone", comps=[
        {"type": "BoxCollider", "size": [0.45, 0.75, 0.45], "center": [0, 0.375, 0]},
        model_mesh("models/cone.glb", mat("#FFFFFF", smooth=0.3))]))
    write("templates/props/barrier.json", node("Barrier", comps=[
        {"type": "BoxCollider", "size": [4.0, 1.1, 0.35], "center": [0, 0.55, 0]}], children=[
        node("Board", comps=[model_mesh("models/barrier.glb", mat("#FFFFFF", smooth=0.4))])]))
    # A concrete wall one unit on each side: instances set its size through their scale.
    write("templates/props/wall.json", node("Wall", comps=[
        {"type": "BoxCollider", "size": [1, 1, 1], "center": [0, 0.5, 0]}], children=[
        node("Block", comps=[model_mesh("models/wall.glb", mat("#FFFFFF", smooth=0.15))])]))
    write("templates/props/crate.json", node("Crate", comps=[
        {"type": "BoxCollider", "size": [1.0, 1.0, 1.0], "center": [0, 0.5, 0]},
        {"type": "CollisionEffect"}], children=[
        node("Box", comps=[model_mesh("models/crate.glb", mat("#FFFFFF", smooth=0.2))])]))
    for kind in ("both", "reverse"):
        write(f"templates/props/bay_{kind}.json", bay(kind))
    write("templates/props/coin.json", coin())


COIN_HEIGHT = 1.2  # the disc's centre: level with a truck's body, so driving through it collects it


def coin():
    """A spinning coin pickup: the vehicle's CollectableCollection counts it when its body enters the trigger."""
    return node("Coin", tag="Collectable", comps=[
        {"type": "SphereCollider", "isTrigger": True, "radius": 0.8, "center": [0, COIN_HEIGHT, 0]},
        {"type": "RotateSample", "dir": [0, 90, 0]}], children=[
        node("Disc", (0, COIN_HEIGHT, 0), (90, 0, 0), (0.9, 0.12, 0.9),
             [mesh("Cylinder", mat("#FFD23F", smooth=0.8), mat("#FFC107", smooth=0.8))])])


BAY_W, BAY_L = 3.8, 8.0


def bay(kind):
    """The parking bay. Its forward (+Z) is the way a truck reversed into it faces; the open end is at +Z."""
    fireworks = lambda name, x, z, colour, seed: node(name, (x, 0.5, z), comps=[{
        "type": "ParticleSystem", "playOnAwake": False, "looping": False, "duration": 1.0, "rateOverTime": 0,
        "bursts": [{"time": 0, "count": 40}], "startLifetime": [0.8, 1.4], "startSpeed": [6, 9],
        "startSize": [0.2, 0.35], "startColor": colour, "colorOverLifetime": True, "endColor": "#FFFFFF00",
        "gravityModifier": 0.6, "shape": "Cone", "angle": 20, "radius": 0.2, "seed": seed}])
    half_w, half_l = BAY_W / 2, BAY_L / 2
    return node("Parking Bay", tag="Finish", comps=[
        {"type": "WinTrigger", "parkType": "BOTH" if kind == "both" else "REVERSE_ONLY",
         "particlesLeft": ["Fireworks/L0", "Fireworks/L1"],
         "particlesRight": ["Fireworks/R0", "Fireworks/R1", "Fireworks/R2"]},
        # The truck's body must reach the back of the bay before the heading counts.
        {"type": "BoxCollider", "isTrigger": True, "size": [1.6, 2.0, 1.2], "center": [0, 1.2, -half_l + 1.6]}],
        children=[
            # The fill, its painted edges and the arrows, glowing a little so the bay reads from afar.
            node("Paint", comps=[model_mesh(f"models/bay_{kind}.glb", mat("#FFFFFF", smooth=0.05, unlit=True),
                                            shadows=False)]),
            node("Transparent", tag="Transparent", children=[
                node("Glow L", (-half_w, 0.1, 0), comps=[guide_particles(11)]),
                node("Glow R", (half_w, 0.1, 0), comps=[guide_particles(12)])]),
            node("Fireworks", children=[
                fireworks("L0", -half_w - 0.4, half_l - 1, "#FF5E7E", 21),
                fireworks("L1", -half_w - 0.4, -half_l + 1, "#FFD23F", 22),
                fireworks("R0", half_w + 0.4, half_l - 1, "#4FC3F7", 23),
                fireworks("R1", half_w + 0.4, 0, "#7CFC8A", 24),
                fireworks("R2", half_w + 0.4, -half_l + 1, "#FF9F1C", 25)]),
            node("Confetti", (0, 3, 0), comps=[{
                "type": "ParticleSystem", "playOnAwake": False, "looping": False, "duration": 1.5,
                "rateOverTime": 0, "bursts": [{"time": 0, "count": 80}], "startLifetime": [1.5, 2.5],
                "startSpeed": [3, 6], "startSize": [0.15, 0.3], "startColor": "#FF5E7E",
                "colorOverLifetime": True, "endColor": "#FFD23F00", "gravityModifier": 0.3,
                "shape": "Hemisphere", "radius": 1.0, "seed": 31}]),
            # The end-of-level camera holder: the camera is attached here and orbits the bay.
            node("CamPos", tag="CamPos", comps=[
                {"type": "CameraRotator", "enabled": False, "speed": 8, "waitTime": 0.5, "rotateY": True}]),
        ])


def guide_particles(seed):
    return {"type": "ParticleSystem", "rateOverTime": 10, "startLifetime": [0.8, 1.2], "startSpeed": [0.6, 1.2],
            "startSize": [0.18, 0.3], "startColor": "#FFF59DCC", "colorOverLifetime": True, "endColor": "#FFF59D00",
            "gravityModifier": -0.05, "shape": "Box", "boxSize": [0.2, 0.1, BAY_L], "seed": seed}
