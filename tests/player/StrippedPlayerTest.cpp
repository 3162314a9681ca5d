// What a publish from the build carries: copies of the player and of its
// module that are the programs just built, without debug information.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/ProgramLayout.h"
#include "platform/linux/MediaEngine.h"

namespace fs = std::filesystem;

namespace {

// An ELF64 file's sections, by name, with their sizes.
std::map<std::string, uint64_t> sectionsOf(const fs::path& File)
{
    std::ifstream in(File, std::ios::binary);
    std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::map<std::string, uint64_t> out;
    // Copies into the low bytes of a zeroed value, so on a little-endian host a 2-byte field reads
    // as its own number; a field cut off by the end of the file stays 0.
    auto get = [&](uint64_t at, size_t n) {
        uint64_t v = 0;
        if (at + n <= b.size())
            std::memcpy(&v, b.data() + at, n);
        return v;
    };
    // An unreadable file leaves the buffer empty and ends here with an empty map. The literal is
    // split because E and F are hex digits that \x7F would otherwise absorb.
    if (b.size() < 64
        || std::memcmp(b.data(),
               "\x7F"
               "ELF\x02",
               5)
            != 0)
        return out;
    const uint64_t table = get(0x28, 8);
    const uint64_t size = get(0x3A, 2), count = get(0x3C, 2), names = get(0x3E, 2);
    // The section names' table is itself a section, found by its index: with index 30 and 64-byte
    // headers, its file offset is read at table + 1944.
    const uint64_t namesAt = get(table + names * size + 0x18, 8);
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t header = table + i * size;
        const uint64_t name = namesAt + get(header, 4);
        if (name >= b.size())
            continue;
        // The length is bounded by the bytes left, since a damaged name may lack its terminator; a
        // repeated name keeps the last size.
        out[std::string(b.data() + name, strnlen(b.data() + name, b.size() - name))] = get(header + 0x20, 8);
    }
    return out;
}

// Matches by prefix, so .debug_info counts but .rela.debug_info does not; an empty map gives
// false.
bool hasDebugInformation(const std::map<std::string, uint64_t>& Sections)
{
    for (const auto& [name, size] : Sections)
        if (name.rfind(".debug", 0) == 0)
            return true;
    return false;
}

}

TEST(StrippedPlayer, TheBuildCarriesItsOwnProgramsWithoutDebugInformation)
{
    const fs::path built = KELVARO_PLAYER_PROGRAM;
    const platform::PlayerToCarry carry = platform::findPlayerToCarry(built.parent_path().string(), "Player");
    ASSERT_TRUE(carry.refused.empty()) << carry.refused;
    // Exactly one, because modules[0] is paired with the running module below.
    ASSERT_EQ(carry.modules.size(), 1u);
    const fs::path module
        = platform::mediaModuleOf(platform::layoutOfProgramFolder(built.parent_path().string()));
    struct Pair {
        fs::path running, carried;
    } pairs[] = { { built, carry.program }, { module, carry.modules[0] } };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.carried.string());
        ASSERT_TRUE(fs::exists(p.carried));
        // Canonical paths resolve symbolic links, so a link back to the running file fails too.
        EXPECT_NE(fs::canonical(p.carried), fs::canonical(p.running));
        const auto running = sectionsOf(p.running);
        const auto carried = sectionsOf(p.carried);
        // Must precede the debug check, which a file that could not be parsed would pass, and
        // at(), which throws on a missing name.
        ASSERT_TRUE(carried.count(".text"));
        EXPECT_FALSE(hasDebugInformation(carried));
        // The same program as the one that runs, made again with it.
        EXPECT_EQ(carried.at(".text"), running.at(".text"));
        EXPECT_LE(fs::file_size(p.carried), fs::file_size(p.running));
    }
}
