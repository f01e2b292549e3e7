/*
 * Flattens the dump's node tree into lists the player can aim at. One recursive walk fills the
 * View, parents before their children, and a root that is no object leaves it empty.
 */
#include "tools/monkey/view.h"

#include <algorithm>

namespace tandelo::monkey {
namespace {

// Node types that hold other nodes and draw nothing a finger aims at.
bool isContainer(const std::string& type) { return type == "Node" || type == "Layer" || type == "Scene"; }

void collect(const nlohmann::json& node, float width, float height, View& view) {
    if (!node.is_object() || !node.value("visible", true)) return;
    if (node.contains("class") && node["class"].is_string()) view.classes.insert(node["class"].get<std::string>());
    const std::string type = node.value("type", "");
    // Becomes a null when there is no box, which is_array() then turns down; the reference keeps
    // the temporary alive.
    const nlohmann::json& box = node.contains("box") ? node["box"] : nlohmann::json();
    if (!isContainer(type) && node.value("opacity", 255) > 0 && box.is_array() && box.size() == 4) {
        const float x = box[0].get<float>(), y = box[1].get<float>();
        if (type == "Sprite")
            view.sprites.push_back({type, node.value("picture", ""), x, y, box[2].get<float>(), box[3].get<float>()});
        // Cuts the box to the window: x -20 and width 100 become x 0 and width 80. A box wholly
        // outside gets a negative size and fails the test below.
        const float right = std::min(x + box[2].get<float>(), width), top = std::min(y + box[3].get<float>(), height);
        Target t;
        t.type = type;
        t.picture = node.value("picture", "");
        t.x = std::max(x, 0.0f);
        t.y = std::max(y, 0.0f);
        t.w = right - t.x;
        t.h = top - t.y;
        if (t.w > 1 && t.h > 1) view.targets.push_back(std::move(t));
    }
    if (node.contains("children"))
        for (const nlohmann::json& child : node["children"]) collect(child, width, height, view);
}

}  // namespace

// The pointer leads into `sprites`, so it is good only while this View lives unchanged.
const Target* View::withPicture(const std::string& file) const {
    for (const Target& t : sprites)
        if (t.picture == file) return &t;
    return nullptr;
}

View readView(const nlohmann::json& tree, const std::string& scene, float width, float height) {
    View view;
    view.scene = scene;
    collect(tree, width, height, view);
    return view;
}

}  // namespace tandelo::monkey
