// A run's screenshot compared pixel for pixel with a golden PNG kept in tests/data/;
// ORVINT_WRITE_GOLDENS=1 keeps the screenshot as the golden instead.
#pragma once

#include "platform/display/BitmapData.h"
#include "platform/display/PngCodec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// A file that cannot be opened reads as no bytes, so missing and empty files both give null.
inline std::shared_ptr<platform::display::BitmapData> readPicture(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.empty()) return nullptr;
    return platform::display::PngCodec::decode(bytes.data(), bytes.size(), path.string());
}

// In writing mode nothing is compared, and only the exact value "1" turns it on. The ASSERT macros
// need a void function and leave only this one, so a caller runs on after a failure.
inline void expectGoldenPicture(const std::filesystem::path& shot, const std::filesystem::path& golden) {
    if (const char* write = std::getenv("ORVINT_WRITE_GOLDENS"); write && std::string(write) == "1") {
        std::filesystem::create_directories(golden.parent_path());
        std::filesystem::copy_file(shot, golden, std::filesystem::copy_options::overwrite_existing);
        return;
    }
    const auto got = readPicture(shot), want = readPicture(golden);
    ASSERT_TRUE(got) << "no screenshot " << shot;
    ASSERT_TRUE(want) << "no golden " << golden << " (ORVINT_WRITE_GOLDENS=1 writes it)";
    // Sizes must agree first, since the loops below use the screenshot's bounds to read both
    // pictures.
    ASSERT_EQ(got->getWidth(), want->getWidth()) << golden;
    ASSERT_EQ(got->getHeight(), want->getHeight()) << golden;
    int differ = 0, fx = 0, fy = 0;
    // The count rises only for differing pixels, and its old value of 0 marks the first in row
    // order: differences at (5, 2) and (1, 3) give a count of 2 and report 5,2.
    for (int y = 0; y < got->getHeight(); ++y)
        for (int x = 0; x < got->getWidth(); ++x)
            if (got->getPixel32(x, y) != want->getPixel32(x, y) && differ++ == 0) fx = x, fy = y;
    EXPECT_EQ(differ, 0) << golden << ": the first differing pixel is at " << fx << "," << fy
                         << "; this run's picture is " << shot;
}

}  // namespace testsupport
