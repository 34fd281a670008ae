// Makes the file writer (app/shell/tbAtomicSave.h) fail at one step as the
// system would on a full disk (ENOSPC at write), a failing disk (EIO at
// sync), a folder without permission (EACCES at create) or an immutable
// target (EPERM at replace): failures a test run as root cannot meet.
#pragma once

#include <string>
#include <utility>

#include "app/shell/tbSaveCalls.h"

namespace testsupport {

// While it lives, the saves and copies of files whose path (as the caller
// names it) ends with `pathEnd` (every file when empty) fail at `step` with
// the system error `code`; other files pass to the calls installed before,
// so faults nest. The first `passFirst` calls it would fail pass.
class SaveFault : public tbSaveCalls {
public:
    // `replace` also covers a new file taking its name and naming the copy
    // of a file's old bytes kept aside while it is rewritten in place.
    enum class Step { create, write, sync, replace };

    SaveFault(std::string pathEnd, Step step, int code, int passFirst = 0)
        : m_pathEnd(std::move(pathEnd)),
          m_step(step),
          m_code(code),
          m_passFirst(passFirst),
          m_previous(tbSetSaveCalls(this)) {}
    ~SaveFault() override { tbSetSaveCalls(m_previous); }
    SaveFault(const SaveFault&) = delete;
    SaveFault& operator=(const SaveFault&) = delete;

    int create(const std::string& target, int folder, const char* name, int flags, mode_t mode, int* fd) override {
        if (hits(target, Step::create)) return m_code;
        return m_previous->create(target, folder, name, flags, mode, fd);
    }
    int remove(const std::string& target, int folder, const char* name) override {
        return m_previous->remove(target, folder, name);
    }
    int write(const std::string& target, int fd, const void* bytes, size_t size, size_t* written) override {
        if (hits(target, Step::write)) return m_code;
        return m_previous->write(target, fd, bytes, size, written);
    }
    int sync(const std::string& target, int fd) override {
        if (hits(target, Step::sync)) return m_code;
        return m_previous->sync(target, fd);
    }
    int replace(const std::string& target, int folder, const char* from, const char* to) override {
        if (hits(target, Step::replace)) return m_code;
        return m_previous->replace(target, folder, from, to);
    }
    int placeNew(const std::string& target, int folder, const char* from, const char* to) override {
        if (hits(target, Step::replace)) return m_code;
        return m_previous->placeNew(target, folder, from, to);
    }

private:
    bool hits(const std::string& target, Step step) {
        return step == m_step && target.size() >= m_pathEnd.size() &&
               target.compare(target.size() - m_pathEnd.size(), m_pathEnd.size(), m_pathEnd) == 0 &&
               m_passFirst-- <= 0;
    }

    std::string m_pathEnd;
    Step m_step;
    int m_code;
    int m_passFirst;
    tbSaveCalls* m_previous;
};

}  // namespace testsupport
