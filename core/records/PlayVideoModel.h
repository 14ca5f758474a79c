#pragma once
// The address of a video's stream.
#include <optional>
#include <string>

#include "core/records/ZRRecord.h"

struct PlayVideoModel : ZRRecord<PlayVideoModel> {
    std::optional<std::string> play_url;

    static const records::RecordClass& recordClass();
    bool operator==(const PlayVideoModel&) const = default;
};
