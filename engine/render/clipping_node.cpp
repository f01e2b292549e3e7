/*
 * Draws the stencil node into the renderer's clip mask, then the node's own content through that
 * mask. The stencil is not a child, so entering, leaving and cleanup are passed on to it by hand.
 * visit() must keep the order mask, content, end, as the renderer's clip calls form a stack.
 */
#include "engine/render/clipping_node.h"

#include "engine/core/renderer.h"

namespace engine {

ClippingNode* ClippingNode::create(Node* stencil) {
    ClippingNode* node = make<ClippingNode>();
    if (node) node->setStencil(stencil);
    return node;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil_.get() == stencil) return;
    if (stencil_ && isRunning()) stencil_->onExit();
    stencil_ = stencil;
    if (stencil_ && isRunning()) stencil_->onEnter();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_) stencil_->onEnter();
}

void ClippingNode::onExit() {
    if (stencil_) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_) stencil_->cleanup();
    Node::cleanup();
}

void ClippingNode::visit(Renderer& renderer, const Affine& parentWorld, float parentOpacity) {
    if (!isVisible() || !stencil_ || !stencil_->isVisible()) return;
    const Affine world = parentWorld * nodeToParentTransform();
    renderer.beginClipStencil(threshold_);
    // Full opacity, so that a fading parent does not change which alpha passes the threshold.
    stencil_->visit(renderer, world, 1.0f);
    renderer.beginClipContent();
    Node::visit(renderer, parentWorld, parentOpacity);
    renderer.endClip();
}

}  // namespace engine
