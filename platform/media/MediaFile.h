#pragma once
// Whether a local file holds media the player can play. Reads the file on the calling thread.
#include <filesystem>
#include <optional>
#include <string>

namespace media {

// None when the media libraries open the file as a container with an audio or video stream of a
// known codec; else why not.
std::optional<std::string> mediaFileProblem(const std::filesystem::path& path);

}  // namespace media
