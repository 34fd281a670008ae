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

TEST(NewBytesNote, WhatAStoppedRewriteLeavesIsToldFromAnyOtherFile) {
    testsupport::TempFolder folder;
    // Blocks of 64 KiB: the old bytes take five, the shorter new ones four,
    // the longer new ones seven.
    const std::string oldBytes = text("OLD SITE ", 300 << 10);
    const std::string shorter = text("NEW SITE ", 200 << 10), longer = text("LONGER NEW SITE ", 420 << 10);
    const std::string theirs = "another program's whole file";
    const auto newThenOld = [&](const std::string& fresh, size_t at) {
        return at >= oldBytes.size() ? fresh.substr(0, at) : fresh.substr(0, at) + oldBytes.substr(at);
    };
    std::string editedFurtherOn = oldBytes;
    editedFurtherOn[250 << 10] = '!';
    std::string tornThenEdited = newThenOld(shorter, 100000);
    tornThenEdited[250 << 10] = '!';
    const struct {
        const char* what;
        const std::string* fresh;
        std::string file;
        bool left;  // what a stopped rewrite leaves
    } cases[] = {
        {"stopped at a block's end", &shorter, newThenOld(shorter, 128 << 10), true},
        {"stopped inside a block", &shorter, newThenOld(shorter, 100000), true},
        {"stopped before the first byte", &shorter, oldBytes, true},
        {"new bytes whole, not yet cut", &shorter, shorter + oldBytes.substr(shorter.size()), true},
        {"new bytes whole", &shorter, shorter, false},
        {"past the old bytes' end", &longer, newThenOld(longer, 350000), true},
        {"past it, at a block's end", &longer, newThenOld(longer, 384 << 10), true},
        {"another program's file", &shorter, theirs, false},
        {"the old bytes edited further on", &shorter, editedFurtherOn, false},
        {"torn, then edited further on", &shorter, tornThenEdited, false},
        {"torn, then a line added", &shorter, newThenOld(shorter, 100000) + "\nadded", false},
        {"torn, then cut short", &shorter, newThenOld(shorter, 100000).substr(0, 280 << 10), false},
        {"longer than the new bytes", &longer, longer + "more", false},
        {"a block of neither between new ones", &shorter,
         newThenOld(shorter, 64 << 10) + std::string(64 << 10, 'x') + newThenOld(shorter, 192 << 10).substr(128 << 10),
         false},
    };
    const sys::FileDescriptor old = holding(folder, "old", oldBytes);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.file.size() >= oldBytes.size() || !c.left, true);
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
    EXPECT_FALSE(tbNewBytesNote::fromText("").heldWhole(whole.get()));
}

}  // namespace
