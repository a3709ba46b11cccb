// Ogg Vorbis decoding with libvorbisfile: from bytes in memory or from a file, whole or frame by
// frame. Sounds decode whole through decode(); each streamed playback owns one OggDecoder over its
// file, which the mixer's stream worker reads ahead of the mix.
#pragma once

#include "platform/audio/PcmBuffer.h"
#include "platform/audio/PcmStream.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform::audio {

class OggDecoder : public PcmStream {
public:
    // Both throw core::Error naming `name` (or the path) and what is wrong. The memory form does not
    // copy: the bytes must outlive the decoder.
    static std::unique_ptr<OggDecoder> openMemory(const uint8_t* data, size_t size, const std::string& name);
    static std::unique_ptr<OggDecoder> openFile(const std::string& path);

    // Decodes everything. Throws core::Error on a corrupt stream, and on one that decodes to more
    // than MAX_DECODED_FRAMES (the length it claims decides nothing).
    static PcmBuffer decode(const uint8_t* data, size_t size, const std::string& name);
    static PcmBuffer decodeFile(const std::string& path);

    ~OggDecoder() override;
    OggDecoder(const OggDecoder&) = delete;
    OggDecoder& operator=(const OggDecoder&) = delete;

    // Channels delivered by read(): the file's, or 2 for files of more channels (front left and
    // right are kept).
    int channels() const override { return outChannels; }
    int rate() const override { return sampleRate; }
    int64_t frames() const override { return totalFrames; }
    const std::string& name() const { return fileName; }

    // Sample rates accepted: the mixer's range. A rate of 1 Hz would turn a 4 KB file into a
    // gigabyte at the mixer's rate.
    static constexpr int MIN_RATE = 1000;
    static constexpr int MAX_RATE = 768000;
    // About 25 minutes at 44100 Hz (512 MB of stereo floats); longer sounds are streamed.
    static constexpr int64_t MAX_DECODED_FRAMES = int64_t(1) << 26;

    // Sample-exact seek; false when it failed.
    bool seek(int64_t frame) override;
    // Reads up to `frames` interleaved frames into `out`. Returns the count, 0 at the end of the
    // stream, -1 on a decoding error (or a chained stream that changes format). Allocates nothing.
    int read(float* out, int frames) override;

private:
    struct Impl;
    OggDecoder(std::unique_ptr<Impl> impl, std::string name);
    void readInfo();

    std::unique_ptr<Impl> impl;
    std::string fileName;
    int outChannels = 0;
    int sourceChannels = 0;
    int sampleRate = 0;
    int64_t totalFrames = 0;
};

}  // namespace platform::audio
