#include "terrain/tree_explosion.h"

#include "host/terrain.h"

void TreeExplosion::onFrame() {
    if (host::input::buttonDown("Fire1")) Explode();
}

void TreeExplosion::Explode() {
    const host::Vec3 b = transform().position();
    host::scene::instantiate(Explosion, b, host::Quat::identity());
    host::Terrain terrain = host::terrain::active();
    const host::Vec3 size = terrain.size();
    const host::Vec3 t = terrain.position();
    // The records are taken, thinned in place and given back: one pass, no copy of the trees
    // that stay, however many the terrain has.
    std::vector<host::TreeRecord> records = terrain.takeTreeRecords();
    size_t keep = 0;
    for (const host::TreeRecord& r : records) {
        const host::Vec3 w{r.position.x * size.x + t.x, r.position.y * size.y + t.y,
                           r.position.z * size.z + t.z};
        if (host::distance(w, b) < BlastRange) {
            host::Object tree = host::scene::instantiate(DeadReplace, w, host::Quat::identity());
            host::Body body = host::physics::bodyOf(tree);
            body.setMaxAngularVelocity(1);
            body.addBlastForce(BlastForce, b, BlastRange * 5 + 20, -20, host::ForceMode::Force);
        } else {
            records[keep++] = r;
        }
    }
    records.resize(keep);
    terrain.setTreeRecords(std::move(records));
}

// Describes the tree explosion for scene files.
void registerTreeExplosion(host::Registry& r) {
    r.component<TreeExplosion>("TreeExplosion")
        .field("BlastRange", &TreeExplosion::BlastRange)
        .field("BlastForce", &TreeExplosion::BlastForce)
        .field("DeadReplace", &TreeExplosion::DeadReplace)
        .field("Explosion", &TreeExplosion::Explosion);
}
