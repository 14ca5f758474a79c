#pragma once
// Whether a local file holds media the player can play. Reads the file on the calling thread.
#include <filesystem>
#include <optional>
#include <string>

namespace media {

// None when the media libraries open the file as a container with an audio or video stream of a
// known codec; else why not.
std::optional<std::string> mediaFileProblem(const std::filesystem::path& path);

// Opens the media libraries on a thread of their own (once per process), so that the check of a
// file on its way finds them open instead of opening them on the calling thread.
void openMediaLibrariesAhead();

}  // namespace media
