#pragma once
// The forward guide line of the parking-guide variant: the path of the front
// axle for the current steering, in every gear. Without the parking-guide
// switch its line's object is hidden (the line alone when it sits on the
// predictor's own object, which must keep running to show it again).
#include "game/vehicle/Predictor.h"

namespace game {

class PredictorForward : public PredictorBase {
public:
    bool isReverse = false;  // integrate backwards
    bool isLocal = true;     // points in the line's own frame

    void Update() override;
    // One run of the forward model into the line.
    void SimulateForward();

private:
    void ShowLine(bool shown);
};

}  // namespace game
