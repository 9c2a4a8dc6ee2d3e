// Every heads-up canvas built from the kit's HUD templates drives the vehicle its copy names:
// Start, Stop, Lights and the speed read-out reach that vehicle's drive, Reset its recovery onto
// the road, and the Hitch of a truck's HUD that truck's trailer. A copy that names the wrong
// object (one machine's HUD driving another) loads without an error, so only this shows it.
#include <string>
#include <vector>

#include "app/game_test.h"
#include "engine/ui/components.h"
#include "engine/vehicle/vehicle_layer.h"
#include "vehicles/araba_script.h"
#include "vehicles/recovery.h"

namespace {

using app::testing::GameTest;

struct HudKit : GameTest {
    host::Id firstTarget(const std::string& button) {
        auto* b = get<engine::ui::ButtonComponent>(button);
        if (!b || b->onClick.empty()) return {};
        return b->onClick.front().target;
    }
};

TEST_F(HudKit, EachHudDrivesTheVehicleItsCopyNames) {
    struct Case {
        const char* scene;
        const char* hud;
        const char* vehicle;
        const char* trailer; // the HUD has a Hitch for it
    };
    const std::vector<Case> cases = {
        {"level1", "Hud", "Truck", nullptr},
        {"level2", "Hud", "Car", nullptr},
        {"level3", "Hud", "Excavator", nullptr},
        {"garage", "CarHud", "Car", nullptr},
        {"garage", "TruckHud", "Truck", "Trailer"},
        {"garage", "ExcavatorHud", "Excavator", nullptr},
        {"freedrive", "CarRig/CarHud", "Car", nullptr},
        {"freedrive", "ExcavatorRig/ExcavatorHud", "Excavator", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.hud);
        load(c.scene);
        const std::string hud = c.hud;
        host::Object vehicle = at(c.vehicle);
        const host::Id drive = vehicle.get<vehicles::ArabaScript>()->id();
        EXPECT_EQ(firstTarget(hud + "/Start"), drive);
        // Stop goes through the button's own component, which tells the player when it is refused.
        auto* stop = get<vehicles::EngineStopButton>(hud + "/Stop");
        EXPECT_EQ(firstTarget(hud + "/Stop"), stop->id());
        EXPECT_EQ(stop->car->id(), drive);
        auto* lights = get<engine::ui::ToggleComponent>(hud + "/Lights");
        ASSERT_FALSE(lights->onValueChanged.empty());
        EXPECT_EQ(lights->onValueChanged.front().target, drive);
        EXPECT_EQ(firstTarget(hud + "/Reset"), vehicle.get<vehicles::Recovery>()->id());
        EXPECT_EQ(get<engine::VehicleSpeedReadout>(hud + "/Speed")->vehicle, vehicle);
        if (c.trailer) {
            EXPECT_EQ(firstTarget(hud + "/Hitch"), at(c.trailer).get<engine::TrailerHitch>()->id());
        }
    }
}

} // namespace
