#pragma once
// Level 6, the diary: the child decorates a diary's cover. Four tool buttons open a sliding
// sub-panel of ten choices in two pages: cover colours, cover patterns, stickers and title text
// colours; a one-line field on the cover takes a title. Cover, pattern and stickers show only
// inside the diary's outline: a mask compositor above them covers the rest with the background.
// Nothing is saved.
#include <array>
#include <string>
#include <vector>

#include "app/GameLayer.h"
#include "engine/ui/text_field.h"

class Particle;
class SpriteMask;
class setting_penal;
class StoryView;

class Phase3_MyDiary : public GameLayer {
public:
    static engine::Scene* createScene() { return createSceneWithLayer<Phase3_MyDiary>(); }
    static Phase3_MyDiary* create() { return engine::Node::make<Phase3_MyDiary>(); }

    static constexpr int kTools = 4;
    static constexpr int kChoices = 10;
    static constexpr int kChoicesPerPage = 5;
    static constexpr int kStickerTagBase = 1000;  // sticker k carries the tag 1000 + k
    static constexpr float kDiaryRaise = 20;      // window points the diary sits above the centre
    static constexpr float kSubPanelParkedY = 500;  // window points: above the screen
    static constexpr int kTitleMaxLength = 27;
    enum Tool { kNoTool = 0, kCoverColour = 1, kCoverPattern = 2, kStickers = 3, kTextColour = 4 };

    ~Phase3_MyDiary() override = default;
    void update(float dt) override {}
    bool init() override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    // Back key: fade to the level map.
    void onKeyReleased(int keyCode, engine::Event* event) override;

    // The voice that invites the child to decorate the diary.
    void EntrySound(float dt = 0);
    // Removes the story intro overlay and lets the entry voice follow half a second later.
    void removeStoryView(float dt = 0);
    // The title field's listener: when the keyboard closes, the field's text becomes the title.
    void textFieldEvent(engine::TextField* sender, engine::TextFieldEvent event);

    // The swatch colours, shared by the cover and the title text (index 1..10).
    static engine::Color3B swatchColour(int i);

    // --- what the scene shows, for its tests ---
    int currentTool() const { return currentTool_; }
    int stickerCount() const { return stickerCount_; }
    bool isDragging() const { return dragging_; }
    int draggedTag() const { return draggedTag_; }
    const std::string& text() const { return text_; }
    // 1 or 2, read off the page buttons as the scene itself does.
    int page() const;
    engine::Sprite* cover() const { return cover_; }
    engine::Sprite* patternOverlay() const { return pattern_; }
    engine::Sprite* diary() const { return diary_; }
    SpriteMask* compositor() const { return compositor_; }
    engine::TextField* titleField() const { return titleField_; }
    engine::Layer* subPanel() const { return subPanel_; }
    engine::Sprite* toolButton(int d) const { return tools_[d]; }
    engine::Sprite* nextButton() const { return next_; }
    engine::Sprite* previousButton() const { return previous_; }
    engine::Sprite* swatchFrame(int i) const { return frames_[i]; }
    engine::Sprite* colourSwatch(int i) const { return swatches_[i]; }
    engine::Sprite* patternThumbnail(int i) const { return thumbnails_[i]; }
    engine::Sprite* stickerChoice(int i) const { return stickerChoices_[i]; }
    // Sticker k (1-based), or null.
    engine::Sprite* sticker(int k) const;

private:
    void buildCover();
    void buildToolButtons();
    void buildSubPanel();
    void buildTitleField();

    // Touch-down steps, in order.
    void touchToolButtons(engine::Vec2 at);
    void touchPageButton(engine::Vec2 at, engine::Sprite* button, engine::Sprite* other, int page);
    void touchStickers(engine::Vec2 at);
    void touchChoices(engine::Vec2 at);

    // Every choice stops and goes to scale 0.
    void hideChoices();
    // Choices of the current tool on page 1 or 2 grow to their size.
    void showPage(int page);

    int currentTool_ = kNoTool;
    int stickerCount_ = 0;
    bool dragging_ = false;
    int draggedTag_ = 0;
    std::string text_;

    setting_penal* settingsPanel_ = nullptr;
    Particle* particles_ = nullptr;
    StoryView* storyView_ = nullptr;  // null once removed
    engine::Sprite* background_ = nullptr;
    engine::Sprite* diary_ = nullptr;
    engine::Sprite* cover_ = nullptr;
    engine::Sprite* pattern_ = nullptr;
    SpriteMask* compositor_ = nullptr;
    engine::TextField* titleField_ = nullptr;
    engine::Layer* subPanel_ = nullptr;
    engine::Sprite* next_ = nullptr;
    engine::Sprite* previous_ = nullptr;
    std::array<engine::Sprite*, kTools + 1> tools_{};
    std::array<engine::Sprite*, kChoices + 1> frames_{};
    std::array<engine::Sprite*, kChoices + 1> swatches_{};
    std::array<engine::Sprite*, kChoices + 1> thumbnails_{};
    std::array<engine::Sprite*, kChoices + 1> stickerChoices_{};
};
