#!/usr/bin/env python3
"""Builds the game's vehicle and prop models as glTF 2.0 binaries (.glb) in assets/models.

    python3 tools/make_models.py [assets/models]

Every shape is made here from boxes, cylinders, lathes, lofts of rounded sections and extruded
outlines; the files are committed, so the game never runs this. Shapes are written in the
game's frame (x right, y up, z forward, metres, about the object that carries them) and stored
in glTF's right-handed frame, x mirrored, which the loader mirrors back.

Colours travel per vertex. A colour's alpha says how much the mesh renderer's own colour tints
it: paint is 1 (so one body takes any colour from the template), glass, rubber, steel and lamps
are 0 and keep their own.
"""

import json
import math
import os
import struct
import sys


def hexcolour(h, tint=0.0):
    h = h.lstrip("#")
    return (int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0, int(h[4:6], 16) / 255.0, tint)


PAINT = (1.0, 1.0, 1.0, 1.0)
GLASS = hexcolour("#3d5566")
RUBBER = hexcolour("#1b1b1d")
TREAD = hexcolour("#141416")
RIM = hexcolour("#b9bcc2")
HUB = hexcolour("#6e7178")
STEEL = hexcolour("#8d9096")
DARK = hexcolour("#2a2b2e")
CHROME = hexcolour("#d8dade")
HEADLAMP = hexcolour("#f2f0e0")
TAILLAMP = hexcolour("#a01512")
AMBER = hexcolour("#e08a12")
WOOD = hexcolour("#7a5a34")
PLATE = hexcolour("#e8e8e0")
YELLOW = hexcolour("#f2b705")


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def mul(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def norm(a):
    l = math.sqrt(dot(a, a))
    return (a[0] / l, a[1] / l, a[2] / l) if l > 1e-12 else (0.0, 1.0, 0.0)


class Mesh:
    """Triangles with per-vertex colours. Each part's vertices are its own; normals are the
    average of the faces that share a vertex, so parts built with shared vertices are smooth and
    parts built with a vertex set per face are flat."""

    def __init__(self):
        self.pos, self.col, self.idx, self.nrm = [], [], [], []

    def part(self):
        return Part(self)

    def transformed(self, fn, start):
        for i in range(start, len(self.pos)):
            self.pos[i] = fn(self.pos[i])


class Part:
    def __init__(self, mesh):
        self.m = mesh
        self.first = len(mesh.pos)
        self.acc = {}

    def v(self, p, c):
        self.m.pos.append(tuple(float(x) for x in p))
        self.m.col.append(c)
        self.m.nrm.append((0.0, 0.0, 0.0))
        return len(self.m.pos) - 1

    def tri(self, a, b, c, outward):
        """A triangle turned so that it faces `outward` (a direction, or a point inside when
        `outward` is given as ('in', point))."""
        pa, pb, pc = self.m.pos[a], self.m.pos[b], self.m.pos[c]
        n = cross(sub(pb, pa), sub(pc, pa))
        if isinstance(outward, tuple) and len(outward) == 2 and outward[0] == "in":
            d = sub(mul(add(add(pa, pb), pc), 1 / 3), outward[1])
        else:
            d = outward
        if dot(n, d) < 0:
            b, c = c, b
            n = mul(n, -1)
        self.m.idx.extend([a, b, c])
        for k in (a, b, c):
            self.m.nrm[k] = add(self.m.nrm[k], n)

    def quad(self, a, b, c, d, outward):
        self.tri(a, b, c, outward)
        self.tri(a, c, d, outward)


# --- shapes -----------------------------------------------------------------------------------


def box(m, centre, size, c, bevel=0.0):
    """An axis-aligned box; with `bevel`, its edges are cut at 45 degrees (a chamfered box)."""
    cx, cy, cz = centre
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
    if bevel <= 0:
        for axis in range(3):
            for sgn in (-1, 1):
                p = m.part()
                n = [0, 0, 0]
                n[axis] = sgn
                u = [0, 0, 0]
                w = [0, 0, 0]
                u[(axis + 1) % 3] = 1
                w[(axis + 2) % 3] = 1
                h = (hx, hy, hz)
                corners = []
                for su, sw in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                    q = [0, 0, 0]
                    q[axis] = sgn * h[axis]
                    q[(axis + 1) % 3] = su * h[(axis + 1) % 3]
                    q[(axis + 2) % 3] = sw * h[(axis + 2) % 3]
                    corners.append(p.v((cx + q[0], cy + q[1], cz + q[2]), c))
                p.quad(*corners, tuple(n))
        return
    # A chamfered box as a loft of octagons along z, capped.
    b = min(bevel, hx * 0.9, hy * 0.9, hz * 0.9)
    ring = lambda z, bx: [
        (cx - hx + bx, cy - hy), (cx + hx - bx, cy - hy), (cx + hx, cy - hy + bx), (cx + hx, cy + hy - bx),
        (cx + hx - bx, cy + hy), (cx - hx + bx, cy + hy), (cx - hx, cy + hy - bx), (cx - hx, cy - hy + bx)]
    sections = []
    for z, inset in ((cz - hz, b), (cz - hz + b, 0), (cz + hz - b, 0), (cz + hz, b)):
        pts = ring(z, b)
        if inset:
            # the end faces shrink by the bevel
            pts = [(cx + (x - cx) * (hx - inset) / hx, cy + (y - cy) * (hy - inset) / hy) for x, y in pts]
        sections.append([(x, y, z) for x, y in pts])
    loft(m, sections, c, smooth=False)


def loft(m, sections, c, smooth=True, caps=True, colours=None):
    """Joins rings of equal length (each a list of points, going round) into a skin, capped at
    both ends. `colours`, when given, is one colour per ring point."""
    n = len(sections[0])
    centres = [mul(tuple(map(sum, zip(*s))), 1 / n) for s in sections]
    if smooth:
        p = m.part()
        ids = [[p.v(q, colours[j] if colours else c) for j, q in enumerate(s)] for s in sections]
        for i in range(len(sections) - 1):
            inside = mul(add(centres[i], centres[i + 1]), 0.5)
            for j in range(n):
                k = (j + 1) % n
                p.quad(ids[i][j], ids[i][k], ids[i + 1][k], ids[i + 1][j], ("in", inside))
    else:
        for i in range(len(sections) - 1):
            inside = mul(add(centres[i], centres[i + 1]), 0.5)
            for j in range(n):
                k = (j + 1) % n
                p = m.part()
                cc = colours[j] if colours else c
                a, b = p.v(sections[i][j], cc), p.v(sections[i][k], cc)
                d, e = p.v(sections[i + 1][k], cc), p.v(sections[i + 1][j], cc)
                p.quad(a, b, d, e, ("in", inside))
    if caps:
        for i, out in ((0, sub(centres[0], centres[1])), (len(sections) - 1, sub(centres[-1], centres[-2]))):
            p = m.part()
            ctr = p.v(centres[i], c)
            ring = [p.v(q, colours[j] if colours else c) for j, q in enumerate(sections[i])]
            for j in range(n):
                p.tri(ctr, ring[j], ring[(j + 1) % n], out)


def rounded_rect(cx, cy, w_bottom, w_top, y0, y1, r, z, steps=3):
    """A ring: a trapezoid from y0 (width w_bottom) to y1 (width w_top) with rounded corners."""
    r = min(r, (y1 - y0) / 2 * 0.99, w_top / 2 * 0.99, w_bottom / 2 * 0.99)
    pts = []
    corners = [
        (cx + w_bottom / 2 - r, y0 + r, -90, 0),
        (cx + w_top / 2 - r, y1 - r, 0, 90),
        (cx - w_top / 2 + r, y1 - r, 90, 180),
        (cx - w_bottom / 2 + r, y0 + r, 180, 270),
    ]
    for x, y, a0, a1 in corners:
        for s in range(steps + 1):
            a = math.radians(a0 + (a1 - a0) * s / steps)
            pts.append((x + r * math.cos(a), y + r * math.sin(a), z))
    return pts


def cylinder(m, p0, p1, r, c, segs=16, caps=True, r1=None, cap_colour=None):
    """A cylinder (a cone frustum when r1 is given) from p0 to p1, smooth round its side."""
    r1 = r if r1 is None else r1
    axis = norm(sub(p1, p0))
    helper = (0, 1, 0) if abs(axis[1]) < 0.9 else (1, 0, 0)
    u = norm(cross(axis, helper))
    w = cross(axis, u)
    rings = []
    for rr, pp in ((r, p0), (r1, p1)):
        ring = []
        for s in range(segs):
            a = 2 * math.pi * s / segs
            ring.append(add(pp, add(mul(u, rr * math.cos(a)), mul(w, rr * math.sin(a)))))
        rings.append(ring)
    p = m.part()
    ids = [[p.v(q, c) for q in ring] for ring in rings]
    for j in range(segs):
        k = (j + 1) % segs
        p.quad(ids[0][j], ids[0][k], ids[1][k], ids[1][j], ("in", mul(add(p0, p1), 0.5)))
    if caps:
        cc = cap_colour or c
        for ring, pp, out in ((rings[0], p0, mul(axis, -1)), (rings[1], p1, axis)):
            q = m.part()
            ctr = q.v(pp, cc)
            ids2 = [q.v(x, cc) for x in ring]
            for j in range(segs):
                q.tri(ctr, ids2[j], ids2[(j + 1) % segs], out)


def lathe_x(m, profile, segs, centre=(0, 0, 0)):
    """A surface of revolution about the x axis through `centre`: `profile` is a list of
    (x, radius, colour) going from one side to the other over the outside; a repeated point
    makes a hard edge."""
    p = m.part()
    cx, cy, cz = centre
    rows = []
    for x, r, c in profile:
        row = []
        for s in range(segs):
            a = 2 * math.pi * s / segs
            row.append(p.v((cx + x, cy + r * math.cos(a), cz + r * math.sin(a)), c))
        rows.append(row)
    for i in range(len(profile) - 1):
        (xa, ra, _), (xb, rb, _) = profile[i], profile[i + 1]
        if abs(xa - xb) < 1e-9 and abs(ra - rb) < 1e-9:
            continue
        # The outside of this band: away from the axis for a tread, along x for a side wall.
        for s in range(segs):
            t = (s + 1) % segs
            a, b, c, d = rows[i][s], rows[i][t], rows[i + 1][t], rows[i + 1][s]
            mid = mul(add(m.pos[a], m.pos[c]), 0.5)
            radial = norm((0, mid[1] - cy, mid[2] - cz))
            dx, dr = xb - xa, rb - ra
            # normal of the profile segment in the (x, r) plane, chosen to point outward: the
            # profile runs left to right over the top, so (−dr, dx) points out.
            nx, nr = -dr, dx
            out = add((nx, 0, 0), mul(radial, nr))
            p.quad(a, b, c, d, out)


def extrude(m, outline, u, v, w, t0, t1, c, origin=(0, 0, 0)):
    """A prism: the 2D `outline` (points (a, b), any simple polygon) laid in the plane spanned by
    u and v at `origin`, swept along w from t0 to t1. Flat shaded."""
    area = sum(outline[i][0] * outline[(i + 1) % len(outline)][1] - outline[(i + 1) % len(outline)][0] * outline[i][1]
               for i in range(len(outline)))
    pts = outline if area > 0 else outline[::-1]
    n = len(pts)
    at = lambda a, b, t: add(origin, add(add(mul(u, a), mul(v, b)), mul(w, t)))
    for i in range(n):
        (a0, b0), (a1, b1) = pts[i], pts[(i + 1) % n]
        # outward in 2D for a counter-clockwise outline: (db, -da)
        out2 = (b1 - b0, -(a1 - a0))
        out = add(mul(u, out2[0]), mul(v, out2[1]))
        p = m.part()
        q = [p.v(at(a0, b0, t0), c), p.v(at(a1, b1, t0), c), p.v(at(a1, b1, t1), c), p.v(at(a0, b0, t1), c)]
        p.quad(*q, out)
    for t, out in ((t0, mul(w, -1)), (t1, w)):
        p = m.part()
        ids = [p.v(at(a, b, t), c) for a, b in pts]
        for a, b, cc in ear_clip(pts):
            p.tri(ids[a], ids[b], ids[cc], out)


def ear_clip(pts):
    """Triangles of a counter-clockwise simple polygon, as index triples."""
    idx = list(range(len(pts)))
    tris = []

    def convex(a, b, c):
        return (pts[b][0] - pts[a][0]) * (pts[c][1] - pts[a][1]) - (pts[b][1] - pts[a][1]) * (pts[c][0] - pts[a][0]) > 1e-12

    def inside(p, a, b, c):
        def s(p1, p2, p3):
            return (p1[0] - p3[0]) * (p2[1] - p3[1]) - (p2[0] - p3[0]) * (p1[1] - p3[1])
        d1, d2, d3 = s(p, pts[a], pts[b]), s(p, pts[b], pts[c]), s(p, pts[c], pts[a])
        return d1 > 0 and d2 > 0 and d3 > 0

    guard = 0
    while len(idx) > 3 and guard < 10000:
        guard += 1
        for i in range(len(idx)):
            a, b, c = idx[i - 1], idx[i], idx[(i + 1) % len(idx)]
            if not convex(a, b, c):
                continue
            if any(inside(pts[k], a, b, c) for k in idx if k not in (a, b, c)):
                continue
            tris.append((a, b, c))
            idx.pop(i)
            break
        else:
            break
    if len(idx) == 3:
        tris.append(tuple(idx))
    return tris


def sphere(m, centre, radii, c, segs=12, rings=8):
    p = m.part()
    ids = []
    for i in range(rings + 1):
        th = math.pi * i / rings
        row = []
        for s in range(segs):
            ph = 2 * math.pi * s / segs
            row.append(p.v((centre[0] + radii[0] * math.sin(th) * math.cos(ph), centre[1] + radii[1] * math.cos(th),
                            centre[2] + radii[2] * math.sin(th) * math.sin(ph)), c))
        ids.append(row)
    for i in range(rings):
        for s in range(segs):
            t = (s + 1) % segs
            a, b, cc, d = ids[i][s], ids[i][t], ids[i + 1][t], ids[i + 1][s]
            if i == 0:
                p.tri(a, cc, d, ("in", centre))
            elif i == rings - 1:
                p.tri(a, b, cc, ("in", centre))
            else:
                p.quad(a, b, cc, d, ("in", centre))


def rotate_y(p, deg, about=(0, 0, 0)):
    a = math.radians(deg)
    x, y, z = sub(p, about)
    return add((x * math.cos(a) + z * math.sin(a), y, -x * math.sin(a) + z * math.cos(a)), about)


def rotate_x(p, deg, about=(0, 0, 0)):
    a = math.radians(deg)
    x, y, z = sub(p, about)
    return add((x, y * math.cos(a) - z * math.sin(a), y * math.sin(a) + z * math.cos(a)), about)


def rotate_z(p, deg, about=(0, 0, 0)):
    a = math.radians(deg)
    x, y, z = sub(p, about)
    return add((x * math.cos(a) - y * math.sin(a), x * math.sin(a) + y * math.cos(a), z), about)


# --- writing ----------------------------------------------------------------------------------


def write_glb(m, path, name):
    """One mesh, one node; positions and normals as floats, colours as normalised bytes,
    indices as 16-bit when they fit. x is mirrored into glTF's frame and the triangles turned."""
    pos = [(-x, y, z) for x, y, z in m.pos]
    nrm = [norm((-x, y, z)) if dot((x, y, z), (x, y, z)) > 0 else (0.0, 1.0, 0.0) for x, y, z in m.nrm]
    idx = []
    for i in range(0, len(m.idx), 3):
        idx.extend([m.idx[i], m.idx[i + 2], m.idx[i + 1]])
    count = len(pos)
    wide = count > 65535
    ib = struct.pack("<%d%s" % (len(idx), "I" if wide else "H"), *idx)
    ib += b"\0" * (-len(ib) % 4)
    pb = b"".join(struct.pack("<3f", *p) for p in pos)
    nb = b"".join(struct.pack("<3f", *n) for n in nrm)
    cb = b"".join(struct.pack("<4B", *[max(0, min(255, int(round(v * 255)))) for v in c]) for c in m.col)
    views, offset = [], 0
    blob = b""
    for data, target in ((pb, 34962), (nb, 34962), (cb, 34962), (ib, 34963)):
        views.append({"buffer": 0, "byteOffset": offset, "byteLength": len(data), "target": target})
        blob += data
        offset += len(data)
    lo = [min(p[i] for p in pos) for i in range(3)]
    hi = [max(p[i] for p in pos) for i in range(3)]
    doc = {
        "asset": {"version": "2.0", "generator": "groundwork tools/make_models.py"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [{"mesh": 0, "name": name}],
        "materials": [{"name": name, "pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 1],
                                                               "metallicFactor": 0.0, "roughnessFactor": 0.8}}],
        "meshes": [{"name": name, "primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1, "COLOR_0": 2},
                                                  "indices": 3, "material": 0}]}],
        "buffers": [{"byteLength": len(blob)}],
        "bufferViews": views,
        "accessors": [
            {"bufferView": 0, "componentType": 5126, "count": count, "type": "VEC3", "min": lo, "max": hi},
            {"bufferView": 1, "componentType": 5126, "count": count, "type": "VEC3"},
            {"bufferView": 2, "componentType": 5121, "normalized": True, "count": count, "type": "VEC4"},
            {"bufferView": 3, "componentType": 5125 if wide else 5123, "count": len(idx), "type": "SCALAR"},
        ],
    }
    js = json.dumps(doc, separators=(",", ":")).encode()
    js += b" " * (-len(js) % 4)
    total = 12 + 8 + len(js) + 8 + len(blob)
    with open(path, "wb") as f:
        f.write(struct.pack("<III", 0x46546C67, 2, total))
        f.write(struct.pack("<II", len(js), 0x4E4F534A))
        f.write(js)
        f.write(struct.pack("<II", len(blob), 0x004E4942))
        f.write(blob)
    return len(m.idx) // 3, total


# --- the models -------------------------------------------------------------------------------


def wheel(tread_lugs=0):
    """A wheel 1 m across and 0.3 m wide turning about x, like the built-in wheel mesh, so the
    templates' scales size it: a tyre with rounded shoulders, a dished rim with spokes and a hub."""
    m = Mesh()
    R, Wd = 0.5, 0.15
    face, dish = Wd * 0.55, Wd * 0.3
    left = [(-dish, 0.0, HUB), (-dish, 0.26, RIM), (-face, 0.3, RIM), (-face, 0.3, RUBBER), (-face, 0.33, RUBBER),
            (-Wd, 0.37, RUBBER), (-Wd, 0.44, RUBBER), (-Wd * 0.8, 0.49, TREAD), (-Wd * 0.6, R, TREAD)]
    right = [(-x, r, c) for x, r, c in reversed(left)]
    lathe_x(m, left + right, 28)
    for side in (-1, 1):
        cylinder(m, (side * dish * 0.9, 0, 0), (side * face, 0, 0), 0.09, HUB, segs=12)
        for k in range(5):
            a = 2 * math.pi * k / 5
            d = (0, math.cos(a), math.sin(a))
            p0 = add((side * dish * 1.2, 0, 0), mul(d, 0.08))
            p1 = add((side * dish * 1.2, 0, 0), mul(d, 0.26))
            cylinder(m, p0, p1, 0.028, STEEL, segs=6)
    for k in range(tread_lugs):
        # Chevron lugs of a tractor tyre, alternating sides.
        a = 360.0 * k / tread_lugs
        start = len(m.pos)
        side = -1 if k % 2 else 1
        box(m, (side * Wd * 0.35, R + 0.02, 0), (Wd * 0.9, 0.05, 0.07), TREAD)
        m.transformed(lambda p: rotate_x(rotate_y(p, side * 18, (side * Wd * 0.35, R, 0)), a), start)
    return m


def car_body():
    """The hatchback's body about the car's origin: the collider is 1.8 x 0.7 x 4 centred 0.1 up;
    wheels stand at x = +-0.8, z = +-1.3 with their centres 0.35 below the origin."""
    m = Mesh()
    # The lower body: a loft of rounded sections from the tail to the nose.
    sections = [
        (-2.02, 1.62, -0.18, 0.36, 0.10),
        (-1.95, 1.76, -0.24, 0.47, 0.14),
        (-1.5, 1.80, -0.26, 0.50, 0.16),
        (0.9, 1.80, -0.26, 0.48, 0.16),
        (1.6, 1.78, -0.25, 0.36, 0.15),
        (1.92, 1.70, -0.22, 0.26, 0.12),
        (2.02, 1.56, -0.14, 0.16, 0.07),
    ]
    loft(m, [rounded_rect(0, 0, w, w * 0.97, y0, y1, r, z) for z, w, y0, y1, r in sections], PAINT)
    # The glasshouse: glass, a tapered loft with a steep hatch at the back and a raked windscreen.
    glass = [
        (-1.92, 1.62, 1.56, 0.46, 0.50),
        (-1.70, 1.60, 1.36, 0.46, 0.93),
        (-1.45, 1.58, 1.30, 0.46, 0.99),
        (0.05, 1.58, 1.30, 0.46, 1.0),
        (0.85, 1.62, 1.48, 0.46, 0.52),
    ]
    loft(m, [rounded_rect(0, 0, wb, wt, y0, y1, 0.08, z) for z, wb, wt, y0, y1 in glass], GLASS)
    # The roof, a painted cap over the glass, and the pillars between the windows.
    roof = [(-1.55, 1.26, 0.95, 1.02), (-1.45, 1.34, 0.97, 1.04), (0.0, 1.34, 0.98, 1.05), (0.15, 1.28, 0.96, 1.01)]
    loft(m, [rounded_rect(0, 0, w, w * 0.95, y0, y1, 0.03, z) for z, w, y0, y1 in roof], PAINT)
    for side in (-1, 1):
        # B pillar, A pillar (raked along the windscreen) and C pillar, painted bars on the glass,
        # leaning in as the glasshouse narrows toward the roof.
        def pillar(centre, size, rake):
            start = len(m.pos)
            box(m, centre, size, PAINT)
            m.transformed(lambda p: rotate_z(rotate_x(p, rake, centre), side * 14.5, centre), start)
        pillar((side * 0.735, 0.73, -0.35), (0.05, 0.54, 0.12), 0)
        pillar((side * 0.745, 0.76, 0.45), (0.05, 0.93, 0.08), -59)
        pillar((side * 0.735, 0.71, -1.75), (0.05, 0.46, 0.24), 27)
        # Mirrors on short arms.
        box(m, (side * 0.86, 0.52, 0.72), (0.16, 0.04, 0.06), DARK)
        box(m, (side * 0.97, 0.56, 0.70), (0.1, 0.12, 0.16), PAINT, bevel=0.02)
        # Wheel arches: dark liners behind the wheels, and door seams.
        for z in (-1.3, 1.3):
            cylinder(m, (side * 0.905, -0.35, z), (side * 0.88, -0.35, z), 0.43, DARK, segs=20)
        box(m, (side * 0.905, 0.12, 0.0), (0.01, 0.55, 0.02), DARK)
        box(m, (side * 0.905, 0.12, -0.75), (0.01, 0.55, 0.02), DARK)
        box(m, (side * 0.905, 0.32, -0.25), (0.01, 0.02, 0.12), CHROME)  # door handle
        # Lamps: headlamps in the nose, tail lamps at the back, amber indicators.
        box(m, (side * 0.58, 0.2, 1.97), (0.42, 0.12, 0.08), HEADLAMP, bevel=0.02)
        box(m, (side * 0.78, 0.2, 1.9), (0.1, 0.1, 0.1), AMBER)
        box(m, (side * 0.66, 0.3, -2.0), (0.34, 0.16, 0.06), TAILLAMP, bevel=0.015)
    # Bumpers, grille and the number plates.
    box(m, (0, -0.14, 2.0), (1.66, 0.2, 0.16), DARK, bevel=0.05)
    box(m, (0, -0.12, -2.02), (1.66, 0.2, 0.14), DARK, bevel=0.05)
    box(m, (0, 0.08, 2.03), (0.8, 0.12, 0.04), DARK)
    box(m, (0, -0.1, 2.09), (0.5, 0.12, 0.02), PLATE)
    box(m, (0, 0.12, -2.05), (0.5, 0.12, 0.02), PLATE)
    # The underside in shadow.
    box(m, (0, -0.27, 0), (1.5, 0.04, 3.6), DARK)
    return m


def truck_body():
    """The cab-over truck's body: chassis rails from -3 to 3, the cab over the front axle
    (collider 2.4 x 1.9 x 1.9 at y 1.35, z 1.9) and the flatbed behind."""
    m = Mesh()
    # Chassis: two rails, cross members, fuel tank, steps.
    for side in (-1, 1):
        box(m, (side * 0.45, 0.1, -0.1), (0.16, 0.32, 6.0), DARK)
        cylinder(m, (side * 1.0, -0.05, -0.1), (side * 1.0, -0.05, 0.7), 0.26, STEEL, segs=14)
        box(m, (side * 1.08, 0.25, 2.4), (0.24, 0.06, 0.4), STEEL)
        # Mudguards over the wheels.
        for z in (2.2, -1.6):
            box(m, (side * 1.05, 0.45, z), (0.6, 0.05, 1.2), DARK, bevel=0.02)
    for z in (-2.6, -1.0, 0.6, 2.4):
        box(m, (0, 0.12, z), (0.9, 0.16, 0.12), DARK)
    # The cab: a rounded loft, flat-fronted, with a raked windscreen in glass.
    cab = [
        (0.95, 2.36, 0.42, 2.28, 0.14),
        (2.6, 2.40, 0.42, 2.30, 0.16),
        (2.82, 2.40, 0.42, 2.18, 0.14),
        (2.9, 2.30, 0.5, 1.3, 0.1),
    ]
    loft(m, [rounded_rect(0, 0, w, w * 0.96, y0, y1, r, z) for z, w, y0, y1, r in cab], PAINT)
    start = len(m.pos)
    box(m, (0, 1.78, 2.8), (2.1, 0.82, 0.06), GLASS)
    m.transformed(lambda p: rotate_x(p, -12, (0, 1.78, 2.8)), start)
    for side in (-1, 1):
        box(m, (side * 1.2, 1.75, 2.05), (0.04, 0.7, 1.0), GLASS)  # side windows
        box(m, (side * 1.205, 1.0, 1.9), (0.02, 0.9, 0.02), DARK)  # door seam
        box(m, (side * 1.205, 1.25, 1.45), (0.02, 0.04, 0.14), CHROME)  # handle
        # Mirrors: an arm out from the cab's front corner and a tall mirror head.
        box(m, (side * 1.35, 1.95, 2.65), (0.34, 0.04, 0.04), DARK)
        box(m, (side * 1.52, 1.75, 2.62), (0.06, 0.5, 0.2), DARK, bevel=0.015)
        box(m, (side * 1.52, 1.75, 2.55), (0.04, 0.44, 0.02), GLASS)
        box(m, (side * 0.8, 0.95, 2.94), (0.36, 0.18, 0.06), HEADLAMP, bevel=0.02)
        box(m, (side * 1.1, 0.95, 2.92), (0.12, 0.12, 0.06), AMBER)
        box(m, (side * 0.95, 0.25, -3.0), (0.3, 0.16, 0.06), TAILLAMP)
    # Grille, bumper, roof lamps, the cab's rear wall.
    for k in range(5):
        box(m, (0, 0.75 + k * 0.1, 2.92), (1.3, 0.04, 0.04), DARK)
    box(m, (0, -0.05, 3.02), (2.4, 0.35, 0.12), DARK, bevel=0.04)
    for x in (-0.5, 0, 0.5):
        box(m, (x, 2.4, 2.6), (0.16, 0.06, 0.08), AMBER)
    box(m, (0, 0.08, 3.07), (0.5, 0.12, 0.02), PLATE)
    # The bed: a deck of planks with steel edges and low side boards, behind a headboard.
    box(m, (0, 0.45, -1.1), (2.4, 0.16, 3.6), WOOD)
    for k in range(1, 8):
        box(m, (-1.2 + k * 0.3, 0.535, -1.1), (0.02, 0.01, 3.6), DARK)
    for side in (-1, 1):
        box(m, (side * 1.18, 0.62, -1.1), (0.05, 0.2, 3.6), STEEL)
    box(m, (0, 0.62, -2.88), (2.4, 0.2, 0.05), STEEL)
    box(m, (0, 0.9, 0.72), (2.3, 0.8, 0.08), STEEL)
    for x in (-0.9, -0.3, 0.3, 0.9):
        box(m, (x, 0.9, 0.68), (0.06, 0.8, 0.04), DARK)
    # The coupling plate for the trailer's kingpin.
    cylinder(m, (0, 0.54, -2.5), (0, 0.66, -2.5), 0.45, DARK, segs=18)
    box(m, (0, 0.67, -2.75), (0.16, 0.02, 0.5), STEEL)
    return m


def trailer_body():
    """The low-loader trailer: a deck, a frame under it, a headboard and the gooseneck that sits
    on the truck's coupling (kingpin at z 1.95)."""
    m = Mesh()
    box(m, (0, 0.35, -2.35), (2.4, 0.26, 5.7), WOOD)
    for k in range(1, 8):
        box(m, (-1.2 + k * 0.3, 0.485, -2.35), (0.02, 0.01, 5.7), DARK)
    for side in (-1, 1):
        box(m, (side * 1.2, 0.35, -2.35), (0.06, 0.3, 5.7), PAINT)
        box(m, (side * 0.4, 0.05, -2.35), (0.14, 0.34, 5.7), DARK)
        for z in (-2.9, -4.0):
            box(m, (side * 1.05, 0.6, z), (0.55, 0.04, 1.0), DARK, bevel=0.015)
        box(m, (side * 0.95, 0.3, -5.22), (0.3, 0.14, 0.05), TAILLAMP)
        box(m, (side * 1.21, 0.35, -1.0), (0.02, 0.08, 0.08), AMBER)
        # Landing leg ahead of the axles.
        box(m, (side * 0.6, -0.15, 0.1), (0.1, 0.7, 0.1), STEEL)
        box(m, (side * 0.6, -0.5, 0.1), (0.25, 0.04, 0.25), DARK)
    box(m, (0, 1.0, 0.45), (2.4, 1.0, 0.1), PAINT, bevel=0.03)
    for x in (-0.8, 0, 0.8):
        box(m, (x, 1.0, 0.39), (0.08, 1.0, 0.04), DARK)
    box(m, (0, 0.72, 1.3), (1.2, 0.14, 1.7), DARK)
    box(m, (0, 0.55, 0.55), (1.2, 0.5, 0.2), DARK)
    cylinder(m, (0, 0.64, 1.95), (0, 0.5, 1.95), 0.06, STEEL, segs=10)
    box(m, (0, 0.18, -5.2), (2.3, 0.12, 0.1), DARK)
    return m


def backhoe_body():
    """The backhoe loader's frame, engine hood, cab with glass on four sides and its roof, the
    exhaust stack, the counterweight and steps (the moving parts are their own models)."""
    m = Mesh()
    # Frame: a chamfered box, and the rear deck that carries the swing post.
    box(m, (0, 0.3, 0.1), (2.0, 0.7, 4.2), PAINT, bevel=0.1)
    box(m, (0, 0.4, -2.25), (1.2, 0.5, 0.5), PAINT, bevel=0.06)
    # The hood slopes down toward the grille.
    hood = [(0.55, 1.3, 0.62, 1.35, 0.12), (1.6, 1.28, 0.62, 1.28, 0.14), (2.18, 1.1, 0.62, 1.15, 0.12)]
    loft(m, [rounded_rect(0, 0, w, w * 0.9, y0, y1, r, z) for z, w, y0, y1, r in hood], PAINT)
    for k in range(4):
        box(m, (0, 0.75 + k * 0.12, 2.19), (0.9, 0.05, 0.03), DARK)
    for side in (-1, 1):
        box(m, (side * 0.4, 1.05, 2.19), (0.2, 0.14, 0.04), HEADLAMP)
        box(m, (side * 0.9, 0.5, -2.13), (0.2, 0.15, 0.05), TAILLAMP)
    # The cab: four corner posts, glass between them, a roof with a lip.
    cx, cz, half, y0, y1 = 0.0, -0.3, 0.8, 0.7, 2.3
    for sx in (-1, 1):
        for sz in (-1, 1):
            box(m, (cx + sx * half, (y0 + y1) / 2, cz + sz * half), (0.09, y1 - y0, 0.09), DARK)
    box(m, (0, 0.95, cz), (1.64, 0.5, 1.64), PAINT)  # the cab's lower walls
    box(m, (0, 1.75, cz + half), (1.52, 1.1, 0.03), GLASS)
    box(m, (0, 1.75, cz - half), (1.52, 1.1, 0.03), GLASS)
    box(m, (-half, 1.75, cz), (0.03, 1.1, 1.52), GLASS)
    box(m, (half, 1.75, cz), (0.03, 1.1, 1.52), GLASS)
    box(m, (0, 2.34, cz), (1.8, 0.1, 1.8), PAINT, bevel=0.03)
    box(m, (0, 2.4, cz), (0.2, 0.06, 0.2), AMBER)  # the beacon's base
    sphere(m, (0, 2.48, cz), (0.09, 0.09, 0.09), AMBER, segs=10, rings=6)
    # Seat and steering column seen through the glass.
    box(m, (0, 1.3, cz - 0.2), (0.5, 0.12, 0.5), DARK)
    box(m, (0, 1.6, cz - 0.45), (0.5, 0.55, 0.1), DARK)
    cylinder(m, (0, 1.25, cz + 0.45), (0, 1.6, cz + 0.25), 0.03, DARK, segs=6)
    # Exhaust stack with its cap.
    cylinder(m, (0.5, 1.2, 1.0), (0.5, 2.05, 1.0), 0.06, DARK, segs=10)
    cylinder(m, (0.5, 2.05, 1.0), (0.5, 2.12, 1.02), 0.075, DARK, segs=10)
    # Steps and mudguards over the big rear wheels.
    for side in (-1, 1):
        box(m, (side * 0.95, 0.0, 0.3), (0.3, 0.04, 0.3), STEEL)
        arc = [(0.86 * math.cos(math.radians(t)), 0.86 * math.sin(math.radians(t))) for t in range(10, 171, 16)]
        arc += [(0.8 * math.cos(math.radians(t)), 0.8 * math.sin(math.radians(t))) for t in range(170, 9, -16)]
        extrude(m, arc, (0, 0, 1), (0, 1, 0), (1, 0, 0), 0.62 if side > 0 else -1.42, 1.42 if side > 0 else -0.62,
                PAINT, origin=(0, -0.15, -1.0))
    # Pivot lugs for the loader arm and the swing post.
    for side in (-1, 1):
        box(m, (side * 1.02, 1.55, 0.55), (0.1, 0.5, 0.35), DARK)
    box(m, (0, 0.9, -2.4), (0.8, 0.5, 0.4), DARK)
    return m


def loader_arm():
    """The front loader's arm, in the LoaderArm object's frame: two bent beams from the pivots
    at the cab's sides down to the bucket's hinge at (0, -2.12, 2.12), a cross tube between them,
    and the arm's own ram housings along the beams."""
    m = Mesh()
    # Each beam: an outline in the (z, y) plane, swept across x.
    outline = [(-0.12, 0.1), (0.12, 0.12), (1.2, -0.9), (2.2, -1.95), (2.2, -2.3), (1.9, -2.2), (0.95, -1.05),
               (-0.1, -0.12)]
    for side in (-1, 1):
        extrude(m, outline, (0, 0, 1), (0, 1, 0), (1, 0, 0), side * 1.0 - 0.08, side * 1.0 + 0.08, PAINT)
        cylinder(m, (side * 1.1, 0, 0), (side * 0.9, 0, 0), 0.12, DARK, segs=10)
        cylinder(m, (side * 1.1, -2.12, 2.12), (side * 0.9, -2.12, 2.12), 0.1, DARK, segs=10)
    cylinder(m, (-1.0, -1.6, 1.6), (1.0, -1.6, 1.6), 0.11, PAINT, segs=12)
    return m


def loader_bucket():
    """The front loader's bucket, in the FrontBucket object's frame (the object is turned so that
    its x points back out of the bucket's mouth and z across it): a curved back, a floor with a
    steel cutting edge, side plates; sized to the four colliders it carries."""
    m = Mesh()
    # The back and floor as one curved outline in the (x, y) plane, swept across z.
    outline = [(0.04, 0.0), (0.04, -0.45), (-0.08, -0.58), (-0.8, -0.58), (-0.8, -0.62), (-0.12, -0.62),
               (-0.04, -0.58), (0.04, -0.52), (0.08, -0.45), (0.08, 0.0)]
    extrude(m, outline, (1, 0, 0), (0, 1, 0), (0, 0, 1), -1.2, 1.2, PAINT)
    for z in (-1.2, 1.2):
        extrude(m, [(0.08, 0.0), (0.08, -0.6), (-0.8, -0.6), (-0.8, -0.45), (-0.2, 0.0)], (1, 0, 0), (0, 1, 0),
                (0, 0, 1), z - 0.03, z + 0.03, PAINT)
    box(m, (-0.82, -0.6, 0), (0.08, 0.06, 2.42), STEEL)
    # Hinge lugs on the back.
    for z in (-0.9, 0.9):
        box(m, (0.12, -0.1, z), (0.1, 0.25, 0.12), DARK)
    return m


def backhoe_boom():
    """The backhoe's boom, in the Boom object's frame: from the swing post's pivot at the origin
    up 2.6 m along y to the stick's pivot, a box section with a knuckle bend, and lugs for the
    rams."""
    m = Mesh()
    outline = [(-0.16, -0.1), (0.12, -0.12), (0.22, 1.1), (0.14, 2.5), (0.0, 2.72), (-0.14, 2.6),
               (-0.12, 1.5), (-0.24, 0.9)]
    extrude(m, outline, (1, 0, 0), (0, 1, 0), (0, 0, 1), -0.15, 0.15, PAINT)
    cylinder(m, (0, 0, -0.2), (0, 0, 0.2), 0.1, DARK, segs=10)
    cylinder(m, (0, 2.6, -0.2), (0, 2.6, 0.2), 0.09, DARK, segs=10)
    # Lugs where the boom's ram pushes (underneath) and where the stick's ram is anchored (on top).
    box(m, (0.22, 1.6, 0), (0.14, 0.2, 0.22), DARK)
    box(m, (-0.22, 1.1, 0), (0.14, 0.2, 0.22), DARK)
    return m


def backhoe_stick():
    """The dipper stick, in the Stick object's frame: from its pivot at the origin down 2 m
    along -y to the bucket's pivot, with the short arm above the pivot that its ram pulls on."""
    m = Mesh()
    outline = [(-0.1, 0.55), (0.08, 0.5), (0.12, -0.1), (0.09, -2.0), (-0.05, -2.08), (-0.1, -1.9), (-0.12, 0.0)]
    extrude(m, outline, (1, 0, 0), (0, 1, 0), (0, 0, 1), -0.12, 0.12, PAINT)
    cylinder(m, (0, -2.0, -0.15), (0, -2.0, 0.15), 0.07, DARK, segs=10)
    box(m, (-0.1, 0.5, 0), (0.12, 0.12, 0.2), DARK)
    box(m, (-0.16, -0.5, 0), (0.12, 0.16, 0.2), DARK)
    return m


def backhoe_bucket():
    """The digging bucket, in the Bucket object's frame: its back along -y from the pivot, its
    floor out along +x at y = -0.6, side plates at z = +-0.4, and five teeth on the lip."""
    m = Mesh()
    outline = [(-0.03, 0.0), (-0.03, -0.45), (0.1, -0.62), (0.6, -0.62), (0.6, -0.58), (0.12, -0.58),
               (0.03, -0.45), (0.03, 0.0)]
    extrude(m, outline, (1, 0, 0), (0, 1, 0), (0, 0, 1), -0.4, 0.4, PAINT)
    for z in (-0.4, 0.4):
        extrude(m, [(-0.03, 0.05), (-0.03, -0.6), (0.6, -0.6), (0.55, -0.35), (0.15, 0.05)], (1, 0, 0),
                (0, 1, 0), (0, 0, 1), z - 0.025, z + 0.025, PAINT)
    for k in range(5):
        z = -0.32 + k * 0.16
        extrude(m, [(0.58, -0.57), (0.78, -0.6), (0.58, -0.63)], (1, 0, 0), (0, 1, 0), (0, 0, 1), z - 0.04, z + 0.04,
                STEEL)
    box(m, (0, 0.12, 0), (0.1, 0.4, 0.18), DARK)
    return m


def swing_post():
    m = Mesh()
    box(m, (0, 0.2, 0), (0.5, 0.7, 0.5), PAINT, bevel=0.06)
    cylinder(m, (0, -0.15, 0), (0, 0.55, 0), 0.2, DARK, segs=14)
    box(m, (0.2, 0.4, 0), (0.3, 0.3, 0.45), DARK)
    return m


def outrigger_leg():
    """One outrigger: the telescopic leg 1.1 m tall about its centre and the pad below it."""
    m = Mesh()
    box(m, (0, 0.2, 0), (0.25, 0.7, 0.25), PAINT, bevel=0.03)
    box(m, (0, -0.2, 0), (0.18, 0.7, 0.18), STEEL)
    box(m, (0, -0.55, 0), (0.5, 0.08, 0.5), DARK, bevel=0.02)
    return m


def ram_barrel():
    """A hydraulic cylinder's barrel: along +z from its pivot, 1 m long, 0.09 m in radius (the
    templates scale it to each ram), with an eye at the pivot and a gland at the open end."""
    m = Mesh()
    cylinder(m, (0, 0, 0.06), (0, 0, 1.0), 0.09, PAINT, segs=12)
    cylinder(m, (0, 0, 0.92), (0, 0, 1.0), 0.105, DARK, segs=12)
    cylinder(m, (0, -0.06, 0), (0, 0.06, 0), 0.07, DARK, segs=8)
    return m


def ram_rod():
    """A ram's chromed rod: along +z from its pivot eye, 1 m long."""
    m = Mesh()
    cylinder(m, (0, 0, 0.04), (0, 0, 1.0), 0.045, CHROME, segs=10)
    cylinder(m, (0, -0.05, 0), (0, 0.05, 0), 0.055, DARK, segs=8)
    return m


# --- props ----------------------------------------------------------------------------------------


def traffic_cone():
    """A cone 0.8 m tall on a square base, its foot 0.4 m below its origin (the template's
    collider is a 0.8 m box about the centre); orange with white bands."""
    m = Mesh()
    base = -0.4
    box(m, (0, base + 0.02, 0), (0.42, 0.04, 0.42), hexcolour("#1f1f1f"), bevel=0.01)
    orange = hexcolour("#ff6a13")
    white = hexcolour("#f4f4f4")
    bands = [(0.04, 0.17, orange), (0.25, 0.14, white), (0.33, 0.12, orange), (0.45, 0.095, white),
             (0.53, 0.08, orange), (0.78, 0.025, orange)]
    for (y0, r0, c), (y1, r1, _) in zip(bands, bands[1:]):
        cylinder(m, (0, base + y0, 0), (0, base + y1, 0), r0, c, segs=16, r1=r1, caps=False)
    return m


def barrier():
    """A striped road barrier 2 m wide: two legs with feet and a board of red and white."""
    m = Mesh()
    for x in (-0.85, 0.85):
        box(m, (x, 0.0, 0), (0.08, 1.0, 0.08), STEEL)
        box(m, (x, -0.48, 0), (0.1, 0.04, 0.6), DARK)
    for k in range(8):
        c = hexcolour("#d8261e" if k % 2 == 0 else "#f2f2f2")
        box(m, (-0.875 + k * 0.25, 0.3, 0.05), (0.25, 0.3, 0.04), c)
    return m


def crate():
    """A wooden crate 1 m on a side: planks with a frame and a cross brace on every face."""
    m = Mesh()
    plank = hexcolour("#a77b45", 1.0)
    frame = hexcolour("#7d5a30", 1.0)
    box(m, (0, 0, 0), (0.96, 0.96, 0.96), plank)
    for axis in range(3):
        for s1 in (-1, 1):
            for s2 in (-1, 1):
                c = [0, 0, 0]
                size = [1.0, 1.0, 1.0]
                c[(axis + 1) % 3] = s1 * 0.45
                c[(axis + 2) % 3] = s2 * 0.45
                size[(axis + 1) % 3] = 0.1
                size[(axis + 2) % 3] = 0.1
                box(m, tuple(c), tuple(size), frame)
    for axis, sgn in ((0, 1), (0, -1), (2, 1), (2, -1)):
        c = [0, 0, 0]
        c[axis] = sgn * 0.49
        start = len(m.pos)
        size = [0.02, 1.2, 0.1] if axis == 0 else [0.1, 1.2, 0.02]
        box(m, tuple(c), tuple(size), frame)
        if axis == 0:
            m.transformed(lambda p: rotate_x(p, 45), start)
        else:
            m.transformed(lambda p: rotate_z(p, 45), start)
    return m


def barrel():
    """An oil drum 0.9 m tall, 0.3 m in radius, with rolling hoops and a lid. The drum is paint
    (each copy gives its colour), the hoops a shade darker paint, the lid bare steel."""
    m = Mesh()
    cylinder(m, (0, -0.45, 0), (0, 0.45, 0), 0.3, PAINT, segs=20, cap_colour=hexcolour("#9aa0a6"))
    for y in (-0.15, 0.15):
        cylinder(m, (0, y - 0.02, 0), (0, y + 0.02, 0), 0.31, hexcolour("#b4b4b4", 1.0), segs=20)
    cylinder(m, (0.15, 0.45, 0), (0.15, 0.47, 0), 0.04, DARK, segs=8)
    return m


def boulder(seed=1):
    """A rough rock about 1 m across: a sphere pushed in and out by a fixed pattern, flat shaded."""
    m = Mesh()
    rng = (seed * 9301 + 49297) % 233280
    pts = []
    rings, segs = 6, 9
    for i in range(rings + 1):
        th = math.pi * i / rings
        row = []
        for s in range(segs):
            ph = 2 * math.pi * s / segs + (0.3 * i)
            rng = (rng * 9301 + 49297) % 233280
            k = 0.82 + 0.3 * rng / 233280.0
            if i in (0, rings):
                k = 0.85
            row.append((0.5 * k * math.sin(th) * math.cos(ph), 0.42 * k * math.cos(th), 0.5 * k * math.sin(th) * math.sin(ph)))
        pts.append(row)
    grey = hexcolour("#8a8680", 1.0)
    for i in range(rings):
        for s in range(segs):
            t = (s + 1) % segs
            quad = [pts[i][s], pts[i][t], pts[i + 1][t], pts[i + 1][s]]
            for tri in ((0, 1, 2), (0, 2, 3)):
                a, b, c = (quad[j] for j in tri)
                if dot(sub(a, b), sub(a, b)) < 1e-9 or dot(sub(a, c), sub(a, c)) < 1e-9 or dot(sub(b, c), sub(b, c)) < 1e-9:
                    continue
                p = m.part()
                shade = 0.85 + 0.15 * ((i * 7 + s * 3) % 5) / 4
                col = (grey[0] * shade, grey[1] * shade, grey[2] * shade, 1.0)
                p.tri(p.v(a, col), p.v(b, col), p.v(c, col), ("in", (0, 0, 0)))
    return m


def gate():
    """A yard gate 6 m wide: two posts and a swinging frame of steel tube with a diagonal."""
    m = Mesh()
    tube = hexcolour("#4f7a3a", 1.0)
    for x in (-3.1, 3.1):
        box(m, (x, 1.0, 0), (0.2, 2.0, 0.2), DARK)
    for y in (0.3, 1.5):
        cylinder(m, (-3.0, y, 0), (3.0, y, 0), 0.05, tube, segs=8)
    for x in (-3.0, 0.0, 3.0):
        cylinder(m, (x, 0.3, 0), (x, 1.5, 0), 0.05, tube, segs=8)
    cylinder(m, (-3.0, 0.3, 0), (0.0, 1.5, 0), 0.04, tube, segs=8)
    cylinder(m, (0.0, 0.3, 0), (3.0, 1.5, 0), 0.04, tube, segs=8)
    box(m, (0, 1.0, 0.04), (1.0, 0.3, 0.02), hexcolour("#e8c21a"))
    return m


def crusher():
    """The quarry's crusher: a steel hopper on legs over a jaw housing, with a conveyor going out
    at the back. About 4 m wide and 4 m tall, its base on its origin."""
    m = Mesh()
    body = hexcolour("#d06a1a", 1.0)
    box(m, (0, 1.0, 0), (3.0, 2.0, 2.6), body, bevel=0.08)
    # The hopper: a frustum opening upward.
    sections = []
    for y, w in ((2.0, 2.2), (3.6, 4.0), (3.9, 4.1)):
        sections.append([(x * w / 2, y, z * w / 2) for x, z in ((-1, -1), (1, -1), (1, 1), (-1, 1))])
    loft(m, sections, STEEL, smooth=False, caps=False)
    inner = [[(x * 0.95, y, z * 0.95) for x, y, z in s] for s in reversed(sections)]
    loft(m, inner, DARK, smooth=False, caps=False)
    for x in (-1.4, 1.4):
        for z in (-1.2, 1.2):
            box(m, (x, 1.0, z), (0.2, 2.0, 0.2), DARK)
    # Flywheels either side and the conveyor.
    for side in (-1, 1):
        cylinder(m, (side * 1.5, 1.2, 0.3), (side * 1.75, 1.2, 0.3), 0.8, DARK, segs=20)
    start = len(m.pos)
    box(m, (0, 0.6, -3.0), (1.0, 0.12, 4.0), DARK)
    m.transformed(lambda p: rotate_x(p, 18, (0, 0.6, -1.2)), start)
    return m


MODELS = {
    "car_body": car_body,
    "truck_body": truck_body,
    "trailer_body": trailer_body,
    "backhoe_body": backhoe_body,
    "backhoe_loader_arm": loader_arm,
    "backhoe_loader_bucket": loader_bucket,
    "backhoe_boom": backhoe_boom,
    "backhoe_stick": backhoe_stick,
    "backhoe_bucket": backhoe_bucket,
    "backhoe_swing_post": swing_post,
    "backhoe_outrigger": outrigger_leg,
    "ram_barrel": ram_barrel,
    "ram_rod": ram_rod,
    "wheel": wheel,
    "wheel_lugged": lambda: wheel(tread_lugs=24),
    "traffic_cone": traffic_cone,
    "barrier": barrier,
    "crate": crate,
    "barrel": barrel,
    "boulder": boulder,
    "gate": gate,
    "crusher": crusher,
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets", "models")
    os.makedirs(out, exist_ok=True)
    total = 0
    for name, make in MODELS.items():
        tris, size = write_glb(make(), os.path.join(out, name + ".glb"), name)
        total += size
        print("%-24s %6d triangles %8d bytes" % (name + ".glb", tris, size))
    print("total %d bytes" % total)


if __name__ == "__main__":
    main()
