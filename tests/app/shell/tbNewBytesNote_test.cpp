// What a rewrite in place notes of its new bytes tells, by what a file
// holds alone, a rewrite that was stopped (the new bytes from the start,
// then the old ones) from a file changed after it.
#include "app/shell/tbNewBytesNote.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/sys/fileDescriptor.h"
#include "tests/support/tempFolder.h"

namespace {

std::string text(const char* piece, size_t size) {
    std::string out;
    while (out.size() < size) out += piece;
    out.resize(size);
    return out;
}

sys::FileDescriptor holding(const testsupport::TempFolder& folder, const std::string& name, const std::string& bytes) {
    folder.write(name, bytes);
    return sys::FileDescriptor(::open(folder.file(name).c_str(), O_RDONLY | O_CLOEXEC));
}

// Before the mend blocks were of 64 KiB or more and the one being written
// when a save stopped could hold anything: a file of one block (any file
// under 64 KiB) rewritten whole by another program was taken for a torn
// save, and No then threw the earlier bytes away.
TEST(NewBytesNote, WhatAStoppedRewriteLeavesIsToldFromAnyOtherFile) {
    testsupport::TempFolder folder;
    // Blocks of 16 KiB for the shorter new bytes, 64 KiB for the longer ones.
    const std::string oldBytes = text("OLD SITE ", 3000 << 10);
    const std::string shorter = text("NEW SITE ", 2000 << 10), longer = text("LONGER NEW SITE ", 4200 << 10);
    const std::string theirs = "another program's whole file";
    const auto newThenOld = [&](const std::string& fresh, size_t at) {
        return at >= oldBytes.size() ? fresh.substr(0, at) : fresh.substr(0, at) + oldBytes.substr(at);
    };
    const size_t page = 4 << 10;
    std::string editedFurtherOn = oldBytes;
    editedFurtherOn[2500 << 10] = '!';
    std::string tornThenEdited = newThenOld(shorter, 101 * page);
    tornThenEdited[2500 << 10] = '!';
    const std::string smallOld = text("OLD ", 2 << 10), smallNew = text("NEW ", 2 << 10);
    // Before the mend a file of one page whose new bytes were longer than
    // its old ones was taken for a torn save whatever it held at the old
    // size: the page was "new", unchecked, and nothing followed it.
    const std::string twoKiB = text("OLD 2 ", 2 << 10), threeKiB = text("OLD 3 ", 3 << 10);
    const std::string fourThousand = text("NEW 4000 ", 4000), fiveKiB = text("OLD 5 ", 5 << 10);
    const std::string sixKiB = text("NEW 6 ", 6 << 10), nineKiB = text("NEW 9 ", 9 << 10);
    const std::string theirs2K = text("THEIRS ", 2 << 10), theirs3K = text("THEIRS ", 3 << 10);
    const std::string theirs4000 = text("THEIRS ", 4000);
    // The same inside a block of several pages: the new bytes equal to the
    // old ones but in one block, and another program's edit of the old
    // bytes inside that block, beyond its first page.
    std::string sameButOneBlock = oldBytes;
    sameButOneBlock.replace(200 * page + 10, 5, "SAVED");
    std::string editedInFirstNewBlock = oldBytes;
    editedInFirstNewBlock.replace(200 * page + 2 * page + 10, 6, "THEIRS");
    // Blocks of one page: no part of a block is beyond the check.
    const std::string pagesOld = text("OLD SITE ", 300 << 10), pagesNew = text("NEW SITE ", 200 << 10);
    const std::string pagesTornMidPage = pagesNew.substr(0, 100000) + pagesOld.substr(100000);
    const struct {
        const char* what;
        const std::string* old;
        const std::string* fresh;
        std::string file;
        bool left;  // what a stopped rewrite leaves
    } cases[] = {
        {"stopped at a block's end", &oldBytes, &shorter, newThenOld(shorter, 128 << 10), true},
        // Nothing proves the pages before the cut new inside a block of
        // several: told as changed, so both byte sets are kept.
        {"stopped between pages inside a block", &oldBytes, &shorter, newThenOld(shorter, 101 * page), false},
        {"the old bytes edited inside the block the new ones first differ in", &oldBytes, &sameButOneBlock,
         editedInFirstNewBlock, false},
        {"stopped before the first byte", &oldBytes, &shorter, oldBytes, true},
        {"new bytes whole, not yet cut", &oldBytes, &shorter, shorter + oldBytes.substr(shorter.size()), true},
        {"new bytes whole", &oldBytes, &shorter, shorter, false},
        {"past the old bytes' end, inside a block", &oldBytes, &longer, newThenOld(longer, 751 * page), false},
        {"past it, at a block's end", &oldBytes, &longer, newThenOld(longer, 48 << 16), true},
        {"inside a page, where no kill stops", &pagesOld, &pagesNew, pagesTornMidPage, false},
        {"between pages, in blocks of one", &pagesOld, &pagesNew,
         pagesNew.substr(0, 25 * page) + pagesOld.substr(25 * page), true},
        {"another program's file", &oldBytes, &shorter, theirs, false},
        {"the old bytes edited further on", &oldBytes, &shorter, editedFurtherOn, false},
        {"torn, then edited further on", &oldBytes, &shorter, tornThenEdited, false},
        {"torn, then a line added", &oldBytes, &shorter, newThenOld(shorter, 101 * page) + "\nadded", false},
        {"torn, then cut short", &oldBytes, &shorter, newThenOld(shorter, 101 * page).substr(0, 2800 << 10), false},
        {"longer than the new bytes", &oldBytes, &longer, longer + "more", false},
        {"a block of neither between new ones", &oldBytes, &shorter,
         newThenOld(shorter, 16 << 10) + std::string(16 << 10, 'x') + newThenOld(shorter, 48 << 10).substr(32 << 10),
         false},
        {"a small file rewritten whole by another program", &smallOld, &smallNew, text("THEIRS ", 2 << 10), false},
        {"a small file stopped before its first byte", &smallOld, &smallNew, smallOld, true},
        {"2 KiB rewritten whole at its size after a save of 3 KiB", &twoKiB, &threeKiB, theirs2K, false},
        {"2 KiB rewritten whole at the new size", &twoKiB, &threeKiB, theirs3K, false},
        {"3 KiB rewritten whole at its size after a save of 4,000 bytes", &threeKiB, &fourThousand, theirs3K, false},
        {"3 KiB rewritten whole at the new size", &threeKiB, &fourThousand, theirs4000, false},
        {"3 KiB rewritten whole after a save of 2 KiB", &threeKiB, &twoKiB, theirs3K, false},
        {"3 KiB cut short after a save of 2 KiB", &threeKiB, &twoKiB, threeKiB.substr(0, 2 << 10), false},
        {"2 KiB cut inside a page past its end, which nothing proves", &twoKiB, &threeKiB, threeKiB.substr(0, 2500),
         false},
        {"3 KiB torn: 2 KiB of new bytes not yet cut", &threeKiB, &twoKiB, twoKiB + threeKiB.substr(2 << 10), true},
        {"5 KiB torn at the page between 6 KiB of new", &fiveKiB, &sixKiB, sixKiB.substr(0, page) + fiveKiB.substr(page),
         true},
        {"5 KiB torn past its end, at the page between", &fiveKiB, &nineKiB, nineKiB.substr(0, 2 * page), true},
        {"5 KiB torn, then its end rewritten", &fiveKiB, &sixKiB, sixKiB.substr(0, page) + text("THEIRS ", 1 << 10),
         false},
        {"5 KiB torn inside a page", &fiveKiB, &sixKiB, sixKiB.substr(0, 1000) + fiveKiB.substr(1000), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.file.size() >= c.old->size() || !c.left, true);
        const sys::FileDescriptor old = holding(folder, "old", *c.old);
        const tbNewBytesNote note = tbNewBytesNote::fromText(tbNewBytesNote(*c.fresh).text());
        const sys::FileDescriptor file = holding(folder, "file", c.file);
        EXPECT_EQ(note.leftByStoppedRewrite(file.get(), old.get()), c.left);
        EXPECT_EQ(note.heldWhole(file.get()), c.file == *c.fresh);
    }
}

TEST(NewBytesNote, ItsTextIsOneBoundedWordAndAnEarlierNoteTellsWholeBytesOnly) {
    testsupport::TempFolder folder;
    const std::string fresh = text("NEW SITE ", 300 << 10), oldBytes = text("OLD SITE ", 300 << 10);
    const sys::FileDescriptor old = holding(folder, "old", oldBytes);
    const sys::FileDescriptor torn = holding(folder, "torn", fresh.substr(0, 64 << 10) + oldBytes.substr(64 << 10));
    const sys::FileDescriptor whole = holding(folder, "whole", fresh);
    const std::string note = tbNewBytesNote(fresh).text();
    EXPECT_EQ(note.find_first_of(" \t\n"), std::string::npos) << note;
    // Whatever the size, a stamp takes it beside a long path.
    for (const size_t size : {size_t(0), size_t(1), size_t(20) << 20}) {
        SCOPED_TRACE(size);
        EXPECT_LE(tbNewBytesNote(std::string(size, 'b')).text().size(), 2200u);
    }
    // The earlier version noted the whole hash alone; a note cut or spoilt
    // is read as no more than that.
    const std::string wholeHashOnly = note.substr(0, note.find(','));
    // More bytes than any save writes, in as many blocks as a note takes.
    const std::string huge = wholeHashOnly + ",9223372036854775807,72057594037927936," + std::string(128 * 16, 'a');
    for (const std::string& text : {wholeHashOnly, note.substr(0, note.size() - 1), note + "0",
                                    wholeHashOnly + ",1,65536,zz", huge}) {
        SCOPED_TRACE(text.substr(0, 60));
        const tbNewBytesNote read = tbNewBytesNote::fromText(text);
        EXPECT_TRUE(read.heldWhole(whole.get()));
        EXPECT_FALSE(read.heldWhole(torn.get()));
        EXPECT_FALSE(read.leftByStoppedRewrite(torn.get(), old.get()));
    }
    EXPECT_TRUE(tbNewBytesNote::fromText(note).leftByStoppedRewrite(torn.get(), old.get()));
    // A note of the version whose blocks were of 64 KiB or more still reads.
    std::string earlier = wholeHashOnly + "," + std::to_string(fresh.size()) + ",65536,";
    for (size_t at = 0; at < fresh.size(); at += 65536) {
        tbBytesHash block;
        block.add(std::string_view(fresh).substr(at, 65536));
        earlier += block.text().substr(block.text().find(':') + 1);
    }
    EXPECT_TRUE(tbNewBytesNote::fromText(earlier).leftByStoppedRewrite(torn.get(), old.get()));
    EXPECT_TRUE(tbNewBytesNote::fromText(earlier).heldWhole(whole.get()));
    EXPECT_FALSE(tbNewBytesNote::fromText("").heldWhole(whole.get()));
}

}  // namespace
