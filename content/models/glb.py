"""A small, deterministic writer of glTF 2.0 binaries for low-poly models made from parameters.

A `Model` collects triangles into parts (one glTF material each, in the order the parts were first used). Every
vertex carries a colour (COLOR_0, normalised bytes), a normal and a texture coordinate, so one part can paint many
details and the game's material only tints it. Shapes are added in the model's frame through a small transform
stack; all numbers are rounded before packing, so the same parameters give the same bytes on every machine.
"""
import json
import math
import struct


def hex_colour(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) / 255 for i in (0, 2, 4))


def _r(v):
    return round(v, 4) + 0.0  # + 0.0 turns -0.0 into 0.0


class Model:
    def __init__(self, parts=()):
        """`parts` fixes the order of the first material slots (others follow in the order first used)."""
        self.parts = {}          # name -> [positions, normals, colours, uvs, indices]
        self.order = []
        for p in parts:
            self._part(p)
        self.stack = [(0.0, 0.0, 0.0, 0.0, (1.0, 1.0, 1.0))]  # offset x, y, z, yaw degrees, scale

    # ------------------------------------------------------------ transforms
    def push(self, pos=(0, 0, 0), yaw=0.0, scale=(1, 1, 1)):
        ox, oy, oz, oyaw, osc = self.stack[-1]
        x, y, z = self._apply(pos)
        self.stack.append((x, y, z, oyaw + yaw, (osc[0] * scale[0], osc[1] * scale[1], osc[2] * scale[2])))

    def pop(self):
        self.stack.pop()

    def _apply(self, p, normal=False):
        ox, oy, oz, yaw, sc = self.stack[-1]
        x, y, z = p
        if normal:
            x, y, z = x / sc[0], y / sc[1], z / sc[2]
        else:
            x, y, z = x * sc[0], y * sc[1], z * sc[2]
        r = math.radians(yaw)
        c, s = math.cos(r), math.sin(r)
        x, z = x * c + z * s, -x * s + z * c  # +Z turns towards +X for a positive yaw
        if normal:
            n = math.sqrt(x * x + y * y + z * z) or 1
            return (x / n, y / n, z / n)
        return (x + ox, y + oy, z + oz)

    # ------------------------------------------------------------ triangles
    def _part(self, part):
        if part not in self.parts:
            self.parts[part] = [[], [], [], [], []]
            self.order.append(part)
        return self.parts[part]

    def poly(self, points, colour, part="main", uvs=None, normal=None):
        """A flat convex polygon (points in order); its normal follows the winding unless given."""
        pts = [self._apply(p) for p in points]
        if normal is None:
            ax, ay, az = pts[0]
            bx, by, bz = pts[1]
            cx, cy, cz = pts[2]
            ux, uy, uz, vx, vy, vz = bx - ax, by - ay, bz - az, cx - ax, cy - ay, cz - az
            n = (uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx)
            ln = math.sqrt(sum(v * v for v in n)) or 1
            normal = tuple(v / ln for v in n)
        else:
            normal = self._apply(normal, normal=True)
        col = hex_colour(colour) if isinstance(colour, str) else colour
        P = self._part(part)
        base = len(P[0])
        for i, p in enumerate(pts):
            P[0].append(p)
            P[1].append(normal)
            P[2].append(col)
            P[3].append(uvs[i] if uvs else (0.0, 0.0))
        for i in range(1, len(pts) - 1):
            P[4].extend((base, base + i, base + i + 1))

    def box(self, centre, size, colour, part="main", top=None, yaw=0.0, bottom=True):
        """An axis box (in the current frame, turned by yaw about its centre); `top` paints its upper face;
        without `bottom` the face underneath (never seen on the ground) is left out."""
        self.push(centre, yaw)
        hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
        c = [(x, y, z) for x in (-hx, hx) for y in (-hy, hy) for z in (-hz, hz)]
        faces = [((0, 1, 3, 2), (-1, 0, 0)), ((4, 6, 7, 5), (1, 0, 0)), ((0, 4, 5, 1), (0, -1, 0)),
                 ((2, 3, 7, 6), (0, 1, 0)), ((0, 2, 6, 4), (0, 0, -1)), ((1, 5, 7, 3), (0, 0, 1))]
        for idx, n in faces:
            if not bottom and n[1] == -1:
                continue
            self.poly([c[i] for i in idx], top if (top and n[1] == 1) else colour, part, normal=n)
        self.pop()

    def cylinder(self, centre, radius, height, colour, part="main", sides=12, axis="y", cap=None, radius_top=None):
        """A cylinder (or cone frustum) along y, or along x for wheels; `cap` paints its end faces."""
        rt = radius if radius_top is None else radius_top
        yaw = 0.0
        self.push(centre, yaw)
        ring = []
        for i in range(sides):
            a = 2 * math.pi * (i + 0.5) / sides
            ring.append((math.cos(a), math.sin(a)))

        def P(u, v, h):  # u, v around the axis, h along it
            return (h, u, v) if axis == "x" else (u, h, v)

        h0, h1 = -height / 2, height / 2
        for i in range(sides):
            (c0, s0), (c1, s1) = ring[i], ring[(i + 1) % sides]
            quad = [P(c0 * radius, s0 * radius, h0), P(c1 * radius, s1 * radius, h0),
                    P(c1 * rt, s1 * rt, h1), P(c0 * rt, s0 * rt, h1)]
            mid = (ring[i][0] + ring[(i + 1) % sides][0]) / 2, (ring[i][1] + ring[(i + 1) % sides][1]) / 2
            slope = (radius - rt) / height
            self.poly(quad, colour, part, normal=P(mid[0], mid[1], slope))
        for h, r, sign in ((h0, radius, -1), (h1, rt, 1)):
            if r <= 0 or cap is False:  # cap=False: open ends (a trunk under its crown)
                continue
            pts = [P(c * r, s * r, h) for c, s in ring]
            if sign < 0:
                pts.reverse()
            self.poly(pts, cap or colour, part, normal=P(0, 0, sign))
        self.pop()

    def sphere(self, centre, radius, colour, part="main", rings=4, sides=8, squash=1.0):
        """A low-poly ball (flat shaded), `squash` scales its height."""
        self.push(centre, 0, (1, squash, 1))
        def at(i, j):
            t = math.pi * i / rings
            a = 2 * math.pi * j / sides
            return (radius * math.sin(t) * math.cos(a), radius * math.cos(t), radius * math.sin(t) * math.sin(a))
        for i in range(rings):
            for j in range(sides):
                pts = [at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)]
                if i == 0:
                    pts = [pts[0], pts[2], pts[3]]
                elif i == rings - 1:
                    pts = [pts[0], pts[1], pts[2]]
                mx = sum(p[0] for p in pts) / len(pts)
                my = sum(p[1] for p in pts) / len(pts)
                mz = sum(p[2] for p in pts) / len(pts)
                self.poly(pts[::-1], colour, part, normal=(mx, my, mz))
        self.pop()

    def quad_up(self, x0, z0, x1, z1, y, colour, part="main", uv_scale=None):
        """A flat rectangle facing up (ground, paint); uv in metres times uv_scale."""
        pts = [(x0, y, z0), (x0, y, z1), (x1, y, z1), (x1, y, z0)]
        uvs = None
        if uv_scale:
            uvs = [(p[0] * uv_scale, p[2] * uv_scale) for p in pts]
        self.poly(pts, colour, part, uvs=uvs, normal=(0, 1, 0))

    # ------------------------------------------------------------ writing
    def glb(self, materials):
        """The binary; `materials` maps part names to (base colour hex, roughness)."""
        bin_ = bytearray()
        views, accessors, prims, mats = [], [], [], []

        def add_view(data, target):
            while len(bin_) % 4:
                bin_.append(0)
            views.append({"buffer": 0, "byteOffset": len(bin_), "byteLength": len(data), "target": target})
            bin_.extend(data)
            return len(views) - 1

        for part in self.order:
            pos, nrm, col, uv, idx = self.parts[part]
            if not pos:
                raise ValueError(f"part '{part}' has no triangles")
            pos = [tuple(_r(v) for v in p) for p in pos]
            nrm = [tuple(_r(v) for v in p) for p in nrm]
            uv = [tuple(_r(v) for v in p) for p in uv]
            n = len(pos)
            vb = bytearray()
            for p in pos:
                vb += struct.pack("<3f", *p)
            pv = add_view(bytes(vb), 34962)
            mn = [min(p[i] for p in pos) for i in range(3)]
            mx = [max(p[i] for p in pos) for i in range(3)]
            accessors.append({"bufferView": pv, "componentType": 5126, "count": n, "type": "VEC3",
                              "min": [struct.unpack("<f", struct.pack("<f", v))[0] for v in mn],
                              "max": [struct.unpack("<f", struct.pack("<f", v))[0] for v in mx]})
            a_pos = len(accessors) - 1
            nb = bytearray()
            for p in nrm:  # normals as normalised signed bytes, padded to four for alignment
                nb += struct.pack("<4b", *[max(-127, min(127, int(round(v * 127)))) for v in p], 0)
            accessors.append({"bufferView": add_view(bytes(nb), 34962), "componentType": 5120, "normalized": True,
                              "count": n, "type": "VEC3"})
            a_nrm = len(accessors) - 1
            cb = bytearray()
            for c in col:
                cb += struct.pack("<4B", *[max(0, min(255, int(round(v * 255)))) for v in c[:3]], 255)
            accessors.append({"bufferView": add_view(bytes(cb), 34962), "componentType": 5121, "normalized": True,
                              "count": n, "type": "VEC4"})
            a_col = len(accessors) - 1
            a_uv = None
            if any(p != (0.0, 0.0) for p in uv):  # only textured parts carry coordinates
                ub = bytearray()
                for p in uv:
                    ub += struct.pack("<2f", *p)
                accessors.append({"bufferView": add_view(bytes(ub), 34962), "componentType": 5126, "count": n,
                                  "type": "VEC2"})
                a_uv = len(accessors) - 1
            wide = n > 65535
            ib = struct.pack(f"<{len(idx)}{'I' if wide else 'H'}", *idx)
            accessors.append({"bufferView": add_view(ib, 34963), "componentType": 5125 if wide else 5123,
                              "count": len(idx), "type": "SCALAR"})
            a_idx = len(accessors) - 1
            colour, rough = materials.get(part, ("#FFFFFF", 0.8))
            r, g, b = hex_colour(colour)
            mats.append({"name": part, "pbrMetallicRoughness": {"baseColorFactor": [round(r, 4), round(g, 4),
                                                                                    round(b, 4), 1.0],
                                                                "metallicFactor": 0.0, "roughnessFactor": rough}})
            attributes = {"POSITION": a_pos, "NORMAL": a_nrm, "COLOR_0": a_col}
            if a_uv is not None:
                attributes["TEXCOORD_0"] = a_uv
            prims.append({"attributes": attributes,
                          "indices": a_idx, "material": len(mats) - 1, "mode": 4})
        while len(bin_) % 4:
            bin_.append(0)
        doc = {"asset": {"version": "2.0", "generator": "content/models/gen_models.py"}, "scene": 0,
               "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}], "meshes": [{"primitives": prims}],
               "materials": mats, "accessors": accessors, "bufferViews": views,
               "buffers": [{"byteLength": len(bin_)}]}
        js = json.dumps(doc, separators=(",", ":"), sort_keys=True).encode()
        while len(js) % 4:
            js += b" "
        total = 12 + 8 + len(js) + 8 + len(bin_)
        return (struct.pack("<4sII", b"glTF", 2, total) + struct.pack("<I4s", len(js), b"JSON") + js +
                struct.pack("<I4s", len(bin_), b"BIN\x00") + bytes(bin_))
