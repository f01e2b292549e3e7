#pragma once
// Level 7's picture chooser: the letters (26) or numbers (10) of the category chosen in the puzzle
// room, on sliding pages of six. A tap on a picture stores its number in whichPaintNo and opens
// the colouring canvas; the back button and the back key return to a new puzzle room.
//
// Two markers carry the page logic: only pictures at opacity 255 (those of the current page)
// answer, and while the background runs an action (a plain wait) the page buttons and pictures
// ignore touches.
#include <array>
#include <vector>

#include "app/GameLayer.h"

class Particle;

class ChoosePaintLevel : public GameLayer {
public:
    static engine::Scene* createScene() { return createSceneWithLayer<ChoosePaintLevel>(); }
    static ChoosePaintLevel* create() { return engine::Node::make<ChoosePaintLevel>(); }

    bool init() override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override {}
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override {}
    // Back key: silence, cancel everything pending and fade to the puzzle room.
    void onKeyReleased(int keyCode, engine::Event* event) override;

    void EntrySound(float dt = 0);
    // Wiggles one random picture of the current page.
    void randomLevelEffect(float dt = 0);
    // Slides to the page already stored in `page`.
    void showNextPrev();
    // To the colouring canvas through a zoom-and-flip.
    void redirToPaintArea(float dt = 0);
    // To a new puzzle room at once.
    void reditToBack(float dt = 0);
    // The canvas's content is read ahead.
    void preloadCanvas(float dt = 0);

    // --- read-only views for tests (pictures 1-based, pages 0-based) ---
    static constexpr int kPages = 5, kPerPage = 6;
    bool letters() const { return letters_; }
    int currentPage() const { return page; }
    int pictureCount() const { return int(pictures_.size()); }
    int lastPage() const { return (pictureCount() - 1) / kPerPage; }
    engine::Sprite* picture(int k) const { return pictures_[size_t(k) - 1]; }
    engine::Layer* pageLayer(int p) const { return pages_[size_t(p)]; }
    engine::Sprite* background() const { return background_; }
    engine::Sprite* backButton() const { return back_; }
    engine::Sprite* nextButton() const { return next_; }
    engine::Sprite* prevButton() const { return prev_; }
    Particle* particleLayer() const { return particle_; }

private:
    bool idle() const;
    // Buttons pulse to 0.8 of their size and back, then wait 3 s.
    void pulseButton(engine::Sprite* button) const;

    int page = 0;
    bool letters_ = true;
    Particle* particle_ = nullptr;
    engine::Sprite* back_ = nullptr;
    engine::Sprite* background_ = nullptr;
    std::array<engine::Layer*, kPages> pages_{};
    std::vector<engine::Sprite*> pictures_;
    engine::Sprite* next_ = nullptr;
    engine::Sprite* prev_ = nullptr;
};
