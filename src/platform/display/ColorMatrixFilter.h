// A colour-matrix filter: 4 rows (new R, G, B, A) of 5 numbers (factors of R, G, B, A, then an
// offset in 0..255 units) applied to straight channels, each result clamped to 0..255.
// The 20 numbers are held by reference: whoever built the array may change it and the filter
// sees the change at the next render.
#pragma once

#include "platform/display/BitmapFilter.h"

#include <initializer_list>
#include <memory>
#include <vector>

namespace platform::display {

class ColorMatrixFilter : public BitmapFilter {
public:
    using Values = std::vector<double>;

    // The identity matrix.
    ColorMatrixFilter();
    // Shares `values` (not copied). Fewer than 20 numbers count the missing ones as 0.
    explicit ColorMatrixFilter(std::shared_ptr<Values> values);
    ColorMatrixFilter(std::initializer_list<double> values);

    const std::shared_ptr<Values>& getMatrix() const { return values; }
    void setMatrix(std::shared_ptr<Values> v) { values = std::move(v); }

    void applyToPixels(uint32_t* pixels, std::size_t count) const override;
    bool isIdentity() const override;
    void appendKey(std::vector<double>& key) const override;
    // One straight ARGB pixel through the matrix.
    uint32_t apply(uint32_t argb) const;

    static constexpr std::size_t SIZE = 20;

private:
    // Copies the matrix into a full 20-entry table (missing entries 0).
    void load(double m[SIZE]) const;

    std::shared_ptr<Values> values;
};

}  // namespace platform::display
