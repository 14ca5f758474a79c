/*
 * Turns a request for a media file into a full reply, leaving the cutting of ranges to the server.
 * mediaFileReply reads the whole file on each call and picks the status; byteRange parses the
 * Range header, and here its result only decides between 206 and 416. paddedSampleVideoHead builds
 * on the sample file to give the start of a larger video.
 */
#include "tests/harness/MediaFiles.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/foundation/Bundle.h"

namespace testsupport {
namespace fs = std::filesystem;

namespace {
std::string contentTypeOf(const fs::path& path) {
    const std::string ext = path.extension().string();
    if (ext == ".mov") return "video/quicktime";
    if (ext == ".mp4") return "video/mp4";
    return "application/octet-stream";
}
}  // namespace

// For a body of 1000 bytes, "bytes=0-99" gives {0, 99}, "bytes=900-" gives {900, 999},
// "bytes=-200" gives {800, 999} and "bytes=500-2000" is cut to {500, 999}. An empty body has no
// last byte, so it gets no range.
std::optional<std::pair<std::size_t, std::size_t>> byteRange(const std::string& header, std::size_t size) {
    if (header.rfind("bytes=", 0) != 0 || size == 0) return std::nullopt;
    const std::string rangeText = header.substr(6);
    const auto dash = rangeText.find('-');
    if (dash == std::string::npos || rangeText.find(',') != std::string::npos) return std::nullopt;
    auto number = [](const std::string& s) -> std::optional<std::size_t> {
        // Digits alone pass, since stoull would also take a sign or leading blanks; 18 of them fit
        // in 64 bits, so it cannot throw.
        if (s.empty() || s.size() > 18 || s.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
        return static_cast<std::size_t>(std::stoull(s));
    };
    const std::string a = rangeText.substr(0, dash);
    const std::string b = rangeText.substr(dash + 1);
    if (a.empty()) {
        const auto suffix = number(b);
        if (!suffix || *suffix == 0) return std::nullopt;
        return std::make_pair(size - std::min(*suffix, size), size - 1);
    }
    const auto first = number(a);
    if (!first || *first >= size) return std::nullopt;
    std::size_t last = size - 1;
    if (!b.empty()) {
        const auto end = number(b);
        if (!end || *end < *first) return std::nullopt;
        last = std::min(*end, size - 1);
    }
    return std::make_pair(*first, last);
}

FakeReply mediaFileReply(const fs::path& file, const RecordedRequest& request) {
    std::ifstream in(file, std::ios::binary);
    if (!in || fs::is_directory(file)) return {404, "", "", 0};
    std::ostringstream content;
    content << in.rdbuf();
    const std::string body = content.str();
    FakeReply reply{200, contentTypeOf(file), body, 0};
    reply.headers.emplace_back("Accept-Ranges", "bytes");
    if (!request.hasHeader("Range")) return reply;
    // A malformed header or a list of ranges ends here too, not just a range past the end.
    if (!byteRange(request.header("Range"), body.size())) {
        FakeReply refused{416, "", "", 0};
        refused.headers.emplace_back("Content-Range", "bytes */" + std::to_string(body.size()));
        return refused;
    }
    // The server cuts the one range out of the whole body and states it in Content-Range.
    reply.status = 206;
    return reply;
}

fs::path sampleVideoPath() { return foundation::Bundle::resourcesPath() / "sample-service" / "media" / "sample.mov"; }

std::string paddedSampleVideoHead(std::uint64_t size) {
    std::ifstream in(sampleVideoPath(), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    std::string head = content.str();
    // The size counts the box's own 8-byte head: with 100 bytes left to fill it is 100, and 92
    // follow "free". It is written high byte first.
    const std::uint64_t box = size - head.size();  // a 32-bit size, then "free"
    for (int shift = 24; shift >= 0; shift -= 8) head += static_cast<char>((box >> shift) & 0xff);
    return head + "free";
}

}  // namespace testsupport
