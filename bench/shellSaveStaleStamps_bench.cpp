// One save of a small project after 20,000 stale stamps (temporaries of
// saves stopped an hour ago whose files are gone) have piled up in the
// user's stamp book: how long the first save holds the window, and the next
// one, with the stamps the first left; and the first save after as many
// stamps named as the earlier version named them (by their ids alone), which
// it reads once to rename; and the first save after as many stale stamps
// of copies of old bytes whose folder was removed, which the prune looks
// for wherever it might have been moved; and the first, second and tenth
// save after 50 stale stamps of copies in 50 distinct removed folders, each
// of which a search looks for at most once a day. Each round writes the
// stamps afresh (not timed).
// The book is in a state folder of the benchmark's own. A save with the
// 20,000 stale stamps is to take within a tenth of a second of one with
// none (range 1 against range 0), listing the book once ("listings").
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "app/shell/tbAtomicSave.h"
#include "app/shell/tbKeptBytes.h"
#include "app/shell/tbSaveTemporary.h"

namespace {

namespace fs = std::filesystem;

constexpr int kStaleStamps = 20000;

// The benchmark's own state home and project folder, made once.
const fs::path& scratch() {
    static const fs::path folder = [] {
        const fs::path path = fs::temp_directory_path() / "tolvane-bench-stale-stamps";
        fs::remove_all(path);
        fs::create_directories(path / "state");
        fs::create_directories(path / "projects" / "gone");
        ::setenv("XDG_STATE_HOME", (path / "state").c_str(), 1);
        return path;
    }();
    return folder;
}

// The stale stamps: temporaries in another folder, whose files are gone;
// the same named by their ids alone; copies of old bytes in a folder that
// was removed; copies of old bytes, each in a folder of its own, removed.
enum class Stale { temporaries, byIdAlone, copiesInARemovedFolder, copiesInLostFolders };

constexpr int kLostFolders = 50;

// Writes the stale stamps, an hour old.
void writeStaleStamps(Stale stale) {
    const bool byIdAlone = stale == Stale::byIdAlone;
    const bool lostFolders = stale == Stale::copiesInLostFolders;
    const bool copies = stale == Stale::copiesInARemovedFolder || lostFolders;
    const sys::StampBook book = tbSaveStamps();
    const fs::path stamps = scratch() / "state" / kSaveStateFolder / "stamps";
    const timespec hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    for (int i = 0; i < (lostFolders ? kLostFolders : kStaleStamps); ++i) {
        const fs::path folder =
            scratch() / "projects" / (lostFolders ? "lost-" + std::to_string(i) : copies ? "removed" : "gone");
        fs::create_directories(folder);
        struct stat gone {};
        ::stat(folder.c_str(), &gone);
        sys::Stamp stamp;
        stamp.id = sys::newStampId();
        stamp.kind = copies ? kSaveStampOldBytes : kSaveStampTemporary;
        stamp.folderDevice = gone.st_dev;
        stamp.folderInode = gone.st_ino;
        stamp.name = (copies ? kSaveBackupPrefix : kSaveTemporaryPrefix) + std::to_string(i);
        stamp.device = gone.st_dev;
        stamp.inode = 1;
        stamp.targetPath = (folder / "site.tvq").string();
        const fs::path file = stamps / (byIdAlone ? stamp.id : sys::stampFileName(stamp));
        if (byIdAlone) std::ofstream(file) << sys::stampText(stamp);
        else book.record(stamp, false);
        ::utimensat(AT_FDCWD, file.c_str(), hourAgo, 0);
    }
    // Removed once all are stamped, so that no two share an inode.
    if (copies && !lostFolders) fs::remove(scratch() / "projects" / "removed");
    for (int i = 0; lostFolders && i < kLostFolders; ++i) fs::remove(scratch() / "projects" / ("lost-" + std::to_string(i)));
}

size_t stampsLeft() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry :
         fs::directory_iterator(scratch() / "state" / kSaveStateFolder / "stamps"))
        ++count;
    return count;
}

// range(0): 0 times a save with no stamps in the book, 1 the first save
// after the stamps were written, 2 the second, 3 the first after stamps
// named by their ids alone, 4 the first after stale copies in a removed
// folder, 5, 6 and 7 the first, second and tenth after stale copies in
// lost folders of their own.
void BM_SaveAfterStaleStamps(benchmark::State& state) {
    const std::string path = (scratch() / "projects" / "plane.tvq").string();
    const std::string bytes(64 << 10, 'p');
    size_t left = 0;
    uint64_t listings = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(scratch() / "state" / kSaveStateFolder);
        fs::create_directories(scratch() / "projects" / "removed");
        const int64_t which = state.range(0);
        if (which > 0)
            writeStaleStamps(which == 3   ? Stale::byIdAlone
                             : which == 4 ? Stale::copiesInARemovedFolder
                             : which >= 5 ? Stale::copiesInLostFolders
                                          : Stale::temporaries);
        const int earlierSaves = which == 2 || which == 6 ? 1 : which == 7 ? 9 : 0;
        for (int save = 0; save < earlierSaves; ++save)
            if (!tbSaveFileAtomically(path, bytes)) state.SkipWithError("an earlier save failed");
        const uint64_t listedBefore = sys::stampBookListings();
        state.ResumeTiming();
        if (!tbSaveFileAtomically(path, bytes)) state.SkipWithError("the save failed");
        state.PauseTiming();
        listings = sys::stampBookListings() - listedBefore;
        left = stampsLeft();
        state.ResumeTiming();
    }
    state.counters["stampsLeft"] = double(left);
    state.counters["listings"] = double(listings);
}
BENCHMARK(BM_SaveAfterStaleStamps)
    ->DenseRange(0, 7)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
