#pragma once
// Level 3, the cooking station: the overlay the canteen counter opens once the right food is
// served. It slides in from the right and takes the child through fixed steps, each started by
// touching or dragging one thing, with a bobbing arrow at the next one and short voices:
//   0 turn the stove knob          4 the patty onto the bun, then dressings and close the panel
//   1 oil into the pan             5 the first sauce onto the bun
//   2 salt                         6 the second sauce
//   3 pepper (the patty flips and  7 the cheese grater (the top bun or slice drops on)
//     browns, the serving tray comes in)
// Then it slides out, removes itself and hands back through isFoodCook / isCookView. The
// dish (whichFoodCook: 1 burger, 2 cheese sandwich) changes only the bread and the top's place.
// Phase6_CookView.cpp holds the overlay and its cooking stage (steps 0 to 3),
// Phase6_CookView_Serving.cpp the serving tray and the dressing panel (steps 4 to 7).
#include <array>
#include <vector>

#include "app/GameLayer.h"

namespace engine {
class Emitter;
class ProgressBar;
}  // namespace engine
class Particle;
class setting_penal;

class Phase6_CookView : public GameLayer {
public:
    static engine::Scene* createScene() { return createSceneWithLayer<Phase6_CookView>(); }
    static Phase6_CookView* create() { return engine::Node::make<Phase6_CookView>(); }

    ~Phase6_CookView() override;
    void update(float dt) override {}
    bool init() override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    // Back key: silence and cancel everything pending; the level map is asked for here only
    // when the station runs as a scene of its own (over the counter, the counter leaves).
    void onKeyReleased(int keyCode, engine::Event* event) override;

    void EntrySound(float dt = 0);
    // Stops the voice now playing and plays the one the voice index names (1..6).
    void AudioSound(float dt = 0);
    // The arrow bobs at the hint place the hint index names (1..12).
    void showToolHint(float dt = 0);
    void hideToolHint(float dt = 0);
    void changeSeqNo(float dt = 0);
    // The pouring emitter of the tool in the hand starts; hideParticles stops all three.
    void showParticles(float dt = 0);
    void hideParticles(float dt = 0);
    // The spatula flips the patty; then it browns and the serving tray comes in.
    void tikkiFlipEffect(float dt = 0);
    void showBakedTikki(float dt = 0);
    // The dressing panel shows the thumbnails of the current page.
    void showNextPrevItems(float dt = 0);
    // The grater crosses the bun, the crumbs fall and the top closes the dish.
    void cheeseSpreadEffect(float dt = 0);
    void changeCheeseSize(float dt = 0);
    void changeCheeseSize2(float dt = 0);
    // The station slides out; removeCookView hands back to the counter.
    void cookViewGoEffect(float dt = 0);
    void removeCookView(float dt = 0);

    // What the finger carries (dragged tool).
    enum Carried { kNothing = 0, kOil = 1, kSalt = 2, kPepper = 3, kPatty = 4, kSauce1 = 5, kSauce2 = 6, kGrater = 7 };
    static constexpr int kTools = 5, kHintPlaces = 12, kDressings = 4, kThumbnails = 7, kCrumbs = 15;
    // Opacities that mark a used draggable or a disabled button.
    static constexpr uint8_t kPattyUsed = 200, kToolUsed = 250, kDisabled = 150, kCloseUsed = 200;

    // --- read-only views for tests (indices are 1-based, as in the layout tables) ---
    int step() const { return step_; }
    int draggedTool() const { return draggedTool_; }
    bool isDragging() const { return dragging_; }
    int hintIndex() const { return hintIndex_; }
    engine::Vec2 hintPlace(int k) const { return hintPlaces_[k - 1]; }
    int voiceIndex() const { return voiceIndex_; }
    int dressingPage() const { return dressingPage_; }
    int chosenDressing() const { return chosenDressing_; }
    engine::Sprite* hintArrow() const { return hintArrow_; }
    engine::Layer* stoveLayer() const { return stoveLayer_; }
    engine::Layer* servingLayer() const { return servingLayer_; }
    engine::Layer* dressingPanel() const { return dressingPanel_; }
    engine::Sprite* knob() const { return knob_; }
    engine::Sprite* pan() const { return pan_; }
    engine::Emitter* flame() const { return flame_; }
    engine::Sprite* spatula() const { return spatula_; }
    engine::Sprite* patty() const { return patty_; }
    engine::Sprite* oilInPan() const { return oilInPan_; }
    engine::Emitter* smoke() const { return smoke_; }
    engine::Sprite* tool(int k) const { return tools_[k - 1]; }
    engine::Sprite* oilCompanion() const { return oilCompanion_; }
    // The pouring emitters: 1 oil drops, 2 salt, 3 pepper.
    engine::Emitter* pourEmitter(int k) const { return pourEmitters_[k - 1]; }
    engine::Sprite* bottomBun() const { return bottomBun_; }
    engine::Sprite* bunPatty() const { return bunPatty_; }
    engine::Sprite* smallPlate() const { return smallPlate_; }
    engine::Sprite* platePatty() const { return platePatty_; }
    engine::Sprite* dressing(int k) const { return dressings_[k - 1]; }
    engine::ProgressBar* sauceBar(int k) const { return sauceBars_[k - 1]; }
    engine::Sprite* crumb(int k) const { return crumbs_[k - 1]; }
    engine::Sprite* topBun() const { return topBun_; }
    engine::Sprite* flyingDressing() const { return flyingDressing_; }
    engine::Sprite* grater() const { return grater_; }
    engine::Sprite* cheeseBlock() const { return cheeseBlock_; }
    engine::Sprite* thumbnail(int k) const { return thumbnails_[k - 1]; }
    engine::Sprite* nextArrow() const { return nextArrow_; }
    engine::Sprite* previousArrow() const { return previousArrow_; }
    engine::Sprite* closeButton() const { return closeButton_; }
    // The drop square of steps 4 to 7, on the bun (overlay space).
    engine::Rect servingDropSquare() const;
    // Where each draggable returns (design positions scaled).
    engine::Vec2 toolHome(int k) const;
    engine::Vec2 graterHome() const;
    engine::Vec2 platePattyHome() const;
    Particle* particleLayer() const { return particle_; }

private:
    // --- creation ---
    void buildCookingStage();
    void buildServingLayer();
    void buildDressingPanel();
    void buildHintArrow();

    // --- cooking stage (steps 0 to 3) ---
    void pickCookingTool(engine::Vec2 at);
    void pour();
    void pourOil();
    void pourSalt();
    void pourPepper();
    void cookingToolMissed();

    // --- serving stage (steps 4 to 7) ---
    void pickServingItem(engine::Vec2 at);
    // The next and previous arrows and the close button, in that order; at most one reacts.
    void pressPanelButton(engine::Vec2 at);
    void chooseThumbnail(engine::Vec2 at);
    void pressPageArrow(engine::Sprite* arrow, int pageStep);
    void dropPatty();
    void dropSauce(int carried);
    void dropGrater();
    void servingItemMissed();
    bool servingLayerInPlace() const;
    bool panelInPlace() const;

    // --- shared ---
    void pickUp(int carried, int hint, bool showHintNow);
    void smallBurst(engine::Vec2 at, float delay);
    engine::Vec2 at(engine::Vec2 design) const { return designPoint(design.x, design.y); }
    void setScaleFactor(engine::Node* node, float f) const { node->setScale(f * horizontalFactor, f * verticalFactor); }

    int step_ = 0;
    int draggedTool_ = kNothing;
    bool dragging_ = false;
    int hintIndex_ = 2;
    std::array<engine::Vec2, kHintPlaces> hintPlaces_{};
    int voiceIndex_ = 0;
    unsigned voiceId_ = 0;
    int dressingPage_ = 0;
    int chosenDressing_ = 0;

    Particle* particle_ = nullptr;
    setting_penal* settings_ = nullptr;
    engine::Sprite* hintArrow_ = nullptr;

    engine::Layer* stoveLayer_ = nullptr;
    engine::Sprite* knob_ = nullptr;
    engine::Emitter* flame_ = nullptr;
    engine::Sprite* pan_ = nullptr;
    engine::Sprite* spatula_ = nullptr;
    engine::Sprite* patty_ = nullptr;
    engine::Sprite* oilInPan_ = nullptr;
    engine::Emitter* smoke_ = nullptr;
    std::array<engine::Sprite*, kTools> tools_{};
    engine::Sprite* oilCompanion_ = nullptr;
    std::array<engine::Emitter*, 3> pourEmitters_{};

    engine::Layer* servingLayer_ = nullptr;
    engine::Sprite* bottomBun_ = nullptr;
    engine::Sprite* bunPatty_ = nullptr;
    engine::Sprite* smallPlate_ = nullptr;
    engine::Sprite* platePatty_ = nullptr;
    std::array<engine::Sprite*, kDressings> dressings_{};
    std::array<engine::ProgressBar*, 2> sauceBars_{};
    std::array<engine::Sprite*, kCrumbs> crumbs_{};
    engine::Sprite* topBun_ = nullptr;
    engine::Sprite* flyingDressing_ = nullptr;
    engine::Sprite* grater_ = nullptr;
    engine::Sprite* cheeseBlock_ = nullptr;

    engine::Layer* dressingPanel_ = nullptr;
    std::array<engine::Sprite*, kThumbnails> thumbnails_{};
    engine::Sprite* nextArrow_ = nullptr;
    engine::Sprite* previousArrow_ = nullptr;
    engine::Sprite* closeButton_ = nullptr;
};
