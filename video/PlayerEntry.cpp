/*
 * Reads titles and ids from list entries of differing record types, and turns a downloaded video's
 * id into a file address and an address into a still frame. The functions share no state, and a
 * missing title, id or file path comes back as an empty string.
 */
#include "video/PlayerEntry.h"

#include <cctype>
#include <cmath>

#include "download/DownloadFiles.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Log.h"
#include "platform/media/ImageGenerator.h"

namespace PlayerEntry {

std::string title(const Entry& entry) {
    // The downloaded record spells its field differently from the visitor below, so it is answered
    // first.
    if (const auto* local = std::get_if<DownVideoModel>(&entry)) return local->videoTitle.value_or("");
    return std::visit(
        [](const auto& record) -> std::string {
            // Decided for each record type at compile time, so the visitor also compiles for a
            // type without this field, which yields "".
            if constexpr (requires { record.video_title; }) return record.video_title.value_or("");
            return "";
        },
        entry);
}

std::string videoId(const Entry& entry) {
    if (const auto* local = std::get_if<DownVideoModel>(&entry)) return local->videoId.value_or("");
    return std::visit(
        [](const auto& record) -> std::string {
            if constexpr (requires { record.video_id; }) return record.video_id.value_or("");
            return "";
        },
        entry);
}

namespace {

// A file address of an absolute path, with every byte outside the unreserved set and "/" escaped.
std::string fileURL(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string url = "file://";
    // The byte has to be unsigned: isalnum is undefined for most negative values, and a negative
    // byte would give a negative index into `hex`.
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            // High half first, then low half: a space, 0x20, becomes "%20", and the UTF-8 bytes C3
            // A9 become "%C3%A9".
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

}  // namespace

std::string localVideoURL(const std::string& videoId) {
    const auto path = DownloadFiles::videoFilePath(videoId);
    return path ? fileURL(path->string()) : std::string();
}

ui::ImagePtr frameAt(const std::string& url, media::Time time) {
    constexpr int kAttempts = 5;
    constexpr double kCloseEnough = 0.01;
    ui::ImagePtr image;
    // Counts misses alone; an error leaves the loop at once without another attempt.
    for (int misses = 0; misses < kAttempts;) {
        auto generator = media::ImageGenerator::assetImageGeneratorWithURL(url);
        generator->appliesPreferredTrackTransform = true;
        // Zero tolerance on both sides asks for the exact time instead of a convenient frame
        // nearby.
        generator->requestedTimeToleranceBefore = media::Time::zero();
        generator->requestedTimeToleranceAfter = media::Time::zero();
        media::Time actual = media::Time::invalid();
        auto frame = generator->copyCGImageAtTime(time, &actual);
        if (!frame.ok()) {
            foundation::log("Error making screenshot: " + frame.error().message);
            return nullptr;
        }
        image = std::move(frame).value();
        // Asked for 10 s, a frame at 10.005 s is returned, while one at 10.04 s counts as a miss.
        // After the fifth miss the last frame found is returned all the same.
        if (std::abs(actual.seconds() - time.seconds()) <= kCloseEnough) return image;
        ++misses;
    }
    return image;
}

}  // namespace PlayerEntry
