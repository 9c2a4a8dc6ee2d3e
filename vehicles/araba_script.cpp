/*
 * Turns pedal and steering into wheel forces through two hooks that share horizontal and vertical:
 * the frame hook fills them and sets lights and sound, and the physics hook spends them on the
 * front wheels. Two flags carry the engine's state: kontakCevrildi rises when a start begins,
 * arabaCalisiyorMu two seconds later, and a stop clears both. onCreated must run first, since it
 * fetches the handles the hooks use and shuts the hooks off when checkCar finds a problem. The
 * heads-up buttons keep no engine state and read the car's flags.
 */
#include "vehicles/araba_script.h"

#include <string>

#include "host/text.h"

namespace vehicles {

// Serves twice: registered as the component's check, so a scene can be validated without running
// it, and called by onCreated to decide whether the car may drive.
std::vector<host::FieldProblem> checkCar(const ArabaScript& car) {
    std::vector<host::FieldProblem> problems;
    // Written as a negated comparison so that NaN is reported too; maksimumHiz <= 0 would let it
    // pass.
    if (!(car.maksimumHiz > 0))
        problems.push_back({"maksimumHiz", "maksimumHiz is " + host::text::decimal(car.maksimumHiz) +
                                               "; the top speed must be above 0, since the pitch "
                                               "and the steering are scaled by it"});
    // Spare meshes are allowed. Fewer are not, because onPhysicsStep uses one index for both
    // lists.
    if (car.tekerMeshler.size() < car.tekerColliderlar.size())
        problems.push_back({"tekerMeshler", "tekerMeshler has " + std::to_string(car.tekerMeshler.size()) +
                                                " entries but tekerColliderlar has " +
                                                std::to_string(car.tekerColliderlar.size()) +
                                                "; give every physics wheel its visible mesh"});
    return problems;
}

void ArabaScript::onCreated() {
    r = host::physics::bodyOf(object());
    tr = transform();
    ses = host::audio::sourceOf(object());
    // The body takes its centre of mass in its own axes, so the marker is measured from the
    // car: a car parked away from the world's origin keeps its weight where the marker shows.
    r.setCenterOfMass(tr.inverseTransformPoint(agirlikMerkezi.position()));
    solOnTeker.setDampingRate(10);
    sagOnTeker.setDampingRate(10);

    const std::vector<host::FieldProblem> problems = checkCar(*this);
    if (!problems.empty()) {
        drivable_ = false;
        std::string line = "ArabaScript on " + object().name() + ": " + problems.front().message;
        for (size_t i = 1; i < problems.size(); ++i)
            line += "; " + problems[i].message;
        host::log::error(line + " (the car stays still)", object());
    }
}

void ArabaScript::onFrame() {
    if (!drivable_) return;
    if (arabaCalisiyorMu) {
        // The input field wins unless it is exactly 0: 0.01 already shuts the axis out.
        horizontal = DireksiyonInput;
        if (horizontal == 0) horizontal = host::input::axis("Horizontal");
        vertical = GazFrenInput;
        if (vertical == 0) vertical = host::input::axisRaw("Vertical");
        const float speed = r.velocity().length();
        arkaIsiklar.setActive(speed <= 0.5f || vertical < 0);
        // With a top speed of 20, standing gives 0.1, a speed of 10 gives 0.6, and from 16 up the
        // pitch stays at 0.9. The drivable_ test above keeps the divisor over 0.
        ses.setPitch(host::clamp(speed / maksimumHiz + 0.1f, 0.1f, 0.9f));
        const float volume = ses.volume();
        if (volume < 1) ses.setVolume(volume + host::time::delta());
    } else {
        const float volume = ses.volume();
        if (volume > 0) ses.setVolume(volume - host::time::delta());
    }
}

// With the engine off this returns before touching the wheels, which therefore keep the torques of
// the last step that ran.
void ArabaScript::onPhysicsStep() {
    if (!drivable_ || !arabaCalisiyorMu) return;
    const host::Vec3 v = r.velocity();
    const float speed = v.length();
    const float along = host::dot(v, tr.forward());
    // At 0.1 or slower the car counts as standing, so either pedal direction drives it without
    // braking first.
    const bool moving = speed > 0.1f;
    const bool backwards = along < 0;

    // Only the sign of the pedal counts. With no pedal the motor still pulls forward against a
    // light brake, so a car left running creeps on as the players know it.
    float motor = motorGucu;
    float brake = 0;
    // Rolling forward at 5 with the pedal back gives -motorGucu and the full frenGucu together;
    // once the speed is down to 0.1 the brake drops to 0 and the same pedal reverses.
    if (vertical < 0) {
        motor = -motorGucu;
        brake = moving && !backwards ? frenGucu : 0;
    } else if (vertical == 0) {
        brake = frenGucu * 0.01f;
    } else {
        brake = moving && backwards ? frenGucu : 0;
    }
    MotorGucunuAyarla(motor, brake);

    // The whole velocity is shortened, its vertical part included, and the direction is kept.
    if (speed > maksimumHiz) r.setVelocity(v.normalized() * maksimumHiz);

    // The steering narrows with the speed measured before the cut above.
    const float steer = (1 - host::clamp(speed / maksimumHiz, 0, 0.8f)) * horizontal * maksimumTekerAcisi;
    solOnTeker.setSteerAngle(steer);
    sagOnTeker.setSteerAngle(steer);

    for (size_t i = 0; i < tekerColliderlar.size(); ++i) {
        host::Vec3 p;
        host::Quat q;
        tekerColliderlar[i].worldPose(p, q);
        tekerMeshler[i].setPosition(p);
        tekerMeshler[i].setRotation(q);
    }
}

host::TimedSequence ArabaScript::ArabayiCalistir() {
    if (kontakCevrildi) co_return;
    // Raised before the wait, so a second sequence started in those two seconds ends at once
    // instead of playing the sound again.
    kontakCevrildi = true;
    host::audio::playClipAt(arabaCalismaSesi, tr.position());
    co_await host::wait(2);
    arabaCalisiyorMu = true;
    if (farlarAcikMi) far.setActive(true);
}

void ArabaScript::ArabayiDurdur() {
    // A stop during the two seconds of starting also ends here, and the start goes on.
    // farlarAcikMi is left alone below, so the lights return with the next start.
    if (!arabaCalisiyorMu || !(r.velocity().length() < 0.25f)) return;
    arabaCalisiyorMu = false;
    kontakCevrildi = false;
    arkaIsiklar.setActive(false);
    far.setActive(false);
}

void ArabaScript::FarlariAc(bool acilsinMi) {
    farlarAcikMi = acilsinMi;
    // With the engine off the wish is only remembered; ArabayiCalistir applies it.
    if (arabaCalisiyorMu) far.setActive(acilsinMi);
}

void ArabaScript::ResetPosition() {
    const host::Vec3 p = tr.position();
    // Only z is kept. Both velocities are cleared below, or the car would go on sliding and
    // spinning from its new place.
    tr.setPosition({0, 0.5f, p.z});
    tr.setRotation(host::Quat::identity());
    r.setVelocity({});
    r.setAngularVelocity({});
}

void ArabaScript::MotorGucunuAyarla(float motor, float fren) {
    solOnTeker.setMotorTorque(motor);
    sagOnTeker.setMotorTorque(motor);
    solOnTeker.setBrakeTorque(fren);
    sagOnTeker.setBrakeTorque(fren);
}

EngineStateButton::State EngineStateButton::state() const {
    if (!car) return State::Off;
    // Running is tested first because kontakCevrildi stays true while the engine runs.
    if (car->ArabaCalisiyorMu()) return State::Running;
    return car->kontakCevrildi ? State::Starting : State::Off;
}

void EngineStopButton::press() {
    if (!car) return;
    car->ArabayiDurdur();
    // The engine only stops at a standstill; the player sees why the press did nothing.
    if (car->ArabaCalisiyorMu()) host::app::showMessage(host::strings::text("hud.slow_down"));
}

void EngineStateButton::onFrame() {
    const State s = state();
    const char* key = s == State::Running ? "hud.running" : s == State::Starting ? "hud.starting" : "hud.start";
    if (label) {
        const std::string text = host::strings::text(key);
        if (label.text() != text) label.setText(text);
    }
    if (image) image.setColor(s == State::Running ? runningColor : s == State::Starting ? startingColor : offColor);
}

void registerCar(host::Registry& reg) {
    using host::Access;
    using A = ArabaScript;
    // These strings are the names scene files use, as in ArabaScript.maksimumHiz, so renaming one
    // breaks the scenes that set it.
    reg.component<A>("ArabaScript")
        .check(checkCar)
        .field("motorGucu", &A::motorGucu)
        .field("frenGucu", &A::frenGucu)
        .field("maksimumHiz", &A::maksimumHiz)
        .field("maksimumTekerAcisi", &A::maksimumTekerAcisi)
        .field("arabaCalismaSesi", &A::arabaCalismaSesi)
        .field("agirlikMerkezi", &A::agirlikMerkezi)
        .field("solOnTeker", &A::solOnTeker)
        .field("sagOnTeker", &A::sagOnTeker)
        .field("solOnTekerMesh", &A::solOnTekerMesh)
        .optional()
        .field("sagOnTekerMesh", &A::sagOnTekerMesh)
        .optional()
        .field("tekerColliderlar", &A::tekerColliderlar)
        .field("tekerMeshler", &A::tekerMeshler)
        .field("arkaIsiklar", &A::arkaIsiklar)
        .field("far", &A::far)
        .field("r", &A::r, Access::Private)
        .field("tr", &A::tr, Access::Private)
        .field("ses", &A::ses, Access::Private)
        .field("DireksiyonInput", &A::DireksiyonInput, Access::Hidden)
        .field("GazFrenInput", &A::GazFrenInput, Access::Hidden)
        .field("arabaCalisiyorMu", &A::arabaCalisiyorMu, Access::Private)
        .field("kontakCevrildi", &A::kontakCevrildi, Access::Private)
        .field("farlarAcikMi", &A::farlarAcikMi, Access::Private)
        .field("horizontal", &A::horizontal, Access::Private)
        .field("vertical", &A::vertical, Access::Private)
        .operation("ArabayiCalistir", &A::ArabayiCalistir)
        .operation("ArabayiDurdur", &A::ArabayiDurdur)
        .operation("FarlariAc", &A::FarlariAc)
        .operation("ResetPosition", &A::ResetPosition);
    reg.component<EngineStopButton>("EngineStopButton")
        .field("car", &EngineStopButton::car)
        .operation("press", &EngineStopButton::press);
    reg.component<EngineStateButton>("EngineStateButton")
        .field("car", &EngineStateButton::car)
        .field("label", &EngineStateButton::label)
        .field("image", &EngineStateButton::image)
        .optional()
        .field("offColor", &EngineStateButton::offColor)
        .field("startingColor", &EngineStateButton::startingColor)
        .field("runningColor", &EngineStateButton::runningColor);
}

} // namespace vehicles
