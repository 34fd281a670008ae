#include "app/shell/tbAtomicSave.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <system_error>
#include <utility>
#include <vector>

namespace {

tbSaveFault*& activeFault() {
    static tbSaveFault* fault = nullptr;
    return fault;
}

bool fail(const std::string& what, int code, std::string* error) {
    if (error) *error = what + ": " + std::strerror(code);
    return false;
}

// A process id in a temporary's name whose process is gone (a save killed
// half-way); one still running may be saving it now.
bool processGone(const std::string& digits) {
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const long pid = std::stol(digits);
    return pid > 0 && pid != ::getpid() && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

void removeStaleTemporaries(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    const std::string prefix = target.filename().string() + ".tmp";
    std::error_code error;
    fs::directory_iterator entries(target.has_parent_path() ? target.parent_path() : fs::path("."), error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            processGone(name.substr(prefix.size()))) {
            std::error_code ignored;
            fs::remove(entries->path(), ignored);
        }
    }
}

// The bytes come from `fill`, which writes them into the open temporary and
// gives false (errno set) when a write fails; `readError` names a failure
// of its own source instead.
bool saveThrough(const std::string& path, const std::function<bool(FILE*, std::string& readError)>& fill,
                 std::string* error) {
    removeStaleTemporaries(path);
    // The process id keeps two programs saving the same file from sharing a
    // temporary.
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    if (const int code = tbSaveFault::codeFor(path, tbSaveFault::Step::create))
        return fail("a new file could not be made beside it", code, error);
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return fail("a new file could not be made beside it", errno, error);

    std::string readError;
    bool written = fill(file, readError);
    if (written) {
        if (const int code = tbSaveFault::codeFor(path, tbSaveFault::Step::write)) {
            errno = code;
            written = false;
        }
    }
    written = written && std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    const int savedErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        const int code = written ? errno : savedErrno;
        std::remove(temporary.c_str());
        if (!readError.empty()) {
            if (error) *error = readError;
            return false;
        }
        return fail("it could not be written", code, error);
    }
    int code = tbSaveFault::codeFor(path, tbSaveFault::Step::replace);
    if (code == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) code = errno;
    if (code != 0) {
        std::remove(temporary.c_str());
        return fail("the new file could not take the old one's place", code, error);
    }
    return true;
}

}  // namespace

bool tbSaveFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
    const auto fill = [&](FILE* file, std::string&) {
        return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    };
    return saveThrough(path, fill, error);
}

bool tbCopyFileAtomically(const std::string& source, const std::string& target, std::string* error) {
    FILE* in = std::fopen(source.c_str(), "rb");
    if (!in) return fail("its source " + source + " could not be opened", errno, error);
    const bool copied = saveThrough(
        target,
        [&](FILE* out, std::string& readError) {
            std::vector<char> buffer(1 << 16);
            for (;;) {
                const size_t n = std::fread(buffer.data(), 1, buffer.size(), in);
                if (n > 0 && std::fwrite(buffer.data(), 1, n, out) != n) return false;
                if (n == buffer.size()) continue;
                if (!std::ferror(in)) return true;
                fail("its source " + source + " could not be read", errno, &readError);
                return false;
            }
        },
        error);
    std::fclose(in);
    return copied;
}

tbSaveFault::tbSaveFault(std::string pathEnd, Step step, int code)
    : m_pathEnd(std::move(pathEnd)), m_step(step), m_code(code), m_previous(activeFault()) {
    activeFault() = this;
}

tbSaveFault::~tbSaveFault() { activeFault() = m_previous; }

int tbSaveFault::codeFor(const std::string& path, Step step) {
    for (const tbSaveFault* f = activeFault(); f; f = f->m_previous)
        if (f->m_step == step && path.size() >= f->m_pathEnd.size() &&
            path.compare(path.size() - f->m_pathEnd.size(), f->m_pathEnd.size(), f->m_pathEnd) == 0)
            return f->m_code;
    return 0;
}
