// The tools under the finger: picking, carrying, rubbing, cutting, hammering, and their sounds.
#include "playground_fixture.h"

namespace playground_test {
namespace {

// The stage each tool works in: the towel 1, the broom 4, the shears 5, the sponge 6, the hammer 7.
int stageOfTool(int k) { return k == 1 ? 1 : k + 2; }

TEST_F(PlaygroundTest, AToolWhoseStageIsNotCurrentCannotBePicked) {
    constexpr Vec2 kFreeSpot{512, 700};  // no mess and no other tool here
    for (int current : {1, 2, 3, 4, 5, 6, 7}) {
        SCOPED_TRACE("stage " + std::to_string(current));
        TearDown();
        SetUp();
        start();
        playUntilStage(current);
        for (int k = 1; k <= 5; ++k) {
            if (stageOfTool(k) == current) continue;
            SCOPED_TRACE("tool " + std::to_string(k));
            engine::Sprite* tool = level->tool(k);
            const Vec2 home = tool->getPosition();
            tool->setPosition(kFreeSpot);
            const int picks = played("toolPick.mp3"), flights = played("tool_fly_back.mp3");
            down(kFreeSpot);
            EXPECT_FALSE(progress().dragging);
            EXPECT_EQ(progress().activeTool, 0);
            move(kFreeSpot + Vec2{60, -80});
            up(kFreeSpot + Vec2{60, -80});
            EXPECT_EQ(at(tool), kFreeSpot);
            EXPECT_EQ(played("toolPick.mp3"), picks);
            EXPECT_EQ(played("tool_fly_back.mp3"), flights);
            tool->setPosition(home);
        }
    }
}

TEST_F(PlaygroundTest, TheHammerStillOnScreenAfterTheLastDentCannotBePicked) {
    start();
    playUntilStage(8);
    // It strikes the second dent for 1.2 s before it flies off.
    engine::Sprite* hammer = level->tool(5);
    ASSERT_FALSE(offScreen(hammer));
    const int picks = played("toolPick.mp3");
    drag(at(hammer), at(hammer) + Vec2{-100, 0}, 3);
    EXPECT_EQ(played("toolPick.mp3"), picks);
    EXPECT_FALSE(progress().dragging);
}

// Released outside the drop box, the item flies home and every arrow of the stage shows again;
// the arrow of an item already delivered keeps scale 0 and stays unseen.
TEST_F(PlaygroundTest, AnItemReleasedOutsideTheDropBoxFliesHomeAndTheArrowsShowAgain) {
    struct Case {
        Mess kind;
        int stage, item, dragZ;
    } cases[] = {{Mess::Leaf, 2, 3, 7}, {Mess::Litter, 3, 2, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.stage));
        TearDown();
        SetUp();
        start();
        playUntilStage(c.stage);
        drag(at(level->item(c.kind, 1)), dropCentre());
        seconds(0.2f);  // the delivered leaf has slipped behind the bag's front by now
        engine::Sprite* item = level->item(c.kind, c.item);
        const Vec2 home = at(item);
        const int picks = played("toolPick.mp3"), flights = played("tool_fly_back.mp3");
        down(home);
        EXPECT_EQ(played("toolPick.mp3"), picks + 1);
        EXPECT_FALSE(level->arrow(c.kind, c.item)->isVisible());
        const Vec2 away{500, 650};
        move(away);
        EXPECT_EQ(at(item), away);
        EXPECT_EQ(item->getLocalZOrder(), c.dragZ);
        up(away);
        EXPECT_EQ(played("tool_fly_back.mp3"), flights + 1);
        for (int k = 1; k <= level->count(c.kind); ++k) {
            engine::Sprite* arrow = level->arrow(c.kind, k);
            EXPECT_TRUE(arrow->isVisible()) << k;
            EXPECT_EQ(arrow->getScaleX() == 0, k == 1) << k;
            EXPECT_GT(arrow->getNumberOfRunningActions(), 0) << k;
        }
        seconds(0.3f);
        EXPECT_EQ(at(item), home);
        EXPECT_EQ(item->getLocalZOrder(), 0);
        const auto p = progress();
        EXPECT_EQ(c.kind == Mess::Leaf ? p.leavesDone : p.litterDone, 1);
        EXPECT_EQ(p.stage, c.stage);
    }
}

TEST_F(PlaygroundTest, OverlappingLeavesAreAllTakenAndTheHighestIsDragged) {
    start();
    playUntilStage(2);
    const engine::Rect a = level->item(Mess::Leaf, 7)->getBoundingBox();
    const engine::Rect b = level->item(Mess::Leaf, 8)->getBoundingBox();
    const engine::Rect both{std::max(a.minX(), b.minX()), std::max(a.minY(), b.minY()), 0, 0};
    const Vec2 under{(both.minX() + std::min(a.maxX(), b.maxX())) / 2, (both.minY() + std::min(a.maxY(), b.maxY())) / 2};
    ASSERT_TRUE(a.containsPoint(under) && b.containsPoint(under)) << "leaves 7 and 8 lie apart";
    const Vec2 leaf7 = at(level->item(Mess::Leaf, 7));
    const int picks = played("toolPick.mp3");

    down(under);
    EXPECT_EQ(played("toolPick.mp3"), picks + 2);
    EXPECT_FALSE(level->arrow(Mess::Leaf, 7)->isVisible());
    EXPECT_FALSE(level->arrow(Mess::Leaf, 8)->isVisible());
    EXPECT_EQ(progress().selectedLeaf, 8);
    move({500, 650});
    EXPECT_EQ(at(level->item(Mess::Leaf, 8)), Vec2(500, 650));
    EXPECT_EQ(at(level->item(Mess::Leaf, 7)), leaf7);
    move(dropCentre());
    EXPECT_EQ(progress().leavesDone, 1);
    EXPECT_EQ(level->arrow(Mess::Leaf, 8)->getScaleX(), 0);
    EXPECT_EQ(level->arrow(Mess::Leaf, 7)->getScaleX(), 0.5f);
}

// Each kind of target counts once: rubbing, cutting or hammering it again, or catching a leaf on
// its way into the bag, adds nothing.
TEST_F(PlaygroundTest, ATargetCountsOnce) {
    using Progress = Phase8_PlayGroundCleanup::Progress;
    struct Case {
        const char* name;
        int stage;
        int Progress::*counter;
    } cases[] = {
        {"floor dirt", 4, &Progress::floorDirtDone}, {"ride dirt", 6, &Progress::rideDirtDone},
        {"grass", 5, &Progress::grassDone},          {"dent", 7, &Progress::dentsDone},
        {"leaf", 2, &Progress::leavesDone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        start();
        playUntilStage(c.stage);
        const int burstsBefore = bursts();
        switch (c.stage) {
            case 4:
            case 6: {
                const int tool = c.stage == 4 ? 2 : 4;
                const Mess kind = c.stage == 4 ? Mess::FloorDirt : Mess::RideDirt;
                const Vec2 offset = c.stage == 4 ? Vec2{0, -120} : Vec2{0, 0};
                // From full opacity it takes 128 rubbing moves, 2 of opacity each.
                EXPECT_EQ(rubClean(tool, kind, 1, offset, /*lift=*/false), 128);
                const Vec2 finger = at(level->item(kind, 1)) - offset;
                for (int i = 0; i < 40; ++i) move(finger + Vec2{i % 2 ? 2.0f : -2.0f, 0});
                up(finger);
                EXPECT_EQ(level->item(kind, 1)->getOpacity(), 0);
                EXPECT_EQ(level->item(kind, 1)->getScaleX(), 0);
                EXPECT_EQ(level->arrow(kind, 1)->getScaleX(), 0);
                break;
            }
            case 5: {
                const int flights = played("tool_fly_back.mp3");
                cut(1);
                cut(1);  // the shears stand where they cut: pick them there and go over the tuft again
                EXPECT_EQ(played("tool_fly_back.mp3"), flights + 1);  // the second drag cut nothing
                seconds(2.1f);
                EXPECT_EQ(level->item(Mess::Grass, 1)->getScaleX(), 0);
                break;
            }
            case 7:
                hammer(1);
                seconds(0.2f);
                hammer(1);  // the hammer is still at the dent
                EXPECT_EQ(played("hammer.mp3"), 1);
                break;
            case 2: {
                drag(at(level->item(Mess::Leaf, 1)), dropCentre());
                // Caught again while it falls into the bag, and carried over the drop box.
                const int picks = played("toolPick.mp3");
                seconds(0.1f);
                drag(at(level->item(Mess::Leaf, 1)), dropCentre() + Vec2{10, 10}, 3);
                EXPECT_EQ(played("toolPick.mp3"), picks);
                break;
            }
        }
        EXPECT_EQ(progress().*c.counter, 1);
        seconds(2.5f);
        EXPECT_EQ(bursts(), burstsBefore + 1);
        EXPECT_EQ(stage(), c.stage);
    }
}

// Stage 1 ends on the 36th hit. A point that was hit moves to (0, 0), so the bottom-left corner
// counts it again on every move: after one hit, rubbing the corner alone ends the stage.
TEST_F(PlaygroundTest, ScrubbingEndsOnTheThirtySixthHitWhichTheCornerCanGive) {
    struct Case {
        int pointsFirst;
    } cases[] = {{1}, {35}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pointsFirst) + " points first");
        TearDown();
        SetUp();
        start();
        until(kTowelHome);
        down(at(level->tool(1)));
        for (int k = 1; k <= c.pointsFirst; ++k) move(onScrubPoint(k));
        const int hit = progress().scrubCount;
        ASSERT_GE(hit, 1);
        if (c.pointsFirst == 35) {
            EXPECT_EQ(hit, 35);
        }
        int cornerMoves = 0;
        while (progress().dragging && cornerMoves < 50) {
            move(kCorner);
            ++cornerMoves;
            if (progress().dragging) {
                EXPECT_EQ(progress().scrubCount, hit * (1 + cornerMoves));
            }
        }
        EXPECT_EQ(cornerMoves, (36 + hit - 1) / hit - 1);  // the move that reaches 36
        EXPECT_EQ(progress().scrubCount, 37);
        int untouched = 0;
        for (int k = 1; k <= Phase8_PlayGroundCleanup::kScrubPoints; ++k) untouched += level->scrubPoint(k) != Vec2(0, 0);
        EXPECT_EQ(untouched, 35 - hit);
        up(kCorner);
        EXPECT_EQ(played("tool_fly_back.mp3"), 0);  // the stage took the towel away
        seconds(0.3f);
        EXPECT_EQ(stage(), 2);
        seconds(0.5f);
        EXPECT_TRUE(offScreen(level->tool(1)));
        EXPECT_EQ(played("move the trash into the trash can.mp3"), 1);
    }
}

// Both the ending move and changeSeq ask for the arrows; the later request re-arms the pending
// one, so the new stage's arrows show once, 0.8 s after changeSeq.
TEST_F(PlaygroundTest, TheNewStagesArrowsShowEightTenthsAfterTheStageChange) {
    struct Case {
        int stage;
        Mess next;
        float changeSeqAfter;
    } cases[] = {{1, Mess::Leaf, 0.3f}, {2, Mess::Litter, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("end of stage " + std::to_string(c.stage));
        TearDown();
        SetUp();
        start();
        playUntilStage(c.stage);
        // The last piece by hand, to know the frame of the move that ends the stage.
        if (c.stage == 1) {
            down(at(level->tool(1)));
            for (int k = 1; progress().dragging && k <= 35; ++k) move(onScrubPoint(k));
            if (progress().dragging) move(kCorner);
        } else {
            for (int k = 1; k < level->count(Mess::Leaf); ++k) drag(at(level->item(Mess::Leaf, k)), dropCentre());
            down(at(level->item(Mess::Leaf, level->count(Mess::Leaf))));
            move(dropCentre());
        }
        ASSERT_FALSE(progress().dragging);
        const double ended = director().getTotalTime();
        until(float(ended + c.changeSeqAfter + 0.75));
        EXPECT_FALSE(level->arrow(c.next, 1)->isVisible());
        seconds(0.1f);
        for (int k = 1; k <= level->count(c.next); ++k) EXPECT_TRUE(level->arrow(c.next, k)->isVisible()) << k;
    }
}

// The rubbing sound plays in bursts: resetSFX stops it 0.2 s (broom) or 0.5 s (towel) after it
// started, and the next rubbing move starts it again.
TEST_F(PlaygroundTest, TheRubbingSoundRestartsInBursts) {
    struct Case {
        int stage, tool;
        Mess kind;
        Vec2 probeOffset;
        const char* file;
        float burst;
    } cases[] = {
        {4, 2, Mess::FloorDirt, {0, -120}, "broom_stick.mp3", 0.2f},
        {6, 4, Mess::RideDirt, {0, 0}, "towel.mp3", 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TearDown();
        SetUp();
        start();
        playUntilStage(c.stage);
        const size_t before = startTimes(c.file).size();
        down(at(level->tool(c.tool)));
        const Vec2 finger = at(level->item(c.kind, 1)) - c.probeOffset;
        for (int i = 0; i < 90; ++i) move(finger + Vec2{i % 2 ? 3.0f : -3.0f, 0});  // 1.5 s of rubbing
        std::vector<double> starts = startTimes(c.file);
        starts.erase(starts.begin(), starts.begin() + long(before));
        // One burst, then the first move after it ended: burst + one frame apart.
        ASSERT_GE(starts.size(), 3u);
        EXPECT_EQ(starts.size(), size_t(1.5 / (c.burst + 1.0 / 60)) + 1);
        for (size_t i = 1; i < starts.size(); ++i) EXPECT_NEAR(starts[i] - starts[i - 1], c.burst + 1.0 / 60, 1e-3);
        for (const auto& effect : sound->effects())
            if (effect.file == c.file && effect.time < starts.back()) {
                EXPECT_TRUE(effect.stopped);
            }
        // A still finger makes no sound.
        seconds(c.burst + 0.05f);
        EXPECT_TRUE(lastOf(c.file)->stopped);
        EXPECT_FALSE(progress().scrubSoundPlaying);
        seconds(1);
        EXPECT_EQ(startTimes(c.file).size(), before + starts.size());
        up(finger);
    }
}

// grassCutSnd counts five snips per cut in one shared counter: a second cut while the first
// chain runs adds to the same count, and both chains end on the same snip.
TEST_F(PlaygroundTest, TwoGrassCutsShareOneRepeatCounter) {
    struct Case {
        const char* name;
        int secondCutFrames;  // frames after the first cut; 0: no second cut
        int snips;
    } cases[] = {{"one cut", 0, 5}, {"second cut during the snips", 30, 5}, {"second cut after them", 90, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        start();
        playUntilStage(5);
        cut(5);  // its move was one frame ago
        if (c.secondCutFrames) {
            frames(c.secondCutFrames - 3);  // cut() reaches the grass on its second frame
            cut(4);
            const std::vector<double> t = startTimes("grass_cut.mp3");
            EXPECT_NEAR(t[c.secondCutFrames == 30 ? 3 : 5] - t[0], c.secondCutFrames / 60.0, 1e-3);
        }
        seconds(3);
        EXPECT_EQ(played("grass_cut.mp3"), c.snips);
        EXPECT_EQ(progress().grassCutRepeats, 0);
        EXPECT_EQ(level->background()->getNumberOfRunningActions(), 0);
        EXPECT_EQ(progress().grassDone, c.secondCutFrames ? 2 : 1);
        // The last snip's id is the scrub sound id.
        EXPECT_EQ(progress().scrubSoundId, lastOf("grass_cut.mp3")->id);
    }
}

TEST_F(PlaygroundTest, ACutLeavesTheShearsAtTheTuftAndAHammerBlowSendsTheHammerHome) {
    start();
    playUntilStage(5);
    const Vec2 tuft = at(level->item(Mess::Grass, 2));
    const int flights = played("tool_fly_back.mp3");
    cut(2);
    EXPECT_EQ(at(level->tool(3)), (tuft - Vec2{40, 40}));
    EXPECT_FALSE(progress().dragging);
    EXPECT_EQ(played("tool_fly_back.mp3"), flights);
    seconds(1.0f);
    EXPECT_GT(level->item(Mess::Grass, 2)->getOpacity(), 0);
    EXPECT_EQ(level->item(Mess::Grass, 2)->getScaleX(), 1);
    seconds(1.05f);
    EXPECT_EQ(level->item(Mess::Grass, 2)->getScaleX(), 0);

    TearDown();
    SetUp();
    start();
    playUntilStage(7);
    hammer(2);
    EXPECT_EQ(at(level->tool(5)), Vec2(233, 485));
    seconds(0.5f);
    EXPECT_EQ(level->tool(5)->getRotation(), 0);  // two swings of 0.2 s
    EXPECT_EQ(level->item(Mess::Dent, 2)->getOpacity(), 0);
    seconds(1.05f);
    EXPECT_EQ(at(level->tool(5)), level->toolHome(5));
    EXPECT_EQ(progress().stage, 7);
}

}  // namespace
}  // namespace playground_test
