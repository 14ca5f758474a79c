#pragma once
// The download address and catalogue data of a video about to be downloaded.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/records/ZRRecord.h"

struct DownloadUrlModel : ZRRecord<DownloadUrlModel> {
    std::optional<std::string> download_url;
    bool is_new = false;
    std::optional<std::string> subject_id;
    std::optional<std::string> subject_name;
    std::optional<std::string> grade_name;
    std::optional<std::string> unit_id;
    std::optional<std::string> unit_name;
    std::int64_t orderby = 0;

    // The file's size as display text ("3.0M"); set only through the setters, which convert.
    const std::optional<std::string>& video_size() const { return video_size_; }
    // From a byte count: sizeText of it.
    void setVideo_size(double bytes);
    // From a text: one already in the display form ("3.0M") is kept; otherwise its leading
    // numeric text is the byte count.
    void setVideo_size(std::string_view text);

    // The bytes in megabytes with one decimal, "%.1fM": the count as a single-precision number
    // times 1/1024 twice, in single precision.
    static std::string sizeText(float bytes);

    static const records::RecordClass& recordClass();
    bool operator==(const DownloadUrlModel&) const = default;

private:
    void assignVideoSize(const foundation::Json& value);  // the mapper's setter

    std::optional<std::string> video_size_;
};
