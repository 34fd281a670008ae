// A file the user asked for (a project, an exported picture) written
// through the atomic writer, with a failure told in one error box
// (tbErrorBox.h) that the command which saved puts under its own words.
#pragma once

#include <string>
#include <string_view>

// The text of that box: `failedTo` ("The project could not be saved to"),
// the path, the reason, and that the file that was there is unchanged when
// `unchanged`.
std::string tbNotWrittenText(const std::string& failedTo, const std::string& path, const std::string& reason,
                             bool unchanged);

// Writes `bytes` to `path` (tbSaveFileAtomically); on failure shows the box
// titled `title`. It says the file there is unchanged only where one was
// there and still holds what it held: not when a rewrite in place failed
// and its old bytes could not be put back.
bool tbSaveOrTell(const std::string& path, std::string_view bytes, const std::string& title,
                  const std::string& failedTo);
