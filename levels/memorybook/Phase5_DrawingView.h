#pragma once
// The memory book's drawing pad: the painting level's paint canvas and colour panel over a
// white paper, under a random letter or digit outline. The child picks brush colours and
// paints, tints the paper, clears the sheet, and takes a photo. Leaving the pad always takes
// the photo, frames it, writes the framed picture to "P5Photo.png" and removes the pad; the
// book then pastes that file into box 2. There is no album, no praise and no voice here.
//
// The source is split by stage: Phase5_DrawingView.cpp builds the pad and takes the touches,
// Phase5_DrawingViewPhoto.cpp the camera, the framing and the closing.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "levels/memorybook/FreshPictureRead.h"
#include "levels/painting/PaintSheetLayer.h"

class Phase5_DrawingView : public PaintSheetLayer {
public:
    // The book adds the pad to itself; it is never a scene of its own.
    static Phase5_DrawingView* create() { return engine::Node::make<Phase5_DrawingView>(); }

    static constexpr const char* kCaptureFile = "P4Photo.png";
    static constexpr const char* kFramedFile = "P5Photo.png";

    ~Phase5_DrawingView() override;
    bool init() override;
    // Polls the read of the capture while one is under way.
    void update(float dt) override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    // Leaving the book (removed, or with its scene) clears isPhase5DrawingViewOpen and gives
    // up the pad's claim on isPopup.
    void onExit() override;
    // Back key: silence, cancel everything pending, and take the photo (the book leaves too).
    void onKeyReleased(int keyCode, engine::Event* event) override;

    // Neither is scheduled: the pad speaks no voice and never leaves for a scene.
    void EntrySound(float dt = 0) {}
    void reditToBack(float dt = 0) {}
    // Takes the photo; click_picSave frames it and writes "P5Photo.png".
    void click_pic();
    void click_picSave(float dt = 0);
    void rt_reset();
    // Clears isPhase5DrawingViewOpen and removes the pad, once the framed picture's write is
    // over and not before its 1-s wait.
    void removeDrawingView(float dt = 0);

    // The full path of "P5Photo.png" once written; empty when it was not.
    const std::string& framedPhotoPath() const { return framedPhotoPath_; }

    // --- read-only views for tests (tools and colours are 1-based) ---
    struct Progress {
        int colourPage, mode;
        bool cameraOpen, paintingOn;
        int selectedColour;
        std::string cameraPhotoPath;
        bool closing;
    };
    Progress progress() const;

private:
    void buildLayout();
    void useTool(int k);
    void chooseColour(engine::Vec2 world);
    // The capture is written (or failed); the framed picture is written (or failed).
    void captured(bool ok, const std::string& path);
    void framedWritten(bool ok, const std::string& path);

    bool cameraOpen_ = false;
    std::string cameraPhotoPath_;
    std::string framedPhotoPath_;

    // The capture, read back from its file as soon as it is written.
    FreshPictureRead captureRead_;
    engine::RefPtr<engine::Picture> capture_;
    bool framingDue_ = false;  // click_picSave waits for the read
    // The framed picture's write and the 1-s wait before closing: the pad goes once both are over.
    bool framedDone_ = false, closeDue_ = false, closing_ = false;
};
