// The excavator's rams in the garage: each joint turned to both ends of its travel, and its ram
// still reaching from one part to the other, barrel and rod in line, the rod neither pulled out
// of the barrel nor pushed through its back, and its length changing with the joint.
#include <cstdio>

#include "vehicles/actuators.h"
#include "vehicles/hydraulic_ram.h"
#include "app/game_test.h"

namespace vehicles {
namespace {

using namespace app::testing;

struct Rams : GameTest {
    void SetUp() override {
        GameTest::SetUp();
        EXPECT_TRUE(e().loadSceneNow("garage"));
        EXPECT_EQ(errors(), std::vector<std::string>{});
        frames(5);
    }
};

TEST_F(Rams, EachRamFollowsItsJointToBothEndsOfItsTravel) {
    const struct {
        const char* ram;
        const char* joint;
    } rams[] = {{"Excavator/Swing/BoomRam", "Excavator/Swing/Boom"},
                {"Excavator/Swing/Boom/StickRam", "Excavator/Swing/Boom/Stick"},
                {"Excavator/Swing/Boom/Stick/BucketRam", "Excavator/Swing/Boom/Stick/Bucket"},
                {"Excavator/LoaderRamL", "Excavator/LoaderArm"},
                {"Excavator/LoaderRamR", "Excavator/LoaderArm"}};
    for (const auto& r : rams) {
        host::Object ramObject = at(r.ram), jointObject = at(r.joint);
        ASSERT_FALSE(ramObject.empty()) << r.ram;
        auto* ram = ramObject.get<HydraulicRam>();
        auto* joint = jointObject.get<JointActuator>();
        ASSERT_NE(ram, nullptr) << r.ram;
        ASSERT_NE(joint, nullptr) << r.joint;
        ASSERT_FALSE(ram->rod.empty()) << r.ram;
        const JointTable& t = joint->table();
        const host::Vec3 start = jointObject.transform().localEulerAngles();
        float lengths[2];
        int k = 0;
        for (float end : {t.sol.low.narrow, t.sol.high.narrow}) {
            host::Vec3 e3 = start;
            (t.tested == Axis::X ? e3.x : t.tested == Axis::Y ? e3.y : e3.z) = end;
            jointObject.transform().setLocalEulerAngles(e3);
            frames(1);
            const host::Transform barrel = ramObject.transform(), rod = ram->rod.transform();
            const host::Vec3 span = rod.position() - barrel.position();
            const float length = span.length();
            std::printf("%-38s at %6.1f: %.3f m\n", r.ram, end, length);
            EXPECT_NEAR(ram->length(), length, 1e-5f) << r.ram;
            // In line: the barrel points at the rod's pivot, the rod back at the barrel's.
            EXPECT_GT(host::dot(barrel.forward(), span / length), 0.9999f) << r.ram << " at " << end;
            EXPECT_GT(host::dot(rod.forward(), span / -length), 0.9999f) << r.ram << " at " << end;
            // Each mesh is as long as its part says.
            EXPECT_NEAR(barrel.localScale().z, ram->barrelLength, 1e-6f) << r.ram;
            EXPECT_NEAR(rod.localScale().z, ram->rodLength, 1e-6f) << r.ram;
            // The rod stays at least 10 cm inside the barrel, and its eye outside it.
            EXPECT_LE(length, ram->barrelLength + ram->rodLength - 0.1f) << r.ram << " at " << end;
            EXPECT_GE(length, ram->barrelLength) << r.ram << " at " << end;
            EXPECT_GE(length, ram->rodLength) << r.ram << " at " << end;
            lengths[k++] = length;
        }
        // Visibly longer at one end of the travel than at the other.
        EXPECT_GT(std::abs(lengths[1] - lengths[0]), 0.5f) << r.ram;
        jointObject.transform().setLocalEulerAngles(start);
    }
}

} // namespace
} // namespace vehicles
