// Model files on mesh renderers: a good glTF file read into one mesh (mirrored into the world's
// left-handed frame, its triangles still facing out, its colours kept), and files that are
// missing, are not glTF, or point outside their own buffers, each one error naming the file and
// a box in its place. Headless, then drawn offscreen where an OpenGL 3.3 context can be made.
#include <gtest/gtest.h>

#include <filesystem>

#include <glm/geometric.hpp>

#include "app/runner.h"
#include "engine/core/engine.h"
#include "engine/core/test_engine.h"
#include "engine/render/install.h"
#include "engine/render/model.h"
#include "engine/render/window.h"
#include "host/host.h"

namespace {

using namespace engine::render;

// One triangle in glTF's frame: (0,0,0), (1,0,0), (0,1,0), facing +z, coloured red, green,
// blue with the alphas 1, 0.5, 0. The 42 bytes of positions and colours travel as base64.
std::string triangleGltf(size_t declaredBytes = 48) {
    // positions: 3 x vec3 float (36 bytes), colours: 3 x vec4 ubyte normalised (12 bytes)
    std::string bin;
    auto f = [&](float v) { bin.append(reinterpret_cast<const char*>(&v), 4); };
    for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f})
        f(v);
    for (unsigned char c : {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0})
        bin.push_back(char(c));
    static const char* b64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string enc;
    for (size_t i = 0; i < bin.size(); i += 3) {
        uint32_t n = uint32_t(uint8_t(bin[i])) << 16;
        if (i + 1 < bin.size()) n |= uint32_t(uint8_t(bin[i + 1])) << 8;
        if (i + 2 < bin.size()) n |= uint32_t(uint8_t(bin[i + 2]));
        enc += b64[(n >> 18) & 63];
        enc += b64[(n >> 12) & 63];
        enc += i + 1 < bin.size() ? b64[(n >> 6) & 63] : '=';
        enc += i + 2 < bin.size() ? b64[n & 63] : '=';
    }
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],
"nodes":[{"mesh":0,"translation":[0,2,0]}],
"meshes":[{"primitives":[{"attributes":{"POSITION":0,"COLOR_0":1}}]}],
"buffers":[{"byteLength":48,"uri":"data:application/octet-stream;base64,)" +
           enc + R"("}],
"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":)" +
           std::to_string(declaredBytes - 36) + R"(}],
"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]},
{"bufferView":1,"componentType":5121,"normalized":true,"count":3,"type":"VEC4"}]})";
}

struct ModelFiles : ::testing::Test {
    engine::testing::TempFolder assets{"gw-model"};
    std::unique_ptr<engine::Engine> engine;

    void SetUp() override {
        assets.write("config/scenes.yaml", "scenes: [menu]\n");
        assets.write("models/tri.gltf", triangleGltf());
        assets.write("models/junk.glb", "this is not a model");
        // The colours' view claims more bytes than the buffer holds.
        assets.write("models/short.gltf", triangleGltf(64));
        assets.write("scenes/models.yaml", R"(objects:
  - name: A
    components:
      - type: MeshRenderer
        model: models/tri.gltf
  - name: B
    position: [3, 0, 0]
    components:
      - type: MeshRenderer
        model: models/tri.gltf
  - name: Missing
    components:
      - type: MeshRenderer
        model: models/gone.glb
  - name: Junk
    components:
      - type: MeshRenderer
        model: models/junk.glb
  - name: Short
    components:
      - type: MeshRenderer
        model: models/short.gltf
        mesh: sphere
)");
        engine = std::make_unique<engine::Engine>(engine::testing::quietOptions(assets.dir()));
        app::setUpEngine(*engine);
        ASSERT_TRUE(engine->loadSceneNow("models"));
    }
    void TearDown() override { engine.reset(); }
    MeshRendererComponent* renderer(const char* name) {
        return host::scene::find(name).get<MeshRendererComponent>();
    }
};

TEST_F(ModelFiles, AGoodFileIsOneMeshInTheWorldsFrame) {
    RenderService* rs = RenderService::of(engine.get());
    MeshRendererComponent* a = renderer("A");
    ASSERT_NE(a, nullptr);
    ASSERT_FALSE(a->model.empty());
    EXPECT_EQ(a->model, renderer("B")->model) << "one file is read once";
    const MeshData* m = rs->modelMesh(a->model);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->vertices.size(), 3u);
    ASSERT_EQ(m->indices.size(), 3u);
    // x mirrored, the node's translation applied
    EXPECT_EQ(m->vertices[1].position, glm::vec3(-1, 2, 0));
    EXPECT_EQ(m->vertices[2].position, glm::vec3(0, 3, 0));
    EXPECT_EQ(m->boundsMin, glm::vec3(-1, 2, 0));
    EXPECT_EQ(m->boundsMax, glm::vec3(0, 3, 0));
    // It faced +z in the file and still does: the winding turned with the mirror, and the normal
    // made from the face (the file has none) agrees with the built-in meshes' rule.
    const glm::vec3 p0 = m->vertices[m->indices[0]].position, p1 = m->vertices[m->indices[1]].position,
                    p2 = m->vertices[m->indices[2]].position;
    EXPECT_GT(glm::dot(glm::cross(p1 - p0, p2 - p0), glm::vec3(0, 0, 1)), 0);
    EXPECT_NEAR(m->vertices[0].normal.z, 1, 1e-6);
    ASSERT_EQ(m->colours.size(), 3u);
    EXPECT_EQ(m->colours[0], glm::vec4(1, 0, 0, 1));
    EXPECT_NEAR(m->colours[1].a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(m->colours[2], glm::vec4(0, 0, 1, 0));
}

TEST_F(ModelFiles, ABadFileIsOneErrorNamingItAndABoxInItsPlace) {
    std::vector<std::string> errors = engine->log().texts(engine::LogLevel::Error);
    const char* files[] = {"models/gone.glb", "models/junk.glb", "models/short.gltf"};
    ASSERT_EQ(errors.size(), std::size(files));
    for (const char* f : files) {
        const long naming = std::count_if(errors.begin(), errors.end(),
                                          [&](const std::string& e) { return e.find(f) != std::string::npos; });
        EXPECT_EQ(naming, 1) << f;
    }
    for (const char* name : {"Missing", "Junk"}) {
        EXPECT_TRUE(renderer(name)->model.empty()) << name;
        EXPECT_EQ(renderer(name)->primitive(), Primitive::Box) << name;
    }
    // The built-in mesh the scene names stands in when one is named.
    EXPECT_EQ(renderer("Short")->primitive(), Primitive::Sphere);
    // The engine goes on: frames run, the validator reports the same three files.
    engine->run(3, 1.0f / 60);
    std::vector<std::string> problems = engine->validate();
    for (const char* f : files)
        EXPECT_EQ(std::count_if(problems.begin(), problems.end(),
                                [&](const std::string& e) { return e.find(f) != std::string::npos; }),
                  1)
            << f;
}

TEST_F(ModelFiles, DrawnInstancedWithTheBoxesBeside) {
    std::string msg;
    std::unique_ptr<Window> window = Window::openOffscreen(160, 120, msg);
    if (!window) GTEST_SKIP() << msg;
    Renderer r;
    ASSERT_TRUE(r.init(msg)) << msg;
    RenderService* rs = RenderService::of(engine.get());
    rs->attach(&r);
    rs->setScreen(160, 120);
    host::Object cam = host::scene::create("Camera");
    cam.transform().setPosition({0, 2, -10});
    cam.add<CameraComponent>();
    engine->frame(1.0f / 60);
    r.endFrame(false);
    // The sky, one call for both triangles, one for the two boxes and one for the sphere.
    EXPECT_EQ(r.stats().drawCalls, 4);
    EXPECT_EQ(r.stats().instances, 5);
    rs->attach(nullptr);
}

} // namespace
