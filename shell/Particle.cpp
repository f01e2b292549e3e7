/*
 * Fires celebration bursts in two steps: a request stores the position and arms a one-shot timer
 * for its kind, and the timer later creates the emitter and plays the sound.
 */
#include "shell/Particle.h"

#include "engine/audio/audio_service.h"
#include "engine/fx/emitter.h"

// No `using namespace engine`: the emitter headers have an engine::Particle of their own.
using engine::Event;
using engine::Touch;
using engine::Vec2;

namespace {
constexpr float kEmitSeconds = 0.5f;
}

Particle* Particle::create() { return engine::Node::make<Particle>(); }

Particle::~Particle() = default;

bool Particle::init() {
    if (!GameLayer::init()) return false;
    winSize_ = engine::Director::instance().getWinSize();
    computeScaleFactors();
    TouchOn();
    return true;
}

void Particle::showParticle(Vec2 position, bool levelComplete, float delay) {
    // Read when a burst fires, not when it is armed: if a big burst is requested at B while a
    // small one for A is still pending, both appear at B.
    burstPosition_ = position;
    if (levelComplete)
        scheduleOnce(&Particle::levelCompleteParticle, delay);
    else
        scheduleOnce(&Particle::eventCompleteParticle, delay);
}

// Finished emitters stay in the layer (drawing nothing) until the scene ends.
void Particle::burst(const char* emitterFile, const char* soundFile) {
    engine::Emitter* emitter = engine::Emitter::create(emitterFile);
    emitter->setPosition(burstPosition_);
    // Limits emission to 0.5 s, whatever duration the emitter file gives; particles already
    // emitted live out their own time.
    emitter->setDuration(kEmitSeconds);
    addChild(emitter, 0);
    engine::audio().playEffect(soundFile);
}

void Particle::levelCompleteParticle(float) { burst("success (6).plist", "success_particle_1.mp3"); }
void Particle::eventCompleteParticle(float) { burst("fruit.plist", "success_particle_4.mp3"); }

void Particle::onTouchesBegan(const std::vector<Touch*>&, Event*) {}
void Particle::onTouchesMoved(const std::vector<Touch*>&, Event*) {}
void Particle::onTouchesEnded(const std::vector<Touch*>&, Event*) {}
