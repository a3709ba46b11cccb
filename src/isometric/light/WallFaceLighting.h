// The per-pixel light models of wall faces (WallFace.render11, render17, updateLights) and the
// lighting's own worker pool: a big face is lit in column bands on it, joined before the draw
// returns. Statics: the thread count (1 lights on the calling thread alone), the pool, and a
// count of light-pixel evaluations (one light copy tested at one lit pixel) for the traces and the
// benchmarks. Called on the main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class VThreadPool;
class VLight;
class WallFace;

class WallFaceLighting {
public:
    // The vector packing the relight's loops take: the widest the processor has (BEST), or one
    // forced, so that the tests can check each packing the processor has against the plain loops
    // byte for byte. A forced packing the processor lacks runs the plain loops.
    enum class Lanes : std::uint8_t { BEST, PLAIN, AVX2, AVX512 };
    // Whether this processor runs that packing (BEST and PLAIN: always).
    static bool hasLanes(Lanes lanes);

    struct State {
        std::int32_t threads = defaultThreads();
        std::shared_ptr<VThreadPool> pool;
        std::int64_t lightPixelEvaluations = 0;
        // Colour-model pixels lit in single precision, and those of them whose bytes the float
        // levels could not fix, lit again in doubles: for the benchmarks.
        std::int64_t floatLanes = 0, relitLanes = 0;
        // A face drawn again from exactly what its last lit draw read (the same tables, every
        // bitmap at the same version, its lit image untouched since) keeps its image: the
        // bytes would be the same. Off, every draw lights every pixel.
        bool keepUnchanged = true;
        Lanes lanes = Lanes::BEST;
    };
    static State& state();
    static void resetStatics();

    // The threads the next draws use, kept within 1 .. VThreadPool::MAX_THREADS.
    static void setThreads(std::int32_t n);
    // The machine's hardware threads, at most 8.
    static std::int32_t defaultThreads();
    // The pool of `state().threads` threads, made again when that number has changed.
    static VThreadPool& pool();

    // A run (one face, or a batch) with fewer light-pixels than this stays on the calling thread:
    // waking the pool would cost more.
    static constexpr std::int64_t BAND_WORK = 1 << 14;
    static constexpr int MIN_BAND_COLUMNS = 16;
    // A run is cut into about this many column slices per thread, taken in turn as threads come
    // free, so slices of unequal work even out.
    static constexpr int SLICES_PER_THREAD = 4;

    // Banded grey (model 11) or colour (model 17) into the face's light image, written back once.
    // Within a batch the face is only queued.
    static void render(WallFace& face, bool banded);
    // Faces drawn between beginBatch and the matching endBatch (a sector's redraw) are gathered
    // and lit together when the batch ends, in one run of the pool: one hand-off per redraw rather
    // than one per face. Their light images are written back, and the run joined, before endBatch
    // returns; nested pairs count. Main thread only; nothing may change what a queued face reads
    // (its wall's lights and shadows, its sources) before the batch ends.
    static void beginBatch();
    static void endBatch();
    static void updateLights(WallFace& face, const std::vector<std::shared_ptr<VLight>>& lights,
                             std::vector<std::vector<std::shared_ptr<VLight>>>& pixelLists);

    // What the colour model's own arithmetic costs, for the benchmarks: the relight's eight-lane
    // colour loop (AVX2 and FMA) over the light-pixels of the relights made while capturing, packed
    // group by group as the loop reads them (each eight pixels' points and sources and the lights
    // that reach them), its bytes into one stream; the pixels the float levels leave unsure lit
    // again in doubles, as the relight does. No face points, shadow or reach tests, gathers of the
    // sources or stores into the images. Main thread only, but `light` may run on several threads
    // at once over disjoint groups.
    class ColourFloor {
    public:
        ColourFloor();
        ~ColourFloor();
        ColourFloor(const ColourFloor&) = delete;
        ColourFloor& operator=(const ColourFloor&) = delete;
        // The draws lit in between are lit on the calling thread and their colour runs packed.
        void beginCapture();
        void endCapture();
        // Whether every colour run captured took the eight-lane loop from the ambient (the only
        // road packed), and there was one.
        bool complete() const;
        std::size_t groups() const;
        // The light-pixels of the captured colour runs, counted as the relight counts them.
        std::int64_t lightPixels() const;
        // Groups [g0, g1) lit into the stream.
        void light(std::size_t g0, std::size_t g1);
        // The stream's pixels that differ from the lit images where the captured relight wrote
        // them (read now: meaningful until the faces are lit again).
        std::size_t mismatches() const;

    private:
        struct Packed;
        std::unique_ptr<Packed> p;
        std::int32_t threadsBefore = 1;
    };
};
