#pragma once
// The colouring sheet, shared by the colouring canvas (level 7) and the memory book's drawing
// pad (level 2): the layout of back button, paper, paint canvas, white mat, frame, outline,
// pencil, colour panel and the five tool buttons; the buttons' press pulse; the camera view
// (capture, flash, photo frame); and the framing of a captured photo into a picture.
//
// What each scene does with its touches, its voices and its written pictures is its own.
#include <array>
#include <functional>
#include <string>

#include "app/GameLayer.h"
#include "engine/render/picture.h"
#include "engine/render/render_target.h"

class BrushCanvas;
class ColourPanel;
namespace engine {
class Touch;
}

class PaintSheetLayer : public GameLayer {
public:
    static constexpr int kTools = 5;
    // The tools, numbered as their buttons.
    enum Mode { kBrush = 1, kBackground = 2, kCamera = 3, kSave = 4, kClear = 5 };

    // Shows the current colour page of the brushes (mode 1) or tubes (mode 2).
    void showNextPrev();

    // --- read-only views for tests (tools are 1-based) ---
    engine::Sprite* tool(int k) const { return tools_[size_t(k) - 1]; }
    engine::Sprite* backButton() const { return back_; }
    engine::Sprite* paper() const { return paper_; }
    engine::Sprite* outline() const { return outline_; }
    engine::Sprite* framePicture() const { return frame_; }
    engine::Sprite* pencil() const { return pencil_; }
    BrushCanvas* canvas() const { return canvas_; }
    ColourPanel* panel() const { return panel_; }
    engine::Layer* cameraLayer() const { return cameraLayer_; }
    engine::RenderTarget* cameraTarget() const { return cameraTarget_; }
    engine::Sprite* photoFrame() const { return photoFrame_; }
    engine::Sprite* photo() const { return photo_; }
    engine::Sprite* flash() const { return flash_; }

protected:
    // Builds the sheet. Tool k stands at toolAt[k − 1] (design points); a tool given a place
    // beyond kFarAway is parked there as it is, out of reach. `outline` "" builds none. With
    // `ambient` the ambient particles come with the sheet (they are then in every capture).
    static constexpr float kFarAway = 1e6f;
    void buildSheet(const std::array<engine::Vec2, kTools>& toolAt, const std::string& outline, bool ambient);
    // The ambient particles "backgroundParticle.plist" over the sheet.
    void addAmbient();
    // To 0.8 of the design scale in `half` seconds, back in as long, then a wait: the busy lock
    // of buttons and tools.
    void pulse(engine::Sprite* sprite, float half, float thenWait) const;
    // The first idle tool button under `at` (layer space) pulses and clicks; returns it (1..5),
    // or 0 when none was touched.
    int pressTool(engine::Vec2 at);
    // A lit page button under `world` pulses, clicks and turns `page` by one; true when one did.
    bool turnColourPage(engine::Vec2 world, int& page);

    // Paints the touch's last move into the canvas: in the chosen brush colour, or the tip's own
    // colours after the other tools until a brush is picked again.
    void paintMove(const engine::Touch& touch);

    // The camera: a new layer and window-sized target replace the last photo's, the sheet
    // (without buttons, frame, pencil and panel) is captured into the target, and the hidden
    // backdrop, the shade, the flash and the photo frame (at scale 0) are built. `afterBackdrop`
    // runs right after the backdrop is made; the flash empties the target after 0.3 s.
    void openCamera(const std::function<void()>& afterBackdrop = {});
    // Empties the camera target and hides it (emptied, it shows nothing).
    void resetCameraTarget();
    // Puts the camera background and `photo` (none when null) into the photo frame and draws
    // the backdrop (shown only with `showBackdrop`), the photo and the frame into a new
    // window-sized target; all three are hidden again after. Returns the target.
    engine::RenderTarget* frameCapture(engine::Sprite* photo, bool showBackdrop);
    // Shows the photo frame and its photo as they stand once the framed picture is written.
    void showFramedPhoto();

    engine::Sprite* back_ = nullptr;
    engine::Sprite* paper_ = nullptr;
    BrushCanvas* canvas_ = nullptr;
    engine::Sprite* frame_ = nullptr;    // also the back button's busy lock
    engine::Sprite* outline_ = nullptr;  // none for an empty outline name
    engine::Sprite* pencil_ = nullptr;
    ColourPanel* panel_ = nullptr;
    std::array<engine::Sprite*, kTools> tools_{};

    // The colour panel: the tool whose colours it shows, its page, the colour last chosen
    // (1-based) and whether a move paints.
    int mode = kBrush;
    int colourPage = 0;
    int selectedColour = 1;
    bool paintingOn = false;

    engine::Layer* cameraLayer_ = nullptr;
    engine::RenderTarget* cameraTarget_ = nullptr;
    engine::Sprite* backdrop_ = nullptr;
    engine::Sprite* flash_ = nullptr;
    engine::Sprite* photoFrame_ = nullptr;
    engine::Sprite* photo_ = nullptr;

private:
    // The camera's pictures are kept from the start: emptying the picture cache before a photo
    // or a save then costs no decode on the frame that shows them.
    std::array<engine::RefPtr<engine::Picture>, 4> cameraPictures_;
};
