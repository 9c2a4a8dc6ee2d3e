// Models: meshes read from glTF 2.0 files (.glb or .gltf) under assets. Every triangle primitive
// of the file's default scene is flattened into one mesh with its node transforms applied, so a
// model draws instanced in one call like a built-in mesh. Vertex colours (COLOR_0) times the
// material's base colour become the mesh's per-vertex colours; a vertex colour's alpha says how
// much the mesh renderer's own colour tints that vertex (1: painted with it, 0: kept as it is),
// so one car body takes any paint while its glass and tyres stay as modelled.
//
// glTF is right-handed with +z the model's front; the world here is left-handed with +z forward,
// so x is mirrored on the way in (and the triangles turned to keep facing outward).
#pragma once

#include <filesystem>
#include <string>

#include "engine/render/mesh.h"

namespace engine::render {

// Reads one model file. On failure `error` names the file and says what is wrong.
bool loadModel(const std::filesystem::path& file, MeshData& out, std::string& error);

} // namespace engine::render
