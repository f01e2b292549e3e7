#pragma once
// Level 7's colouring canvas: the chosen letter's or number's outline over a paint canvas. The
// child picks one of 20 brush colours and paints with a finger, tints the paper behind the
// outline with one of 20 background colours, takes a photo of the work, saves it into the photo
// album, and clears the sheet. Praise comes now and then; once every feature has been used the
// back button pulses. The back button and the back key lead back to the picture chooser.
//
// The source is split by stage: Phase4_Drawing.cpp builds the scene and handles the touches
// and tools, Phase4_DrawingPhoto.cpp the camera, the framing and the save to the album.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "levels/painting/PaintSheetLayer.h"

class Phase4_Drawing : public PaintSheetLayer {
public:
    static engine::Scene* createScene() { return createSceneWithLayer<Phase4_Drawing>(); }
    static Phase4_Drawing* create() { return engine::Node::make<Phase4_Drawing>(); }

    ~Phase4_Drawing() override;
    bool init() override;
    void update(float dt) override {}
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    // Back key, also while a photo is being taken: silence, cancel everything pending and fade
    // to a new picture chooser.
    void onKeyReleased(int keyCode, engine::Event* event) override;

    void EntrySound(float dt = 0);
    // Camera: takes the photo; frames it once the capture is written; closes the camera view.
    void click_pic();
    void click_picSave(float dt = 0);
    void callSaveToAlbum();
    // Save: captures the sheet for the album.
    void capturePhotoToSave();
    // Hands the written "P4Photo.png" to the album (when `written`) and says how it went.
    void SaveImageAndroidJNI(bool written);
    void rt_reset();
    void closed_cameraView();
    void reditToBack(float dt = 0);
    // The outline of the picture chosen (whichPaintCategory, whichPaintNo): "P4_Alphabet_%d.png"
    // or "P4_Number_%d.png"; "" for a category that is neither.
    static std::string outlineName();
    // Decodes the picture chooser's pictures again after the cache was emptied, a moment later
    // than the emptying so that its frame does not pay for it too.
    void preloadChooser(float dt = 0);

    // The messages of the save. Shown only when the picture was written whole and copied into
    // the album; otherwise the failure box.
    static constexpr const char* kSavedTitle = "Image Save Successfully!!";
    static constexpr const char* kSavedText = "Photo Save";
    static constexpr const char* kNotSavedTitle = "Picture Not Saved";
    static constexpr const char* kNotSavedText = "Sorry, the picture could not be saved. Nothing was changed in the photo album.";

    // --- read-only views for tests (tools and colours are 1-based) ---
    struct Progress {
        int colourPage, mode;
        bool cameraOpen, painted, backgroundChosen, photoTaken, saved, hintGiven, paintingOn;
        int selectedColour;
        std::string cameraPhotoPath;
    };
    Progress progress() const;

private:
    void buildLayout();
    void useTool(int k);
    void chooseColour(engine::Vec2 at);
    void praise();
    // The capture of the camera is written (or failed): frame it a second later.
    void capturedPhoto(bool ok, const std::string& path);
    void framedPhotoWritten();
    void showSaveResult(bool saved);

    bool cameraOpen = false;
    bool painted = false;
    bool backgroundChosen = false;
    bool photoTaken = false;
    bool saved = false;
    bool hintGiven = false;
    std::string cameraPhotoPath;

    // The capture is being decoded on a worker since it was written.
    bool photoDecoding_ = false;
    // Album copies report back only while the scene exists.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
