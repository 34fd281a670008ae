// The hash the export's record keeps of a file's bytes: XXH64 with seed 0,
// the same value for the bytes however they are fed, from memory or from a
// file; and the hash of a site's name that names its lock.
#include "app/site/tbSiteExportHash.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/sys/fileDescriptor.h"
#include "tests/support/tempFolder.h"

namespace {

std::string everyByte(size_t size) {
    std::string out;
    for (size_t i = 0; i < size; ++i) out += char(i % 256);
    return out;
}

uint64_t hashOf(std::string_view bytes) {
    tbSiteExportHash hash;
    hash.add(bytes);
    return hash.value();
}

// The values the reference XXH64 library gives: each length takes another
// path through the last bytes (none, bytes, a half word, words, whole stripes).
TEST(SiteExportHash, GivesXxh64OfTheBytes) {
    const struct {
        std::string bytes;
        uint64_t xxh64;
    } cases[] = {
        {"", 0xef46db3751d8e999ull},
        {"a", 0xd24ec4f1a98c6e5bull},
        {"abc", 0x44bc2cf5ad770999ull},
        {"0123456789abcdef0123456789abcdef0123456789ABCDEF!", 0xf5ca05a77167baebull},
        {everyByte(1024) + "xyz", 0xe146cb31b65bc21aull},
    };
    for (const auto& c : cases) EXPECT_EQ(hashOf(c.bytes), c.xxh64) << c.bytes.size() << " bytes";
}

TEST(SiteExportHash, PiecesOfAnySizeHashAsTheBytesInARow) {
    const std::string bytes = everyByte(5000);
    const uint64_t whole = hashOf(bytes);
    for (const size_t piece : {size_t(1), size_t(3), size_t(31), size_t(32), size_t(33), size_t(4096)}) {
        tbSiteExportHash hash;
        for (size_t at = 0; at < bytes.size(); at += piece) hash.add(std::string_view(bytes).substr(at, piece));
        EXPECT_EQ(hash.value(), whole) << "pieces of " << piece;
    }
    // One byte more or one changed is another hash.
    EXPECT_NE(hashOf(bytes + '\0'), whole);
    std::string changed = bytes;
    changed[2500] ^= 0x80;
    EXPECT_NE(hashOf(changed), whole);
}

TEST(SiteExportHash, ReadsAFileUpToWhereItIsAsked) {
    testsupport::TempFolder folder;
    const std::string bytes = everyByte(200000);
    folder.write("f", bytes);
    const sys::FileDescriptor file(::open(folder.file("f").c_str(), O_RDONLY | O_CLOEXEC));
    tbSiteExportHash whole, part;
    EXPECT_TRUE(whole.addFile(file.get()));
    EXPECT_EQ(whole.value(), hashOf(bytes));
    EXPECT_TRUE(part.addFile(file.get(), 100, 70000));
    EXPECT_EQ(part.value(), hashOf(std::string_view(bytes).substr(100, 69900)));
    tbSiteExportHash past;
    EXPECT_FALSE(past.addFile(file.get(), 0, off_t(bytes.size()) + 1)) << "a file shorter than asked";
    EXPECT_FALSE(past.addFile(-1)) << "a file that cannot be read";
}

}  // namespace
