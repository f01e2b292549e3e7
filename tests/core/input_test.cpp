/*
 * Checks which listeners hear touches and keys, in what order, and what happens when the
 * listeners, their nodes or the input switch change during delivery. The helper hangs a touch and
 * a key listener on a node, and both append short strings to a vector owned by the test. Events
 * are sent through the director, a frame is stepped, and the vector is compared as a whole, so
 * order and absence are checked together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"

namespace engine::test {
namespace {

using InputTest = EngineTest;

// A node with one touch and one key listener that records what it hears.
struct Listening {
    Node* node;
    EventListenerTouchAllAtOnce* touch;
    EventListenerKeyboard* keys;
};

// The lambdas copy the name but refer to the vector, which must outlive the listeners. Entries
// show the first touch's x as a whole number: where it began, how far it moved, or where it had
// started when it ended.
Listening listen(Node* node, const std::string& name, std::vector<std::string>& heard) {
    auto* touch = EventListenerTouchAllAtOnce::create();
    touch->onTouchesBegan = [&heard, name](const std::vector<Touch*>& t, Event*) {
        heard.push_back(name + ":began@" + std::to_string(int(t[0]->getLocation().x)));
    };
    touch->onTouchesMoved = [&heard, name](const std::vector<Touch*>& t, Event*) {
        heard.push_back(name + ":moved+" + std::to_string(int(t[0]->getDelta().x)));
    };
    touch->onTouchesEnded = [&heard, name](const std::vector<Touch*>& t, Event*) {
        heard.push_back(name + ":ended<" + std::to_string(int(t[0]->getStartLocation().x)));
    };
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [&heard, name](int code, Event*) { heard.push_back(name + ":key" + std::to_string(code)); };
    auto& d = Director::instance().getEventDispatcher();
    d.addEventListenerWithSceneGraphPriority(touch, node);
    d.addEventListenerWithSceneGraphPriority(keys, node);
    return {node, touch, keys};
}

TEST_F(InputTest, EveryListenerHearsEveryEventFrontMostFirst) {
    std::vector<std::string> heard;
    Node* back = Node::create();
    Node* front = Node::create();
    Node* middle = Node::create();
    scene->addChild(back, 0);
    scene->addChild(front, 5);
    scene->addChild(middle, 1);
    // Registered in another order than the z values 5, 1, 0, so that the expected order can come
    // only from z.
    listen(back, "back", heard);
    listen(front, "front", heard);
    listen(middle, "middle", heard);
    director().touchDown(0, {10, 0});
    director().touchMove(0, {14, 0});
    director().touchUp(0, {20, 0});
    director().keyReleased(kKeyBack);
    frames(1);
    // The move from 10 to 14 gives +4, and the end at 20 still reports the start, 10. One event
    // reaches all three nodes before the next is delivered.
    EXPECT_EQ(heard, (std::vector<std::string>{
                         "front:began@10", "middle:began@10", "back:began@10",
                         "front:moved+4", "middle:moved+4", "back:moved+4",
                         "front:ended<10", "middle:ended<10", "back:ended<10",
                         "front:key6", "middle:key6", "back:key6"}));
}

TEST_F(InputTest, EventsWhileTheSwitchIsOffAreDroppedNotQueued) {
    std::vector<std::string> heard;
    Node* n = Node::create();
    scene->addChild(n);
    listen(n, "n", heard);
    director().getEventDispatcher().setEnabled(false);
    director().touchDown(0, {1, 0});
    director().keyReleased(3);
    frames(1);
    director().getEventDispatcher().setEnabled(true);
    // A second frame with input on again would bring out events that had been kept back.
    frames(1);
    EXPECT_TRUE(heard.empty());
    // A handler that switches input off drops the events that follow in the same frame.
    auto* off = EventListenerKeyboard::create();
    off->onKeyReleased = [](int, Event*) { Director::instance().getEventDispatcher().setEnabled(false); };
    // At z 10 this node is in front of n, so its handler runs first. Key 1 still reaches n,
    // because switching off does not cut short the event being delivered; key 2 is dropped.
    Node* first = Node::create();
    scene->addChild(first, 10);
    director().getEventDispatcher().addEventListenerWithSceneGraphPriority(off, first);
    director().keyReleased(1);
    director().keyReleased(2);
    frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"n:key1"}));
}

TEST_F(InputTest, ListenersGoAwayWithTheirNodeAndOnlyRunningNodesHear) {
    std::vector<std::string> heard;
    Node* gone = Node::create();
    scene->addChild(gone);
    listen(gone, "gone", heard);
    // A node without a parent needs an owner of its own, as the creation reference goes at the end
    // of a frame.
    RefPtr<Node> detached = Node::create();
    listen(detached.get(), "detached", heard);  // never added to the scene
    gone->removeFromParent();
    director().keyReleased(6);
    frames(1);
    EXPECT_TRUE(heard.empty());
    // Removing the other node took its two listeners away, while this pair stays registered though
    // it hears nothing.
    EXPECT_EQ(director().getEventDispatcher().listenerCount(), 2u);  // the detached node's pair
}

TEST_F(InputTest, ListenerAddedDuringDispatchHearsFromTheNextEvent) {
    std::vector<std::string> heard;
    Node* host = Node::create();
    scene->addChild(host);
    auto* adder = EventListenerKeyboard::create();
    adder->onKeyReleased = [&](int, Event*) {
        // The vector is empty only during key 1, so the late pair is added once, in the middle of
        // that event.
        if (heard.empty()) listen(host, "late", heard);
        heard.push_back("adder");
    };
    director().getEventDispatcher().addEventListenerWithSceneGraphPriority(adder, host);
    director().keyReleased(1);
    director().keyReleased(2);
    frames(1);
    // Key 1 gives the first "adder" alone. Key 2 gives "adder" and then "late:key2", as listeners
    // on the same node are called in the order they were added.
    EXPECT_EQ(heard, (std::vector<std::string>{"adder", "adder", "late:key2"}));
}

TEST_F(InputTest, NodeRemovingItselfInItsHandlerStaysValidUntilTheCallReturns) {
    std::vector<std::string> heard;
    Node* self = Node::create();
    scene->addChild(self);
    // Lets the creation reference go, so that the scene is the only owner and the removal below
    // really drops the last ordinary reference.
    frames(1);
    auto* l = EventListenerKeyboard::create();
    l->onKeyReleased = [&, self](int, Event*) {
        self->removeFromParent();
        heard.push_back("tag" + std::to_string(self->getTag()));  // touches freed memory if it were gone
    };
    director().getEventDispatcher().addEventListenerWithSceneGraphPriority(l, self);
    director().keyReleased(6);
    // The node has left the scene by the time this second key is delivered, so a single entry is
    // expected.
    director().keyReleased(6);
    frames(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"tag-1"}));
}

}  // namespace
}  // namespace engine::test
