#pragma once
// Guide lines that show where the vehicle will travel if the current steering
// is held. Both integrate a kinematic model of a tractor and trailer on the
// ground plane, started each frame from the real wheels' positions, and write
// up to `maxSteps` points into a line renderer.
//
// `Predictor` draws, in reverse gear only, the path of the trailer's axle (on
// a rigid vehicle, of points on its rear), cut where the trailer's motion
// reverses (a jackknife) or where the line reaches `maxLineLength`; its line's
// points are in world space. In any other gear the line has no points.
//
// The model is run only when its line is seen (the world is presented) and
// its inputs (the axles, the steering, the fields, the line's frame) differ
// from those of the line it drew last; the same inputs draw the same line.
//
// Every point drawn is finite: the model ends the line at the step where it
// would need the direction of a zero-length vector (wheels at one place, a
// trailer that does not move).
#include <optional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {
class LineRenderer;
class WheelCollider;
}  // namespace engine

namespace game {

class UIGearSelector;

// Steps of the guide lines' kinematic model.
namespace predictor_model {

// Below this a vector has no direction.
inline constexpr float kNoDirection = 1e-6f;

// A turn about the vertical axis by the steering angle (positive turns right).
inline glm::quat Steering(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

// Where `follower` ends up when pulled to `distance` from `anchor` along the line between them; nothing when
// that line has no direction (the two at one place while the distance is not zero).
inline std::optional<glm::vec3> Follow(const glm::vec3& anchor, const glm::vec3& follower, float distance) {
    if (distance <= 0) return anchor;
    const glm::vec3 along = follower - anchor;
    const float length = glm::length(along);
    if (length <= kNoDirection) return std::nullopt;
    return anchor + along / length * distance;
}

}  // namespace predictor_model

// The fields and the model shared by the reverse and the forward guide line.
class PredictorBase : public engine::Component {
public:
    float maxLineLength = 50;
    int maxSteps = 250;
    float simDistance = 0.5f;
    bool cutAtPivot = true;
    engine::Ref<engine::WheelCollider> frontLeftWheel, frontRightWheel;
    engine::Ref<engine::GameObject> rearLeftWheel, rearRightWheel;
    engine::Ref<engine::GameObject> trailerLeftWheel, trailerRightWheel;
    engine::Ref<engine::GameObject> cab, trailer;  // not used by the model
    engine::Ref<engine::LineRenderer> line;
    engine::Ref<UIGearSelector> car;  // found at run time

    static constexpr float kMinLength = predictor_model::kNoDirection;

    // Registers the shared fields for a predictor type (the calling file includes the wheel, line and gear types).
    template <class T>
    static engine::ComponentTypeBuilder<T>& AddFields(engine::ComponentTypeBuilder<T>& type) {
        return type.Field("maxLineLength", &PredictorBase::maxLineLength)
            .Field("maxSteps", &PredictorBase::maxSteps)
            .Field("simDistance", &PredictorBase::simDistance)
            .Field("cutAtPivot", &PredictorBase::cutAtPivot)
            .Field("frontLeftWheel", &PredictorBase::frontLeftWheel)
            .Field("frontRightWheel", &PredictorBase::frontRightWheel)
            .Field("rearLeftWheel", &PredictorBase::rearLeftWheel)
            .Field("rearRightWheel", &PredictorBase::rearRightWheel)
            .Field("trailerLeftWheel", &PredictorBase::trailerLeftWheel)
            .Field("trailerRightWheel", &PredictorBase::trailerRightWheel)
            .Field("cab", &PredictorBase::cab)
            .Field("trailer", &PredictorBase::trailer)
            .Field("line", &PredictorBase::line);
    }

protected:
    // Front-axle, rear-axle and trailer-axle midpoints on the ground plane.
    struct Axles {
        glm::vec3 truck{0}, pivot{0}, trailer{0};
        bool operator==(const Axles&) const = default;
    };
    // False (logged once) when a wheel or point is missing.
    bool ReadAxles(Axles& out);
    // Looks the gear control up when it is not known yet; true when it was already known.
    bool HaveGearControl();
    float SteerDegrees() const;
    // Also forgets the inputs of the line drawn last.
    void ClearLine();
    // Whether a run of the model now would show anything new; when it would, the inputs are kept as
    // those of the line about to be drawn. `variant` carries a subclass's own switches.
    bool LineNeedsRun(int variant = 0);

private:
    struct ModelInputs {
        Axles axles;
        float steer = 0;
        glm::mat4 frame{1};
        int maxSteps = 0, variant = 0;
        float simDistance = 0, maxLineLength = 0;
        bool cutAtPivot = false;
        bool operator==(const ModelInputs&) const = default;
    };
    std::optional<ModelInputs> drawn_;
    bool reportedMissing_ = false;
};

class Predictor : public PredictorBase {
public:
    void Update() override;
    // One run of the reverse model into the line.
    void SimulateReverse();
};

}  // namespace game
