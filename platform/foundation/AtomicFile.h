#pragma once
// Whole-file replacement that never leaves a torn file: a private temporary file beside the
// target, fsync, rename over the target, fsync of the folder.
#include <filesystem>
#include <string_view>

namespace foundation {

// Writes `data` to `file` with permission bits `mode` (creating the parent folders). Answers
// success; on failure the previous file is untouched.
bool writeFileAtomically(const std::filesystem::path& file, std::string_view data, unsigned mode = 0600);

}  // namespace foundation
