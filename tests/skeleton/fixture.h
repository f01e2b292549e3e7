#pragma once
// A small skeleton whose bone positions can be worked out by hand:
//   root at the origin; arm at (10, 0) on root; hand 50 along the arm.
//   "wave"  (1 s): arm turns 0 → 90° clockwise, linear. Hand at (10 + 50 cos θ, −50 sin θ).
//   "lift"  (2 s): arm rises 0 → 20 in y, linear.
//   "step"  (1 s): arm rotation stepped: 0 until 1 s, then 30.
//   "blink" (1 s): eye shows "eye-closed" from 0.5 s; its alpha fades 1 → 0 over 1 s.
//   "nohat" (0 s): the hat slot shows nothing.
//   "still": no keys (lasts 0 s).
// Slots in draw order: arm (page 1), hat (page 2), eye (page 1).
namespace fixture {

inline const char* kJson = R"({
  "bones": [
    { "name": "root" },
    { "name": "arm", "parent": "root", "x": 10, "length": 50 },
    { "name": "hand", "parent": "arm", "x": 50 }
  ],
  "slots": [
    { "name": "arm", "bone": "arm", "attachment": "arm" },
    { "name": "hat", "bone": "hand", "attachment": "hat", "color": "ff000080" },
    { "name": "eye", "bone": "hand", "attachment": "eye-open" }
  ],
  "attachments": {
    "arm": { "arm": { "x": 25, "width": 50, "height": 10 } },
    "hat": { "hat": { "y": 10, "width": 20, "height": 20 } },
    "eye": {
      "eye-open": { "width": 8, "height": 8 },
      "eye-closed": { "width": 8, "height": 8 }
    }
  },
  "animations": {
    "wave": { "bones": { "arm": { "rotate": [ { "time": 0, "value": 0 }, { "time": 1, "value": 90 } ] } } },
    "lift": { "bones": { "arm": { "translate": [ { "time": 0 }, { "time": 2, "x": 0, "y": 20 } ] } } },
    "step": { "bones": { "arm": { "rotate": [ { "time": 0, "value": 0, "curve": "stepped" }, { "time": 1, "value": 30 } ] } } },
    "blink": { "slots": { "eye": {
      "attachment": [ { "time": 0, "name": "eye-open" }, { "time": 0.5, "name": "eye-closed" } ],
      "color": [ { "time": 0, "color": "ffffffff" }, { "time": 1, "color": "ffffff00" } ] } } },
    "nohat": { "slots": { "hat": { "attachment": [ { "time": 0, "name": null } ] } } },
    "still": {}
  }
})";

inline const char* kAtlas = R"(fixture.png
size: 64, 32
format: RGBA8888

arm
  xy: 0, 0
  size: 32, 16
eye-open
  xy: 32, 0
  size: 16, 16
eye-closed
  xy: 48, 16
  size: 16, 16
  orig: 20, 20
  offset: 2, 2

fixture2.png
size: 16, 16

hat
  xy: 0, 0
  size: 16, 16
)";

}  // namespace fixture
