#pragma once
// The address of a newly stored avatar picture.
#include <optional>
#include <string>

#include "core/records/ZRRecord.h"

struct AvatarEntity : ZRRecord<AvatarEntity> {
    std::optional<std::string> avatar_url;

    static const records::RecordClass& recordClass();
    bool operator==(const AvatarEntity&) const = default;
};
