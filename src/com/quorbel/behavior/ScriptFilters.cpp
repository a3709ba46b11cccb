// Script: its filter family. Tint, hue, saturation, brightness, grayscale, sepia and negative
// filters, and putting them on an attached image or taking them off.
#include "com/quorbel/behavior/ScriptRegistration.h"

#include "com/quorbel/graphics/BitmapWrapper.h"
#include "com/quorbel/utils/ColorMatrix.h"
#include "platform/core/Trace.h"
#include "platform/display/ColorMatrixFilter.h"

namespace com::quorbel::behavior {

using platform::display::BitmapFilterPtr;
using platform::display::ColorMatrixFilter;
using utils::ColorMatrix;

namespace {
// Alpha rows are 0 0 0 1 0 throughout: no filter made here touches opacity.
BitmapFilterPtr fixed(std::initializer_list<double> values) { return std::make_shared<ColorMatrixFilter>(values); }
}  // namespace

// Every call starts from a new ColorMatrix, so two filters never share a matrix. Registration
// supplies colour 0 and amount 1.0 when a script leaves them out.
BitmapFilterPtr Script::createTintFilter(std::int32_t color, double amount) {
    return std::make_shared<ColorMatrix>()->colorize(color, amount)->getFilter();
}

BitmapFilterPtr Script::createHueFilter(double degrees) {
    // The saturation step gets 1, the same factor that createSaturationFilter passes on for 100.
    return std::make_shared<ColorMatrix>()->adjustHue(degrees)->adjustSaturation(1)->getFilter();
}

BitmapFilterPtr Script::createSaturationFilter(double amount) {
    // The amount is a percentage: 50 reaches the matrix as 0.5.
    return std::make_shared<ColorMatrix>()->adjustSaturation(amount / 100)->getFilter();
}

BitmapFilterPtr Script::createBrightnessFilter(double amount) {
    return std::make_shared<ColorMatrix>()->adjustBrightness(amount / 100)->getFilter();
}

BitmapFilterPtr Script::createGrayscaleFilter() {
    // Each colour row is half the sum of red, green and blue, so all three channels come out
    // equal. A row's weights add up to 1.5: grey 100 becomes 150, and channels that sum to 510
    // already reach 255.
    return fixed({0.5, 0.5, 0.5, 0, 0,  //
                  0.5, 0.5, 0.5, 0, 0,  //
                  0.5, 0.5, 0.5, 0, 0,  //
                  0, 0, 0, 1, 0});
}

BitmapFilterPtr Script::createSepiaFilter() {
    // The weights of each row add up to 1, and the last column then warms the result: grey 100
    // becomes 130, 120, 100.
    return fixed({0.34, 0.33, 0.33, 0, 30,  //
                  0.33, 0.34, 0.33, 0, 20,  //
                  0.33, 0.33, 0.34, 0, 0,   //
                  0, 0, 0, 1, 0});
}

BitmapFilterPtr Script::createNegativeFilter() {
    // Each channel v becomes 255 - v, so 200 turns into 55 and a second pass restores it.
    return fixed({-1, 0, 0, 0, 255,  //
                  0, -1, 0, 0, 255,  //
                  0, 0, -1, 0, 255,  //
                  0, 0, 0, 1, 0});
}

// Filters sit on the attached image's inner bitmap; those already there apply first.
void Script::setFilterForImage(const Dyn& img, const BitmapFilterPtr& filter) {
    const auto w = img.getObjectAs<graphics::BitmapWrapper>();
    if (!w) return;
    if (!filter) {
        TRACE("setFilterForImage: no filter given; the image's filters are left as they are");
        return;
    }
    // The list is a local copy, so the new filter takes effect only through setFilters below.
    // Giving the same filter twice lists it twice.
    auto list = w->img->getFilters();
    list.push_back(filter);
    w->img->setFilters(std::move(list));
}

void Script::clearFiltersForImage(const Dyn& img) {
    // Replaces the whole list, including filters that were not added through setFilterForImage.
    if (const auto w = img.getObjectAs<graphics::BitmapWrapper>()) w->img->setFilters({});
}

namespace registration {

void filters(ScriptBuilder& c) {
    // Only the tint filter has defaults; they follow the parameter order, colour and then amount.
    c.staticMethod("createTintFilter", &Script::createTintFilter, {0, 1.0})
        .staticMethod("createHueFilter", &Script::createHueFilter)
        .staticMethod("createSaturationFilter", &Script::createSaturationFilter)
        .staticMethod("createBrightnessFilter", &Script::createBrightnessFilter)
        .staticMethod("createGrayscaleFilter", &Script::createGrayscaleFilter)
        .staticMethod("createSepiaFilter", &Script::createSepiaFilter)
        .staticMethod("createNegativeFilter", &Script::createNegativeFilter)
        .staticMethod("setFilterForImage", &Script::setFilterForImage)
        .staticMethod("clearFiltersForImage", &Script::clearFiltersForImage);
}

}  // namespace registration

}  // namespace com::quorbel::behavior
