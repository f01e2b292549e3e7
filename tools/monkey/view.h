#pragma once
// What a scene offers the monkey, read from the dump's tree: the boxes of what is drawn and can
// be touched (sprites, skeletons, labels, text fields...), and the game classes on show (the
// scene's layers and overlays).
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tandelo::monkey {

struct Target {
    std::string type;     // the dump's node type: "Sprite", "Skeleton", "TextField"...
    std::string picture;  // sprites: the content file shown
    float x = 0, y = 0, w = 0, h = 0;  // box in window points, cut to the window

    float centreX() const { return x + w / 2; }
    float centreY() const { return y + h / 2; }
};

struct View {
    std::string scene;  // class of the running scene's main layer
    std::vector<Target> targets;
    std::set<std::string> classes;
    // Every visible sprite with its whole box, also those off the window (a house on the
    // scrolled map), for finding one by its picture.
    std::vector<Target> sprites;

    // The first visible sprite showing this picture (its whole box), or null.
    const Target* withPicture(const std::string& file) const;
};

// Reads a tree as Node::dump writes it. Hidden nodes and their children are left out, and so
// are nodes with nothing to touch: fully transparent, empty boxes, boxes off the window, and the
// plain nodes and layers that only hold others.
View readView(const nlohmann::json& tree, const std::string& scene, float width, float height);

}  // namespace tandelo::monkey
