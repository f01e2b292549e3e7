#pragma once
// Runs the actions of every node. Actions of nodes outside the running scene wait; an action
// started during a frame first advances in the next frame.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/actions/action.h"

namespace engine {

class ActionManager {
public:
    void addAction(Action* action, Node* target, bool paused, uint64_t frame);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    // The node is being destroyed: forget it at once.
    void targetDestroyed(Node* target);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    int runningActionCount(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    // Advances every action of unpaused targets that was started before `frame`.
    void update(float dt, uint64_t frame);
    void clear();

private:
    struct Element {
        Node* target;
        std::vector<RefPtr<Action>> actions;
        bool paused = false;
    };
    Element* find(const Node* target) const;
    void compact(Element& e);
    void dropEmptyElements();

    std::vector<std::unique_ptr<Element>> elements_;
    std::unordered_map<const Node*, Element*> index_;
    int updating_ = 0;
};

}  // namespace engine
