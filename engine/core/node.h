#pragma once
// The scene-graph node: transform, tree, z-order, tags, actions, scheduled callbacks and drawing.
#include <cstring>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class Action;
class Renderer;

// Key that names a scheduled callback of a node. Member functions give stable keys, so
// scheduling the same member again finds the pending one (and re-arms it).
using ScheduleKey = std::string;
template <class T>
ScheduleKey memberKey(void (T::*fn)(float)) {
    char bytes[sizeof(fn)];
    std::memcpy(bytes, &fn, sizeof(fn));
    std::string key = typeid(T).name();
    key += ':';
    static const char* hex = "0123456789abcdef";
    for (char c : bytes) {
        key += hex[(c >> 4) & 15];
        key += hex[c & 15];
    }
    return key;
}

class Node : public Ref {
public:
    // Allocates T, runs init(), and hands it to the autorelease pool. Null when init() fails.
    template <class T, class... Args>
    static T* make(Args&&... args) {
        T* node = new T(std::forward<Args>(args)...);
        if (!node->init()) {
            delete node;
            return nullptr;
        }
        node->autorelease();
        return node;
    }
    static Node* create() { return make<Node>(); }

    Node();
    ~Node() override;
    virtual bool init() { return true; }

    // What dumps call this node ("Node", "Sprite", "Layer"...), and its C++ class name.
    virtual const char* typeName() const { return "Node"; }
    std::string className() const;

    // --- properties ---
    void setPosition(Vec2 p) { position_ = p; dirty_ = true; }
    void setPosition(float x, float y) { setPosition({x, y}); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(x, position_.y); }
    void setPositionY(float y) { setPosition(position_.x, y); }
    void setAnchorPoint(Vec2 a) { anchor_ = a; dirty_ = true; }
    Vec2 getAnchorPoint() const { return anchor_; }
    virtual void setContentSize(Size s) { contentSize_ = s; dirty_ = true; }
    Size getContentSize() const { return contentSize_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; dirty_ = true; }
    void setScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; dirty_ = true; }
    void setScaleX(float s) { scaleX_ = s; dirty_ = true; }
    void setScaleY(float s) { scaleY_ = s; dirty_ = true; }
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setRotation(float degrees) { rotation_ = degrees; dirty_ = true; }
    float getRotation() const { return rotation_; }
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(Color3B c) { color_ = c; }
    Color3B getColor() const { return color_; }
    // When on, this node's opacity multiplies its children's (off by default).
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return z_; }

    // --- tree ---
    void addChild(Node* child);
    void addChild(Node* child, int z);
    void addChild(Node* child, int z, int tag);
    Node* getChildByTag(int tag) const;
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren();
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void reorderChild(Node* child, int z);
    Node* getParent() const { return parent_; }
    // Sorted by z-order, stable for equal z (the order they were added).
    const std::vector<RefPtr<Node>>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }

    // --- geometry ---
    // Local transform: translate(position) · rotate · scale · translate(−anchor × size).
    virtual Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }
    // (0, 0, content size) through the local transform, in the parent's space.
    Rect getBoundingBox() const;
    Vec2 convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }
    Vec2 convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }

    // --- actions ---
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    // Actions started on this node that have neither finished nor been stopped.
    int getNumberOfRunningActions() const;

    // --- scheduling ---
    // Per-frame hook: update(dt) runs every frame while scheduled and the node is running.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) {}
    // One-shot: fires once after `delay`; scheduling a pending key again re-arms it.
    void scheduleOnce(std::function<void(float)> fn, float delay, const ScheduleKey& key);
    template <class T>
    void scheduleOnce(void (T::*fn)(float), float delay) {
        T* self = static_cast<T*>(this);
        scheduleOnce([self, fn](float dt) { (self->*fn)(dt); }, delay, memberKey(fn));
    }
    // Repeating: first run after `delay`, then every `interval`; `repeat` more runs after the
    // first (repeat n = n + 1 runs), or forever with kRepeatForever.
    static constexpr unsigned kRepeatForever = ~0u;
    void schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay, const ScheduleKey& key);
    template <class T>
    void schedule(void (T::*fn)(float), float interval, unsigned repeat, float delay) {
        T* self = static_cast<T*>(this);
        schedule([self, fn](float dt) { (self->*fn)(dt); }, interval, repeat, delay, memberKey(fn));
    }
    template <class T>
    void schedule(void (T::*fn)(float), float interval) {
        schedule(fn, interval, kRepeatForever, interval);
    }
    void unschedule(const ScheduleKey& key);
    template <class T>
    void unschedule(void (T::*fn)(float)) { unschedule(memberKey(fn)); }
    bool isScheduled(const ScheduleKey& key) const;
    template <class T>
    bool isScheduled(void (T::*fn)(float)) const { return isScheduled(memberKey(fn)); }
    // Cancels every scheduled callback of this node (the per-frame hook too).
    void unscheduleAllCallbacks();

    // --- lifecycle ---
    // Entering the running scene starts this node's actions, callbacks and listeners ticking.
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops actions, callbacks and listeners of this node and its subtree for good.
    virtual void cleanup();

    // --- drawing ---
    // Draws the subtree: children with z < 0, then this node, then the rest.
    virtual void visit(Renderer& renderer, const Affine& parentWorld, float parentOpacity = 1.0f);
    virtual void draw(Renderer& renderer, const Affine& world, float opacity) {}

    // --- dumps ---
    // Writes this node (and its children) in the dump schema.
    void dump(nlohmann::json& out) const;
    // Kind-specific fields (picture, file, text, percent, tracks...).
    virtual void dumpFields(nlohmann::json& out) const {}

protected:
    // Layers and scenes place their bottom-left corner at the position and turn about the centre.
    bool ignoreAnchorForPosition_ = false;
    void sortChildren();

private:
    void insertChild(Node* child, int z);
    void detachChild(size_t index, bool cleanup);

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    int z_ = 0;
    uint64_t orderOfArrival_ = 0;
    int tag_ = -1;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool cascadeOpacity_ = false;
    bool running_ = false;
    mutable bool dirty_ = true;
    mutable Affine cachedLocal_;

    Node* parent_ = nullptr;
    std::vector<RefPtr<Node>> children_;
};

}  // namespace engine
