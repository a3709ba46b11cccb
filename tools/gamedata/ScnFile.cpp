/*
 * Packs the cells of tile layers into runs and unpacks them again. encodeScn builds all blocks
 * before writing anything, because the table of their lengths comes first; decodeScn reads that
 * table and then goes through the blocks with one cursor in the same order. A block is 8 bytes of
 * head and 8 bytes for each run.
 */
#include "ScnFile.h"

#include <stdexcept>

namespace gamedata {

namespace {

void put32(std::string& out, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<char>((u >> s) & 0xff));
}

// Keeps the low 16 bits, so -1 is written as ff ff and get(2) brings it back as -1.
void put16(std::string& out, int32_t v) {
    uint16_t u = static_cast<uint16_t>(static_cast<int16_t>(v));
    out.push_back(static_cast<char>(u >> 8));
    out.push_back(static_cast<char>(u & 0xff));
}

// Holds a reference, so the string must outlive the reader.
struct In {
    const std::string& b;
    size_t at = 0;
    int32_t get(int bytes) {
        // The test comes before any byte is taken, so a short file throws instead of being read
        // past its end.
        if (at + static_cast<size_t>(bytes) > b.size())
            throw std::runtime_error("tile-layer file ends early at byte " + std::to_string(at));
        uint32_t u = 0;
        for (int k = 0; k < bytes; ++k) u = (u << 8) | static_cast<uint8_t>(b[at++]);
        return bytes == 2 ? static_cast<int16_t>(u) : static_cast<int32_t>(u);
    }
};

}  // namespace

std::string encodeScn(const Scene& scene) {
    std::vector<std::string> blocks;
    for (const Layer& l : scene.layers) {
        if (l.kind != Layer::Kind::Tiles) continue;
        std::string b;
        put32(b, l.id);
        put32(b, 0);
        for (size_t k = 0; k < l.cells.size();) {
            const Layer::Cell& c = l.cells[k];
            // A run stops at 32767, the largest count get(2) returns as positive: 40000 equal
            // cells become runs of 32767 and 7233.
            size_t n = 1;
            while (k + n < l.cells.size() && l.cells[k + n] == c && n < 32767) ++n;
            put16(b, c.autotile);
            put16(b, c.tileset);
            put16(b, c.tile);
            put16(b, static_cast<int32_t>(n));
            k += n;
        }
        blocks.push_back(std::move(b));
    }
    std::string out;
    for (auto& b : blocks) put32(out, static_cast<int32_t>(b.size()));
    for (auto& b : blocks) out += b;
    return out;
}

std::map<int32_t, ScnLayer> decodeScn(const std::string& bytes, int32_t depth, int32_t cols, int32_t rows) {
    std::map<int32_t, ScnLayer> out;
    if (depth <= 0) return out;
    In in{bytes};
    std::vector<int32_t> lengths;
    for (int32_t k = 0; k < depth; ++k) lengths.push_back(in.get(4));
    for (int32_t length : lengths) {
        int32_t id = in.get(4);
        in.get(4);
        ScnLayer layer;
        layer.cells.assign(static_cast<size_t>(cols) * static_cast<size_t>(rows), Layer::Cell{});
        // A block of 24 bytes holds (24 - 8) / 8 = 2 runs.
        int32_t runs = length >= 8 ? (length - 8) / 8 : 0;
        layer.hasRuns = runs > 0;
        size_t cell = 0;
        for (int32_t r = 0; r < runs; ++r) {
            Layer::Cell c;
            c.autotile = in.get(2);
            c.tileset = in.get(2);
            c.tile = in.get(2);
            int32_t n = in.get(2);
            // Maps -1 to 0 and -3 to 2.
            if (c.autotile < 0) c.autotile = -c.autotile - 1;
            // Tileset -1 means an empty cell, so autotile and tile are dropped too.
            if (c.tileset == -1) c = Layer::Cell{};
            // Cells beyond the grid are counted but not stored; cells no run reaches stay empty.
            for (int32_t k = 0; k < n; ++k, ++cell)
                if (cell < layer.cells.size()) layer.cells[cell] = c;
        }
        out[id] = std::move(layer);
    }
    return out;
}

}  // namespace gamedata
