/*
 * Runs actions on nodes, keeping one element per target with its action list and pause flag;
 * elements_ owns the elements and index_ finds them by node. Removing an action only marks and
 * stops it at first. While update() is stepping, erasing is put off, so call-backs may add or
 * remove actions without shifting the lists being walked; compact() and dropEmptyElements() clean
 * up afterwards.
 */
#include "engine/actions/action_manager.h"

#include <algorithm>

#include "engine/core/node.h"

namespace engine {

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused, uint64_t frame) {
    if (!action || !target) return;
    Element* e = find(target);
    if (!e) {
        elements_.push_back(std::make_unique<Element>());
        e = elements_.back().get();
        e->target = target;
        // Only a new element takes `paused`; a target that already has one keeps its current
        // state.
        e->paused = paused;
        index_[target] = e;
    }
    action->setStartFrame(frame);
    e->actions.emplace_back(action);
    action->startWithTarget(target);
}

void ActionManager::compact(Element& e) {
    if (updating_) return;
    e.actions.erase(std::remove_if(e.actions.begin(), e.actions.end(),
                                   [](const RefPtr<Action>& a) { return a->isStopped(); }),
                    e.actions.end());
}

void ActionManager::removeAction(Action* action) {
    // The base stop() clears the target, so removing an action that has already ended does
    // nothing.
    if (!action || !action->getTarget()) return;
    Element* e = find(action->getTarget());
    if (!e) return;
    for (auto& a : e->actions)
        if (a.get() == action && !a->isStopped()) {
            a->markStopped();
            a->stop();
        }
    compact(*e);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = find(target);
    if (!e) return;
    // Copy: stopping may release the last reference to an action's captures.
    std::vector<RefPtr<Action>> actions = e->actions;
    for (auto& a : actions)
        if (!a->isStopped()) {
            a->markStopped();
            a->stop();
        }
    compact(*e);
}

void ActionManager::targetDestroyed(Node* target) {
    Element* e = find(target);
    if (!e) return;
    removeAllActionsFromTarget(target);
    // With no target, update() skips the element and later drops it, and a new node at the same
    // address gets an element of its own.
    e->target = nullptr;
    index_.erase(target);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (auto& a : e->actions)
        if (!a->isStopped() && a->getTag() == tag) {
            // Keeps the action alive until stop() has returned.
            RefPtr<Action> hold = a;
            a->markStopped();
            a->stop();
            break;
        }
    compact(*e);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* e = find(target);
    if (!e) return nullptr;
    for (auto& a : e->actions)
        if (!a->isStopped() && a->getTag() == tag) return a.get();
    return nullptr;
}

int ActionManager::runningActionCount(const Node* target) const {
    Element* e = find(target);
    if (!e) return 0;
    int n = 0;
    for (auto& a : e->actions)
        if (!a->isStopped()) ++n;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

void ActionManager::update(float dt, uint64_t frame) {
    // A count rather than a flag, so the end of a nested update does not allow erasing while the
    // outer one is still walking.
    ++updating_;
    // Elements added during the update are after `count` and start next frame anyway.
    const size_t count = elements_.size();
    for (size_t i = 0; i < count; ++i) {
        Element* e = elements_[i].get();
        if (e->paused || !e->target) continue;
        RefPtr<Node> hold(e->target);  // a call-back may remove the node from the scene
        // The size is read again each round because call-backs may append to this list, which is
        // also why the next line takes its own reference.
        for (size_t k = 0; k < e->actions.size(); ++k) {
            RefPtr<Action> action = e->actions[k];
            // An action added with frame 10 is skipped by the update for frame 10 and first steps
            // in frame 11.
            if (action->isStopped() || action->startFrame() >= frame) continue;
            // Each action gets its own copy because step() overwrites it with the unused time,
            // which is dropped here.
            float left = dt;
            // A call-back inside step() may already have removed this action; the second test
            // avoids stopping it twice.
            if (action->step(left) && !action->isStopped()) {
                action->markStopped();
                action->stop();
            }
            // A pause made by a call-back takes effect at once for the target's remaining actions.
            if (e->paused || !e->target) break;
        }
    }
    --updating_;
    for (auto& e : elements_) compact(*e);
    dropEmptyElements();
}

void ActionManager::dropEmptyElements() {
    if (updating_) return;
    auto keep = std::remove_if(elements_.begin(), elements_.end(), [this](const std::unique_ptr<Element>& e) {
        if (!e->actions.empty() && e->target) return false;
        // Destroyed targets have already left index_.
        if (e->target) index_.erase(e->target);
        return true;
    });
    elements_.erase(keep, elements_.end());
}

void ActionManager::clear() {
    elements_.clear();
    index_.clear();
}

}  // namespace engine
