// Feeds arbitrary bytes to the reader of the note a rewrite in place keeps
// of its new bytes in its stamp (the outcome a save reads back to tell a
// stopped save from a later edit): the input's first line is the note, the
// rest a file, judged against its own bytes reversed as the old ones.
// Whatever it reads writes back to a note that reads the same, and the
// note of the file's own bytes finds them whole.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/shell/tbNewBytesNote.h"
#include "platform/sys/fileDescriptor.h"

namespace {

sys::FileDescriptor holding(const std::string& bytes) {
    sys::FileDescriptor fd(::memfd_create("note", MFD_CLOEXEC));
    if (!fd || ::write(fd.get(), bytes.data(), bytes.size()) != ssize_t(bytes.size())) std::abort();
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t end = std::min(input.find('\n'), input.size());
    const tbNewBytesNote note = tbNewBytesNote::fromText(input.substr(0, end));
    const std::string text = note.text();
    if (tbNewBytesNote::fromText(text).text() != text) std::abort();
    const std::string fileBytes = end < input.size() ? input.substr(end + 1) : "";
    const std::string oldBytes(fileBytes.rbegin(), fileBytes.rend());
    const sys::FileDescriptor file = holding(fileBytes), old = holding(oldBytes);
    note.heldWhole(file.get());
    note.leftByStoppedRewrite(file.get(), old.get());
    // The note of the file's own bytes: held whole, and read back the same.
    const tbNewBytesNote own(fileBytes);
    if (!own.heldWhole(file.get()) || tbNewBytesNote::fromText(own.text()).text() != own.text()) std::abort();
    return 0;
}
