#pragma once
// A picture the game has written into the writable folder, pasted into a box of the memory
// book. A new version is read off the game thread, never from an older copy, and replaces the
// shown one only once it has been read whole: until then, and for good when it cannot be read,
// the previous picture stays.
//
// The node itself draws nothing; the pasted sprite is its child. The node sits at its parent's
// origin, unscaled, so the sprite's place is in the parent's coordinates.
#include <functional>
#include <string>

#include "engine/core/node.h"
#include "engine/core/sprite.h"
#include "levels/memorybook/FreshPictureRead.h"

class PastedPicture : public engine::Node {
public:
    // Runs when a new picture has replaced the old one (it starts at scale 0 at its place), or
    // with null when the file could not be read and the old one stays.
    using Pasted = std::function<void(engine::Sprite* fresh)>;

    static PastedPicture* create(engine::Vec2 at) { return make<PastedPicture>(at); }
    explicit PastedPicture(engine::Vec2 at) : at_(at) {}

    // Reads the file at `fullPath` anew. A read still pending is given up for this one. A file
    // that cannot be read keeps the previous picture (one line in the log says why).
    void read(const std::string& fullPath, Pasted pasted);
    bool isReading() const { return reading_.started(); }
    // The picture shown, or null before the first one is read.
    engine::Sprite* sprite() const { return sprite_; }

    // Polls the decode while one is pending.
    void update(float dt) override;

private:
    engine::Vec2 at_;
    FreshPictureRead reading_;
    Pasted pasted_;
    engine::Sprite* sprite_ = nullptr;
};
