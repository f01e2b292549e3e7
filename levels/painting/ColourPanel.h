#pragma once
// The colour panel of the colouring canvas (and of the memory book's drawing pad): a plain layer
// that slides in from the left, holding 20 brushes and 20 paint tubes of the same palette, four
// at a time on five pages, with a page button at each end. Brush i and tube i show colour i.
//
// The panel keeps no state of its own: the scene says which page of which choosers to show and
// asks what a touch hit. Touches are tested in the panel's own space, so a panel slid away
// answers nothing.
#include <array>

#include "engine/core/layer.h"
#include "engine/core/sprite.h"

class ColourPanel : public engine::Layer {
public:
    enum class Choosers { Brushes, Tubes };
    static constexpr int kColours = 20, kPerPage = 4, kPages = 5;
    // The palette, colours 1..20.
    static engine::Color3B colour(int i);

    // Built with the scene's factors; it starts parked 300 window points to the left, with the
    // first page of brushes up and the previous button dimmed.
    static ColourPanel* create(float horizontalFactor, float verticalFactor);
    ColourPanel(float horizontalFactor, float verticalFactor);
    bool init() override;

    // Every chooser of `which` to scale 0 (a pulse of theirs stops), then the four of `page` (0..4) and their shades to
    // the design scale; both page buttons lit, except the previous one on page 0 and the next
    // one on the last page. With `hideOthers` the other kind goes to scale 0 as well.
    void showPage(Choosers which, int page, bool hideOthers = false);
    // The first chooser (1..20) whose box holds `world` (window points), or 0.
    int chooserAt(Choosers which, engine::Vec2 world) const;
    // True when the button's box holds `world`.
    bool touches(engine::Sprite* button, engine::Vec2 world) const;
    // Chooser i and its shade pulse to 0.8 of their size and back.
    void pulseChooser(Choosers which, int i);
    // Slides to x = 0 (in) or −300 window points (out) after `delay`, overshooting.
    void slideIn(float delay, float seconds);
    void slideOut(float delay, float seconds);

    engine::Sprite* prevButton() const { return prev_; }
    engine::Sprite* nextButton() const { return next_; }
    engine::Sprite* chooser(Choosers which, int i) const;
    engine::Sprite* shade(Choosers which, int i) const;

private:
    float h_, v_;
    engine::Sprite* prev_ = nullptr;
    engine::Sprite* next_ = nullptr;
    std::array<engine::Sprite*, kColours> brushes_{}, brushShades_{}, tubes_{}, tubeShades_{};
};
