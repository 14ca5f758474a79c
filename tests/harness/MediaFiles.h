#pragma once
// Media files over HTTP, as the sample service serves them: the file as it is, whole or the one
// byte range a request asks for ("Range: bytes=FIRST-LAST", "FIRST-" or "-SUFFIX").
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "tests/harness/FakeService.h"

namespace testsupport {

// 200 with the whole file; 206 with the range asked for (the reply holds the whole file and the
// server cuts the range out, as it does for every 206 reply to a request with a Range header);
// 416 for a range it cannot serve; 404 when the file cannot be read.
FakeReply mediaFileReply(const std::filesystem::path& file, const RecordedRequest& request);
// [first, last] of a single-range header for a body of `size` bytes; none when unusable.
std::optional<std::pair<std::size_t, std::size_t>> byteRange(const std::string& header, std::size_t size);

// The committed sample video (8 s, 160×90) in the resources folder.
std::filesystem::path sampleVideoPath();
// The first bytes of a playable video of `size` bytes (at least the sample's size plus 8): the
// sample video and the head of a padding box that holds the rest of the file, whatever it is.
std::string paddedSampleVideoHead(std::uint64_t size);

}  // namespace testsupport
