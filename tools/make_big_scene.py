#!/usr/bin/env python3
"""Writes a large scene for load and memory measurements: N objects in groups of 50, each a box
with a mesh renderer, every tenth also a falling rigid body on a box collider (CollisionBox).

    tools/make_big_scene.py 5000 > /tmp/big.yaml
    /usr/bin/time -v build/app/groundwork --headless --frames 600 --scene /tmp/big.yaml
"""
import sys

count = int(sys.argv[1]) if len(sys.argv) > 1 else 5000
per_group = 50
out = ["objects:",
       "  - name: Ground",
       "    components:",
       "      - type: CollisionBox",
       "        size: [400, 1, 400]"]
groups = max(1, count // per_group)
made = 1
for g in range(groups):
    out += [f"  - name: Group{g}", f"    position: [{(g % 10) * 30}, 2, {(g // 10) * 30}]", "    children:"]
    made += 1
    for i in range(per_group - 1):
        if made >= count:
            break
        out += [f"      - name: Box{i}",
                f"        position: [{i % 7 * 3}, {i // 7 * 2}, 0]",
                "        components:",
                "          - type: MeshRenderer",
                "            mesh: box",
                f"            color: [{(i % 10) / 10:.1f}, 0.5, 0.5, 1]"]
        if i % 10 == 0:
            out += ["          - type: CollisionBox", "          - type: RigidBody", "            mass: 2"]
        made += 1
print("\n".join(out))
