#!/usr/bin/env python3
"""Writes a car body of its own for every catalogue model and every traffic
kind: one glTF 2.0 binary per car in assets/meshes/cars/.

    python3 tools/cars/make_cars.py [ASSETS_DIR]

Each body is lofted from a few figures per model (overhangs, bonnet, cabin
and boot heights and rakes, roof line, corner radii) and fitted to the car's
collider box and wheel places, which it reads from the garage generator's
tables and the traffic prefabs, so physics never changes with the looks.

The body is one closed, smooth-shaded surface split into materials: "Paint"
is the one a MeshRenderer's colour tints, so a car's paint stays a per-car
setting; glass, trim, grille, chrome and the four lamp kinds ("HeadLamp",
"TailLamp", "BrakeLamp", "Indicator") are materials of their own so the
renderer can light each. Named empty nodes mark where the car's lamps,
plates and roof sign go; the garage generator reads them from the file.
The file is in glTF's own axes (the model's left towards +X); the tables
and the code here work in the car's (+X to its right), as the game does.

Standard library only. The output is byte-identical on every run: figures
are rounded before they are packed and nothing depends on dictionary order
or the clock. Run it before tools/garage/make_garage.py, which reads the
anchors; the output is committed.
"""

import json
import math
import pathlib
import struct
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
ASSETS = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "assets"
GENERATOR = "tools/cars/make_cars.py"

# ------------------------------------------------------------ the materials

# name: base colour, metallic, roughness, emissive. Paint is white so the
# renderer's tint is the car's colour as it stands.
MATERIALS = {
    "Paint": ([1.0, 1.0, 1.0, 1.0], 0.3, 0.35, [0, 0, 0]),
    "Glass": ([0.1, 0.13, 0.17, 1.0], 0.1, 0.08, [0, 0, 0]),
    "Trim": ([0.07, 0.07, 0.08, 1.0], 0.0, 0.8, [0, 0, 0]),
    "Grille": ([0.03, 0.03, 0.035, 1.0], 0.2, 0.6, [0, 0, 0]),
    "Chrome": ([0.75, 0.76, 0.78, 1.0], 1.0, 0.15, [0, 0, 0]),
    "HeadLamp": ([0.86, 0.88, 0.9, 1.0], 0.4, 0.1, [0.3, 0.3, 0.28]),
    "TailLamp": ([0.72, 0.05, 0.04, 1.0], 0.1, 0.2, [0.35, 0.02, 0.01]),
    "BrakeLamp": ([0.62, 0.05, 0.04, 1.0], 0.1, 0.2, [0, 0, 0]),
    "Indicator": ([0.95, 0.5, 0.08, 1.0], 0.1, 0.2, [0, 0, 0]),
    "Tyre": ([0.05, 0.05, 0.055, 1.0], 0.0, 0.9, [0, 0, 0]),
}

# ------------------------------------------------------------ the models

# A body's figures. Along the car, u runs from -1 at the tail to 1 at the
# nose; heights h are fractions of the roof's height above the ground, so a
# kind's figures fit any of its cars' proportions. Radii are in metres.
#   nose, tail: height of the body's tip at each end; bottom: its underside there (front, rear)
#   bonnet: its height at the nose's shoulder and at the windscreen's base
#   screen: where the windscreen starts and meets the roof (u); rake comes from the two
#   roof_end, roof_drop: where the roof ends and how far it falls to there
#   glass_end, deck: where the rear window ends and its height there
#   boot: where a saloon's boot lid ends and its height, or None for a tailgate
#   belt: the beltline's height at the windscreen and at the tail
#   side_end, pillar: where the side glass ends and where the middle pillar stands (u)
#   sill: the underside's height between the wheels
#   plan: corner radii seen from above (front, rear, metres) and their squareness
#   tumble, shoulder: how far the glass leans in at the roof and steps in at the belt (m)
#   rear_glass: a window in the tailgate or over the boot; cladding: dark plastic low on the
#   sides and bumpers; spare: a spare wheel on the tail
KINDS = {
    "city": dict(nose=0.44, tail=0.56, bottom=(0.17, 0.2), bonnet=(0.55, 0.66), screen=(0.5, 0.0), roof_end=-0.74,
                 roof_drop=0.03, glass_end=-0.94, deck=0.64, boot=None, belt=(0.62, 0.66), side_end=-0.66,
                 pillar=-0.22, sill=0.17, plan=(0.36, 0.24, 2.6), tumble=0.13, shoulder=0.045, rear_glass=True),
    "hatch": dict(nose=0.42, tail=0.56, bottom=(0.15, 0.19), bonnet=(0.53, 0.64), screen=(0.48, 0.04), roof_end=-0.74,
                  roof_drop=0.04, glass_end=-0.94, deck=0.62, boot=None, belt=(0.62, 0.65), side_end=-0.66,
                  pillar=-0.2, sill=0.16, plan=(0.34, 0.24, 2.8), tumble=0.14, shoulder=0.045, rear_glass=True),
    "estate": dict(nose=0.42, tail=0.56, bottom=(0.15, 0.19), bonnet=(0.52, 0.63), screen=(0.5, 0.14), roof_end=-0.86,
                   roof_drop=0.02, glass_end=-0.97, deck=0.62, boot=None, belt=(0.62, 0.64), side_end=-0.8,
                   pillar=-0.12, sill=0.16, plan=(0.34, 0.18, 3.2), tumble=0.12, shoulder=0.045, rear_glass=True),
    "saloon": dict(nose=0.42, tail=0.56, bottom=(0.15, 0.19), bonnet=(0.52, 0.62), screen=(0.52, 0.17), roof_end=-0.36,
                   roof_drop=0.04, glass_end=-0.62, deck=0.65, boot=(-0.9, 0.64), belt=(0.61, 0.64), side_end=-0.46,
                   pillar=-0.1, sill=0.16, plan=(0.36, 0.26, 3.0), tumble=0.15, shoulder=0.045, rear_glass=True),
    "coupe": dict(nose=0.42, tail=0.58, bottom=(0.12, 0.17), bonnet=(0.57, 0.64), screen=(0.36, -0.06),
                  roof_end=-0.36, roof_drop=0.05, glass_end=-0.78, deck=0.69, boot=(-0.93, 0.68), belt=(0.62, 0.66),
                  side_end=-0.42, pillar=None, sill=0.14, plan=(0.42, 0.3, 2.5), tumble=0.19, shoulder=0.06,
                  rear_glass=True),
    "van": dict(nose=0.36, tail=0.46, bottom=(0.13, 0.15), bonnet=(0.42, 0.52), screen=(0.76, 0.4), roof_end=-0.95,
                roof_drop=0.01, glass_end=-0.99, deck=0.5, boot=None, belt=(0.5, 0.52), side_end=-0.9, pillar=0.14,
                sill=0.14, plan=(0.42, 0.14, 3.4), tumble=0.09, shoulder=0.035, rear_glass=True),
    "panelvan": dict(nose=0.34, tail=0.4, bottom=(0.12, 0.14), bonnet=(0.4, 0.5), screen=(0.78, 0.5), roof_end=-0.97,
                     roof_drop=0.0, glass_end=-0.99, deck=0.42, boot=None, belt=(0.48, 0.5), side_end=0.24,
                     pillar=None, sill=0.13, plan=(0.38, 0.1, 4.0), tumble=0.05, shoulder=0.025, rear_glass=False),
    "suv": dict(nose=0.44, tail=0.54, bottom=(0.17, 0.2), bonnet=(0.52, 0.6), screen=(0.5, 0.18), roof_end=-0.88,
                roof_drop=0.03, glass_end=-0.97, deck=0.6, boot=None, belt=(0.58, 0.6), side_end=-0.8, pillar=-0.12,
                sill=0.19, plan=(0.36, 0.2, 3.4), tumble=0.11, shoulder=0.04, rear_glass=True, cladding=True),
    "offroad": dict(nose=0.46, tail=0.52, bottom=(0.2, 0.22), bonnet=(0.55, 0.58), screen=(0.46, 0.3),
                    roof_end=-0.94, roof_drop=0.0, glass_end=-0.985, deck=0.55, boot=None, belt=(0.57, 0.58),
                    side_end=-0.88, pillar=-0.1, sill=0.21, plan=(0.2, 0.14, 4.5), tumble=0.06, shoulder=0.03,
                    rear_glass=True, cladding=True, spare=True),
}

# Lamps, grille and bumpers, placed on the body's faces: heights h as above,
# x as a fraction of the half width, sizes in metres.
#   head, tail: x, h, width and height of a lamp; grille: half width (of the half width), h, height
#   bumper: h and height; plate_front, plate_rear: h of each plate's middle
FITTINGS = dict(head=(0.66, 0.46, 0.36, 0.11), tail=(0.68, 0.5, 0.3, 0.13), grille=(0.36, 0.3, 0.1),
                bumper=(0.28, 0.13), plate_front=0.28, plate_rear=0.34)

# The catalogue's models by the garage's id: its style's kind, and what sets it
# apart: a chrome surround on the grille, a spoiler, a wide intake under the
# grille, roof rails.
CATALOGUE = {
    3: dict(kind="city"),
    16: dict(kind="hatch"),
    8: dict(kind="estate"),
    12: dict(kind="saloon", chrome=True),
    14: dict(kind="hatch", spoiler=True, intake=True),
    11: dict(kind="coupe", spoiler=True, intake=True),
    5: dict(kind="saloon"),
    6: dict(kind="estate"),
    9: dict(kind="van"),
    7: dict(kind="saloon", chrome=True),
    20: dict(kind="suv"),
    22: dict(kind="offroad"),
    21: dict(kind="suv", chrome=True, roof_rails=True),
}

# The traffic kinds by prefab name: the kind each reads as.
TRAFFIC = {
    "CityTrafficSedan": dict(kind="saloon"),
    "CityTrafficHatch": dict(kind="hatch"),
    "CityTrafficVan": dict(kind="panelvan"),
}

TYRE_RADIUS = 0.34
TYRE_WIDTH = 0.24


def catalogue_fits():
    """Each catalogue car's box, roof, ground and wheels, from the garage's tables.

    A wheel hangs up to its suspension's travel below its collider and settles
    at the spring's target position along it (the wheel looks follow it), so
    a raised body with longer springs stands its wheels further down."""
    sys.path.insert(0, str(ROOT / "tools" / "garage"))
    sys.dont_write_bytecode = True  # no cache files left in the source tree
    import make_garage  # noqa: E402 (the garage generator's own tables)

    player = json.loads((ASSETS / "prefabs" / "PlayerCar.json").read_text())
    wheels = next(c for c in player["children"] if c["name"] == "Wheels")["children"]
    fits = {}
    for car in make_garage.CARS:
        if car["id"] not in CATALOGUE:
            sys.exit(f"catalogue car {car['id']} ({car['name']}) has no body: add it to CATALOGUE")
        model = CATALOGUE[car["id"]]
        style = make_garage.STYLES[car["style"]]
        lift = style["lift"]
        centre, box = make_garage.body_box(style)
        places = []
        for w in wheels:
            collider = next(c for c in w["components"] if c["type"] == "WheelCollider")["fields"]
            travel = make_garage.suspension_distance(style) if lift else collider["suspensionDistance"]
            rest = travel * collider["suspensionSpring"]["targetPosition"]
            places.append((w["position"][0], w["position"][1] - rest, w["position"][2]))
        fits["Car%02d" % car["id"]] = dict(
            model=model, width=box[0], length=box[2], box_top=centre[1] + box[1] / 2,
            roof=1.61 * style["scale"][1] + lift, ground=places[0][1] - TYRE_RADIUS, wheels=places)
    return fits


def traffic_fits():
    """Each traffic kind's box and wheels, from its prefab (the city generator writes them).

    A traffic car's wheel looks stand where the city generator puts them, under
    their colliders; they are not moved by the suspension."""
    fits = {}
    for name, model in TRAFFIC.items():
        prefab = json.loads((ASSETS / "prefabs" / f"{name}.json").read_text())
        box = next(c for c in prefab["components"] if c["type"] == "BoxCollider")["fields"]
        places = []
        for w in prefab["children"]:
            if not w["name"].startswith("Wheel"):
                continue
            look = next(c for c in w["children"] if c["name"] == "Model")
            offset = look.get("position", [0, 0, 0])
            places.append(tuple(w["position"][k] + offset[k] for k in range(3)))
        top = box["center"][1] + box["size"][1] / 2
        # Many at once on a map: cut coarser than a car the player looks at in the garage.
        fits[name] = dict(model=model, width=box["size"][0], length=box["size"][2], box_top=top,
                          roof=top, ground=places[0][1] - TYRE_RADIUS, wheels=places, coarse=True)
    return fits

# ------------------------------------------------------------ geometry helpers


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def normalised(v):
    n = math.sqrt(dot(v, v))
    return (v[0] / n, v[1] / n, v[2] / n) if n > 1e-12 else (0.0, 0.0, 0.0)


def lerp(a, b, t):
    return a + (b - a) * t


def smoothstep(t):
    t = min(1.0, max(0.0, t))
    return t * t * (3 - 2 * t)


def pchip(points):
    """A smooth curve through (x, y) points that never overshoots them, so a
    roof line stays flat where its points are level and creases stay crisp."""
    points = sorted(points)
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    n = len(points)
    d = [(ys[i + 1] - ys[i]) / (xs[i + 1] - xs[i]) for i in range(n - 1)]
    m = [0.0] * n
    m[0], m[-1] = d[0], d[-1]
    for i in range(1, n - 1):
        if d[i - 1] * d[i] <= 0:
            m[i] = 0.0
        else:
            w1 = 2 * (xs[i + 1] - xs[i]) + (xs[i] - xs[i - 1])
            w2 = (xs[i + 1] - xs[i]) + 2 * (xs[i] - xs[i - 1])
            m[i] = (w1 + w2) / (w1 / d[i - 1] + w2 / d[i])

    def at(x):
        x = min(xs[-1], max(xs[0], x))
        i = max(k for k in range(n - 1) if xs[k] <= x) if x < xs[-1] else n - 2
        h = xs[i + 1] - xs[i]
        t = (x - xs[i]) / h
        h00, h10 = 2 * t ** 3 - 3 * t ** 2 + 1, t ** 3 - 2 * t ** 2 + t
        h01, h11 = -2 * t ** 3 + 3 * t ** 2, t ** 3 - t ** 2
        return h00 * ys[i] + h10 * h * m[i] + h01 * ys[i + 1] + h11 * h * m[i + 1]

    return at


class Surface:
    """A closed surface whose faces are handed out to materials afterwards."""

    def __init__(self):
        self.positions = []
        self.faces = []  # (a, b, c, material)

    def vertex(self, p):
        self.positions.append((float(p[0]), float(p[1]), float(p[2])))
        return len(self.positions) - 1

    def quad(self, a, b, c, d, material, other_diagonal=False):
        if other_diagonal:
            self.faces.append((a, b, d, material))
            self.faces.append((b, c, d, material))
        else:
            self.faces.append((a, b, c, material))
            self.faces.append((a, c, d, material))

    def signed_volume(self):
        total = 0.0
        for a, b, c, _ in self.faces:
            pa, pb, pc = self.positions[a], self.positions[b], self.positions[c]
            total += dot(pa, cross(pb, pc))
        return total / 6

    def oriented(self):
        """Counter-clockwise seen from outside, as glTF draws front faces."""
        if self.signed_volume() < 0:
            self.faces = [(a, c, b, m) for a, b, c, m in self.faces]
        return self

    def normals(self):
        sums = {}
        for a, b, c, _ in self.faces:
            pa, pb, pc = self.positions[a], self.positions[b], self.positions[c]
            n = cross(sub(pb, pa), sub(pc, pa))
            for i in (a, b, c):
                key = place_key(self.positions[i])
                s = sums.get(key, (0.0, 0.0, 0.0))
                sums[key] = (s[0] + n[0], s[1] + n[1], s[2] + n[2])
        return [normalised(sums[place_key(p)]) for p in self.positions]


def place_key(p):
    return (round(p[0], 4), round(p[1], 4), round(p[2], 4))


def grid_surface(rows, material_of, mirrored_from=None):
    """Quads between rows of points (each row a closed loop of the same length).
    From column mirrored_from on, the quads split the other way, so a loop
    whose second half mirrors its first is cut the same on both sides."""
    s = Surface()
    index = [[s.vertex(p) for p in row] for row in rows]
    n = len(rows[0])
    for i in range(len(rows) - 1):
        for j in range(n):
            j2 = (j + 1) % n
            s.quad(index[i][j], index[i + 1][j], index[i + 1][j2], index[i][j2], material_of(i, j),
                   mirrored_from is not None and j >= mirrored_from)
    return s


def superellipsoid(centre, half, material, exponent=0.25, segments=16, rings=10, yaw=0.0):
    """A rounded box: small exponents give flat faces with round edges."""
    def f(w, e):
        return math.copysign(abs(w) ** e, w)

    rows = []
    for r in range(1, rings):
        v = -math.pi / 2 + math.pi * r / rings
        row = []
        for k in range(segments):
            a = 2 * math.pi * k / segments
            x = half[0] * f(math.cos(v), exponent) * f(math.cos(a), exponent)
            z = half[2] * f(math.cos(v), exponent) * f(math.sin(a), exponent)
            y = half[1] * f(math.sin(v), exponent)
            c, s_ = math.cos(yaw), math.sin(yaw)
            row.append((centre[0] + x * c + z * s_, centre[1] + y, centre[2] - x * s_ + z * c))
        rows.append(row)
    s = grid_surface(rows, lambda i, j: material)
    bottom = s.vertex((centre[0], centre[1] - half[1], centre[2]))
    top = s.vertex((centre[0], centre[1] + half[1], centre[2]))
    n = segments
    for j in range(n):
        j2 = (j + 1) % n
        s.faces.append((bottom, j, j2, material))
        last = (rings - 2) * n
        s.faces.append((top, last + j2, last + j, material))
    return s.oriented()

# ------------------------------------------------------------ the body

# Each half section runs from the underside's middle round the right-hand
# side to the roof's middle; its intervals are, in order: underside (A), the
# wheel well's inner wall and ceiling (W, flat where no wheel is), lower
# corner (B), side (C), shoulder (D), belt ledge (L), side glass rows (S),
# roof corner (F) and roof (G). The left half mirrors it. How many intervals
# each has, finely cut or coarsely (a well's two are fixed):
CUTS = {False: dict(A=2, B=3, C=3, D=3, S=3, F=3, G=3), True: dict(A=1, B=1, C=1, D=2, S=2, F=2, G=2)}


def half_classes(coarse):
    c = CUTS[coarse]
    return "A" * c["A"] + "WW" + "B" * c["B"] + "C" * c["C"] + "D" * c["D"] + "L" + "S" * c["S"] + "F" * c["F"] + \
        "G" * c["G"]


class Body:
    def __init__(self, fit):
        self.fit = fit
        self.model = fit["model"]
        self.k = KINDS[self.model["kind"]]
        self.half_l = fit["length"] / 2
        self.half_w = fit["width"] / 2
        self.ground = fit["ground"]
        self.roof = fit["roof"]
        k = self.k
        hl = self.half_l
        nose_round = 0.2 / hl
        top = [(1.0, k["nose"]), (1.0 - nose_round, k["bonnet"][0]), (k["screen"][0], k["bonnet"][1]),
               (k["screen"][1], 0.985), ((k["screen"][1] + k["roof_end"]) / 2, 1.0),
               (k["roof_end"], 1.0 - k["roof_drop"]), (k["glass_end"], k["deck"])]
        if k["boot"]:
            top.append(k["boot"])
        top.append((-1.0, k["tail"]))
        self.top_h = pchip(top)
        rise = 0.45 / hl
        self.bottom_h = pchip([(-1.0, k["bottom"][1]), (-1.0 + rise, k["sill"]), (1.0 - rise, k["sill"]),
                               (1.0, k["bottom"][0])])
        self.arch_radius = TYRE_RADIUS + 0.06
        self.axles = sorted({(round(w[2], 4), round(w[1], 4), round(abs(w[0]), 4)) for w in fit["wheels"]})
        self.well_x = min(a[2] for a in self.axles) - TYRE_WIDTH / 2 - 0.04

    def y(self, h):
        return self.ground + h * (self.roof - self.ground)

    def z(self, u):
        return u * self.half_l

    def plan(self, z):
        rf, rr, p = self.k["plan"]
        d = 0.0
        if z > self.half_l - rf:
            d = (z - (self.half_l - rf)) / rf
        elif z < -self.half_l + rr:
            d = ((-self.half_l + rr) - z) / rr
        d = min(1.0, d)
        return (1 - d ** p) ** (1 / p)

    def belt(self, u):
        k = self.k
        t = min(1.0, max(0.0, (k["screen"][0] - u) / (k["screen"][0] + 1)))
        return self.y(lerp(k["belt"][0], k["belt"][1], t))

    def arch(self, z):
        """The wheel arches' edge height at z, or None between them."""
        best = None
        for zw, yw, _ in self.axles:
            dz = z - zw
            if abs(dz) < self.arch_radius:
                h = yw + 0.03 + math.sqrt(self.arch_radius ** 2 - dz * dz)
                best = h if best is None else max(best, h)
        return best

    def flare(self, z):
        """How far the wings swell over the tyres, so no tyre stands out of its arch."""
        best = 0.0
        for zw, _, xw in self.axles:
            amount = max(0.0, xw + TYRE_WIDTH / 2 + 0.012 - self.half_w)
            reach = self.arch_radius + 0.3
            dz = abs(z - zw)
            if dz < reach:
                best = max(best, amount * math.cos(math.pi / 2 * dz / reach) ** 2)
        return best

    def stations(self):
        k = self.k
        hl = self.half_l
        rf, rr, _ = k["plan"]
        coarse = self.fit.get("coarse", False)
        zs = []
        front, rear = hl - rf, -hl + rr
        ends = 4 if coarse else 5
        for i in range(ends + 1):
            a = math.pi / 2 * i / ends
            zs.append(front + rf * math.sin(a))
            zs.append(rear - rr * math.sin(a))
        n = max(2, int(math.ceil((front - rear) / (0.4 if coarse else 0.26))))
        zs += [lerp(rear, front, i / n) for i in range(n + 1)]
        arch = 6 if coarse else 8
        for zw, _, _ in self.axles:
            r = self.arch_radius + 0.04
            zs += [zw - r + 2 * r * i / arch for i in range(arch + 1)]
        keys = [k["screen"][0], k["screen"][1], k["roof_end"], k["glass_end"], k["side_end"]]
        if k["boot"]:
            keys.append(k["boot"][0])
        if k["pillar"] is not None:
            keys += [k["pillar"] - 0.045 / hl * 2, k["pillar"] + 0.045 / hl * 2]
        key_z = [self.z(u) for u in keys if -1 < u < 1]
        merged = sorted(set(round(z, 4) for z in key_z))
        for z in sorted(zs):
            z = round(min(hl, max(-hl, z)), 4)
            if all(abs(z - m) > (0.04 if coarse else 0.02) for m in merged) or z in (hl, -hl):
                merged.append(z)
                merged.sort()
        return [z for z in merged if -hl <= z <= hl]

    def half_section(self, z):
        k = self.k
        u = z / self.half_l
        s = self.plan(z)
        yt = self.y(self.top_h(u))
        yf = min(self.y(self.bottom_h(u)), yt - 0.06)
        arch = self.arch(z)
        # Over a wheel the side's foot rises round the tyre, in a well whose
        # inner wall stands just inside the tyre: the underside stays whole.
        yb = min(max(yf, arch if arch is not None else yf), yt - 0.06)
        gh_full = self.roof - self.belt(0.0)
        crown = 0.025 * min(1.0, max(0.0, (yt - self.belt(u)) / gh_full))
        y_belt = min(self.belt(u), yt - crown)
        gh = max(0.0, yt - crown - y_belt)
        wl = (self.half_w + self.flare(z)) * s
        low = max(0.0, y_belt - yb)
        rb = min(0.07, low / 3, 0.45 * wl)
        rs = min(0.06, low / 3, 0.45 * wl)
        wg = min((self.half_w - k["shoulder"]) * s, wl - rs - 0.004 * s)
        wr = wg - k["tumble"] * s * min(1.0, gh / gh_full)
        rr = min(0.09, gh * 0.5, 0.45 * wr)
        ye = yt - crown
        well = min(self.well_x, (wl - rb) * 0.96)
        c = CUTS[self.fit.get("coarse", False)]

        def steps(n):
            return [i / n for i in range(n)]

        pts = [(well * t, yf) for t in steps(c["A"])] + [(well, yf), (well, yb)]
        for t in steps(c["B"]):
            a = math.radians(-90 + 90 * t)
            pts.append((wl - rb + rb * math.cos(a), yb + rb + rb * math.sin(a)))
        for t in steps(c["C"]):
            pts.append((wl + 0.012 * s * math.sin(math.pi * t), lerp(yb + rb, y_belt - rs, t)))
        for t in steps(c["D"]):
            a = math.radians(90 * t)
            pts.append((wl - rs + rs * math.cos(a), y_belt - rs + rs * math.sin(a)))
        pts.append((wl - rs, y_belt))
        for t in steps(c["S"]):
            pts.append((lerp(wg, wr, t), lerp(y_belt, ye - rr, t)))
        for t in steps(c["F"]):
            a = math.radians(90 * t)
            pts.append((wr - rr + rr * math.cos(a), ye - rr + rr * math.sin(a)))
        inner = wr - rr
        for t in steps(c["G"]) + [1.0]:
            x = inner * (1 - t)
            pts.append((x, ye + crown * (1 - (x / inner) ** 2 if inner > 1e-6 else 1.0)))
        assert len(pts) == len(half_classes(self.fit.get("coarse", False))) + 1
        return pts

    def mark(self, cls):
        """Where a half section's run of a class starts (its first point's index)."""
        return half_classes(self.fit.get("coarse", False)).index(cls)

    def material(self, cls, u):
        k = self.k
        side_glass = k["side_end"] < u < k["screen"][0]
        pillar = k["pillar"] is not None and abs(u - k["pillar"]) < 0.045 / self.half_l * 2
        windscreen = k["screen"][1] < u < k["screen"][0]
        rear = k["rear_glass"] and k["glass_end"] < u < k["roof_end"]
        if cls in "AW":
            return "Trim"
        if cls == "B":
            return "Trim" if k.get("cladding") else "Paint"
        if cls == "L":
            return "Trim" if side_glass else "Paint"
        if cls == "S":
            if side_glass:
                return "Trim" if pillar else "Glass"
            return "Paint"
        if cls == "G":
            return "Glass" if windscreen or rear else "Paint"
        return "Paint"

    def shell(self):
        zs = self.stations()
        rows = []
        for z in zs:
            half = self.half_section(z)
            loop = [(x, y, z) for x, y in half] + [(-x, y, z) for x, y in half[-2:0:-1]]
            rows.append(loop)
        mids = [(zs[i] + zs[i + 1]) / 2 / self.half_l for i in range(len(zs) - 1)]
        half_loop = half_classes(self.fit.get("coarse", False))
        loop = half_loop + half_loop[::-1]
        surface = grid_surface(rows, lambda i, j: self.material(loop[j], mids[i]), len(half_loop))
        return surface.oriented()

# ------------------------------------------------------------ fittings


class FaceIndex:
    """The faces of a car's surfaces seen from the front or the back, bucketed
    by x and y, so a fitting finds the face it sits on without a search."""

    CELL = 0.1

    def __init__(self):
        self.cells = {}

    def add(self, surface):
        normals = surface.normals()
        for a, b, c, _ in surface.faces:
            tri = [(surface.positions[i], normals[i]) for i in (a, b, c)]
            xs = [p[0][0] for p in tri]
            ys = [p[0][1] for p in tri]
            for cx in range(math.floor(min(xs) / self.CELL), math.floor(max(xs) / self.CELL) + 1):
                for cy in range(math.floor(min(ys) / self.CELL), math.floor(max(ys) / self.CELL) + 1):
                    self.cells.setdefault((cx, cy), []).append(tri)

    def cast(self, x, y, direction):
        """Where a line along z through (x, y) first meets the car from the
        front (direction 1) or the back (-1): the point and its smooth normal."""
        best = None
        for tri in self.cells.get((math.floor(x / self.CELL), math.floor(y / self.CELL)), ()):
            (a, na), (b, nb), (c, nc) = tri
            det = (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1])
            if abs(det) < 1e-12:
                continue
            w1 = ((x - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (y - a[1])) / det
            w2 = ((b[0] - a[0]) * (y - a[1]) - (x - a[0]) * (b[1] - a[1])) / det
            w0 = 1 - w1 - w2
            if min(w0, w1, w2) < -1e-9:
                continue
            z = w0 * a[2] + w1 * b[2] + w2 * c[2]
            if best is None or z * direction > best[0][2] * direction:
                n = normalised(tuple(w0 * na[k] + w1 * nb[k] + w2 * nc[k] for k in range(3)))
                best = ((x, y, z), n)
        if best is None:
            raise ValueError(f"nothing to fit to at x={x:.3f} y={y:.3f} from {'front' if direction > 0 else 'back'}")
        return best


def slab(index, direction, centre, half, material, out=0.012, inner=0.02, squareness=4.0, nu=6, nv=3):
    """A closed slab that follows the car's face: a lamp lens, a grille, a bumper.
    Returns the surface and the middle of its outer face."""
    def squircle(a, b):
        if a == 0 and b == 0:
            return 0.0, 0.0
        t = math.atan2(b, a)
        c, s = abs(math.cos(t)), abs(math.sin(t))
        r = (c ** squareness + s ** squareness) ** (-1 / squareness)
        return a * r * max(c, s), b * r * max(c, s)

    surface = Surface()
    top, bottom = {}, {}
    middle = None
    for i in range(nu):
        for j in range(nv):
            a, b = squircle(-1 + 2 * i / (nu - 1), -1 + 2 * j / (nv - 1))
            p, n = index.cast(centre[0] + a * half[0], centre[1] + b * half[1], direction)
            top[i, j] = surface.vertex(tuple(p[k] + n[k] * out for k in range(3)))
            bottom[i, j] = surface.vertex(tuple(p[k] - n[k] * inner for k in range(3)))
    p, n = index.cast(centre[0], centre[1], direction)
    middle = tuple(p[k] + n[k] * out for k in range(3))
    for i in range(nu - 1):
        for j in range(nv - 1):
            surface.quad(top[i, j], top[i + 1, j], top[i + 1, j + 1], top[i, j + 1], material)
            surface.quad(bottom[i, j], bottom[i, j + 1], bottom[i + 1, j + 1], bottom[i + 1, j], material)
    rim = [(i, 0) for i in range(nu - 1)] + [(nu - 1, j) for j in range(nv - 1)]
    rim += [(i, nv - 1) for i in range(nu - 1, 0, -1)] + [(0, j) for j in range(nv - 1, 0, -1)]
    for k in range(len(rim)):
        p, q = rim[k], rim[(k + 1) % len(rim)]
        surface.quad(top[p], bottom[p], bottom[q], top[q], material)
    return surface.oriented(), middle


def fittings(body, shell):
    """Bumpers, grille, lamps, mirrors and the kind's extras, with the anchors
    the garage puts its lamp lights, plates and roof sign at, and the sizes of
    the lamps whose lenses it shapes to them."""
    k, m = body.k, body.model
    y, z = body.y, body.z
    hw = body.half_w
    index = FaceIndex()
    index.add(shell)
    coarse = body.fit.get("coarse", False)

    def slab_on(direction, centre, half, material, nu=6, nv=3, **shape):
        if coarse:
            nu, nv = max(3, nu * 2 // 3), max(2, nv - 1)
        return slab(index, direction, centre, half, material, nu=nu, nv=nv, **shape)

    parts, anchors, sizes = [], {}, {}
    utility = k.get("cladding") or m["kind"] == "panelvan"
    f = FITTINGS

    # Bumpers first: the plates and the lower lamps sit on them.
    bumper_h, bumper_size = f["bumper"]
    for direction, name in ((1, "Front"), (-1, "Rear")):
        # A wheel right at the end leaves no corner for the bumper to wrap round.
        end_room = min(body.half_l - abs(a[0]) - body.arch_radius for a in body.axles if a[0] * direction > 0)
        width = hw * 0.93 if end_room > 0.2 else body.well_x
        part, _ = slab_on(direction, (0.0, y(bumper_h)), (width, bumper_size / 2),
                       "Trim" if utility else "Paint", out=0.035, inner=0.03, squareness=8.0, nu=10, nv=3)
        parts.append(part)
    for part in parts:
        index.add(part)
    # A spare wheel on the tail takes the plate's place: the plate goes on the bumper.
    rear_plate = bumper_h if k.get("spare") else f["plate_rear"]
    for direction, name, h in ((1, "FrontPlate", f["plate_front"]), (-1, "RearPlate", rear_plate)):
        p, n = index.cast(0.0, y(h), direction)
        anchors[name] = tuple(p[i] + n[i] * 0.012 for i in range(3))

    hx, hh, hwid, hhei = f["head"]
    for side, sign in (("Left", -1), ("Right", 1)):
        x = sign * hx * hw
        part, mid = slab_on(1, (x, y(hh)), (hwid / 2, hhei / 2), "HeadLamp", squareness=3.0)
        parts.append(part)
        anchors[f"HeadLamp{side}"] = mid
        anchors[f"HighBeam{side}"] = index.cast(x - sign * hwid * 0.28, y(hh), 1)[0]
        ix = x + sign * (hwid / 2 - 0.04)
        part, mid = slab_on(1, (ix, y(hh) - hhei / 2 - 0.045), (0.035, 0.022), "Indicator", squareness=3.0,
                         nu=4, nv=3)
        parts.append(part)
        anchors[f"IndicatorFront{side}"] = mid
        sizes[f"IndicatorFront{side}"] = (0.07, 0.044, 0.02)

    tx, th, twid, thei = f["tail"]
    for side, sign in (("Left", -1), ("Right", 1)):
        x = sign * tx * hw
        part, mid = slab_on(-1, (x, y(th)), (twid / 2, thei / 2), "TailLamp", squareness=3.0)
        parts.append(part)
        anchors[f"TailLamp{side}"] = mid
        bx = x - sign * (twid / 2 + 0.06)
        part, mid = slab_on(-1, (bx, y(th)), (0.05, thei / 2 * 0.9), "BrakeLamp", squareness=3.0, nu=4, nv=3)
        parts.append(part)
        anchors[f"BrakeLamp{side}"] = mid
        part, mid = slab_on(-1, (x, y(th) - thei / 2 - 0.04), (twid / 2 * 0.7, 0.02), "Indicator",
                         squareness=3.0, nu=5, nv=3)
        parts.append(part)
        anchors[f"IndicatorRear{side}"] = mid
        sizes[f"IndicatorRear{side}"] = (twid * 0.7, 0.04, 0.02)
    # The high brake lamp above the rear glass, or on a van's top edge.
    high = lerp(k["deck"], 1.0 - k["roof_drop"], 0.9) if k["rear_glass"] else 0.96
    part, mid = slab_on(-1, (0.0, y(high)), (0.16, 0.018), "BrakeLamp", squareness=3.0, nu=5, nv=3)
    parts.append(part)
    anchors["BrakeLampHigh"] = mid

    gw, gh, ghei = f["grille"]
    grille_y = y(gh)
    if m.get("chrome"):
        part, _ = slab_on(1, (0.0, grille_y), (gw * hw + 0.03, ghei / 2 + 0.025), "Chrome", out=0.01,
                       squareness=5.0)
        parts.append(part)
    part, _ = slab_on(1, (0.0, grille_y), (gw * hw, ghei / 2), "Grille", out=0.014, squareness=5.0)
    parts.append(part)
    if m.get("intake"):
        part, _ = slab_on(1, (0.0, y(bumper_h) - 0.02), (hw * 0.5, 0.045), "Grille", out=0.04,
                       squareness=6.0, nu=8, nv=3)
        parts.append(part)

    # Mirrors at the foot of the windscreen, on the door's shoulder.
    zm = z(k["screen"][0]) - 0.16
    half = body.half_section(zm)
    belt_x, belt_y = half[body.mark("L")]
    for sign in (-1, 1):
        parts.append(superellipsoid((sign * (belt_x + 0.13), belt_y + 0.09, zm), (0.09, 0.055, 0.05), "Paint",
                                    exponent=0.35, segments=8, rings=6))
        parts.append(superellipsoid((sign * (belt_x + 0.04), belt_y + 0.05, zm + 0.01), (0.06, 0.025, 0.03), "Trim",
                                    exponent=0.5, segments=6, rings=4))

    roof_y = y(1.0)
    roof_z = z((k["screen"][1] + k["roof_end"]) / 2)
    if m.get("spoiler"):
        if k["boot"]:
            bu, bh = k["boot"]
            parts.append(superellipsoid((0.0, y(bh) + 0.06, z(bu) + 0.06), (hw * 0.82, 0.018, 0.1), "Trim",
                                        exponent=0.3, segments=12, rings=6))
            for sign in (-1, 1):
                parts.append(superellipsoid((sign * hw * 0.6, y(bh) + 0.025, z(bu) + 0.08), (0.02, 0.035, 0.05),
                                            "Trim", exponent=0.4, segments=8, rings=6))
        else:
            ue = k["roof_end"]
            half = body.half_section(z(ue))
            parts.append(superellipsoid((0.0, y(1.0 - k["roof_drop"]) - 0.01, z(ue) - 0.05),
                                        (half[body.mark("F")][0] * 0.95, 0.022, 0.14), "Trim", exponent=0.3, segments=12,
                                        rings=6))
    if m.get("roof_rails"):
        half = body.half_section(roof_z)
        rail_x, rail_y = half[body.mark("G")]
        length = (z(k["screen"][1]) - z(k["roof_end"])) / 2 - 0.12
        for sign in (-1, 1):
            parts.append(superellipsoid((sign * rail_x, rail_y + 0.03, roof_z), (0.025, 0.022, length), "Chrome",
                                        exponent=0.3, segments=8, rings=6))
    if k.get("spare"):
        spare_y = y(0.5)
        spare = superellipsoid((0.0, spare_y, -body.half_l - 0.06), (0.31, 0.11, 0.31), "Trim", exponent=0.9,
                               segments=16, rings=6)
        # Stood up on the tail: its round face looks back.
        spare.positions = [(p[0], spare_y + (p[2] + body.half_l + 0.06), -body.half_l - 0.06 + (p[1] - spare_y))
                           for p in spare.positions]
        parts.append(spare.oriented())

    anchors["RoofTop"] = (0.0, roof_y, roof_z)
    exhaust_y = y(k["bottom"][1]) + 0.04
    for side, sign in (("Left", -1), ("Right", 1)):
        anchors[f"Exhaust{side}"] = (sign * 0.45, exhaust_y, -body.half_l - 0.02)
    return parts, anchors, sizes

# ------------------------------------------------------------ the wheel

# One wheel for every car's own looks and the tuning wheels, a unit across
# and a unit wide along x, as the primitive wheel it stands in for: the
# objects scale it to their tyres. The rim is "Paint", so a wheel's colour is
# its rim's; the tyre keeps its own. Both faces carry the rim, so a wheel
# looks right on either side of a car, mirrored or not.
WHEEL = dict(tyre=0.5, rim=0.35, spokes=5, segments=30, face=0.4, dish=0.14)


def wheel():
    w = WHEEL
    n = w["segments"]

    def loop(x, r):
        return [(x, r * math.cos(2 * math.pi * k / n), r * math.sin(2 * math.pi * k / n)) for k in range(n)]

    # The tyre: a ring with rounded shoulders, its inside hidden by the rim.
    profile = [(-0.5, w["rim"] - 0.005), (-0.5, 0.44), (-0.46, 0.485), (-0.36, 0.5), (0.36, 0.5), (0.46, 0.485),
               (0.5, 0.44), (0.5, w["rim"] - 0.005)]
    rows = [loop(x, r) for x, r in profile] + [loop(0.5, w["rim"] - 0.005)]
    rows[-1] = loop(-0.5, w["rim"] - 0.005)
    tyre = grid_surface(rows, lambda i, j: "Tyre")

    # The rim: each face dished between the spokes, from the hub out to the
    # lip, joined by the barrel under the tyre.
    def face(x_sign):
        out = []
        for r in (0.0, 0.06, 0.11, 0.2, 0.28, w["rim"] - 0.03, w["rim"]):
            row = []
            for k in range(n):
                a = 2 * math.pi * k / n
                spoke = math.cos(w["spokes"] * a) > 0.35
                flat = r < 0.12 or r > w["rim"] - 0.04
                depth = w["face"] if spoke or flat else w["face"] - w["dish"]
                row.append((x_sign * depth, r * math.cos(a), r * math.sin(a)))
            out.append(row)
        return out

    outer, inner = face(1), face(-1)
    rows = outer + inner[::-1]

    def material(i, j):
        a = 2 * math.pi * (j + 0.5) / n
        radius = [0.0, 0.06, 0.11, 0.2, 0.28, w["rim"] - 0.03, w["rim"]]
        ring = i if i < 6 else 12 - i
        r_mid = (radius[min(ring, 6)] + radius[min(ring + 1, 6)]) / 2 if i != 6 else w["rim"]
        opening = 0.12 < r_mid < w["rim"] - 0.04 and math.cos(w["spokes"] * a) <= 0.35
        return "Trim" if opening else "Paint"

    rim = grid_surface(rows, material)
    return [tyre.oriented(), rim.oriented()]


# ------------------------------------------------------------ the file


def rounded(v, places=4):
    # -0.0 and 0.0 pack differently; both are written as 0.0.
    return tuple(round(x, places) + 0.0 for x in v)


def file_axes(p):
    """glTF's axes from the car's: the same up and front, but +X is the model's
    left, so x changes sign (and with it every triangle's turn, see below)."""
    return (-p[0], p[1], p[2])


def primitives(surfaces):
    """Per material, in the table's order: positions, normals and triangles in
    the file's axes, dropping the faces that have no area (where a section
    folds flat). Mirroring x turns each triangle over, so their corners are
    written in the other order to stay counter-clockwise seen from outside."""
    out = []
    normals = [s.normals() for s in surfaces]
    for material in MATERIALS:
        positions, vertex_normals, triangles = [], [], []
        for s, ns in zip(surfaces, normals):
            remap = {}
            for a, b, c, m in s.faces:
                if m != material:
                    continue
                pa, pb, pc = s.positions[a], s.positions[b], s.positions[c]
                area = cross(sub(pb, pa), sub(pc, pa))
                if dot(area, area) < 1e-14:
                    continue
                tri = []
                for i in (a, c, b):
                    if i not in remap:
                        remap[i] = len(positions)
                        positions.append(rounded(file_axes(s.positions[i])))
                        vertex_normals.append(rounded(file_axes(ns[i])))
                    tri.append(remap[i])
                triangles.append(tuple(tri))
        if triangles:
            out.append((material, positions, vertex_normals, triangles))
    return out


def glb(name, surfaces, anchors, sizes):
    """A glTF 2.0 binary: one mesh of a primitive per material, and an empty
    node per anchor, scaled to its lamp's size where it has one."""
    prims = primitives(surfaces)
    used = [p[0] for p in prims]
    binary = bytearray()
    views, accessors = [], []

    def add_view(data, target):
        while len(binary) % 4:
            binary.append(0)
        views.append({"buffer": 0, "byteOffset": len(binary), "byteLength": len(data), "target": target})
        binary.extend(data)
        return len(views) - 1

    mesh_primitives = []
    for material, positions, normals, triangles in prims:
        flat = [x for p in positions for x in p]
        pos_view = add_view(struct.pack(f"<{len(flat)}f", *flat), 34962)
        lo = [min(p[k] for p in positions) for k in range(3)]
        hi = [max(p[k] for p in positions) for k in range(3)]
        accessors.append({"bufferView": pos_view, "componentType": 5126, "count": len(positions), "type": "VEC3",
                          "min": [round(v, 4) + 0.0 for v in lo], "max": [round(v, 4) + 0.0 for v in hi]})
        flat = [x for n in normals for x in n]
        accessors.append({"bufferView": add_view(struct.pack(f"<{len(flat)}f", *flat), 34962),
                          "componentType": 5126, "count": len(normals), "type": "VEC3"})
        flat = [i for t in triangles for i in t]
        wide = len(positions) > 65535
        data = struct.pack(f"<{len(flat)}{'I' if wide else 'H'}", *flat)
        accessors.append({"bufferView": add_view(data, 34963), "componentType": 5125 if wide else 5123,
                          "count": len(flat), "type": "SCALAR"})
        base = len(accessors) - 3
        mesh_primitives.append({"attributes": {"POSITION": base, "NORMAL": base + 1}, "indices": base + 2,
                                "material": used.index(material), "mode": 4})
    while len(binary) % 4:
        binary.append(0)

    materials = []
    for material in used:
        colour, metallic, roughness, emissive = MATERIALS[material]
        entry = {"name": material, "pbrMetallicRoughness": {"baseColorFactor": colour, "metallicFactor": metallic,
                                                             "roughnessFactor": roughness}}
        if any(emissive):
            entry["emissiveFactor"] = emissive
        materials.append(entry)
    nodes = [{"name": "Body", "mesh": 0}]
    for key in sorted(anchors):
        node = {"name": key, "translation": [round(v, 3) + 0.0 for v in file_axes(anchors[key])]}
        if key in sizes:
            node["scale"] = [round(v, 3) for v in sizes[key]]
        nodes.append(node)
    document = {
        "asset": {"version": "2.0", "generator": GENERATOR},
        "scene": 0,
        "scenes": [{"name": name, "nodes": list(range(len(nodes)))}],
        "nodes": nodes,
        "meshes": [{"name": name, "primitives": mesh_primitives}],
        "materials": materials,
        "accessors": accessors,
        "bufferViews": views,
        "buffers": [{"byteLength": len(binary)}],
    }
    text = json.dumps(document, separators=(",", ":")).encode()
    text += b" " * (-len(text) % 4)
    chunks = struct.pack("<II", len(text), 0x4E4F534A) + text + struct.pack("<II", len(binary), 0x004E4942) + binary
    return struct.pack("<III", 0x46546C67, 2, 12 + len(chunks)) + chunks


def car(fit):
    body = Body(fit)
    shell = body.shell()
    parts, anchors, sizes = fittings(body, shell)
    return [shell] + parts, anchors, sizes


def main():
    out = ASSETS / "meshes" / "cars"
    out.mkdir(parents=True, exist_ok=True)
    (out / "Wheel.glb").write_bytes(glb("Wheel", wheel(), {}, {}))
    fits = catalogue_fits() | traffic_fits()
    for name in sorted(fits):
        surfaces, anchors, sizes = car(fits[name])
        (out / f"{name}.glb").write_bytes(glb(name, surfaces, anchors, sizes))


if __name__ == "__main__":
    main()
