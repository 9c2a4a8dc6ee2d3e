/*
 * Makes terrain available to an engine in one call: it adds the service, describes the component's
 * fields to the registry, ties the host handle to that component and settles the starting quality
 * level. It keeps nothing itself; what it sets up lives in the engine passed in.
 */
#include "engine/terrain/install.h"

#include "engine/scene/registry.h"
#include "engine/terrain/quality.h"
#include "engine/terrain/service.h"
#include "engine/terrain/terrain.h"

namespace engine {

namespace {
} // namespace

void installTerrain(Engine& engine) {
    using terrain::TerrainComponent;
    engine.addService<terrain::TerrainService>(engine);
    ComponentRegistry& r = engine.registry();
    // Pairs each field's text name with a pointer to the member. The two are independent: renaming
    // a member needs only the pointer changed here, while changing a string changes the name the
    // registry knows the field by. A new member is not registered by this chain until it gets a
    // line of its own.
    r.component<TerrainComponent>("Terrain")
        .field("size", &TerrainComponent::size)
        .field("heightmap", &TerrainComponent::heightmap)
        .field("resolution", &TerrainComponent::resolution)
        .field("seed", &TerrainComponent::seed)
        .field("hillSize", &TerrainComponent::hillSize)
        .field("octaves", &TerrainComponent::octaves)
        .field("roughness", &TerrainComponent::roughness)
        .field("baseHeight", &TerrainComponent::baseHeight)
        .field("edgeRise", &TerrainComponent::edgeRise)
        .field("road", &TerrainComponent::road)
        .field("roadWidth", &TerrainComponent::roadWidth)
        .field("roadShoulder", &TerrainComponent::roadShoulder)
        .field("grassColor", &TerrainComponent::grassColor)
        .field("dryGrassColor", &TerrainComponent::dryGrassColor)
        .field("dirtColor", &TerrainComponent::dirtColor)
        .field("rockColor", &TerrainComponent::rockColor)
        .field("snowColor", &TerrainComponent::snowColor)
        .field("roadColor", &TerrainComponent::roadColor)
        .field("rockSlope", &TerrainComponent::rockSlope)
        .field("snowHeight", &TerrainComponent::snowHeight)
        .field("treePrototypes", &TerrainComponent::treePrototypes)
        .field("treeCount", &TerrainComponent::treeCount)
        .field("treeSeed", &TerrainComponent::treeSeed)
        .field("treeMaxSlope", &TerrainComponent::treeMaxSlope)
        .field("treeMinScale", &TerrainComponent::treeMinScale)
        .field("treeMaxScale", &TerrainComponent::treeMaxScale)
        .field("treeRoadClearance", &TerrainComponent::treeRoadClearance)
        .field("treePositions", &TerrainComponent::treePositions)
        .field("treePrototypeIndices", &TerrainComponent::treePrototypeIndices)
        .field("grassDensity", &TerrainComponent::grassDensity)
        .field("grassMaxSlope", &TerrainComponent::grassMaxSlope)
        .field("grassTuftColor", &TerrainComponent::grassTuftColor)
        .field("treeDistance", &TerrainComponent::treeDistance)
        .field("treeBillboardDistance", &TerrainComponent::treeBillboardDistance)
        .field("treeCrossFadeLength", &TerrainComponent::treeCrossFadeLength)
        .field("treeMaximumFullDetail", &TerrainComponent::treeMaximumFullDetail)
        .field("detailDistance", &TerrainComponent::detailDistance)
        .field("heightmapPixelError", &TerrainComponent::heightmapPixelError)
        .field("heightmapMaximumLod", &TerrainComponent::heightmapMaximumLod)
        .field("basemapDistance", &TerrainComponent::basemapDistance)
        .field("collider", &TerrainComponent::collider);
    // Links the handle's kind to the same component type that the host::Terrain methods look up
    // from an id.
    r.handleKind<terrain::TerrainComponent>(host::Terrain::kKind);
    // Also adds the list of level names that host::quality's count(), name() and choose() read, so
    // they have their list only after this call.
    quality::applyAtStart(engine);
}

} // namespace engine
