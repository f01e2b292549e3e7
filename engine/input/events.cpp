/*
 * Keeps listeners bound to scene nodes and delivers touch and key events to them, front-most node
 * first. Each dispatch sorts the matching listeners by the drawing order of the tree and works
 * from a counted snapshot, so handlers may add or remove listeners while it runs. Removal marks
 * the listener as well as dropping it from the list, and the mark is what a dispatch already under
 * way looks at.
 */
#include "engine/input/events.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/node.h"

namespace engine {

// The result is autoreleased, not owned by the caller; the dispatcher holds its own reference once
// the listener is added.
EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    auto* l = new EventListenerTouchAllAtOnce;
    l->autorelease();
    return l;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* l = new EventListenerKeyboard;
    l->autorelease();
    return l;
}

// A listener can be bound to one node at a time, so adding it again before removal does nothing.
// Removal clears the node, after which it can be added anew; the removed mark must then be reset
// or dispatch would skip it.
void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node || listener->node_) return;
    listener->node_ = node;
    listener->removed_ = false;
    listeners_.emplace_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
        if (it->get() == listener) {
            // Marked before the erase, which may drop the last reference to the listener.
            listener->removed_ = true;
            listener->node_ = nullptr;
            listeners_.erase(it);
            return;
        }
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    // The marks are set inside the predicate because the elements left past `keep` are unspecified
    // after remove_if.
    auto keep = std::remove_if(listeners_.begin(), listeners_.end(), [node](const RefPtr<EventListener>& l) {
        if (l->node_ != node) return false;
        l->removed_ = true;
        l->node_ = nullptr;
        return true;
    });
    listeners_.erase(keep, listeners_.end());
}

namespace {
// Nodes in drawing order (children with z < 0, the node, then the rest).
void collectDrawOrder(Node* node, std::vector<Node*>& out) {
    const auto& kids = node->getChildren();
    // Relies on the children being sorted by z: with z of -1, 0 and 2 the order is -1, the node,
    // 0, 2.
    size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) collectDrawOrder(kids[i].get(), out);
    out.push_back(node);
    for (; i < kids.size(); ++i) collectDrawOrder(kids[i].get(), out);
}
}  // namespace

template <class L, class F>
void EventDispatcher::dispatch(Node* root, F&& call) {
    if (!enabled_ || !root || listeners_.empty()) return;
    // Grouping by node first means the tree walk below needs just one lookup per node, and the
    // walk is skipped when no listener has the wanted type.
    std::unordered_map<Node*, std::vector<EventListener*>> byNode;
    for (auto& l : listeners_)
        if (dynamic_cast<L*>(l.get())) byNode[l->node_].push_back(l.get());
    if (byNode.empty()) return;
    std::vector<Node*> order;
    collectDrawOrder(root, order);
    // Snapshot, front-most node first; listeners of one node keep the order they were added.
    struct Entry { RefPtr<EventListener> listener; RefPtr<Node> node; };
    std::vector<Entry> targets;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (!(*it)->isRunning()) continue;
        auto found = byNode.find(*it);
        if (found == byNode.end()) continue;
        for (EventListener* l : found->second) targets.push_back({RefPtr<EventListener>(l), RefPtr<Node>(*it)});
    }
    for (auto& t : targets) {
        // Checked again for each entry, because an earlier handler may have removed or disabled
        // this listener or taken its node out of the scene.
        if (t.listener->removed_ || !t.listener->enabled_ || !t.node->isRunning()) continue;
        call(static_cast<L&>(*t.listener));
    }
}

void EventDispatcher::dispatchTouches(Node* root, TouchPhase phase, const std::vector<Touch*>& touches) {
    // One event on the stack is shared by all the listeners, so a handler must not keep the
    // pointer.
    Event event(Event::Type::Touch);
    dispatch<EventListenerTouchAllAtOnce>(root, [&](EventListenerTouchAllAtOnce& l) {
        const EventListenerTouchAllAtOnce::Handler* h = nullptr;
        switch (phase) {
            case TouchPhase::Began: h = &l.onTouchesBegan; break;
            case TouchPhase::Moved: h = &l.onTouchesMoved; break;
            case TouchPhase::Ended: h = &l.onTouchesEnded; break;
            case TouchPhase::Cancelled: h = &l.onTouchesCancelled; break;
        }
        // Unset handlers are skipped, since calling an empty std::function throws.
        if (h && *h) (*h)(touches, &event);
    });
}

void EventDispatcher::dispatchKeyReleased(Node* root, int keyCode) {
    Event event(Event::Type::Keyboard);
    dispatch<EventListenerKeyboard>(root, [&](EventListenerKeyboard& l) {
        if (l.onKeyReleased) l.onKeyReleased(keyCode, &event);
    });
}

void EventDispatcher::clear() {
    // Marking each listener makes a dispatch in progress skip the rest of its snapshot. The global
    // switch is also turned back on.
    for (auto& l : listeners_) {
        l->removed_ = true;
        l->node_ = nullptr;
    }
    listeners_.clear();
    enabled_ = true;
}

}  // namespace engine
