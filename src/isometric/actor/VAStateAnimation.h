// The frame animation of one actor state ("walk") in each of the eight facing directions: per
// direction a list of frames, each an image shown for a number of ticks. The asset readers build
// them (`loadFrames` once per listed direction); playback is reached by name only. A direction
// code without a slot (0, 5), an empty direction or a frame index outside the list is ignored:
// `update` gives false, `directionFrame` null, the setters change nothing.
#pragma once

#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class VADirAnimation;
class VADirFrame;

class VAStateAnimation : public platform::core::Object {
public:
    // Direction slot of each keypad code 0 to 9; -1 names no direction.
    static inline const std::vector<std::int32_t> dirCodes{-1, 0, 1, 2, 3, -1, 4, 5, 6, 7};
    // The slot of a code: the table's entry for 0 to 9, slot 0 for any other code.
    static std::int32_t slotOf(std::int32_t direction);

    explicit VAStateAnimation(std::string name = {});

    // ---- fields, in declaration order ----
    std::string name;
    std::vector<std::shared_ptr<VADirAnimation>> directions;  // one per slot 0 to 7
    bool looping = true;
    std::int32_t current_dir = 0;
    std::int32_t current_frame = 0;
    std::int32_t expiry_ticks = 0;
    bool is_playing = false;

    // The frames of the direction's slot (empty for a code without one).
    std::vector<std::shared_ptr<VADirFrame>> directionArray(std::int32_t direction) const;
    std::shared_ptr<VADirFrame> directionFrame(std::int32_t direction, std::int32_t index) const;
    void setDirection(std::int32_t direction);
    void setFrame(std::int32_t frame);
    // Loads `count` frames prefix + name + "-" + direction + "-" + i + ".png" (i from 0) under
    // "assets/data/" into the direction's slot. VS00 when `count` is not the number of
    // `expiries` (nothing loaded); VS01 when no image resource results (earlier frames stay).
    void loadFrames(const std::string& prefix, std::int32_t direction, const std::vector<std::int32_t>& expiries,
                    std::int32_t count);
    void play(bool restart);
    void stop();
    // One tick: true exactly when the shown frame changed.
    bool update();
};
