/*
 * Finds which function of the running program holds a code address. The first find maps the
 * executable's file, collects the usable function entries of its symbol table sorted by start
 * address, and keeps them in a static table; later calls only search it. Names are not copied: a
 * Found views bytes of the mapping, which is therefore released only where reading gives up.
 */
#include "platform/core/ProgramSymbols.h"

#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform::core {

namespace {

struct FunctionSymbol {
    std::uintptr_t start;  // where it runs: the symbol's value plus the program's load address
    std::uintptr_t size;
    std::uint32_t name;    // into the string table
};

struct Table {
    const char* names = nullptr;  // inside the mapped file, which stays mapped for them
    std::size_t namesSize = 0;
    std::vector<FunctionSymbol> functions;  // by start
};

int takeProgram(dl_phdr_info* info, std::size_t, void* base) {
    // The loader lists the program itself first.
    *static_cast<std::uintptr_t*>(base) = info->dlpi_addr;
    // A non-zero result ends dl_iterate_phdr, so no later object's address overwrites the
    // program's.
    return 1;
}

// Each range is checked against the file before it is read: a stripped, damaged or foreign file
// gives an empty table, and stacks then print the loader's text alone.
Table readTable() {
    Table table;
    const int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return table;
    struct stat status {};
    void* map = MAP_FAILED;
    if (fstat(fd, &status) == 0 && status.st_size > 0)
        map = mmap(nullptr, std::size_t(status.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    // A mapping stays valid after its descriptor is closed, so one close here serves success and
    // failure alike.
    close(fd);
    if (map == MAP_FAILED) return table;
    const char* image = static_cast<const char*>(map);
    const std::size_t size = std::size_t(status.st_size);
    // The length is compared with the room left after the offset, never added to it, so huge
    // values from the file cannot wrap round. In a 1000-byte file, offset 900 with length 200
    // fails because 200 > 100. Testing the offset's alignment is enough, as mmap returns a
    // page-aligned start.
    auto inside = [size](std::uint64_t offset, std::uint64_t length, std::size_t align) {
        return offset <= size && length <= size - offset && offset % align == 0;
    };
    auto give = [&] {
        munmap(map, size);
        return Table{};
    };

    if (!inside(0, sizeof(ElfW(Ehdr)), 1)) return give();
    ElfW(Ehdr) header;
    std::memcpy(&header, image, sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_shentsize != sizeof(ElfW(Shdr)) ||
        !inside(header.e_shoff, std::uint64_t(header.e_shnum) * sizeof(ElfW(Shdr)), alignof(ElfW(Shdr))))
        return give();
    const auto* sections = reinterpret_cast<const ElfW(Shdr)*>(image + header.e_shoff);
    const ElfW(Shdr)* symbols = nullptr;
    for (unsigned i = 0; i < header.e_shnum; ++i) {
        if (sections[i].sh_type == SHT_SYMTAB) symbols = &sections[i];
    }
    // In a symbol table section, sh_link is the index of the section that holds its names.
    if (symbols == nullptr || symbols->sh_link >= header.e_shnum) return give();
    const ElfW(Shdr)& strings = sections[symbols->sh_link];
    if (!inside(symbols->sh_offset, symbols->sh_size, alignof(ElfW(Sym))) || !inside(strings.sh_offset, strings.sh_size, 1))
        return give();

    std::uintptr_t base = 0;
    dl_iterate_phdr(&takeProgram, &base);
    const auto* entries = reinterpret_cast<const ElfW(Sym)*>(image + symbols->sh_offset);
    const std::size_t count = symbols->sh_size / sizeof(ElfW(Sym));
    for (std::size_t i = 0; i < count; ++i) {
        const ElfW(Sym)& s = entries[i];
        // Dropping names that start past the string table keeps the subtraction in find from
        // wrapping.
        if (ELF64_ST_TYPE(s.st_info) != STT_FUNC || s.st_value == 0 || s.st_size == 0 || s.st_name >= strings.sh_size)
            continue;
        table.functions.push_back({base + s.st_value, s.st_size, s.st_name});
    }
    std::sort(table.functions.begin(), table.functions.end(),
              [](const FunctionSymbol& a, const FunctionSymbol& b) { return a.start < b.start; });
    table.names = image + strings.sh_offset;
    table.namesSize = strings.sh_size;
    return table;
}

}  // namespace

std::optional<ProgramSymbols::Found> ProgramSymbols::find(const void* address) {
    static const Table table = readTable();
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    // upper_bound gives the first function starting after the address, so the candidate is the one
    // before it. With functions of 0x80 bytes at 0x1000 and 0x2000, address 0x1010 gives the first
    // at offset 0x10, while 0x1090 lies in the gap and gives nullopt.
    auto next = std::upper_bound(table.functions.begin(), table.functions.end(), at,
                                 [](std::uintptr_t a, const FunctionSymbol& f) { return a < f.start; });
    if (next == table.functions.begin()) return std::nullopt;
    const FunctionSymbol& f = *std::prev(next);
    if (at - f.start >= f.size) return std::nullopt;
    const char* name = table.names + f.name;
    // The length is bounded by the rest of the string table, in case its last name lacks a
    // terminator.
    return Found{std::string_view(name, strnlen(name, table.namesSize - f.name)), at - f.start};
}

}  // namespace platform::core
