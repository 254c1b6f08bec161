/*
 * Steps a two-point model of the tractor, the midpoints of its front and rear axles, and writes
 * the front point of each step into the line. Each frame Update settles whether the line is shown,
 * makes sure the gear control is known, and runs the model only when LineNeedsRun finds changed
 * inputs. The trailer midpoint that ReadAxles also fills in plays no part in the stepping.
 */
#include "game/vehicle/PredictorForward.h"

#include <optional>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/fx/LineRenderer.h"
#include "engine/physics/WheelCollider.h"
#include "game/vehicle/UIGearSelector.h"
#include "sdk/core/ABTestManager.h"

namespace game {
namespace {
const bool registered = [] {
    auto type = engine::RegisterComponent<PredictorForward>("PredictorForward");
    return PredictorBase::AddFields(type)
        .Field("isReverse", &PredictorForward::isReverse)
        .Field("isLocal", &PredictorForward::isLocal)
        .Done();
}();

const glm::vec3 kFrontLift{0, 0.2f, 0};
}  // namespace

void PredictorForward::ShowLine(bool shown) {
    if (!line) return;
    engine::GameObject& holder = line->gameObject();
    // Hiding an object above the predictor would stop the predictor too: then only the line is switched.
    for (const engine::Transform* t = &transform(); t; t = t->parent())
        if (&t->gameObject() == &holder) return line->SetEnabled(shown);
    holder.SetActive(shown);
}

void PredictorForward::Update() {
    if (!Zentari::HyperCasual::ABTestManager::useParkingGuide) return ShowLine(false);
    ShowLine(true);
    if (!HaveGearControl()) return;
    // Each switch has its own bit, so the four combinations give 0 to 3 and flipping either one
    // counts as a changed input.
    if (LineNeedsRun((isReverse ? 1 : 0) | (isLocal ? 2 : 0))) SimulateForward();
}

void PredictorForward::SimulateForward() {
    Axles s;
    if (!ReadAxles(s)) return ClearLine();
    std::vector<glm::vec3>& points = line->positions;
    const int steps = std::max(0, maxSteps);
    // Full length first, because the loop writes points by index; the count reached is set at the
    // end.
    line->SetPositionCount(steps);
    const glm::quat steer = predictor_model::Steering(SteerDegrees());
    const engine::Transform& frame = line->transform();
    glm::vec3 previous{0};
    float drawn = 0;
    int count = steps;
    for (int step = 0; step < steps; ++step) {
        const glm::vec3 t = s.pivot - s.truck;
        const float wheelbase = glm::length(t);
        if (wheelbase <= kMinLength) {
            count = step;
            break;
        }
        // The unit vector from front to rear, turned by the steering, so -d drives ahead. With the
        // front at z = 3, the rear at z = 0 and no steering, d is (0, 0, -1) and a 0.5 step moves
        // the front to z = 3.5.
        const glm::vec3 d = steer * (t / wheelbase);
        s.truck += (isReverse ? d : -d) * simDistance;
        // The wheelbase was measured before the front moved, so pulling the rear to that distance
        // keeps the tractor's length constant.
        const std::optional<glm::vec3> pivot = predictor_model::Follow(s.truck, s.pivot, wheelbase);
        if (!pivot) {
            count = step;
            break;
        }
        s.pivot = *pivot;
        const glm::vec3 point = s.truck + kFrontLift;
        points[static_cast<size_t>(step)] = isLocal ? frame.InverseTransformPoint(point) : point;

        // Measured in world units, whatever frame the points are given in.
        if (step > 0) drawn += glm::distance(point, previous);
        previous = point;
        // With steps of 0.5 and a limit of 50, step 101 is the first to pass (50.5); its point is
        // left out and points 0 to 100 remain.
        if (simDistance * static_cast<float>(step) > maxLineLength && drawn > maxLineLength) {
            count = step;
            break;
        }
    }
    line->SetPositionCount(count);
}

}  // namespace game
