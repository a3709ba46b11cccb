/*
 * Reads a background record field by field and picks the class to build from its velocities: a
 * scrolling background if either is not 0, otherwise a still image. Both get the same frame
 * durations, parallax factors and repeat flag.
 */
#include "com/quorbel/io/BackgroundReader.h"

#include "com/quorbel/io/mbs/MbsBackground.h"
#include "com/quorbel/models/background/ImageBackground.h"
#include "com/quorbel/models/background/ScrollingBackground.h"

#include <vector>

namespace com::quorbel::io {

models::ResourcePtr BackgroundReader::read(::mbs::core::MbsObject& record) {
    auto& r = static_cast<mbs::MbsBackground&>(record);
    const std::int32_t id = r.getId();
    const std::int32_t atlasID = r.getAtlasID();
    const std::string name = r.getName();
    const double xVelocity = r.getXVelocity();
    const double yVelocity = r.getYVelocity();
    const double parallaxX = r.getXParallaxFactor();
    const double parallaxY = r.getYParallaxFactor();
    // numFrames only gates the list; the list's own length says how many durations there are.
    std::vector<std::int32_t> durations;
    // With numFrames 1 and a list of 3, all three durations are kept; with numFrames 0 the list is
    // not even asked for and the durations stay empty.
    if (r.getNumFrames() > 0) {
        auto& list = r.getDurations();
        const int n = list.length();
        // A negative length would become a huge size_t, so it reserves nothing, and the loop below
        // then does not run.
        durations.reserve(static_cast<std::size_t>(n > 0 ? n : 0));
        for (int i = 0; i < n; ++i) durations.push_back(list.readInt());
    }
    const bool repeats = r.getRepeats();
    // NaN counts as a velocity, -0.0 as none.
    if (xVelocity != 0 || yVelocity != 0) {
        return std::make_shared<models::background::ScrollingBackground>(id, atlasID, name, std::move(durations),
                                                                         parallaxX, parallaxY, repeats, xVelocity,
                                                                         yVelocity);
    }
    return std::make_shared<models::background::ImageBackground>(id, atlasID, name, std::move(durations), parallaxX,
                                                                 parallaxY, repeats);
}

}  // namespace com::quorbel::io
