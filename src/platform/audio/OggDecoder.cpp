/*
 * Decodes Ogg Vorbis through libvorbisfile, from a memory block or a file, into interleaved float
 * samples of one or two channels. Both open functions hand the library callbacks for their source,
 * then readInfo() checks the format and sets the channel count, rate and length that the rest
 * relies on. The read position lives in the library's handle, so a read continues where the last
 * read or seek stopped. The whole-sound functions open a decoder, drain it in chunks and drop it.
 */
#include "platform/audio/OggDecoder.h"

#include "platform/core/Error.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform::audio {

namespace {

// Borrows the bytes without copying them, so the caller's block must outlive the decoder. pos
// stays within 0..size, which keeps the subtraction in memoryRead from wrapping.
struct MemorySource {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

// Follows fread's contract: copies whole items only and returns their number, 0 at the end. With
// 10 bytes left and items of 4 it copies 8 and returns 2.
size_t memoryRead(void* ptr, size_t size, size_t count, void* user) {
    auto* src = static_cast<MemorySource*>(user);
    if (size == 0) return 0;
    size_t left = src->size - src->pos;
    size_t n = std::min(count, left / size);
    std::memcpy(ptr, src->data + src->pos, n * size);
    src->pos += n * size;
    return n;
}

// A target outside the block is refused and pos stays as it was. The end itself is allowed: the
// library seeks there to learn the length.
int memorySeek(void* user, ogg_int64_t offset, int whence) {
    auto* src = static_cast<MemorySource*>(user);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(src->pos)
                                                                   : static_cast<ogg_int64_t>(src->size);
    ogg_int64_t to = base + offset;
    if (to < 0 || to > static_cast<ogg_int64_t>(src->size)) return -1;
    src->pos = static_cast<size_t>(to);
    return 0;
}

long memoryTell(void* user) { return static_cast<long>(static_cast<MemorySource*>(user)->pos); }

size_t fileRead(void* ptr, size_t size, size_t count, void* user) {
    return std::fread(ptr, size, count, static_cast<std::FILE*>(user));
}

int fileSeek(void* user, ogg_int64_t offset, int whence) {
    return fseeko(static_cast<std::FILE*>(user), static_cast<off_t>(offset), whence);
}

int fileClose(void* user) { return std::fclose(static_cast<std::FILE*>(user)); }

long fileTell(void* user) { return static_cast<long>(ftello(static_cast<std::FILE*>(user))); }

const char* describe(int code) {
    switch (code) {
        case OV_EREAD: return "read error";
        case OV_ENOTVORBIS: return "not Ogg Vorbis data, or cut short";
        case OV_EVERSION: return "unsupported Vorbis version";
        case OV_EBADHEADER: return "bad Vorbis header";
        case OV_EFAULT: return "decoder fault";
        case OV_EBADLINK: return "corrupt stream link";
        case OV_EINVAL: return "invalid stream";
        case OV_ENOSEEK: return "stream not seekable";
        case OV_HOLE: return "gap in the data";
        default: return "corrupt data";
    }
}

// Vorbis channel orders put front right at index 2 when a centre channel sits between (3, 5..8).
int rightIndex(int channels) { return channels == 4 ? 1 : 2; }

}  // namespace

// The library keeps pointers to the memory source, so both live in one heap object whose address
// stays the same when the unique_ptr is moved.
struct OggDecoder::Impl {
    OggVorbis_File file{};
    MemorySource memory{};
    // Set only after ov_open_callbacks succeeds, so the destructor never clears a handle that
    // failed to open.
    bool open = false;
    int link = -1;

    ~Impl() {
        if (open) ov_clear(&file);
    }
};

OggDecoder::OggDecoder(std::unique_ptr<Impl> impl, std::string name)
    : impl(std::move(impl)), fileName(std::move(name)) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
OggDecoder::~OggDecoder() = default;

std::unique_ptr<OggDecoder> OggDecoder::openMemory(const uint8_t* data, size_t size, const std::string& name) {
    auto impl = std::make_unique<Impl>();
    impl->memory = MemorySource{data, size, 0};
    // No close callback: the bytes belong to the caller.
    ov_callbacks callbacks{memoryRead, memorySeek, nullptr, memoryTell};
    if (data == nullptr || size == 0) throw core::Error("Sound " + name + ": no data");
    int rc = ov_open_callbacks(&impl->memory, &impl->file, nullptr, 0, callbacks);
    if (rc < 0) throw core::Error("Sound " + name + ": " + describe(rc));
    impl->open = true;
    std::unique_ptr<OggDecoder> decoder(new OggDecoder(std::move(impl), name));
    decoder->readInfo();
    return decoder;
}

std::unique_ptr<OggDecoder> OggDecoder::openFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) throw core::Error("Sound " + path + ": cannot open (" + std::strerror(errno) + ")");
    auto impl = std::make_unique<Impl>();
    ov_callbacks callbacks{fileRead, fileSeek, fileClose, fileTell};
    int rc = ov_open_callbacks(f, &impl->file, nullptr, 0, callbacks);
    if (rc < 0) {
        std::fclose(f);  // not handed over when opening fails
        throw core::Error("Sound " + path + ": " + describe(rc));
    }
    // From here ov_clear closes the file through fileClose, so a throw from readInfo() does not
    // leak it.
    impl->open = true;
    std::unique_ptr<OggDecoder> decoder(new OggDecoder(std::move(impl), path));
    decoder->readInfo();
    return decoder;
}

void OggDecoder::readInfo() {
    vorbis_info* info = ov_info(&impl->file, -1);
    if (info == nullptr || info->channels < 1 || info->rate < 1)
        throw core::Error("Sound " + fileName + ": bad Vorbis header");
    // ov_pcm_total and ov_pcm_seek both fail on a source that cannot seek.
    if (!ov_seekable(&impl->file)) throw core::Error("Sound " + fileName + ": stream not seekable");
    if (info->rate < MIN_RATE || info->rate > MAX_RATE)
        throw core::Error("Sound " + fileName + ": sample rate " + std::to_string(info->rate) + " Hz is outside " +
                          std::to_string(MIN_RATE) + ".." + std::to_string(MAX_RATE) + "; re-encode it at 44100 or 48000 Hz");
    sourceChannels = info->channels;
    // Sources with more than two channels come out as stereo; read() picks the two it keeps.
    outChannels = std::min(sourceChannels, 2);
    sampleRate = static_cast<int>(info->rate);
    // A chained file whose links differ in format cannot be played as one buffer.
    for (int i = 1; i < ov_streams(&impl->file); ++i) {
        vorbis_info* other = ov_info(&impl->file, i);
        if (other == nullptr || other->channels != info->channels || other->rate != info->rate)
            throw core::Error("Sound " + fileName + ": chained stream changes format");
    }
    // Link -1 asks for the length of all links together; a negative result is an error code, not a
    // length.
    ogg_int64_t total = ov_pcm_total(&impl->file, -1);
    if (total < 0) throw core::Error("Sound " + fileName + ": " + describe(static_cast<int>(total)));
    totalFrames = total;
}

// Out-of-range targets are clamped: in a sound of 1000 frames, -5 goes to 0 and 2000 goes to the
// end, where read() returns 0.
bool OggDecoder::seek(int64_t frame) {
    frame = std::clamp<int64_t>(frame, 0, totalFrames);
    return ov_pcm_seek(&impl->file, frame) == 0;
}

// Loops because the library may return fewer frames than asked per call. `out` must hold frames
// times outChannels floats. The result is short at the end of the sound or when an error follows
// some good frames; it is 0 at the end and -1 when an error comes before the first frame.
int OggDecoder::read(float* out, int frames) {
    int produced = 0;
    while (produced < frames) {
        float** pcm = nullptr;
        int link = 0;
        long n = ov_read_float(&impl->file, &pcm, frames - produced, &link);
        if (n == OV_HOLE) continue;  // a gap after a seek or damage: skip it
        if (n < 0) return produced > 0 ? produced : -1;
        if (n == 0) break;
        float* dst = out + static_cast<ptrdiff_t>(produced) * outChannels;
        if (sourceChannels == 1) {
            std::memcpy(dst, pcm[0], static_cast<size_t>(n) * sizeof(float));
        } else {
            const float* left = pcm[0];
            // The library gives one array per channel. Extra channels are dropped, not mixed in: a
            // 6-channel source uses arrays 0 and 2, a 4-channel one 0 and 1.
            const float* right = pcm[sourceChannels == 2 ? 1 : rightIndex(sourceChannels)];
            for (long i = 0; i < n; ++i) {
                dst[2 * i] = left[i];
                dst[2 * i + 1] = right[i];
            }
        }
        produced += static_cast<int>(n);
    }
    return produced;
}

namespace {

PcmBuffer decodeAll(OggDecoder& decoder) {
    PcmBuffer pcm;
    pcm.channels = decoder.channels();
    pcm.rate = decoder.rate();
    const size_t ch = static_cast<size_t>(pcm.channels);
    // The length in the header is only a claim: reserve at most a minute by it and grow by what
    // actually decodes, so a forged length cannot demand a huge allocation.
    auto tooLong = [&](int64_t frames) {
        return core::Error("Sound " + decoder.name() + ": " + std::to_string(frames) + " frames is longer than a " +
                           "sound decoded whole may be (" + std::to_string(OggDecoder::MAX_DECODED_FRAMES) +
                           " frames); stream it instead");
    };
    const size_t claimed = static_cast<size_t>(decoder.frames());
    // At 44100 Hz stereo, a claim of ten minutes reserves 44100 * 60 * 2 = 5292000 floats; a
    // ten-second claim reserves just its own 882000.
    pcm.samples.reserve(std::min(claimed, static_cast<size_t>(pcm.rate) * 60) * ch);
    constexpr int CHUNK = 4096;
    std::vector<float> chunk(CHUNK * ch);
    for (;;) {
        int n = decoder.read(chunk.data(), CHUNK);
        if (n < 0) throw core::Error("Sound " + decoder.name() + ": corrupt audio data");
        if (n == 0) break;
        // Checked before the insert, so the buffer never grows past the limit. Dividing by ch
        // turns the sample count into frames, the unit of n and the limit.
        if (static_cast<int64_t>(pcm.samples.size() / ch) + n > OggDecoder::MAX_DECODED_FRAMES)
            throw tooLong(static_cast<int64_t>(pcm.samples.size() / ch) + n);
        pcm.samples.insert(pcm.samples.end(), chunk.begin(), chunk.begin() + static_cast<ptrdiff_t>(n * ch));
    }
    return pcm;
}

}  // namespace

// The bytes are needed only during this call, as the result holds its own samples.
PcmBuffer OggDecoder::decode(const uint8_t* data, size_t size, const std::string& name) {
    auto decoder = openMemory(data, size, name);
    return decodeAll(*decoder);
}

// The decoder's destructor closes the file on return, and also when decodeAll() throws.
PcmBuffer OggDecoder::decodeFile(const std::string& path) {
    auto decoder = openFile(path);
    return decodeAll(*decoder);
}

}  // namespace platform::audio
