"""Shared helpers of the content generator: file writing, scene nodes, materials, meshes and UI elements."""
import json
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))  # content/; generate.py --out changes it


def write(rel, data):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")

# ---------------------------------------------------------------- helpers
def node(name, pos=None, rot=None, scale=None, comps=None, children=None, tag=None, active=None, template=None):
    n = {"name": name}
    if template:
        n["template"] = template
    if tag:
        n["tag"] = tag
    if active is not None:
        n["active"] = active
    if pos is not None:
        n["position"] = [round(v, 3) for v in pos]
    if rot is not None:
        n["rotation"] = [round(v, 3) for v in rot]
    if scale is not None:
        n["scale"] = [round(v, 3) for v in scale]
    if comps:
        n["components"] = comps
    if children:
        n["children"] = children
    return n


def mat(colour, texture=None, tiling=None, smooth=None, unlit=None):
    m = {"colour": colour}
    if texture:
        m["texture"] = texture
    if tiling:
        m["tiling"] = tiling
    if smooth is not None:
        m["smoothness"] = smooth
    if unlit:
        m["unlit"] = True
    return m


def mesh(primitive, *materials, shadows=True, mesh_name=None):
    c = {"type": "MeshRenderer", "materials": list(materials)}
    if mesh_name:
        c["mesh"] = mesh_name
    else:
        c["primitive"] = primitive
    if not shadows:
        c["castShadows"] = False
    return c


def box(name, pos, scale, colour, rot=None, smooth=0.3, texture=None, tiling=None, shadows=True):
    return node(name, pos, rot, scale, [mesh("Box", mat(colour, texture, tiling, smooth), shadows=shadows)])


def plane(name, pos, scale, colour, texture=None, tiling=None, rot=None, unlit=None, smooth=0.05):
    return node(name, pos, rot, scale, [mesh("Plane", mat(colour, texture, tiling, smooth, unlit), shadows=False)])


def line(name, points, width=0.16, colour="#FFFFFF", picture="white"):
    return node(name, comps=[{"type": "LineRenderer", "positions": [[round(v, 3) for v in p] for p in points],
                              "startWidth": width, "endWidth": width, "startColor": colour, "endColor": colour,
                              "material": picture}])


def yaw_dir(deg):
    r = math.radians(deg)
    return (math.sin(r), math.cos(r))  # +Z turns towards +X for a positive yaw


# ---------------------------------------------------------------- the game scene and its UI
def rect(amin, amax, pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def ui(name, amin, amax, pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100), comps=None, children=None, active=None,
       tag=None):
    return node(name, comps=[rect(amin, amax, pivot, pos, size)] + (comps or []), children=children,
                active=active, tag=tag)


def image(sprite=None, colour="#FFFFFF", raycast=False, **kw):
    c = {"type": "Image", "color": colour, "raycastTarget": raycast}
    if sprite:
        c["sprite"] = sprite
    c.update(kw)
    return c


def text(t, size=48, colour="#FFFFFF", align="MiddleCenter", bold=True):
    return {"type": "Text", "text": t, "fontSize": size, "color": colour, "alignment": align,
            "fontStyle": "Bold" if bold else "Normal", "raycastTarget": False}


def action(target, component, method, argument=None):
    a = {"target": target, "component": component, "method": method}
    if argument is not None:
        a["argument"] = argument
    return a


def button(name, amin, amax, pos, size, label, on_click, colour="#4CAF50", sprite="button", font=56, active=None):
    return ui(name, amin, amax, (0.5, 0.5), pos, size,
              [image(sprite, colour, raycast=True), {"type": "Button", "onClick": on_click}],
              [ui("Label", (0, 0), (1, 1), size=(0, 0), comps=[text(label, font)])], active=active)
