// Frame update cost of the scene graph, and touch dispatch cost. Run by hand:
//   build/bench/core_bench
#include <benchmark/benchmark.h>

#include "engine/actions/actions.h"
#include "engine/core/director.h"

using namespace engine;

namespace {

// Resetting the director first keeps what an earlier benchmark left behind out of the next
// measurement.
Scene* freshScene() {
    Director& d = Director::instance();
    d.reset();
    Scene* scene = Scene::create();
    d.runWithScene(scene);
    return scene;
}

// 1,000 nodes, each running a forever-repeated sequence of two actions and a repeating callback.
void BM_FrameUpdate1000Nodes(benchmark::State& state) {
    Scene* scene = freshScene();
    int ticks = 0;
    for (int i = 0; i < 1000; ++i) {
        Node* n = Node::create();
        // The remainders keep nodes inside a 1024 by 768 area: node 800 sits at (800, 32).
        n->setPosition(float(i % 1024), float(i % 768));
        scene->addChild(n, i % 7);
        // One round takes a second, half for each action. The move is relative, so a node drifts
        // 10 further right every round, while its scale goes to 1.0, 1.1 or 1.2.
        n->runAction(RepeatForever::create(
            Sequence::create({MoveBy::create(0.5f, {10, 0}), ScaleTo::create(0.5f, 1.0f + (i % 3) * 0.1f)})));
        n->schedule([&ticks](float) { ++ticks; }, 0.1f, Node::kRepeatForever, 0.0f, "tick");
    }
    // One untimed frame keeps first-frame work out of the result.
    Director::instance().stepFrame();
    for (auto _ : state) Director::instance().stepFrame();
    benchmark::DoNotOptimize(ticks);
    // The callbacks refer to the local counter, so the nodes have to go before this function
    // returns.
    Director::instance().reset();
}
BENCHMARK(BM_FrameUpdate1000Nodes)->Unit(benchmark::kMicrosecond);

// One touch delivered to 50 listeners among 1,000 nodes.
void BM_TouchDispatch50Listeners(benchmark::State& state) {
    Scene* scene = freshScene();
    int heard = 0;
    for (int i = 0; i < 1000; ++i) {
        Node* n = Node::create();
        scene->addChild(n, i % 5);
        // Indices 0, 20, 40 up to 980 pass, which makes the 50 listeners.
        if (i % 20 == 0) {
            auto* l = EventListenerTouchAllAtOnce::create();
            l->onTouchesBegan = [&heard](const std::vector<Touch*>&, Event*) { ++heard; };
            Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(l, n);
        }
    }
    Director::instance().stepFrame();
    Touch touch{0, {10, 10}, {10, 10}, {10, 10}};
    std::vector<Touch*> touches{&touch};
    for (auto _ : state)
        Director::instance().getEventDispatcher().dispatchTouches(scene, TouchPhase::Began, touches);
    // Each dispatch should add exactly 50, so three give 150; a total of 149 leaves a remainder
    // and marks the run as failed.
    if (heard % 50 != 0) state.SkipWithError("a listener missed the touch");
    Director::instance().reset();
}
BENCHMARK(BM_TouchDispatch50Listeners)->Unit(benchmark::kMicrosecond);

}  // namespace
