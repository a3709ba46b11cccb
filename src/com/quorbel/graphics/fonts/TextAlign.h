// The row alignments of a text label. Any other value lays rows out as LEFT does.
#pragma once

namespace com::quorbel::graphics::fonts {

class TextAlign {
public:
    static constexpr int LEFT = 1;
    static constexpr int RIGHT = 2;
    static constexpr int CENTER = 3;
};

}  // namespace com::quorbel::graphics::fonts
