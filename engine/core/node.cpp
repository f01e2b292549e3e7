/*
 * Keeps the scene tree and turns it into running, drawn nodes. Children stay sorted by z and then
 * by arrival, which gives visit() its back-to-front order, so a change of z must go through the
 * parent. Entering, leaving and cleanup walk down the tree, and each node passes itself to the
 * director's action manager, scheduler and event dispatcher, which do the timing and delivery. A
 * parent owns its children through RefPtr, while the pointer back to the parent is plain and is
 * cleared on removal.
 */
#include "engine/core/node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/actions/action.h"
#include "engine/core/director.h"
#include "engine/core/renderer.h"

namespace engine {
namespace {
uint64_t nextArrival = 0;
Director& director() { return Director::instance(); }
}  // namespace

Node::Node() = default;

Node::~Node() {
    // Children outlive nothing: detach them so their parent pointer never dangles.
    for (auto& child : children_) child->parent_ = nullptr;
    // The managers are given this node as a plain pointer, so it has to leave them before the
    // memory goes.
    director().getActionManager().targetDestroyed(this);
    director().getScheduler().unscheduleAll(this);
    director().getEventDispatcher().removeEventListenersForTarget(this);
}

std::string Node::className() const {
    int status = 0;
    const char* mangled = typeid(*this).name();
    // __cxa_demangle allocates with malloc, hence std::free; if it fails, the raw name is used. A
    // class game::Menu is returned as Menu.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string full = status == 0 && name ? name.get() : mangled;
    // Game classes are shown without their namespace.
    const size_t colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

void Node::setLocalZOrder(int z) {
    if (parent_) parent_->reorderChild(this, z);
    else z_ = z;
}

// --- tree ---

void Node::addChild(Node* child) { addChild(child, child ? child->z_ : 0); }

void Node::addChild(Node* child, int z) {
    // A child that already has a parent is ignored, not moved: it must be removed from the old one
    // first.
    if (!child || child->parent_ || child == this) return;
    insertChild(child, z);
}

void Node::addChild(Node* child, int z, int tag) {
    if (!child || child->parent_ || child == this) return;
    child->tag_ = tag;
    insertChild(child, z);
}

void Node::insertChild(Node* child, int z) {
    child->z_ = z;
    child->orderOfArrival_ = ++nextArrival;
    child->parent_ = this;
    // Stable insertion: after every child with z <= the new z.
    auto at = std::upper_bound(children_.begin(), children_.end(), z,
                               [](int value, const RefPtr<Node>& n) { return value < n->z_; });
    // With z values 0, 0, 1 a new 0 goes to index 2, after its equals.
    children_.insert(at, RefPtr<Node>(child));
    // Last, so that onEnter() finds the child linked; under a parent that is not running it waits
    // for the parent's own onEnter().
    if (running_) child->onEnter();
}

void Node::reorderChild(Node* child, int z) {
    if (!child || child->parent_ != this) return;
    child->z_ = z;
    // A fresh number puts the child last among equals even if z stays the same: A, B, C at 0
    // become B, C, A when A is reordered to 0.
    child->orderOfArrival_ = ++nextArrival;
    sortChildren();
}

void Node::sortChildren() {
    std::stable_sort(children_.begin(), children_.end(), [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
        if (a->z_ != b->z_) return a->z_ < b->z_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
}

Node* Node::getChildByTag(int tag) const {
    for (const auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

void Node::detachChild(size_t index, bool cleanup) {
    RefPtr<Node> child = children_[index];  // keeps it alive through onExit/cleanup
    if (child->running_) child->onExit();
    // Without cleanup the child's actions, callbacks and listeners stay registered, and its
    // actions resume in onEnter() if it is added again.
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    children_.erase(children_.begin() + long(index));
    // If nothing else holds it, the child goes at the end of the frame (the autorelease pool
    // holds a reference until then), so a node removed inside its own callback stays valid.
    child->retain();
    child->autorelease();
}

void Node::removeChild(Node* child, bool cleanup) {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return detachChild(i, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeAllChildren() {
    while (!children_.empty()) detachChild(children_.size() - 1, true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// --- geometry ---

Affine Node::nodeToParentTransform() const {
    // Whatever changes position, anchor, size, scale or rotation must set dirty_, or the old
    // matrix is returned.
    if (!dirty_) return cachedLocal_;
    const Vec2 anchorPoints{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    const Vec2 origin = ignoreAnchorForPosition_ ? position_ + anchorPoints : position_;
    Affine t = Affine::translation(origin.x, origin.y);
    if (rotation_ != 0) t = t * Affine::rotation(rotation_);
    // Applied right to left: anchor to origin, scale, rotate, move into place. At position (100,
    // 50) with size 40x20, anchor 0.5 and scale 2, the corner (0, 0) goes to (-20, -10), (-40,
    // -20) and then (60, 30), while the anchor lands on (100, 50).
    t = t * Affine::scaling(scaleX_, scaleY_) * Affine::translation(-anchorPoints.x, -anchorPoints.y);
    cachedLocal_ = t;
    dirty_ = false;
    return t;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

Rect Node::getBoundingBox() const {
    return nodeToParentTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

// --- actions ---

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // An action given to a node that is not running is added as paused, and resumeTarget() in
    // onEnter() starts it.
    director().getActionManager().addAction(action, this, !running_, director().getFrameCount());
    return action;
}

void Node::stopAllActions() { director().getActionManager().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { director().getActionManager().removeAction(action); }
void Node::stopActionByTag(int tag) { director().getActionManager().removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return director().getActionManager().getActionByTag(tag, this); }
int Node::getNumberOfRunningActions() const { return director().getActionManager().runningActionCount(this); }

// --- scheduling ---

void Node::scheduleUpdate() { director().getScheduler().scheduleUpdate(this, director().getFrameCount()); }
void Node::unscheduleUpdate() { director().getScheduler().unscheduleUpdate(this); }

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const ScheduleKey& key) {
    // Interval and repeat of 0 leave the delay to time the single call.
    director().getScheduler().schedule(this, key, std::move(fn), 0, 0, delay, director().getFrameCount());
}

void Node::schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay, const ScheduleKey& key) {
    director().getScheduler().schedule(this, key, std::move(fn), interval, repeat, delay, director().getFrameCount());
}

void Node::unschedule(const ScheduleKey& key) { director().getScheduler().unschedule(this, key); }
bool Node::isScheduled(const ScheduleKey& key) const { return director().getScheduler().isScheduled(this, key); }
void Node::unscheduleAllCallbacks() { director().getScheduler().unscheduleAll(this); }

// --- lifecycle ---

void Node::onEnter() {
    running_ = true;
    director().getActionManager().resumeTarget(this);
    // Copy: a child's onEnter may change the list.
    std::vector<RefPtr<Node>> kids = children_;
    // A sibling's onEnter() may have removed this child, or addChild() may have entered it
    // already; the two tests keep it from entering wrongly or twice.
    for (auto& c : kids)
        if (c->parent_ == this && !c->running_) c->onEnter();
}

void Node::onExit() {
    running_ = false;
    director().getActionManager().pauseTarget(this);
    std::vector<RefPtr<Node>> kids = children_;
    for (auto& c : kids)
        if (c->running_) c->onExit();
}

void Node::cleanup() {
    director().getActionManager().removeAllActionsFromTarget(this);
    director().getScheduler().unscheduleAll(this);
    director().getEventDispatcher().removeEventListenersForTarget(this);
    std::vector<RefPtr<Node>> kids = children_;
    for (auto& c : kids) c->cleanup();
}

// --- drawing ---

void Node::visit(Renderer& renderer, const Affine& parentWorld, float parentOpacity) {
    if (!visible_) return;
    const Affine world = parentWorld * nodeToParentTransform();
    const float opacity = parentOpacity * (opacity_ / 255.0f);
    // With opacity_ 128 and a parent at 1, this node draws at about 0.5; its children get that 0.5
    // if it cascades, otherwise the parent's 1.
    const float childOpacity = cascadeOpacity_ ? opacity : parentOpacity;
    size_t i = 0;
    // Relies on the z order: children below 0 are drawn behind this node, and the second loop goes
    // on from the same index with those at 0 and above, in front of it.
    for (; i < children_.size() && children_[i]->z_ < 0; ++i) children_[i]->visit(renderer, world, childOpacity);
    draw(renderer, world, opacity);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, world, childOpacity);
}

// --- dumps ---

void Node::dump(nlohmann::json& out) const {
    out = nlohmann::json::object();
    out["type"] = typeName();
    const std::string cls = className();
    if (cls != "Node" && cls != "Sprite" && cls != "Layer" && cls != "Scene") out["class"] = cls;
    out["x"] = position_.x;
    out["y"] = position_.y;
    out["scale_x"] = scaleX_;
    out["scale_y"] = scaleY_;
    out["rotation"] = rotation_;
    out["opacity"] = opacity_;
    out["visible"] = visible_;
    out["z"] = z_;
    out["tag"] = tag_;
    out["actions"] = getNumberOfRunningActions();
    const Rect box = nodeToWorldTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
    out["box"] = {box.origin.x, box.origin.y, box.size.width, box.size.height};
    // Comes after the common fields, so a subclass can add to them or replace them.
    dumpFields(out);
    nlohmann::json kids = nlohmann::json::array();
    for (const auto& c : children_) {
        nlohmann::json k;
        c->dump(k);
        kids.push_back(std::move(k));
    }
    out["children"] = std::move(kids);
}

}  // namespace engine
