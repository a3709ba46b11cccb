#include "platform/display/PngCodec.h"

#include "platform/core/Error.h"
#include "platform/display/BitmapData.h"

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <png.h>

namespace platform::display {

static_assert(std::endian::native == std::endian::little, "BGRA bytes are read as ARGB words");

namespace {

constexpr uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// libpng reports faults by longjmp. Everything the jumps may skip is plain data: the message
// goes into a fixed buffer, and each setjmp sits in a small function that owns no object with a
// destructor.
struct Io {
    const uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
    std::vector<uint8_t>* out = nullptr;
    char error[256] = {};
};

void onError(png_structp png, png_const_charp message) {
    auto* io = static_cast<Io*>(png_get_error_ptr(png));
    std::snprintf(io->error, sizeof io->error, "%s", message);
    png_longjmp(png, 1);
}

// Damaged ancillary chunks are dropped; saying so on stderr for every one helps nobody.
void onWarning(png_structp, png_const_charp) {}

// A short read must stop the decoder: libpng trusts its read callback to fill the buffer, and
// a callback that returns less leaves it parsing stale bytes, which after a damaged ancillary
// chunk means warning about the same chunk forever.
void readBytes(png_structp png, png_bytep out, std::size_t count) {
    auto* io = static_cast<Io*>(png_get_io_ptr(png));
    if (io->size - io->pos < count) {
        char message[160];
        std::snprintf(message, sizeof message, "the data ends at byte %zu where %zu more bytes were needed", io->size,
                      count - (io->size - io->pos));
        png_error(png, message);
    }
    std::memcpy(out, io->data + io->pos, count);
    io->pos += count;
}

void writeBytes(png_structp png, png_bytep bytes, std::size_t count) {
    auto* io = static_cast<Io*>(png_get_io_ptr(png));
    bool grown = true;
    try {
        io->out->insert(io->out->end(), bytes, bytes + count);
    } catch (const std::bad_alloc&) {
        grown = false;
    }
    if (!grown) png_error(png, "out of memory");
}

void flushNothing(png_structp) {}

bool readInfo(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    png_set_expand(png);  // palette to RGB, gray below 8 bits to 8, tRNS to alpha
    png_set_scale_16(png);
    const png_byte type = png_get_color_type(png, info);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    const bool alpha = (type & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (!alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

bool readRows(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

bool writeImage(png_structp png, png_infop info, png_bytepp rows, int width, int height) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

struct ReadStruct {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~ReadStruct() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

struct WriteStruct {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~WriteStruct() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

[[noreturn]] void refuse(const std::string& what, const std::string& why) {
    throw core::Error("Cannot decode image " + what + ": " + why);
}

}  // namespace

std::string PngCodec::limits() {
    return "images must be 1.." + std::to_string(MAX_SIDE) + " pixels per side and at most " +
           std::to_string(MAX_PIXELS) + " pixels in all";
}

bool PngCodec::isPng(const uint8_t* bytes, std::size_t size) {
    return bytes && size >= sizeof SIGNATURE && std::memcmp(bytes, SIGNATURE, sizeof SIGNATURE) == 0;
}

PngCodec::Header PngCodec::readHeader(const uint8_t* bytes, std::size_t size, const std::string& what) {
    if (!bytes || size == 0) refuse(what, "no bytes");
    if (!isPng(bytes, size)) {
        refuse(what, "it is not a PNG (the first 8 bytes are not the PNG signature); images must be PNG files");
    }
    // Signature, then the IHDR chunk: length 13, type, width, height.
    if (size < 8 + 8 + 8) refuse(what, "the data ends at byte " + std::to_string(size) + ", inside the IHDR header chunk");
    if (bigEndian32(bytes + 8) != 13 || std::memcmp(bytes + 12, "IHDR", 4) != 0) {
        refuse(what, "the first chunk is not a 13-byte IHDR; the file is damaged");
    }
    return {bigEndian32(bytes + 16), bigEndian32(bytes + 20)};
}

std::shared_ptr<BitmapData> PngCodec::decode(const uint8_t* bytes, std::size_t size, const std::string& what) {
    const Header h = readHeader(bytes, size, what);
    if (!fits(h.width, h.height)) {
        refuse(what, "it claims " + std::to_string(h.width) + " x " + std::to_string(h.height) + " pixels; " + limits());
    }
    Io io;
    io.data = bytes;
    io.size = size;
    ReadStruct rs;
    rs.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &io, onError, onWarning);
    if (!rs.png) refuse(what, "libpng cannot start (out of memory)");
    rs.info = png_create_info_struct(rs.png);
    if (!rs.info) refuse(what, "libpng cannot start (out of memory)");
    png_set_read_fn(rs.png, &io, readBytes);
    // The header was checked above; these bound what libpng itself may allocate for chunks.
    png_set_user_limits(rs.png, MAX_SIDE, MAX_SIDE);
    png_set_chunk_cache_max(rs.png, 1000);
    png_set_chunk_malloc_max(rs.png, 8u << 20);
    // Only the pixels are used: every ancillary chunk but tRNS is passed over unread. libpng
    // counts a chunk over the malloc limit as a benign error (a warning) and allocates it anyway,
    // so a 62-byte file with a text chunk claiming 2 GB asked for 2 GB on every decode.
    png_set_keep_unknown_chunks(rs.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    if (!readInfo(rs.png, rs.info)) refuse(what, io.error);
    const int w = static_cast<int>(png_get_image_width(rs.png, rs.info));
    const int hgt = static_cast<int>(png_get_image_height(rs.png, rs.info));
    if (png_get_rowbytes(rs.png, rs.info) != static_cast<std::size_t>(w) * 4) refuse(what, "an unsupported pixel layout");
    auto bd = std::make_shared<BitmapData>(w, hgt, true, 0);
    std::vector<png_bytep> rows(static_cast<std::size_t>(hgt));
    for (int y = 0; y < hgt; ++y) rows[static_cast<std::size_t>(y)] = reinterpret_cast<png_bytep>(bd->getPixelBuffer() + static_cast<std::ptrdiff_t>(y) * w);
    if (!readRows(rs.png, rows.data())) refuse(what, io.error);
    bd->writeBack();
    return bd;
}

std::vector<uint8_t> PngCodec::encode(const uint32_t* argb, int width, int height) {
    if (width <= 0 || height <= 0) {
        throw core::Error("Cannot encode PNG: the bitmap is " + std::to_string(width) + " x " + std::to_string(height) +
                          " pixels; a PNG needs at least 1 x 1");
    }
    std::vector<uint8_t> out;
    Io io;
    io.out = &out;
    WriteStruct ws;
    ws.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &io, onError, onWarning);
    if (!ws.png) throw core::Error("Cannot encode PNG: libpng cannot start (out of memory)");
    ws.info = png_create_info_struct(ws.png);
    if (!ws.info) throw core::Error("Cannot encode PNG: libpng cannot start (out of memory)");
    png_set_write_fn(ws.png, &io, writeBytes, flushNothing);
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        rows[static_cast<std::size_t>(y)] = reinterpret_cast<png_bytep>(const_cast<uint32_t*>(argb + static_cast<std::ptrdiff_t>(y) * width));
    }
    if (!writeImage(ws.png, ws.info, rows.data(), width, height)) throw core::Error(std::string("Cannot encode PNG: ") + io.error);
    return out;
}

}  // namespace platform::display
