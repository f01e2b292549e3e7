// Full screen and the kiosk on a headless window: the held-Escape gate and its countdown, the
// close button, the back key on the title, F11; and that nothing changes without them.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/core/director.h"
#include "engine/core/layer.h"
#include "engine/platform/frontend.h"

using namespace engine;
using namespace engine::platform;

namespace {

// Tests hand SDL events straight to the frontend, not through SDL's queue, and time passes only as
// frames() draws. At the interval set in open(), 60 frames are one second. A test that opens twice
// must itself reset the director, close the frontend and clear keys in between.
class Kiosk : public ::testing::Test {
protected:
    void TearDown() override {
        // The director is a singleton that outlives the fixture, while the scene's listener
        // captures this fixture, so it is reset before the frontend and the fixture go.
        Director::instance().reset();
        frontend.close();
    }

    // A 320 × 240 headless window running a scene that writes down the keys it hears.
    void open(bool kiosk, bool fullscreen = false) {
        Director::instance().reset();
        FrontendOptions options;
        options.headless = true;
        options.width = 320;
        options.height = 240;
        options.kiosk = kiosk;
        options.fullscreen = fullscreen;
        // The lambda reads onTitle at the time of the call, so a test can move on and off the
        // title without opening a new window.
        options.backKeyEndsGame = [this] { return onTitle; };
        std::string error;
        // A failed ASSERT here returns from open() only; the test body carries on after it.
        ASSERT_TRUE(frontend.open(options, error)) << error;
        Director::instance().setDesignResolutionSize(1024, 768, ResolutionPolicy::ExactFit);
        Director::instance().setAnimationInterval(1.0f / 60);
        Scene* scene = Scene::create();
        auto* listener = EventListenerKeyboard::create();
        // Only releases are noted: a key still held leaves no entry, and a press with its release
        // leaves one at most.
        listener->onKeyReleased = [this](int code, Event*) { keys.push_back(code); };
        Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, scene);
        Director::instance().runWithScene(scene);
    }
    void frames(int n) {
        // Stops as soon as the director has ended, so fewer than n frames may be drawn.
        for (int i = 0; i < n && !Director::instance().hasEnded(); ++i) frontend.drawFrame();
    }
    void key(SDL_Keycode sym, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = sym;
        frontend.handleEvent(e);
    }
    bool ended() const { return Director::instance().hasEnded(); }
    // The mean brightness of the top band of the last frame, where the countdown shows.
    int topBand() {
        // The three channels are added, not averaged, so a band of plain (10, 10, 10) gives 30.
        // The sum is divided by the number of pixels and the fraction dropped.
        const Image frame = frontend.readPixels();
        long sum = 0, n = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < frame.width; ++x, ++n) sum += frame.at(x, y)[0] + frame.at(x, y)[1] + frame.at(x, y)[2];
        return int(sum / n);
    }

    Frontend frontend;
    // Codes in the order of their release. open() does not empty this.
    std::vector<int> keys;
    bool onTitle = false;
};

TEST_F(Kiosk, EscapeHeldAloneForThreeSecondsCloses_WithACountdown_AndAShortPressIsTheBackKey) {
    open(true);
    key(SDLK_ESCAPE, true);
    frames(1);
    key(SDLK_ESCAPE, false);
    frames(1);
    EXPECT_EQ(keys, std::vector<int>{kKeyBack});

    // The scene is black; the countdown's band is not, once half a second has passed.
    const int plain = topBand();
    // The count starts afresh with this press: 29 frames are 0.48 s, just short of the half
    // second, and two more make 31, just past it.
    key(SDLK_ESCAPE, true);
    frames(29);
    EXPECT_EQ(topBand(), plain);
    frames(2);
    ASSERT_NE(frontend.kioskGate(), nullptr);
    EXPECT_TRUE(frontend.kioskGate()->countdownShown());
    // The seconds are rounded up: after 31 frames 2.48 s remain and 3 is shown; after 91 frames
    // 1.48 s remain and 2 is shown.
    EXPECT_EQ(frontend.kioskGate()->secondsLeft(), 3);
    EXPECT_GT(topBand(), plain + 10);
    frames(60);
    EXPECT_EQ(frontend.kioskGate()->secondsLeft(), 2);
    // 31 + 60 = 91 frames have run, so this stops at 179, one frame before the gate opens.
    frames(179 - 91);
    EXPECT_FALSE(ended());
    frames(1);  // frame 180: three seconds
    EXPECT_TRUE(ended());
    EXPECT_TRUE(frontend.kioskGate()->passed());
    key(SDLK_ESCAPE, false);
    // The one entry is from the short press at the start; the release after the gate has passed
    // adds none.
    EXPECT_EQ(keys.size(), 1u);
}

TEST_F(Kiosk, AnythingElseWhileEscapeIsDownStopsTheGateUntilEscapeIsPressedAgain) {
    struct Case {
        const char* what;
        SDL_Event event;
    };
    std::vector<Case> cases;
    SDL_Event other{};
    other.type = SDL_KEYDOWN;
    other.key.keysym.sym = SDLK_a;
    cases.push_back({"another key", other});
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_RIGHT;
    cases.push_back({"a click", click});
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 5;
    cases.push_back({"a touch", finger});
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    cases.push_back({"the focus going", focus});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(true);
        key(SDLK_ESCAPE, true);
        frames(100);
        frontend.handleEvent(c.event);
        // If the event paused the director, the focus is given back first; otherwise the next
        // frames would prove nothing, as time would stand still.
        if (Director::instance().isPaused()) {
            SDL_Event back{};
            back.type = SDL_WINDOWEVENT;
            back.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
            frontend.handleEvent(back);
        }
        // 200 frames are more than the 180 the gate needs, so a count that had merely started over
        // by itself would close the game here.
        frames(200);
        EXPECT_FALSE(ended());
        key(SDLK_ESCAPE, false);  // nor is its release the back key
        frames(1);
        EXPECT_TRUE(keys.empty());
        key(SDLK_ESCAPE, true);
        frames(180);
        EXPECT_TRUE(ended());
        Director::instance().reset();
        frontend.close();
        keys.clear();
    }
}

TEST_F(Kiosk, KeepsTheChildInside_TheCloseButtonAndTheTitlesBackKeyDoNothing) {
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;

    open(true);
    // handleEvent answers false when the loop should stop, so true means the close button was
    // ignored.
    EXPECT_TRUE(frontend.handleEvent(close));
    EXPECT_TRUE(frontend.windowState().kiosk);
    // open() left the fullscreen option false; the kiosk alone brings full screen.
    EXPECT_TRUE(frontend.windowState().fullscreen);
    onTitle = true;
    key(SDLK_BACKSPACE, true);
    key(SDLK_BACKSPACE, false);
    key(SDLK_ESCAPE, true);
    key(SDLK_ESCAPE, false);
    frames(1);
    EXPECT_TRUE(keys.empty());
    onTitle = false;
    key(SDLK_BACKSPACE, true);
    key(SDLK_BACKSPACE, false);
    frames(1);
    EXPECT_EQ(keys, std::vector<int>{kKeyBack});
    // F11 does not leave full screen.
    key(SDLK_F11, true);
    key(SDLK_F11, false);
    EXPECT_TRUE(frontend.windowState().fullscreen);
    Director::instance().reset();
    frontend.close();

    // Without the kiosk the close button closes, and the title's back key goes through.
    keys.clear();
    open(false);
    EXPECT_FALSE(frontend.handleEvent(close));
    onTitle = true;
    key(SDLK_ESCAPE, true);
    // Over six seconds, twice the gate's time: without a kiosk a long hold ends nothing, and its
    // release is still the back key.
    frames(400);
    key(SDLK_ESCAPE, false);
    frames(1);
    EXPECT_EQ(keys, std::vector<int>{kKeyBack});
    EXPECT_FALSE(ended());
    EXPECT_EQ(frontend.kioskGate(), nullptr);
}

TEST_F(Kiosk, F11SwitchesFullScreenOnAndOff) {
    open(false);
    EXPECT_FALSE(frontend.windowState().fullscreen);
    // Each state is checked after a press and a release; if both switched, they would cancel out
    // and the first check would fail.
    for (bool want : {true, false, true}) {
        key(SDLK_F11, true);
        key(SDLK_F11, false);
        EXPECT_EQ(frontend.windowState().fullscreen, want);
    }
    EXPECT_TRUE(keys.empty());
    Director::instance().reset();
    frontend.close();
    open(false, true);
    EXPECT_TRUE(frontend.windowState().fullscreen);
    // The press alone switches; no release is sent. The result tells whether the key's name is
    // known.
    EXPECT_TRUE(frontend.sendKey("f11", true));
    EXPECT_FALSE(frontend.windowState().fullscreen);
    EXPECT_FALSE(frontend.sendKey("no such key", true));
}

}  // namespace
