/*
 * Draws the path a trailer's axle would take if the truck kept reversing at its present steering
 * angle. Each frame Update checks the gear, asks LineNeedsRun whether anything the result depends
 * on has changed, and only then runs SimulateReverse. The simulation reduces the vehicle to three
 * points, the front axle, the pivot at the rear axle and the trailer axle, and moves them in small
 * steps. The inputs of the last run are kept in drawn_, which ClearLine must reset together with
 * the line.
 */
#include "game/vehicle/Predictor.h"

#include <optional>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/fx/LineRenderer.h"
#include "engine/physics/WheelCollider.h"
#include "game/vehicle/UIGearSelector.h"

namespace game {
namespace {
const bool registered = [] {
    auto type = engine::RegisterComponent<Predictor>("Predictor");
    return PredictorBase::AddFields(type).Done();
}();

constexpr int kReverse = 2;  // the gear control's direction in reverse
const glm::vec3 kTrailerLift{0, 0.1f, 0};

// Height is dropped so that the model works in the ground plane, whatever the height of the
// wheels.
glm::vec3 Midpoint(const glm::vec3& a, const glm::vec3& b) {
    glm::vec3 m = (a + b) * 0.5f;
    m.y = 0;
    return m;
}
}  // namespace

bool PredictorBase::ReadAxles(Axles& out) {
    if (!frontLeftWheel || !frontRightWheel || !rearLeftWheel || !rearRightWheel || !trailerLeftWheel ||
        !trailerRightWheel || !line) {
        // Called every frame while reversing, so the missing part is reported only the first time.
        if (!reportedMissing_)
            engine::Log::Error("{} on '{}': a wheel, an axle point or the line is not set; no guide line", typeName(),
                               gameObject().name());
        reportedMissing_ = true;
        return false;
    }
    out.truck = Midpoint(frontLeftWheel->transform().position(), frontRightWheel->transform().position());
    out.pivot = Midpoint(rearLeftWheel->transform().position(), rearRightWheel->transform().position());
    out.trailer = Midpoint(trailerLeftWheel->transform().position(), trailerRightWheel->transform().position());
    return true;
}

// Returns false in the frame that does the lookup, even if it succeeds; the line can then start a
// frame later.
bool PredictorBase::HaveGearControl() {
    if (car) return true;
    car = UIGearSelector::gearButton ? UIGearSelector::gearButton.get() : world().FindObjectOfType<UIGearSelector>();
    return false;
}

float PredictorBase::SteerDegrees() const { return frontLeftWheel ? frontLeftWheel->steerAngle : 0.0f; }

void PredictorBase::ClearLine() {
    // Forgetting the last inputs makes the next reverse draw again, even if the vehicle has not
    // moved since.
    drawn_.reset();
    if (line) line->SetPositionCount(0);
}

bool PredictorBase::LineNeedsRun(int variant) {
    if (!world().presented()) return false;
    ModelInputs inputs;
    // A missing part is the model's to report, and it clears the line.
    if (!ReadAxles(inputs.axles)) return true;
    // Every setting SimulateReverse reads has to be copied here. One left out could change without
    // a redraw, leaving an outdated line.
    inputs.steer = SteerDegrees();
    inputs.frame = line->transform().localToWorldMatrix();
    inputs.maxSteps = maxSteps;
    inputs.variant = variant;
    inputs.simDistance = simDistance;
    inputs.maxLineLength = maxLineLength;
    inputs.cutAtPivot = cutAtPivot;
    // An empty drawn_ equals no inputs, so the first check after a clear always asks for a run.
    if (drawn_ == inputs) return false;
    drawn_ = inputs;
    return true;
}

void Predictor::Update() {
    if (!HaveGearControl()) {
        ClearLine();
        return;
    }
    if (car->gearDirection != kReverse) return ClearLine();
    if (LineNeedsRun()) SimulateReverse();
}

void Predictor::SimulateReverse() {
    Axles s;
    if (!ReadAxles(s)) return ClearLine();
    std::vector<glm::vec3>& points = line->positions;
    const int steps = std::max(0, maxSteps);
    // Sized for the full run first, so that points can be written by index; the last call below
    // cuts it to the points that were kept.
    line->SetPositionCount(steps);
    const glm::quat steer = predictor_model::Steering(SteerDegrees());
    glm::vec3 previousPoint = s.trailer, previousLine{0};
    float drawn = 0;
    int count = steps;
    for (int step = 0; step < steps; ++step) {
        // Points from the front axle to the rear, which is the direction of travel in reverse.
        const glm::vec3 a = s.pivot - s.truck;
        const glm::vec3 b = s.trailer - s.pivot;
        const float wheelbase = glm::length(a);
        if (wheelbase <= kMinLength) {
            // Stopping with count = step keeps points 0 to step - 1 and drops the current one.
            // Here it also avoids dividing by a wheelbase near zero.
            count = step;
            break;
        }
        // The front axle leads: it moves simDistance along the steered axis, then the pivot
        // follows it and the trailer axle follows the pivot, each given its distance from before
        // the move.
        s.truck += steer * (a / wheelbase) * simDistance;
        const std::optional<glm::vec3> pivot = predictor_model::Follow(s.truck, s.pivot, wheelbase);
        const std::optional<glm::vec3> trailerAxle =
            pivot ? predictor_model::Follow(*pivot, s.trailer, glm::length(b)) : std::nullopt;
        if (!trailerAxle) {
            count = step;
            break;
        }
        s.pivot = *pivot;
        s.trailer = *trailerAxle;
        points[static_cast<size_t>(step)] = s.trailer + kTrailerLift;

        // The trailer's motion against its motion in the step before (at first, against the tractor's axis).
        const glm::vec3 moved = s.trailer - previousPoint;
        // The first step has no earlier motion to compare with, so the truck's axis stands in.
        const glm::vec3 reference = previousLine != glm::vec3(0) ? previousLine : a;
        const float movedLength = glm::length(moved);
        if (movedLength <= kMinLength) {
            count = step;
            break;
        }
        // A negative dot product means the path turned by more than 90 degrees within one step,
        // and the line ends before that point.
        if (cutAtPivot && glm::dot(moved / movedLength, glm::normalize(reference)) < 0) {
            count = step;
            break;
        }
        previousLine = moved;
        previousPoint = s.trailer;

        if (step > 0) drawn += glm::distance(points[static_cast<size_t>(step)], points[static_cast<size_t>(step - 1)]);
        // Both the distance simulated and the length drawn must pass the limit. With simDistance
        // 0.5 and a limit of 10, the first test cannot pass before step 21, where it gives 10.5.
        if (simDistance * static_cast<float>(step) > maxLineLength && drawn > maxLineLength) {
            count = step;
            break;
        }
    }
    line->SetPositionCount(count);
}

}  // namespace game
