// ArabaScript: the game's own car drive controller. It sits on the car's object, beside the
// car's rigid body and the audio source of the running engine, and drives the car on its
// physics wheels once the engine has been started: front-wheel drive, front-wheel brakes and
// front-wheel steering, a top speed, steering that narrows with speed, rear lights, headlights
// and an engine sound whose pitch follows the speed.
#pragma once

#include <vector>

#include "host/host.h"

namespace vehicles {

class ArabaScript : public host::Component {
  public:
    float motorGucu = 0;
    float frenGucu = 0;
    float maksimumHiz = 0;
    float maksimumTekerAcisi = 0;
    host::AudioClip arabaCalismaSesi;
    host::Transform agirlikMerkezi;
    host::Wheel solOnTeker;
    host::Wheel sagOnTeker;
    host::Transform solOnTekerMesh;
    host::Transform sagOnTekerMesh;
    std::vector<host::Wheel> tekerColliderlar;
    std::vector<host::Transform> tekerMeshler;
    host::Object arkaIsiklar;
    host::Object far;
    host::Body r;
    host::Transform tr;
    host::AudioSource ses;
    float DireksiyonInput = 0;
    float GazFrenInput = 0;
    bool arabaCalisiyorMu = false;
    bool kontakCevrildi = false;
    bool farlarAcikMi = false;
    float horizontal = 0;
    float vertical = 0;

    void onCreated() override;
    void onFrame() override;
    void onPhysicsStep() override;

    // A new start sequence for the caller to run: ignition, the start sound once, and two
    // seconds later a running engine.
    host::TimedSequence ArabayiCalistir();
    void ArabayiDurdur();
    void FarlariAc(bool acilsinMi);
    void ResetPosition();
    bool ArabaCalisiyorMu() const { return arabaCalisiyorMu; }
    void MotorGucunuAyarla(float motorGucu, float frenGucu);

    // False when the scene gave the car values it cannot drive with (see onCreated); the car
    // then stands still rather than divide by zero or read past its mesh list.
    bool drivable() const { return drivable_; }

  private:
    bool drivable_ = true;
};

// The heads-up Stop button: asks the car to stop its engine, and when the car refuses because it
// is still moving, tells the player to slow down first.
class EngineStopButton : public host::Component {
  public:
    host::Ref<ArabaScript> car;

    void press();
};

// The engine's state on the heads-up Start button: off ("Start"), starting (the two seconds of
// the ignition) or running, as the button's text and colour.
class EngineStateButton : public host::Component {
  public:
    host::Ref<ArabaScript> car;
    host::Label label;
    host::Image image; // optional: tinted by the state
    host::Rgba offColor{1, 1, 1, 1};
    host::Rgba startingColor{1.0f, 0.78f, 0.25f, 1};
    host::Rgba runningColor{0.45f, 0.85f, 0.4f, 1};

    void onFrame() override;

    enum class State { Off, Starting, Running };
    State state() const;
};

// What is wrong with a car's authored values, one entry each; empty when it can drive.
std::vector<host::FieldProblem> checkCar(const ArabaScript& car);

void registerCar(host::Registry& r);

} // namespace vehicles
