/*
 * Checks nodes on their own and inside a running scene: bounding boxes and space conversion, child
 * order and drawing order, the picture used when a file is missing, and lifetime after removal.
 * Geometry tests need no frames, as boxes and conversions are computed on request. Lifetime tests
 * do, since the reference a node gets at creation is dropped at the end of a frame and actions and
 * callbacks advance with frames.
 */
#include <gtest/gtest.h>

#include "engine/actions/actions.h"
#include "engine/core/sprite.h"
#include "fixture.h"

namespace engine::test {
namespace {

using NodeTest = EngineTest;

// The table fills these members by position, so their order must match its rows.
struct BoxCase {
    const char* name;
    Vec2 position, anchor;
    Size size;
    float scaleX, scaleY, rotation;
    Rect expected;
};

TEST_F(NodeTest, BoundingBoxFollowsTheLocalTransform) {
    // The box starts at position minus anchor times scaled size. For the scaled row the size is 40
    // x 2 by 20 x 3, or 80 by 60, so the corner is 100 - 40 = 60 and 100 - 30 = 70. After a
    // quarter turn the 40 by 20 box is 20 by 40 about the same point, with its corner at (90, 80).
    // A mirrored box still has a positive width.
    const BoxCase cases[] = {
        {"plain node at origin", {10, 20}, {0, 0}, {100, 50}, 1, 1, 0, {10, 20, 100, 50}},
        {"centre anchor", {100, 100}, {0.5f, 0.5f}, {40, 20}, 1, 1, 0, {80, 90, 40, 20}},
        {"scaled about the anchor", {100, 100}, {0.5f, 0.5f}, {40, 20}, 2, 3, 0, {60, 70, 80, 60}},
        {"quarter turn swaps the sides", {100, 100}, {0.5f, 0.5f}, {40, 20}, 1, 1, 90, {90, 80, 20, 40}},
        {"negative scale mirrors", {0, 0}, {0, 0}, {10, 10}, -1, 1, 0, {-10, 0, 10, 10}},
        {"scale 0 is empty", {50, 50}, {0.5f, 0.5f}, {40, 20}, 0, 0, 0, {50, 50, 0, 0}},
    };
    for (const auto& c : cases) {
        // Without a parent the node needs no scene, and its box depends on its own transform
        // alone.
        Node* n = Node::create();
        n->setPosition(c.position);
        n->setAnchorPoint(c.anchor);
        n->setContentSize(c.size);
        n->setScale(c.scaleX, c.scaleY);
        n->setRotation(c.rotation);
        const Rect box = n->getBoundingBox();
        EXPECT_NEAR(box.minX(), c.expected.minX(), 1e-3) << c.name;
        EXPECT_NEAR(box.minY(), c.expected.minY(), 1e-3) << c.name;
        EXPECT_NEAR(box.size.width, c.expected.size.width, 1e-3) << c.name;
        EXPECT_NEAR(box.size.height, c.expected.size.height, 1e-3) << c.name;
    }
}

TEST_F(NodeTest, ZeroSizeBoxesContainAndIntersectNothing) {
    const Rect empty{50, 50, 0, 0}, thin{0, 0, 100, 0}, full{0, 0, 100, 100};
    EXPECT_FALSE(empty.containsPoint({50, 50}));
    // One side of zero is enough to make a box empty, even for a point on its long side.
    EXPECT_FALSE(thin.containsPoint({10, 0}));
    EXPECT_FALSE(full.intersectsRect(empty));
    EXPECT_FALSE(empty.intersectsRect(full));
    // Edges are inclusive for real boxes.
    EXPECT_TRUE(full.containsPoint({100, 100}));
    // The two boxes share only the corner (100, 100), and that already counts.
    EXPECT_TRUE(full.intersectsRect({100, 100, 5, 5}));
}

TEST_F(NodeTest, ClockwiseRotationInYUpSpace) {
    Node* n = Node::create();
    n->setRotation(90);
    // The node has no parent, so world space is just its own transform.
    const Vec2 p = n->convertToWorldSpace({1, 0});  // +x turns clockwise to -y
    EXPECT_NEAR(p.x, 0, 1e-5);
    EXPECT_NEAR(p.y, -1, 1e-5);
}

TEST_F(NodeTest, LayerScalesAboutTheWindowCentreWithPositionAtBottomLeft) {
    Layer* layer = Layer::create();
    scene->addChild(layer);
    EXPECT_EQ(layer->getBoundingBox(), Rect(0, 0, 1024, 768));
    layer->setScale(0.5f);
    // Halving about the centre (512, 384) leaves 512 by 384, starting at 512 - 256 = 256 and 384 -
    // 192 = 192.
    EXPECT_EQ(layer->getBoundingBox(), Rect(256, 192, 512, 384));
    layer->setScale(0);
    EXPECT_TRUE(layer->getBoundingBox().empty());
    // The empty box still sits at the centre and does not fall back to the origin.
    EXPECT_NEAR(layer->getBoundingBox().midX(), 512, 1e-3);
    layer->setScale(1);
    layer->setPosition(100, 0);
    // The position moves the bottom-left corner, although scaling works about the centre.
    EXPECT_EQ(layer->getBoundingBox(), Rect(100, 0, 1024, 768));
}

TEST_F(NodeTest, ConvertToNodeSpaceInvertsTheWorldTransform) {
    Layer* layer = Layer::create();
    scene->addChild(layer);
    layer->setScale(2);
    Node* child = Node::create();
    child->setPosition(100, 50);
    child->setRotation(30);
    layer->addChild(child);
    // The point passes through the child's turn and offset and the layer's scale of 2, so the way
    // back must undo them in reverse order.
    const Vec2 world = child->convertToWorldSpace({7, -3});
    const Vec2 back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 7, 1e-3);
    EXPECT_NEAR(back.y, -3, 1e-3);
    // Layer space of a window point: the centre stays put under the layer's scale.
    const Vec2 centre = layer->convertToNodeSpace({512, 384});
    EXPECT_NEAR(centre.x, 512, 1e-3);
    EXPECT_NEAR(centre.y, 384, 1e-3);
}

TEST_F(NodeTest, ChildrenSortByZStableForTies) {
    Node* parent = Node::create();
    Node* a = Node::create(); Node* b = Node::create(); Node* c = Node::create(); Node* d = Node::create();
    // The arguments after the child are its z and its tag, and the tags make the order readable
    // below.
    parent->addChild(a, 1, 1);
    parent->addChild(b, 0, 2);
    parent->addChild(c, 1, 3);
    parent->addChild(d, -1, 4);
    std::vector<int> tags;
    for (auto& k : parent->getChildren()) tags.push_back(k->getTag());
    // z runs -1, 0, 1, 1, and the tie between tags 1 and 3 keeps the order in which they were
    // added.
    EXPECT_EQ(tags, (std::vector<int>{4, 2, 1, 3}));
    // Reordering to an equal z puts the child after the others with that z.
    parent->reorderChild(a, 1);
    tags.clear();
    for (auto& k : parent->getChildren()) tags.push_back(k->getTag());
    EXPECT_EQ(tags, (std::vector<int>{4, 2, 3, 1}));
}

TEST_F(NodeTest, TagsFindAndRemove) {
    Node* parent = Node::create();
    scene->addChild(parent);
    Node* kid = Node::create();
    parent->addChild(kid, 0, 42);
    EXPECT_EQ(parent->getChildByTag(42), kid);
    EXPECT_EQ(parent->getChildByTag(7), nullptr);
    EXPECT_EQ(Node::create()->getTag(), -1);
    parent->removeChildByTag(42);
    EXPECT_EQ(parent->getChildByTag(42), nullptr);
    // No frame has run yet, so the creation reference still keeps the child alive to be asked.
    EXPECT_EQ(kid->getParent(), nullptr);
}

// A recording renderer that lists the tags drawn, to check drawing order.
struct OrderRenderer : Renderer {
    std::vector<int>* order;
    void drawQuads(Picture*, BlendFunc, const Vertex*, size_t) override {}
};
struct TaggedNode : Node {
    // Must be set before the node is visited, because draw writes through it without a check.
    std::vector<int>* drawn = nullptr;
    void draw(Renderer&, const Affine&, float) override { drawn->push_back(getTag()); }
};

TEST_F(NodeTest, DrawsNegativeZChildrenFirstThenSelfThenTheRest) {
    std::vector<int> drawn;
    auto make = [&](int tag) {
        auto* n = Node::make<TaggedNode>();
        n->drawn = &drawn;
        n->setTag(tag);
        return n;
    };
    TaggedNode* root = make(0);
    root->addChild(make(1), 1);
    root->addChild(make(-1), -1);
    root->addChild(make(2), 1);
    TaggedNode* hidden = make(9);
    // With z 5 it would be drawn last, so a 9 at the end of the list would show that hidden nodes
    // were visited.
    hidden->setVisible(false);
    root->addChild(hidden, 5);
    OrderRenderer r;
    // Visits the tree directly, so neither the scene nor a frame takes part.
    root->visit(r, Affine::identity());
    // The root, tag 0, comes after its child at z -1 and before those at z 1, which keep the order
    // they were added in.
    EXPECT_EQ(drawn, (std::vector<int>{-1, 0, 1, 2}));
}

TEST_F(NodeTest, MissingPictureGivesAVisiblePlaceholderOfFixedSize) {
    // Quiet mode still records problems, as the check at the end of this test relies on it.
    log::setQuiet(true);
    Sprite* s = Sprite::create("no_such_picture.png");
    log::setQuiet(false);
    ASSERT_NE(s->getPicture(), nullptr);
    EXPECT_TRUE(s->getPicture()->isPlaceholder());
    EXPECT_EQ(s->getContentSize(), Size(PictureCache::kPlaceholderSize, PictureCache::kPlaceholderSize));
    EXPECT_FALSE(s->getBoundingBox().empty());
    // SetUp cleared the list, so the one entry comes from this picture.
    ASSERT_EQ(log::problems().size(), 1u);
    EXPECT_NE(log::problems()[0].message.find("no_such_picture.png"), std::string::npos);
}

TEST_F(NodeTest, RemovedNodeStaysAliveUntilTheFrameEnds) {
    Node* n = Node::create();
    scene->addChild(n);
    frames(1);  // the creation reference has been drained: the scene is the only owner
    EXPECT_EQ(n->referenceCount(), 1);
    bool ranAfterRemoval = false;
    n->scheduleOnce([&, n](float) {
        // Drops the scene's reference, the last ordinary one, while the callback is still running.
        n->removeFromParent();
        // Still valid inside its own callback.
        ranAfterRemoval = n->getParent() == nullptr && n->getTag() == -1;
    }, 0, "self-remove");
    frames(2);
    EXPECT_TRUE(ranAfterRemoval);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(NodeTest, RemovingANodeStopsItsActionsAndCallbacks) {
    Node* n = Node::create();
    scene->addChild(n);
    int calls = 0;
    n->schedule([&](float) { ++calls; }, 0.1f, Node::kRepeatForever, 0, "tick");
    n->runAction(MoveBy::create(1, {100, 0}));
    frames(10);
    const int before = calls;
    n->retain();  // keep it to inspect after removal
    n->removeFromParent();
    // A third of a second is time for at least three more runs at 0.1 s, so a callback that lived
    // on would show.
    frames(20);
    EXPECT_EQ(calls, before);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0);
    EXPECT_FALSE(n->isScheduled("tick"));
    // Balances the retain above; the node must not be used after this.
    n->release();
}

}  // namespace
}  // namespace engine::test
