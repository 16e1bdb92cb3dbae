#!/usr/bin/env python3
"""Every car body the game ships is a sound glTF binary that fits its car.

    car_meshes_test.py ASSETS_DIR

Reads the car prefabs as the game does (a catalogue car is its template plus
its overrides), follows each body's meshFile and checks the file: its
structure, a closed outward surface, the materials the renderer tints and
lights, and that the body covers its collider box and wheels without
reaching into a tyre. Exits 1 with every finding listed.
"""

import json
import math
import pathlib
import struct
import sys

ASSETS = pathlib.Path(sys.argv[1])
TYRE_RADIUS = 0.34
TYRE_HALF_WIDTH = 0.12
LAMPS = ["HeadLamp", "TailLamp", "BrakeLamp", "Indicator"]
findings = []


def fail(where, what):
    findings.append(f"{where}: {what}")


def read_glb(path):
    """The JSON document and, per primitive, (material name, positions, normals, triangles)."""
    data = path.read_bytes()
    magic, version, length = struct.unpack_from("<III", data, 0)
    if magic != 0x46546C67 or version != 2 or length != len(data):
        raise ValueError(f"not a glTF 2 binary of its own length (magic {magic:#x}, version {version}, "
                         f"length {length} of {len(data)})")
    json_length, json_kind = struct.unpack_from("<II", data, 12)
    if json_kind != 0x4E4F534A or json_length % 4:
        raise ValueError("the first chunk is not a padded JSON chunk")
    document = json.loads(data[20:20 + json_length])
    at = 20 + json_length
    bin_length, bin_kind = struct.unpack_from("<II", data, at)
    if bin_kind != 0x004E4942 or at + 8 + bin_length != len(data):
        raise ValueError("the second chunk is not the binary chunk ending the file")
    binary = data[at + 8:]
    if document["buffers"][0]["byteLength"] > len(binary):
        raise ValueError("the buffer is longer than the binary chunk")

    def read(index):
        accessor = document["accessors"][index]
        view = document["bufferViews"][accessor["bufferView"]]
        fmt, size = {5126: ("f", 4), 5123: ("H", 2), 5125: ("I", 4)}[accessor["componentType"]]
        width = {"SCALAR": 1, "VEC3": 3}[accessor["type"]]
        count = accessor["count"] * width
        start = view["byteOffset"] + accessor.get("byteOffset", 0)
        if start % size or start + count * size > view["byteOffset"] + view["byteLength"] or \
                view["byteOffset"] + view["byteLength"] > len(binary):
            raise ValueError(f"accessor {index} reaches outside its view or the buffer, or is misaligned")
        values = struct.unpack_from(f"<{count}{fmt}", binary, start)
        return [values[i:i + width] for i in range(0, count, width)] if width > 1 else list(values)

    primitives = []
    for p in document["meshes"][0]["primitives"]:
        positions = read(p["attributes"]["POSITION"])
        normals = read(p["attributes"]["NORMAL"])
        indices = read(p["indices"])
        accessor = document["accessors"][p["attributes"]["POSITION"]]
        for k in range(3):
            lo, hi = min(v[k] for v in positions), max(v[k] for v in positions)
            if abs(lo - accessor["min"][k]) > 1e-4 or abs(hi - accessor["max"][k]) > 1e-4:
                raise ValueError("POSITION's min and max are not its data's")
        if len(indices) % 3 or any(i >= len(positions) for i in indices) or len(normals) != len(positions):
            raise ValueError("indices or normals do not match the positions")
        if any(abs(math.sqrt(sum(c * c for c in n)) - 1) > 1e-3 for n in normals):
            raise ValueError("a normal is not of unit length")
        name = document["materials"][p["material"]]["name"]
        # Into the car's axes (+X to its right, where glTF has the model's
        # left), which turns every triangle over.
        positions = [(-v[0], v[1], v[2]) for v in positions]
        triangles = [(indices[i], indices[i + 2], indices[i + 1]) for i in range(0, len(indices), 3)]
        primitives.append((name, positions, triangles))
    return document, primitives


def closed_and_outward(where, primitives):
    """Every edge is met once each way (welded by place) and the volume is positive."""
    edges = {}
    volume = 0.0
    for _, positions, triangles in primitives:
        key = [tuple(round(c, 3) for c in p) for p in positions]
        for a, b, c in triangles:
            pa, pb, pc = positions[a], positions[b], positions[c]
            volume += (pa[0] * (pb[1] * pc[2] - pb[2] * pc[1]) - pa[1] * (pb[0] * pc[2] - pb[2] * pc[0]) +
                       pa[2] * (pb[0] * pc[1] - pb[1] * pc[0])) / 6
            for u, v in ((a, b), (b, c), (c, a)):
                if key[u] != key[v]:
                    edges[key[u], key[v]] = edges.get((key[u], key[v]), 0) + 1
    open_edges = sum(1 for (u, v), n in edges.items() if edges.get((v, u), 0) != n)
    if open_edges:
        fail(where, f"the surface is not closed: {open_edges} edges are not met by a face the other way")
    if volume <= 0:
        fail(where, f"the faces look inwards (signed volume {volume:.3f})")


def fits(where, primitives, car):
    points = [p for _, positions, _ in primitives for p in positions]
    paint = [p for name, positions, _ in primitives if name == "Paint" for p in positions]
    half_l, half_w = car["length"] / 2, car["width"] / 2
    front, rear = max(p[2] for p in paint), min(p[2] for p in paint)
    if not (half_l - 0.03 <= front <= half_l + 0.08 and -half_l - 0.08 <= rear <= -half_l + 0.03):
        fail(where, f"the paint runs from z {rear:.3f} to {front:.3f}, not the box's {-half_l:.3f} to {half_l:.3f}")
    if min(p[2] for p in points) < -half_l - 0.25 or max(p[2] for p in points) > half_l + 0.1:
        fail(where, "something stands far out of the box's length")
    tyre_out = max(abs(w[0]) + TYRE_HALF_WIDTH for w in car["wheels"])
    ground = min(w[1] for w in car["wheels"]) - TYRE_RADIUS
    low = [p for p in points if p[1] < ground + 0.6]
    widest = max(abs(p[0]) for p in low)
    if widest > max(half_w, tyre_out) + 0.03 or widest < half_w - 0.03:
        fail(where, f"the lower body is {2 * widest:.3f} wide for a box {car['width']:.3f} and tyres "
                    f"{2 * tyre_out:.3f} across")
    if min(p[1] for p in points) < ground + 0.08:
        fail(where, "the body scrapes the ground")
    if max(p[1] for p in points) < car["box_top"] - 0.02:
        fail(where, "the body does not reach its box's top")
    for w in car["wheels"]:
        side = 1 if w[0] > 0 else -1
        # The tyre at rest and lifted over a bump: no corner of the body inside it.
        for lift in (0.0, 0.04):
            for p in points:
                dy, dz = p[1] - (w[1] + lift), p[2] - w[2]
                if abs(p[0] - w[0]) < TYRE_HALF_WIDTH and dy * dy + dz * dz < TYRE_RADIUS ** 2:
                    fail(where, f"the body reaches into the tyre at {w} lifted {lift} (at {p})")
                    break
        # The wing covers it: body over the tyre's outer half, no more than a hand above it.
        over = [p for p in points if side * p[0] > abs(w[0]) and abs(p[2] - w[2]) < 0.15 and
                w[1] + TYRE_RADIUS < p[1] < w[1] + TYRE_RADIUS + 0.2]
        if not over or max(side * p[0] for p in over) < abs(w[0]) + TYRE_HALF_WIDTH - 0.01:
            fail(where, f"no wing covers the tyre at {w}")


def surface_z(primitives, x, y, front):
    """Where a line along z through (x, y) meets the body first, from the front or the back."""
    best = None
    for _, positions, triangles in primitives:
        for a, b, c in triangles:
            pa, pb, pc = positions[a], positions[b], positions[c]
            det = (pb[0] - pa[0]) * (pc[1] - pa[1]) - (pc[0] - pa[0]) * (pb[1] - pa[1])
            if abs(det) < 1e-12:
                continue
            w1 = ((x - pa[0]) * (pc[1] - pa[1]) - (pc[0] - pa[0]) * (y - pa[1])) / det
            w2 = ((pb[0] - pa[0]) * (y - pa[1]) - (x - pa[0]) * (pb[1] - pa[1])) / det
            if min(w1, w2, 1 - w1 - w2) < 0:
                continue
            z = pa[2] + w1 * (pb[2] - pa[2]) + w2 * (pc[2] - pa[2])
            if best is None or (z > best if front else z < best):
                best = z
    return best


def lamps_on_body(where, primitives, tree):
    """The lamp lenses and plates (kept out of any scaled group) stand on the body's face."""
    for group in ("Lights", "Plates"):
        node = next((c for c in tree.get("children", []) if c["name"] == group), None)
        if node is None:
            continue  # traffic cars carry no plates
        if node.get("scale", [1, 1, 1]) != [1, 1, 1] or node.get("position", [0, 0, 0]) != [0, 0, 0]:
            fail(where, f"its {group} group is moved or scaled off the body")
        for c in node.get("children", []):
            if c["name"].endswith("Pool"):
                # A headlight's pool of light lies on the road ahead, not on the body.
                x, y, z = c["position"]
                if not (0.0 < y < 0.2 and z > 2.0):
                    fail(where, f"{group}/{c['name']} is not on the road ahead of the car: {c['position']}")
                continue
            for part in [c] + c.get("children", []):
                if not any(k["type"] == "MeshRenderer" for k in part.get("components", [])):
                    continue
                x, y, z = c["position"]
                if part is not c:
                    x, y, z = (x + part["position"][0], y + part["position"][1], z + part["position"][2])
                face = surface_z(primitives, x, y, z > 0)
                if face is None or abs(face - z) > 0.03:
                    fail(where, f"{group}/{c['name']} stands at z {z:.3f}, the body's face there is at {face}")


def find_body_mesh(tree):
    body = next((c for c in tree.get("children", []) if c["name"] == "Body"), None)
    return next(mesh_files({"components": body.get("components", [])}), None) if body else None


def prefab(name):
    return json.loads((ASSETS / "prefabs" / f"{name}.json").read_text())


def find(node, path):
    for part in path.split("/") if path else []:
        node = next(c for c in node.get("children", []) if c["name"] == part)
    return node


def component(node, type_):
    return next(c for c in node.get("components", []) if c["type"] == type_).setdefault("fields", {})


def resolved(name):
    """A prefab's object tree with its overrides applied, as the game builds it."""
    document = prefab(name)
    if "prefab" not in document:
        return document
    tree = resolved(document["prefab"])
    for o in document.get("overrides", []):
        node = find(tree, o.get("path", ""))
        for key in ("position", "rotation", "scale"):
            if key in o:
                node[key] = o[key]
        if "fields" in o:
            component(node, o["component"]).update(o["fields"])
    return tree


def car_of(tree):
    """The box and the wheels' resting places of a car's tree.

    A wheel with a look of its own (a catalogue car's WheelLooks) settles at its
    spring's target position along its travel; a traffic car's look stands
    where its object puts it."""
    box = component(tree, "BoxCollider")
    wheels = []
    holders = [tree] + [c for c in tree.get("children", []) if c["name"] == "Wheels"]
    for w in (w for h in holders for w in h.get("children", [])):
        if any(c["type"] == "WheelCollider" for c in w.get("components", [])):
            collider = component(w, "WheelCollider")
            x, y, z = w["position"]
            models = [c for c in w.get("children", []) if c["name"] == "Model"]
            if models:
                y += models[0].get("position", [0, 0, 0])[1]
            else:
                travel = collider.get("suspensionDistance", 0.3)
                y -= travel * collider.get("suspensionSpring", {}).get("targetPosition", 0.5)
            wheels.append((x, y, z))
    top = box["center"][1] + box["size"][1] / 2
    return dict(length=box["size"][2], width=box["size"][0], box_top=top, wheels=wheels)


def mesh_files(node):
    for c in node.get("components", []):
        if c["type"] == "MeshRenderer" and c.get("fields", {}).get("meshFile", "").startswith("cars/"):
            yield c["fields"]["meshFile"]
    for child in node.get("children", []):
        yield from mesh_files(child)


def unit_wheel(mesh, primitives):
    """A wheel a unit across and wide, as the objects that scale it expect, with its own tyre."""
    points = [p for _, positions, _ in primitives for p in positions]
    radius = max(math.hypot(p[1], p[2]) for p in points)
    if not 0.49 <= radius <= 0.501 or max(abs(p[0]) for p in points) > 0.501:
        fail(mesh, f"is not a unit wheel (radius {radius:.3f})")
    materials = [p[0] for p in primitives]
    for wanted in ("Paint", "Tyre"):
        if wanted not in materials:
            fail(mesh, f"has no {wanted} material")
    closed_and_outward(mesh, primitives)


def main():
    used = set()
    names = sorted(p.stem for p in (ASSETS / "prefabs").glob("*.json"))
    wheels = set()
    for name in names:
        tree = resolved(name)
        for mesh in mesh_files(tree):
            if not (ASSETS / "meshes" / mesh).exists():
                fail(name, f"names {mesh}, which is not there")
            elif find_body_mesh(tree) != mesh:
                wheels.add(mesh)
                used.add(pathlib.Path(mesh).name)
        body = next((c for c in tree.get("children", []) if c["name"] == "Body"), None)
        renderer = body and next((c for c in body.get("components", []) if c["type"] == "MeshRenderer"), None)
        mesh = renderer and renderer.get("fields", {}).get("meshFile", "")
        if not mesh or not mesh.startswith("cars/"):
            continue
        path = ASSETS / "meshes" / mesh
        used.add(path.name)
        if name.startswith("Catalogue"):
            continue  # templates: each model names its own body
        try:
            document, primitives = read_glb(path)
        except (OSError, ValueError, KeyError, IndexError, struct.error) as e:
            fail(mesh, f"cannot be read: {e}")
            continue
        if document["asset"].get("generator") != "tools/cars/make_cars.py":
            fail(mesh, "does not name its generator")
        materials = [p[0] for p in primitives]
        for wanted in ["Paint", "Glass"] + LAMPS:
            if wanted not in materials:
                fail(mesh, f"has no {wanted} material")
        triangles = sum(len(p[2]) for p in primitives)
        if not 2000 <= triangles <= 7000:
            fail(mesh, f"has {triangles} triangles, far from a car's few thousand")
        closed_and_outward(mesh, primitives)
        fits(f"{mesh} on {name}", primitives, car_of(tree))
        if any(c["name"] == "Lights" for c in tree.get("children", [])):
            lamps_on_body(f"{mesh} on {name}", primitives, tree)
    for mesh in sorted(wheels):
        try:
            _, primitives = read_glb(ASSETS / "meshes" / mesh)
        except (OSError, ValueError, KeyError, IndexError, struct.error) as e:
            fail(mesh, f"cannot be read: {e}")
            continue
        unit_wheel(mesh, primitives)
    for path in sorted((ASSETS / "meshes" / "cars").glob("*.glb")):
        if path.name not in used:
            fail(path.name, "no prefab uses it")
    if not used:
        fail("prefabs", "no car names a body mesh")
    for f in findings:
        print(f)
    print(f"{len(used)} car mesh files checked, {len(findings)} findings")
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
