/*
 * Shows frame rate and memory as two rows of stroked figures and keeps them current from the
 * stage's frame events. show() adds the overlay to the stage and registers a listener that calls
 * frame(); frame() counts until at least 1000 ms have passed, then measures and calls redraw(),
 * which compares with the last drawn figures before it touches the graphics. Showing, hiding and
 * destruction go through stopListening(), which drops the stage pointer and the listener together.
 * show() and hide() call shared_from_this(), so a shared pointer must already hold the overlay.
 */
#include "com/quorbel/StatsOverlay.h"

#include "platform/core/Process.h"
#include "platform/display/Stage.h"
#include "platform/time/Timer.h"

#include <algorithm>
#include <cmath>

namespace com::quorbel {

namespace {

// Glyphs on a 4 x 8 grid: pairs of digits are points, a space lifts the pen.
const char* glyphPath(char c) {
    switch (c) {
        case '0': return "0040480800";
        case '1': return "4048";
        case '2': return "004044040848";
        case '3': return "00404808 0444";
        case '4': return "000444 4048";
        case '5':
        case 'S': return "400004444808";
        case '6': return "400008484404";
        case '7': return "004048";
        case '8': return "0040480800 0444";
        case '9': return "440400404808";
        case 'F': return "400008 0434";
        case 'P': return "0800404404";
        case 'M': return "0800244048";
        case 'B': return "003041433404 344547380800";
        default: return "";
    }
}

constexpr double UNIT = 1.5;         // pixels per grid step
constexpr double ADVANCE = 6 * UNIT;  // glyph and gap
constexpr double PAD = 5;
constexpr double ROW = 8 * UNIT + PAD;
constexpr std::uint32_t RATE_COLOR = 0x66FF66;
constexpr std::uint32_t MEMORY_COLOR = 0x66CCFF;
constexpr std::int32_t MAX_SHOWN = 9999;  // four digits fit the width

void drawGlyph(platform::display::Graphics& g, char c, double x, double y) {
    bool penDown = false;
    for (const char* p = glyphPath(c); *p; ) {
        if (*p == ' ') {
            penDown = false;
            ++p;
            continue;
        }
        // With UNIT 1.5, "4048" for '1' moves to (x + 6, y) and draws down to (x + 6, y + 12).
        const double px = x + (p[0] - '0') * UNIT;
        const double py = y + (p[1] - '0') * UNIT;
        if (penDown) {
            g.lineTo(px, py);
        } else {
            g.moveTo(px, py);
            penDown = true;
        }
        p += 2;
    }
}

// A whole number and its label, ending at the right padding.
void drawRow(platform::display::Graphics& g, std::int32_t value, const char* label, double y, std::uint32_t color) {
    char text[16];
    int length = 0;
    char digits[8];
    int count = 0;
    // The clamp keeps both buffers in bounds: at most four digits, a space and a three-letter
    // label, 8 of 16 characters.
    value = std::clamp(value, 0, MAX_SHOWN);
    // The digits come out lowest first and are reversed below: 60 gives '0', '6', then "60". The
    // test stands at the end so that 0 still yields one digit.
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (count > 0) text[length++] = digits[--count];
    text[length++] = ' ';
    for (const char* l = label; *l; ++l) text[length++] = *l;
    g.lineStyle(UNIT, color, 1);
    // The gap of two units after the last glyph is not counted: "60 FPS" takes 6 * 9 - 3 = 51
    // pixels and starts at 72 - 5 - 51 = 16.
    double x = StatsOverlay::WIDTH - PAD - (length * ADVANCE - 2 * UNIT);
    for (int i = 0; i < length; ++i, x += ADVANCE) drawGlyph(g, text[i], x, y);
}

}  // namespace

StatsOverlay::StatsOverlay() {
    setName("stats");
    setMouseChildren(false);
    redraw();
}

// hide() cannot serve here, because shared_from_this() no longer works during destruction.
StatsOverlay::~StatsOverlay() { stopListening(); }

void StatsOverlay::show(platform::display::Stage& target) {
    // Leaving the old stage first keeps a second show() from leaving two listeners that count each
    // frame twice.
    hide();
    target.addChild(std::static_pointer_cast<platform::display::DisplayObject>(shared_from_this()));
    stage = &target;
    stageAlive = target.weak_from_this();
    // An expired weak pointer alone could mean a destroyed stage or one that no shared pointer
    // ever held; this flag tells them apart.
    stageShared = !stageAlive.expired();
    // The overlay owns the listener, so a strong pointer captured in it would keep the overlay
    // alive for ever.
    std::weak_ptr<StatsOverlay> self = std::static_pointer_cast<StatsOverlay>(shared_from_this());
    frameListener = platform::events::makeListener([self](platform::events::Event&) {
        if (auto overlay = self.lock()) overlay->frame(platform::time::Timer::getTimer());
    });
    target.addEventListener(platform::events::Event::ENTER_FRAME, frameListener);
    place();
}

void StatsOverlay::hide() {
    stopListening();
    if (auto* parent = getParent()) {
        parent->removeChild(std::static_pointer_cast<platform::display::DisplayObject>(shared_from_this()));
    }
}

void StatsOverlay::place() {
    const platform::display::Stage* on = getStage();
    if (!on) return;
    setX(on->getStageWidth() - getWidth());
    setY(0);
}

void StatsOverlay::stopListening() {
    if (stage && frameListener && (!stageShared || !stageAlive.expired())) {
        stage->removeEventListener(platform::events::Event::ENTER_FRAME, frameListener);
    }
    stage = nullptr;
    frameListener = nullptr;
    stageAlive.reset();
    stageShared = false;
}

void StatsOverlay::frame(double now) {
    // The first frame opens the window and is not counted, so that the count matches the intervals
    // elapsed.
    if (windowStart < 0) {
        windowStart = now;
        framesInWindow = 0;
        memory = platform::core::Process::memoryFigure();
        redraw();
        return;
    }
    ++framesInWindow;
    const double elapsed = now - windowStart;
    if (elapsed < 1000) return;
    // Scaled by the real length of the window: 61 frames in 1016 ms give 60.04, shown as 60.
    frameRate = static_cast<std::int32_t>(std::lround(framesInWindow * 1000.0 / elapsed));
    framesInWindow = 0;
    windowStart = now;
    // Reading the process's memory opens a file: once a second, not once a frame.
    memory = platform::core::Process::memoryFigure();
    redraw();
}

void StatsOverlay::redraw() {
    const auto megabytes = static_cast<std::int32_t>(std::min<std::uint32_t>(memory >> 20, MAX_SHOWN));
    // Compared in whole megabytes, so smaller changes in memory cause no redraw. Both shown
    // figures start at -1, which lets the constructor's call draw.
    if (frameRate == shownRate && megabytes == shownMegabytes) return;
    shownRate = frameRate;
    shownMegabytes = megabytes;
    platform::display::Graphics& g = *getGraphics();
    // clear() keeps the command buffer's room, so a redraw of the same shape allocates nothing.
    g.clear();
    g.beginFill(0x000000, 0.6);
    g.drawRect(0, 0, WIDTH, HEIGHT);
    g.endFill();
    drawRow(g, frameRate, "FPS", PAD, RATE_COLOR);
    drawRow(g, megabytes, "MB", PAD + ROW, MEMORY_COLOR);
    g.lineStyle();
}

}  // namespace com::quorbel
