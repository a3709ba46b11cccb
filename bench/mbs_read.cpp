// Reading every field of a large scene file through the record views, against raw big-endian
// loads of the same fields from the same buffer (the bound no view can beat); and the whole-file
// check a scene load and the link make before anything is built, from the bytes as read.
#include <benchmark/benchmark.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "com/quorbel/io/mbs/MbsScene.h"
#include "com/quorbel/io/mbs/Typedefs.h"
#include "mbs/io/MbsChecker.h"
#include "mbs/io/MbsReader.h"
#include "mbs/io/MbsWriter.h"

using namespace com::quorbel::io::mbs;

namespace {

const int ACTORS = 20000;

// Hands the sums to DoNotOptimize through a call: a variable whose address it takes lives in
// memory for the whole loop wherever the loop holds a call (the views' cold error roads do), and
// the loop would measure the stack traffic of its accumulators rather than the reads.
[[gnu::noinline]] void keep(double sum, size_t text) {
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(text);
}

const std::vector<uint8_t>& sceneFile() {
    static const std::vector<uint8_t> bytes = [] {
        mbs::io::MbsWriter w(Typedefs::get());
        auto scene = w.create<MbsScene>();
        auto& actors = scene->createActorInstances(ACTORS);
        for (int i = 0; i < ACTORS; ++i) {
            MbsActorInstance* a = actors.getNextObject();
            a->setAngle(i * 0.5);
            a->setAid(i);
            a->setCustomized(i % 3 == 0);
            a->setGroupID(i % 7);
            a->setId(100 + i % 50);
            a->setName("actor " + std::to_string(i % 200));
            a->setScaleX(1.0);
            a->setScaleY(2.0);
            a->setX(i);
            a->setY(-i);
            a->setZ(i % 4);
        }
        w.setRoot(*scene);
        return w.getBytes();
    }();
    return bytes;
}

// One record's fields into the loop's sums, as the raw loop reads them; inlined into each loop.
[[gnu::always_inline]] inline void readActor(MbsActorInstance* a, double& sum, size_t& text) {
    sum += a->getAngle() + a->getAid() + a->getCustomized() + a->getGroupID() + a->getId() + a->getScaleX() +
           a->getScaleY() + a->getX() + a->getY() + a->getZ();
    text += a->getName().size();
}

// The record loop as callers write it: for each element of the list, its fields through the view.
void BM_ReadThroughViews(benchmark::State& state) {
    mbs::io::MbsReader reader(Typedefs::get(), false, true);
    reader.readData(sceneFile());
    auto root = (reader.getRoot()).getObjectAs<mbs::core::MbsObject>();
    auto* scene = static_cast<MbsScene*>(root.get());
    for (auto _ : state) {
        double sum = 0;
        size_t text = 0;
        for (MbsActorInstance* a : scene->getActorInstances()) {
            readActor(a, sum, text);
        }
        keep(sum, text);
    }
    state.SetItemsProcessed(state.iterations() * ACTORS * 11);
    state.SetBytesProcessed(state.iterations() * ACTORS * 45);
}

// The same through the cursor's own steps (length(), then getNextObject() that many times), which
// keep the cursor's place in the cursor.
void BM_ReadThroughCursorSteps(benchmark::State& state) {
    mbs::io::MbsReader reader(Typedefs::get(), false, true);
    reader.readData(sceneFile());
    auto root = (reader.getRoot()).getObjectAs<mbs::core::MbsObject>();
    auto* scene = static_cast<MbsScene*>(root.get());
    for (auto _ : state) {
        double sum = 0;
        size_t text = 0;
        auto& actors = scene->getActorInstances();
        for (int i = 0, n = actors.length(); i < n; ++i) {
            MbsActorInstance* a = actors.getNextObject();
            readActor(a, sum, text);
        }
        keep(sum, text);
    }
    state.SetItemsProcessed(state.iterations() * ACTORS * 11);
    state.SetBytesProcessed(state.iterations() * ACTORS * 45);
}

inline uint32_t load(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return __builtin_bswap32(v);
}
inline float loadFloat(const uint8_t* p) {
    uint32_t v = load(p);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

// A raw reader of a file it did not write still checks what the format leaves to it: the list
// inside the file, every string index inside the table.
[[noreturn, gnu::noinline, gnu::cold]] void corrupt() { throw std::runtime_error("corrupt scene file"); }

void BM_RawBigEndianLoads(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = sceneFile();
    const uint8_t* b = bytes.data();
    const int64_t size = int64_t(bytes.size());
    // The same strings, decoded up front as the reader does.
    std::vector<std::string> strings;
    uint32_t table = load(b + 12);
    for (uint32_t i = 0, n = load(b + table); i < n; ++i) {
        uint32_t at = load(b + table + 4 + 4 * i);
        strings.emplace_back(reinterpret_cast<const char*>(b + at + 4), load(b + at));
    }
    const uint8_t* scene = b + load(b + 20);
    for (auto _ : state) {
        double sum = 0;
        size_t text = 0;
        const uint8_t* list = b + load(scene + 81);
        const int n = int(load(list));
        if (n < 0 || list - b + 8 + int64_t(n) * 45 > size) corrupt();
        const uint8_t* a = list + 8;
        for (int i = 0; i < n; ++i, a += 45) {
            sum += double(loadFloat(a)) + int32_t(load(a + 4)) + (a[8] != 0) + int32_t(load(a + 9)) +
                   int32_t(load(a + 13)) + double(loadFloat(a + 21)) + double(loadFloat(a + 25)) +
                   int32_t(load(a + 29)) + int32_t(load(a + 33)) + int32_t(load(a + 37));
            const uint32_t name = load(a + 17);
            if (name >= strings.size()) [[unlikely]]
                corrupt();
            text += strings[name].size();
        }
        keep(sum, text);
    }
    state.SetItemsProcessed(state.iterations() * ACTORS * 11);
    state.SetBytesProcessed(state.iterations() * ACTORS * 45);
}

// readData and the check together, as Scene::readFiles pays for them on every load.
void BM_ReadAndCheckWholeFile(benchmark::State& state) {
    for (auto _ : state) {
        mbs::io::MbsReader reader(Typedefs::get(), false, true);
        reader.readData(sceneFile());
        mbs::io::MbsChecker::check(reader);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(sceneFile().size()));
}

// readData alone: what the check adds is the difference.
void BM_ReadOnly(benchmark::State& state) {
    for (auto _ : state) {
        mbs::io::MbsReader reader(Typedefs::get(), false, true);
        reader.readData(sceneFile());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(sceneFile().size()));
}

}  // namespace

BENCHMARK(BM_ReadThroughViews);
BENCHMARK(BM_ReadThroughCursorSteps);
BENCHMARK(BM_RawBigEndianLoads);
BENCHMARK(BM_ReadOnly);
BENCHMARK(BM_ReadAndCheckWholeFile);
