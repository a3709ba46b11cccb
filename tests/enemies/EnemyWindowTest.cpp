// The enemies test game in a window of our own X server, as a person sees it: in the monster pit a
// walking Crawler on its grid point facing the player; in the trap hall the post on its cell, the
// spikeball a quarter turn further round it a second later, a bolt in flight. The game runs in
// lockstep with the test, a frame at a time, so the probe's trace says which step the run is at
// and a SIGUSR1 then asks the next frame for a screenshot, which the test reads for the sprites'
// colours.
#include "../support/ChildProcess.h"

#include "platform/display/BitmapData.h"
#include "platform/display/PngCodec.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

// Named, not anonymous: the test build may compile this file in one unit with others.
namespace enemywindow {

namespace fs = std::filesystem;

const std::string GAME = std::string(ORVINT_TESTGAMES_DIR) + "/enemies";

// The sprites' own colours, which the room draws unlit.
constexpr std::uint32_t SPIKEBALL = 0xA0A0B0, POST = 0x604020, BOLT = 0xFFE060;
constexpr std::uint32_t CRAWLER = 0x60A040, CRAWLER_DOT = 0x202020;

std::shared_ptr<platform::display::BitmapData> readShot(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return bytes.empty() ? nullptr : platform::display::PngCodec::decode(bytes.data(), bytes.size(), path.string());
}

struct Blob {
    int pixels = 0;
    double x = 0, y = 0;  // the centre of its pixels
};

// The pixels of `colour` in the rectangle [x0, x1) x [y0, y1) (the whole picture by default),
// and their centre.
Blob find(const platform::display::BitmapData& b, std::uint32_t colour, int x0 = 0, int y0 = 0, int x1 = 1 << 30,
          int y1 = 1 << 30) {
    Blob blob;
    for (int y = std::max(y0, 0); y < std::min(y1, b.getHeight()); ++y) {
        for (int x = std::max(x0, 0); x < std::min(x1, b.getWidth()); ++x) {
            if ((b.getPixel32(x, y) & 0xFFFFFF) != colour) continue;
            ++blob.pixels;
            blob.x += x;
            blob.y += y;
        }
    }
    if (blob.pixels > 0) blob.x /= blob.pixels, blob.y /= blob.pixels;
    return blob;
}

// The first step line with at least one shot in flight.
const std::string ANY_SHOT = "a step with a shot in flight";

std::size_t stepWithAShot(const std::string& text, std::size_t from) {
    const std::string step = "Enemy Room Probe: step ", shots = " shots in flight";
    for (std::size_t at = text.find(step, from); at != std::string::npos; at = text.find(step, at + 1)) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) return std::string::npos;  // the line is not whole yet
        const std::string line = text.substr(at, end - at);
        const std::size_t count = line.find(": ", step.size());
        if (line.find(shots) == std::string::npos || count == std::string::npos) continue;
        if (line.compare(count + 2, 2, "0 ") != 0) return at;
    }
    return std::string::npos;
}

// One windowed run of `scene`, in lockstep with the test (its frames on the game's clock): at each
// of the probe's step lines in `steps` a screenshot as the next frame ends, kept as the returned
// files in order.
std::vector<fs::path> shotsAt(const char* scene, const std::vector<std::string>& steps, const fs::path& dir,
                              std::string& output) {
    e2e::DrivenDisplay display;
    if (!display.ready()) {
        ADD_FAILURE() << "no X server";
        return {};
    }
    const fs::path shot = dir / (std::string("enemies-") + scene + ".png");
    e2e::LockstepGame game({e2e::ORVINT, "--data-dir", GAME, "--scene", scene, "--seed", "1", "--screenshot", shot.string()},
                           {display.env, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"});
    if (!game.ready) {
        ADD_FAILURE() << "the game did not start:\n" << game.output;
        return {};
    }
    // A frame at a time until the step comes, for at most 30 s of the game's.
    auto reach = [&](const std::string& step) {
        if (step != ANY_SHOT) return game.runUntil("Enemy Room Probe: " + step, 65 * 30);
        for (const int last = game.frame + 65 * 30;; ) {
            if (const auto at = stepWithAShot(game.output, game.from); at != std::string::npos) {
                game.from = at + 1;
                return true;
            }
            if (game.frame >= last || !game.runTo(game.frame + 1)) return false;
        }
    };
    std::vector<fs::path> kept;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (!reach(steps[i])) {
            ADD_FAILURE() << "\"" << steps[i] << "\" never came:\n" << game.output;
            break;
        }
        if (!game.screenshot()) {
            ADD_FAILURE() << "no screenshot after \"" << steps[i] << "\":\n" << game.output;
            break;
        }
        kept.push_back(dir / (std::string("enemies-") + scene + "-" + std::to_string(i) + ".png"));
        fs::copy_file(shot, kept.back(), fs::copy_options::overwrite_existing);
    }
    EXPECT_EQ(game.finish(), 0) << game.output;
    output = game.output;
    EXPECT_EQ(output.find("OrvintEngine Error"), std::string::npos) << output;
    return kept;
}

// The test program's own folder, kept after a failure with the pictures.
fs::path pictures() { return fs::path(::testing::TempDir()); }

// A screen offset in the grid: screen x is grid x less grid y, screen y half their sum.
struct GridOffset {
    double x, y;
};
GridOffset inGrid(double dx, double dy) { return {dy + dx / 2, dy - dx / 2}; }

TEST(EnemyWindow, TheSpikeballTurnsAQuarterASecondRoundItsPostAndABoltFlies) {
    std::string output;
    // Steps 100 and 200 a second apart; then the first step with a wall's bolt in flight.
    const auto shots = shotsAt("251", {"step 100: ", "step 200: ", ANY_SHOT}, pictures(), output);
    ASSERT_EQ(shots.size(), 3u) << output;
    double angles[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(shots[static_cast<std::size_t>(i)].string());
        const auto shot = readShot(shots[static_cast<std::size_t>(i)]);
        ASSERT_TRUE(shot);
        const Blob post = find(*shot, POST), ball = find(*shot, SPIKEBALL);
        ASSERT_GT(post.pixels, 50) << "the post";
        // Its pole where its cell (6, 6) is drawn, not at its level-strip point (100, 100).
        EXPECT_NEAR(post.x, 199.5, 3) << "the post on its cell";
        EXPECT_NEAR(post.y, 173, 3) << "the post on its cell";
        ASSERT_GT(ball.pixels, 40) << "the spikeball";
        // Each sprite's drawn centre less its offset from the point it stands on (the ball's
        // 12 x 12 frame; the post's pole, 7.5 and 13 from its frame's corner). The ball is turned
        // to point away from the post, which moves its drawn pixels off its frame's centre: the
        // circle of 32 is seen within some 17 pixels.
        const GridOffset d = inGrid((ball.x - 6) - (post.x - 7.5), (ball.y - 6) - (post.y - 13));
        angles[i] = std::atan2(d.y, d.x) * 180 / M_PI;
        EXPECT_NEAR(std::hypot(d.x, d.y), 32, 20) << "the ball on its circle\n" << output;
    }
    // A quarter turn a second, a burst of speed at most adding to it.
    const double turned = std::fmod(angles[1] - angles[0] + 720, 360);
    EXPECT_GT(turned, 60) << angles[0] << " then " << angles[1];
    EXPECT_LT(turned, 145) << angles[0] << " then " << angles[1];
    const auto third = readShot(shots[2]);
    ASSERT_TRUE(third);
    EXPECT_GT(find(*third, BOLT).pixels, 4) << "a bolt in flight";
}

// The facing code of a grid angle, in degrees from grid x: "3" is down and right on screen.
std::string facingOf(double dx, double dy) {
    const double a = std::fmod(std::atan2(dy, dx) * 180 / M_PI + 360, 360);
    const char* codes[] = {"3", "2", "1", "4", "7", "8", "9", "6"};
    for (int k = 0; k < 8; ++k) {
        if (a > 22.5 + 45 * k && a <= 67.5 + 45 * k) return codes[k + 1 < 8 ? k + 1 : 0];
    }
    return "3";
}

// Where a Crawler frame's dot (3 x 3) sits for each facing: on the side it faces.
struct Dot {
    const char* code;
    int x, y;
};
constexpr Dot DOTS[] = {{"7", 2, 2}, {"8", 7, 1},  {"9", 12, 2}, {"4", 1, 7},
                        {"6", 13, 7}, {"1", 2, 12}, {"2", 7, 13}, {"3", 12, 12}};

// Dark pixels of the dot of `code` in the frame whose corner is (x0, y0), the most of those a pixel
// either way (the traced corner is rounded; the room draws at whole pixels).
int dotPixels(const platform::display::BitmapData& b, int x0, int y0, const std::string& code) {
    int most = 0;
    for (const Dot& d : DOTS) {
        if (code != d.code) continue;
        for (int oy = -1; oy <= 1; ++oy) {
            for (int ox = -1; ox <= 1; ++ox) {
                int dark = 0;
                for (int y = y0 + oy + d.y; y < y0 + oy + d.y + 3; ++y) {
                    for (int x = x0 + ox + d.x; x < x0 + ox + d.x + 3; ++x) {
                        if (x < 0 || y < 0 || x >= b.getWidth() || y >= b.getHeight()) continue;
                        dark += (b.getPixel32(x, y) & 0xFFFFFF) == CRAWLER_DOT;
                    }
                }
                most = std::max(most, dark);
            }
        }
    }
    return most;
}

// The square round a frame's corner as text, for a failure: 'g' its body, '#' its dots.
std::string frameText(const platform::display::BitmapData& b, int x0, int y0) {
    std::string text;
    for (int y = y0 - 2; y < y0 + 18; ++y) {
        for (int x = x0 - 2; x < x0 + 18; ++x) {
            const bool in = x >= 0 && y >= 0 && x < b.getWidth() && y < b.getHeight();
            const std::uint32_t c = in ? b.getPixel32(x, y) & 0xFFFFFF : 0;
            text += c == CRAWLER ? 'g' : c == CRAWLER_DOT ? '#' : '.';
        }
        text += '\n';
    }
    return text;
}

// Green pixels in the 24 x 24 square round a frame corner, and their centre.
Blob greenNear(const platform::display::BitmapData& b, double x0, double y0) {
    const int x = static_cast<int>(x0), y = static_cast<int>(y0);
    return find(b, CRAWLER, x - 4, y - 4, x + 20, y + 20);
}

// A window loads the map chunk by chunk, a chunk a drawn frame, so the pit's monsters are placed
// while it loads: they must still be drawn. One second in, the Crawler nearest the player (walking at her
// over the hall; the probe traces each one's animation, grid point and screen point) is in the
// picture with its frame's corner on that point, in the walking frame that faces her.
TEST(EnemyWindow, AWalkingCrawlerIsDrawnAtItsProjectedPointFacingThePlayer) {
    std::string output;
    const auto shots = shotsAt("250", {"step 100: "}, pictures(), output);
    ASSERT_EQ(shots.size(), 1u) << output;
    const std::size_t line = output.find("the player at ", output.find("Enemy Room Probe: step 100: "));
    ASSERT_NE(line, std::string::npos) << output;
    const std::size_t begin = output.rfind('\n', line) + 1, end = output.find('\n', line);
    const std::string text = output.substr(begin, end - begin);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, std::regex("the player at (-?\\d+),(-?\\d+),(-?\\d+)"))) << text;
    const double px = std::stod(m[1]), py = std::stod(m[2]);
    struct Crawler {
        std::string animation;
        double gx = 0, gy = 0, sx = 0, sy = 0;
    };
    Crawler near;
    double nearest = 1e9;
    const std::regex crawler("Crawler\\] (\\S+) at (-?\\d+),(-?\\d+),-?\\d+ drawn at (-?\\d+),(-?\\d+)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), crawler); it != std::sregex_iterator(); ++it) {
        const Crawler c{(*it)[1], std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4]), std::stod((*it)[5])};
        const double d = std::hypot(c.gx - px, c.gy - py);
        if (d < nearest) nearest = d, near = c;
    }
    ASSERT_LT(nearest, 1e9) << "no Crawler: " << text;
    const std::string facing = facingOf(px - near.gx, py - near.gy);
    // Within a tile of her it stops to strike, and its attack frame faces her as its walk did.
    if (nearest < 24 && near.animation.rfind("attack-", 0) == 0) {
        EXPECT_EQ(near.animation, "attack-" + facing) << text;
    } else {
        EXPECT_EQ(near.animation, "walk-" + facing) << text;
    }

    const auto shot = readShot(shots[0]);
    ASSERT_TRUE(shot);
    // Its body, a circle round its 16 x 16 frame's middle.
    const Blob green = greenNear(*shot, near.sx, near.sy);
    ASSERT_GT(green.pixels, 60) << "the Crawler's body near " << near.sx << "," << near.sy << "\n" << text;
    EXPECT_NEAR(green.x, near.sx + 7.5, 2.5) << text;
    EXPECT_NEAR(green.y, near.sy + 7.5, 2.5) << text;
    // Its dot on the side of the player, not on the other; a Crawler already at her side has that
    // side of its frame covered by her sprite, drawn in front.
    if (nearest < 16) return;
    const int cx = static_cast<int>(near.sx), cy = static_cast<int>(near.sy);
    EXPECT_GE(dotPixels(*shot, cx, cy, facing), 6) << "facing " << facing << "\n" << text << "\n"
                                                  << frameText(*shot, cx, cy);
    const char* pairs[][2] = {{"7", "3"}, {"3", "7"}, {"8", "2"}, {"2", "8"}, {"9", "1"}, {"1", "9"}, {"4", "6"}, {"6", "4"}};
    for (const auto& pair : pairs) {
        if (facing == pair[0]) {
            EXPECT_LE(dotPixels(*shot, cx, cy, pair[1]), 2) << "facing " << facing << "\n" << text;
        }
    }
}

}  // namespace enemywindow
