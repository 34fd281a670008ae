// Saving a file so that a failure never costs the old one.
//
// The bytes go to a temporary file beside the target (same folder, so the
// rename cannot cross file systems), named "<target>.tmp<process id>";
// every write, the flush to disk and the close are checked, and only then
// is the temporary renamed over the target. On any failure the temporary is
// removed and the target is untouched. A save killed half-way leaves its
// temporary behind: the next save of the same target removes those whose
// process is gone.
#pragma once

#include <string>
#include <string_view>

// True when `path` now holds exactly `bytes`; otherwise false with the
// system's reason in `error` (what failed and why, without the path).
bool tbSaveFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Copies `source` over `target` the same way, so a copy that fails (a full
// disk, a killed program) leaves the target as it was, whole.
bool tbCopyFileAtomically(const std::string& source, const std::string& target, std::string* error = nullptr);

// For tests: while it lives, the saves and copies of files whose path ends
// with `pathEnd` (every file when empty) fail at `step` with the system
// error `code`, as a full disk (ENOSPC at write), a folder without
// permission (EACCES at create) or an immutable target (EPERM at replace)
// make them fail.
class tbSaveFault {
public:
    enum class Step { create, write, replace };
    tbSaveFault(std::string pathEnd, Step step, int code);
    ~tbSaveFault();
    tbSaveFault(const tbSaveFault&) = delete;
    tbSaveFault& operator=(const tbSaveFault&) = delete;

    // The code a save of `path` fails with at `step` (0: none).
    static int codeFor(const std::string& path, Step step);

private:
    std::string m_pathEnd;
    Step m_step;
    int m_code;
    tbSaveFault* m_previous;
};
