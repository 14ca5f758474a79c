/*
 * Describes the download reply and turns its size into display text. A size comes in through the
 * mapping's assign hook or a public setter; text already in display form is kept, while other text
 * and numbers become a byte count, are narrowed to float and formatted by sizeText.
 */
#include "core/records/DownloadUrlModel.h"

#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "core/records/RecordMapping.h"

namespace {

// A number ("3", "-0.5", "12.0") followed by "M" and nothing else.
bool isSizeText(std::string_view text) {
    // The length test comes first because back() on an empty view is undefined; it also leaves at
    // least one character for front() below.
    if (text.size() < 2 || text.back() != 'M') return false;
    text.remove_suffix(1);
    if (text.front() == '-') text.remove_prefix(1);
    bool digit = false, point = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // "-M" and ".M" get here without a digit and are refused, while ".5M" and "3.M" pass.
    return digit;
}

// Clamps before the cast, since converting a double beyond the float range is undefined: 1e300
// becomes the largest float. A NaN fails both comparisons and stays NaN.
float singlePrecision(double v) {
    constexpr double max = std::numeric_limits<float>::max();
    return static_cast<float>(v > max ? max : (v < -max ? -max : v));
}

}  // namespace

std::string DownloadUrlModel::sizeText(float bytes) {
    // For example, 1572864 bytes give 1.5 and the text "1.5M".
    const float megabytes = bytes * 0.0009765625f * 0.0009765625f;
    // Large enough for the greatest float, whose megabytes have 33 digits before the point.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1fM", static_cast<double>(megabytes));
    return buf;
}

void DownloadUrlModel::setVideo_size(double bytes) { video_size_ = sizeText(singlePrecision(bytes)); }

void DownloadUrlModel::setVideo_size(std::string_view text) {
    // "3.0M" is kept as it stands; "3145728" lacks the M, is read as bytes and also ends as
    // "3.0M".
    if (isSizeText(text))
        video_size_ = std::string(text);
    else
        setVideo_size(records::leadingReal(text));
}

// A value that is neither a string nor readable by realOf leaves the earlier size untouched.
void DownloadUrlModel::assignVideoSize(const foundation::Json& value) {
    if (value.is_string())
        setVideo_size(std::string_view(value.get_ref<const std::string&>()));
    else if (auto bytes = records::realOf(value))
        setVideo_size(*bytes);
}

const records::RecordClass& DownloadUrlModel::recordClass() {
    // The lambda runs at once, so that the size field's assign is replaced before describe
    // receives the list.
    static const auto cls = [] {
        auto videoSize = records::field<&DownloadUrlModel::video_size_>("video_size");
        // The record arrives untyped; the cast holds only because this field is listed for
        // DownloadUrlModel alone.
        videoSize.assign = [](void* record, const foundation::Json& value) {
            static_cast<DownloadUrlModel*>(record)->assignVideoSize(value);
        };
        return records::describe<DownloadUrlModel>("DownloadUrlModel", {
                                                                           ZR_FIELD(DownloadUrlModel, download_url),
                                                                           ZR_FIELD(DownloadUrlModel, is_new),
                                                                           videoSize,
                                                                           ZR_FIELD(DownloadUrlModel, subject_id),
                                                                           ZR_FIELD(DownloadUrlModel, subject_name),
                                                                           ZR_FIELD(DownloadUrlModel, grade_name),
                                                                           ZR_FIELD(DownloadUrlModel, unit_id),
                                                                           ZR_FIELD(DownloadUrlModel, unit_name),
                                                                           ZR_FIELD(DownloadUrlModel, orderby),
                                                                       });
    }();
    return cls;
}
