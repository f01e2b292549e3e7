#pragma once
// Stencil clipping: the node's content (its own drawing and its children) shows only where the
// stencil node, drawn first in the clipping node's space, has alpha above the threshold.
#include "engine/core/node.h"

namespace engine {

class ClippingNode : public Node {
public:
    static ClippingNode* create(Node* stencil = nullptr);
    const char* typeName() const override { return "Clip"; }

    // The stencil is held, not added as a child; it ticks while the clipping node runs.
    // Without a stencil (or with an invisible one) the content shows nowhere.
    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_.get(); }
    // Content shows where the stencil's alpha is above the threshold (0..1). At 1 (the
    // default) no alpha is tested: everything the stencil draws, transparent or not, counts.
    void setAlphaThreshold(float threshold) { threshold_ = threshold; }
    float getAlphaThreshold() const { return threshold_; }

    void visit(Renderer& renderer, const Affine& parentWorld, float parentOpacity = 1.0f) override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

private:
    RefPtr<Node> stencil_;
    float threshold_ = 1.0f;
};

}  // namespace engine
