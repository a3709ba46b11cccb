// A playable sound, decoded whole from Ogg Vorbis bytes or a file, or streamed from a path (one
// decoder per playback, read ahead of the mix by the mixer's stream worker). The asset library and
// the engine's sound resources make them; play() and close() belong to the main thread, the
// decoding factories work on any thread.
#pragma once

#include "platform/audio/PcmBuffer.h"
#include "platform/audio/PcmStream.h"
#include "platform/audio/SoundTransform.h"
#include "platform/events/EventDispatcher.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace platform::audio {

class SoundChannel;

class Sound : public events::EventDispatcher {
public:
    // Plain functions, safe on any thread. Each throws core::Error naming the file (or `name`)
    // and what is wrong: missing, unreadable, not Ogg Vorbis or cut short, corrupt.
    static std::shared_ptr<Sound> decode(std::span<const uint8_t> bytes, const std::string& name);
    static std::shared_ptr<Sound> decode(const uint8_t* data, size_t size, const std::string& name);
    static std::shared_ptr<Sound> load(const std::string& path);
    // Checks the file and reads its length now; decodes only while playing.
    static std::shared_ptr<Sound> stream(const std::string& path);
    // Streamed from any source: `open` makes a fresh one for each play (and once now, for the
    // length and to check it gives 1 or 2 channels at a positive rate). Once playing, the source is
    // read on the stream worker only. A play whose `open` throws core::Error gives null.
    using OpenStream = std::function<std::unique_ptr<PcmStream>()>;
    static std::shared_ptr<Sound> stream(const std::string& name, OpenStream open);
    // Over audio already decoded (tools, tests).
    static std::shared_ptr<Sound> fromPcm(PcmBuffer pcm, const std::string& name);

    // Starts a playback `startMs` into the sound. loops is how many times it plays, from startMs
    // each time (0 and 1 play once; 100000000 is practically forever). Null when the sound is
    // closed, its file can no longer be read, or the mixer is full.
    std::shared_ptr<SoundChannel> play(double startMs = 0, int loops = 0, const SoundTransform* transform = nullptr);

    // Releases the decoded audio; playbacks already running keep theirs. Later plays give null.
    void close();
    bool isClosed() const { return closed; }

    // Milliseconds, from the file's exact sample count.
    double length() const { return lengthMs; }
    bool isStreaming() const { return streaming; }
    // The file path or the name given when decoding.
    const std::string& name() const { return sourceName; }

    // Public for make_shared; use the factories.
    struct Private {};
    Sound(Private, std::string name, bool streaming);

private:
    std::string sourceName;
    bool streaming;
    bool closed = false;
    double lengthMs = 0;
    OpenStream openStream;
    std::shared_ptr<const PcmBuffer> pcm;
    // pcm at the mixer's rate, made at the first play that needs it.
    std::shared_ptr<const PcmBuffer> converted;
};

}  // namespace platform::audio
