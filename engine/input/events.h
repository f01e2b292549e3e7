#pragma once
// Touch and key events, listeners tied to nodes, and the dispatcher with its global switch.
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class Node;

struct Touch {
    int id = 0;
    Vec2 location, previousLocation, startLocation;
    Vec2 getLocation() const { return location; }
    Vec2 getPreviousLocation() const { return previousLocation; }
    Vec2 getStartLocation() const { return startLocation; }
    Vec2 getDelta() const { return location - previousLocation; }
    int getID() const { return id; }
};

class Event {
public:
    enum class Type { Touch, Keyboard };
    explicit Event(Type t) : type_(t) {}
    Type getType() const { return type_; }
private:
    Type type_;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// The back key (Escape and the Android back key on the desktop) is code 6.
inline constexpr int kKeyBack = 6;

class EventListener : public Ref {
public:
    Node* getNode() const { return node_; }
    bool isRemoved() const { return removed_; }
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
private:
    friend class EventDispatcher;
    Node* node_ = nullptr;
    bool removed_ = false;
    bool enabled_ = true;
};

// Gets every touch event with the list of touches it concerns; nobody swallows.
class EventListenerTouchAllAtOnce : public EventListener {
public:
    static EventListenerTouchAllAtOnce* create();
    using Handler = std::function<void(const std::vector<Touch*>&, Event*)>;
    Handler onTouchesBegan, onTouchesMoved, onTouchesEnded, onTouchesCancelled;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    std::function<void(int keyCode, Event*)> onKeyReleased;
};

class EventDispatcher {
public:
    // The listener belongs to `node`: it hears events while the node is in the running scene
    // and goes away with it. Listeners added during a dispatch take part from the next event.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    // The global switch: while off, events are dropped, not queued.
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

    // Delivers to the listeners of running nodes under `root`, front-most node first.
    void dispatchTouches(Node* root, TouchPhase phase, const std::vector<Touch*>& touches);
    void dispatchKeyReleased(Node* root, int keyCode);
    size_t listenerCount() const { return listeners_.size(); }
    void clear();

private:
    template <class L, class F>
    void dispatch(Node* root, F&& call);
    std::vector<RefPtr<EventListener>> listeners_;
    bool enabled_ = true;
};

}  // namespace engine
