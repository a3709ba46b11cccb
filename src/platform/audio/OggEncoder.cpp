/*
 * Turns interleaved samples into a complete Ogg Vorbis stream held in one byte vector. Both encode
 * overloads pass encodeSamples a function that converts a sample to float; it checks the settings,
 * writes the three header packets, then feeds the samples in chunks and drains whatever is ready
 * after each. Audio moves from the analysis buffer to a block, a packet and a page before its
 * bytes reach the vector. The order is fixed: headers before audio, and an empty write to end the
 * input before the last flush.
 */
#include "platform/audio/OggEncoder.h"

#include "platform/core/Error.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace platform::audio {

namespace {

constexpr int CHUNK_FRAMES = 1024;

// Holds the libvorbis and libogg state so every exit path frees it.
struct EncoderState {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    // These flags are set once the matching init calls have run, so a throw from a failed
    // vorbis_encode_init_vbr clears only info and comment.
    bool dspReady = false;
    bool streamReady = false;

    // Reverse order of set-up: the block refers to dsp and dsp refers to info, so info must go
    // last.
    ~EncoderState() {
        if (streamReady) ogg_stream_clear(&stream);
        if (dspReady) {
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
};

// A page only points into memory the ogg stream owns, so its bytes are copied before the next call
// on that stream.
void appendPage(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

void drainBlocks(EncoderState& s, std::vector<uint8_t>& out) {
    while (vorbis_analysis_blockout(&s.dsp, &s.block) == 1) {
        // No packet is taken here: the block goes through the bitrate manager, and
        // vorbis_bitrate_flushpacket hands out the packets.
        vorbis_analysis(&s.block, nullptr);
        vorbis_bitrate_addblock(&s.block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&s.dsp, &packet) == 1) {
            ogg_stream_packetin(&s.stream, &packet);
            ogg_page page;
            while (ogg_stream_pageout(&s.stream, &page) != 0) appendPage(out, page);
        }
    }
}

template <typename Sample, typename ToFloat>
std::vector<uint8_t> encodeSamples(std::span<const Sample> samples, const OggEncoder::Settings& settings,
                                   ToFloat toFloat) {
    const int ch = settings.channels;
    if (ch < 1 || ch > 8) throw core::Error("OggEncoder: unsupported channel count " + std::to_string(ch));
    if (settings.rate < 1) throw core::Error("OggEncoder: unsupported rate " + std::to_string(settings.rate));
    // Written as a negated range so that NaN, which fails both comparisons, is rejected too.
    if (!(settings.quality >= -0.1f && settings.quality <= 1.0f))
        throw core::Error("OggEncoder: quality must be between -0.1 and 1");
    if (samples.size() % static_cast<size_t>(ch) != 0)
        throw core::Error("OggEncoder: " + std::to_string(samples.size()) + " samples is not a whole number of " +
                          std::to_string(ch) + "-channel frames");

    EncoderState s;
    vorbis_info_init(&s.info);
    vorbis_comment_init(&s.comment);
    if (vorbis_encode_init_vbr(&s.info, ch, settings.rate, settings.quality) != 0)
        throw core::Error("OggEncoder: libvorbisenc cannot encode " + std::to_string(ch) + " channels at " +
                          std::to_string(settings.rate) + " Hz");
    vorbis_analysis_init(&s.dsp, &s.info);
    vorbis_block_init(&s.dsp, &s.block);
    s.dspReady = true;
    ogg_stream_init(&s.stream, settings.serial);
    s.streamReady = true;

    std::vector<uint8_t> out;
    // Only a first guess, the vector still grows: one second of 44100 Hz stereo is 88200 samples
    // and reserves 30242 bytes.
    out.reserve(samples.size() / 4 + 8192);
    {
        ogg_packet header, comments, codebooks;
        vorbis_analysis_headerout(&s.dsp, &s.comment, &header, &comments, &codebooks);
        ogg_stream_packetin(&s.stream, &header);
        ogg_stream_packetin(&s.stream, &comments);
        ogg_stream_packetin(&s.stream, &codebooks);
        // Audio starts on a fresh page, as decoders expect.
        ogg_page page;
        while (ogg_stream_flush(&s.stream, &page) != 0) appendPage(out, page);
    }

    const size_t frames = samples.size() / static_cast<size_t>(ch);
    for (size_t done = 0; done < frames;) {
        // 2500 frames go in as 1024, 1024 and 452; empty input skips the loop and still gives a
        // stream with headers.
        const int n = static_cast<int>(std::min<size_t>(CHUNK_FRAMES, frames - done));
        float** buffer = vorbis_analysis_buffer(&s.dsp, n);
        const Sample* src = samples.data() + done * static_cast<size_t>(ch);
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < ch; ++c) buffer[c][i] = toFloat(src[i * ch + c]);
        vorbis_analysis_wrote(&s.dsp, n);
        drainBlocks(s, out);
        done += static_cast<size_t>(n);
    }
    // Zero frames marks the end of input, which makes libvorbis release the blocks it still holds
    // and flag the last packet as end of stream.
    vorbis_analysis_wrote(&s.dsp, 0);
    drainBlocks(s, out);
    ogg_page page;
    while (ogg_stream_flush(&s.stream, &page) != 0) appendPage(out, page);
    return out;
}

}  // namespace

std::vector<uint8_t> OggEncoder::encode(std::span<const float> samples, const Settings& settings) {
    // NaN or infinite input would poison the encoder's analysis; clip like any output stage.
    return encodeSamples(samples, settings,
                         [](float v) { return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f; });
}

std::vector<uint8_t> OggEncoder::encode(std::span<const int16_t> samples, const Settings& settings) {
    // -32768 becomes exactly -1 and 32767 stays just below 1, so no clamp is needed.
    return encodeSamples(samples, settings, [](int16_t v) { return static_cast<float>(v) / 32768.0f; });
}

}  // namespace platform::audio
