#pragma once
// Scene transitions. A transition wraps the incoming scene; the director runs the incoming
// scene at once and keeps drawing the outgoing one through the transition until it ends.
#include "engine/core/layer.h"

namespace engine {

class TransitionScene : public Scene {
public:
    enum class Kind { FadeBlack, CrossFade, ZoomFlipX };
    const char* typeName() const override { return "Transition"; }
    Scene* inScene() const { return in_.get(); }
    float duration() const { return duration_; }
    Kind kind() const { return kind_; }
    // Draws the outgoing and incoming scenes at progress t in [0, 1].
    void drawTransition(Renderer& renderer, Scene* out, float t) const;

protected:
    TransitionScene(Kind kind, float duration, Scene* in) : kind_(kind), duration_(duration), in_(in) {}

private:
    Kind kind_;
    float duration_;
    RefPtr<Scene> in_;
};

// The old scene fades to black in the first half, the new one comes out of black in the second.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene) { return make<TransitionFade>(duration, scene); }
    TransitionFade(float d, Scene* s) : TransitionScene(Kind::FadeBlack, d, s) {}
};

class TransitionCrossFade : public TransitionScene {
public:
    static TransitionCrossFade* create(float duration, Scene* scene) { return make<TransitionCrossFade>(duration, scene); }
    TransitionCrossFade(float d, Scene* s) : TransitionScene(Kind::CrossFade, d, s) {}
};

// The old scene turns away about the vertical axis while shrinking; the new one turns in.
class TransitionZoomFlipX : public TransitionScene {
public:
    static TransitionZoomFlipX* create(float duration, Scene* scene) { return make<TransitionZoomFlipX>(duration, scene); }
    TransitionZoomFlipX(float d, Scene* s) : TransitionScene(Kind::ZoomFlipX, d, s) {}
};

}  // namespace engine
