/*
 * Writes mixed audio to a WAV file whose header is brought up to date after each append. frame()
 * obtains a share of samples through pull and hands it to write(), which appends them and has
 * writeSizes() rewrite the header in place. A null out marks the capture as closed, whether by
 * finish() or by a failed write, and later writes return early.
 */
#include "platform/audio/WavCapture.h"

#include "platform/audio/Mixer.h"
#include "platform/core/Error.h"
#include "platform/core/Trace.h"

#include <cerrno>
#include <cmath>
#include <cstring>

namespace platform::audio {

namespace {

constexpr int CHANNELS = 2;
constexpr int BYTES_PER_FRAME = CHANNELS * 4;
constexpr std::uint16_t FORMAT_IEEE_FLOAT = 3;

void put16(unsigned char*& p, std::uint16_t v) {
    *p++ = static_cast<unsigned char>(v);
    *p++ = static_cast<unsigned char>(v >> 8);
}

// Little-endian on every host, as RIFF requires: 18 becomes the bytes 12 00 00 00 in hex.
void put32(unsigned char*& p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) *p++ = static_cast<unsigned char>(v >> (8 * i));
}

void putTag(unsigned char*& p, const char* tag) {
    std::memcpy(p, tag, 4);
    p += 4;
}

}  // namespace

// The rates are checked before the file is made, so that bad ones leave none.
WavCapture::WavCapture(const std::string& path, int rate, double framesPerSecond)
    : file(path), rate(rate), pull(checkedRate(rate, framesPerSecond), framesPerSecond) {
    out = std::fopen(path.c_str(), "wb");
    if (!out) core::fail("cannot write the audio capture \"" + path + "\": " + std::strerror(errno));
    writeSizes();
}

int WavCapture::checkedRate(int rate, double framesPerSecond) {
    // The frame rate must survive rounding to thousandths: 0.0004 rounds to 0 and is refused,
    // while 0.001 gives 1 and passes.
    if (rate <= 0 || !(std::llround(framesPerSecond * 1000) > 0)) {
        core::fail("WavCapture: rate " + std::to_string(rate) + " and " + std::to_string(framesPerSecond) +
                   " frames a second must both be above 0");
    }
    return rate;
}

WavCapture::~WavCapture() { finish(); }

int WavCapture::nextShare() const { return pull.nextShare(); }

void WavCapture::frame(Mixer& mixer) {
    if (!out) return pull.skip();
    const int share = pull.frame(mixer);
    write(pull.samples(), share);
}

void WavCapture::write(const float* interleaved, int frames) {
    if (!out || frames <= 0) return;
    const auto n = static_cast<std::size_t>(frames);
    // Counted in whole frames; on a short write the total stays as it was, so the trace names the
    // last count fully written.
    if (std::fwrite(interleaved, BYTES_PER_FRAME, n, out) != n) return failed("write");
    written += frames;
    writeSizes();
}

void WavCapture::writeSizes() {
    const auto dataBytes = static_cast<std::uint32_t>(written * BYTES_PER_FRAME);
    unsigned char header[HEADER_BYTES];
    unsigned char* p = header;
    putTag(p, "RIFF");
    // The RIFF size leaves out its own tag and size field, 8 bytes. One second at 44100 has 352800
    // data bytes, so 352850 is stored.
    put32(p, HEADER_BYTES - 8 + dataBytes);
    putTag(p, "WAVE");
    // A float format carries the extension size (0) and a "fact" chunk with the frame count.
    putTag(p, "fmt ");
    put32(p, 18);
    put16(p, FORMAT_IEEE_FLOAT);
    put16(p, CHANNELS);
    put32(p, static_cast<std::uint32_t>(rate));
    put32(p, static_cast<std::uint32_t>(rate * BYTES_PER_FRAME));
    put16(p, BYTES_PER_FRAME);
    put16(p, 32);
    put16(p, 0);
    putTag(p, "fact");
    put32(p, 4);
    put32(p, static_cast<std::uint32_t>(written));
    putTag(p, "data");
    put32(p, dataBytes);
    // The seek back to the end matters as much as the one to the start: without it the next
    // samples would overwrite those right after the header.
    if (std::fseek(out, 0, SEEK_SET) != 0 || std::fwrite(header, 1, sizeof header, out) != sizeof header ||
        std::fseek(out, 0, SEEK_END) != 0 || std::fflush(out) != 0) {
        failed("write");
    }
}

void WavCapture::failed(const char* what) {
    // Saved first, because building the message or tracing it may change errno.
    const int code = errno;
    core::traceFrom("WavCapture", std::string("cannot ") + what + " the audio capture \"" + file +
                                      "\": " + std::strerror(code) + "; the capture stops at " +
                                      std::to_string(written) + " frames");
    std::fclose(out);
    out = nullptr;
}

void WavCapture::finish() {
    if (!out) return;
    std::fclose(out);
    out = nullptr;
}

}  // namespace platform::audio
