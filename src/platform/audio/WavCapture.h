// What a headless run would have played, kept in a WAV file (32-bit float stereo) so that it can
// be heard or measured later: the frame loop pulls the mixer itself, each frame its share of the
// rate (44100 / 65 frames, the remainder carried to the next frame), and appends it. ApplicationMain
// makes one for --audio-out. Main thread; the mixer has no device while it is pulled.
#pragma once

#include "platform/audio/FrameMix.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform::audio {

class Mixer;

class WavCapture {
public:
    // Creates or replaces the file and writes its header; throws core::Error naming the file and
    // the reason when it cannot. framesPerSecond is the loop's rate; it must be above 0.
    WavCapture(const std::string& path, int rate, double framesPerSecond);
    ~WavCapture();
    WavCapture(const WavCapture&) = delete;
    WavCapture& operator=(const WavCapture&) = delete;

    // One loop turn: waits for the mixer's streams (so that the capture is the same on every
    // run), mixes this frame's share and appends it.
    void frame(Mixer& mixer);
    // Appends interleaved stereo frames. The file is complete after every call: its sizes are
    // written and it is flushed, so a process that ends at once leaves a file that reads.
    void write(const float* interleaved, int frames);
    // Closes the file; later writes do nothing.
    void finish();

    // Frames the next frame() pulls.
    int nextShare() const;
    std::int64_t framesWritten() const { return written; }
    const std::string& path() const { return file; }

    // Bytes before the samples: RIFF, "fmt " (with its extension size), "fact" and "data" heads.
    static constexpr int HEADER_BYTES = 58;

private:
    static int checkedRate(int rate, double framesPerSecond);
    void writeSizes();
    void failed(const char* what);

    std::string file;
    std::FILE* out = nullptr;
    int rate;
    FrameMix pull;
    std::int64_t written = 0;
};

}  // namespace platform::audio
