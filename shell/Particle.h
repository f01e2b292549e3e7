#pragma once
// The celebration layer: an invisible layer that a scene adds once and asks for bursts, a small
// one when a step succeeds and a big one when an activity is complete. Each burst is an emitter
// and a sound, fired after a delay. Both kinds share one burst position.
#include <vector>

#include "app/GameLayer.h"

class Particle : public GameLayer {
public:
    static Particle* create();
    ~Particle() override;

    bool init() override;
    // Never connected to a listener: the layer takes no input.
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

    // Stores `position` (window points, in the space of the layer that owns this one) as the
    // burst position and schedules the big (levelComplete) or small burst after `delay`. A
    // burst of the same kind still pending is re-armed with the new delay.
    void showParticle(engine::Vec2 position, bool levelComplete, float delay);
    void levelCompleteParticle(float dt = 0);
    void eventCompleteParticle(float dt = 0);

    engine::Vec2 burstPosition() const { return burstPosition_; }

private:
    void burst(const char* emitterFile, const char* soundFile);

    engine::Size winSize_;
    engine::Vec2 burstPosition_;
};
