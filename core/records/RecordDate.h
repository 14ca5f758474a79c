#pragma once
// A date member (`real_date`) as the service sent it. The raw JSON value is kept as received, so
// it goes back unchanged into the dictionary form; time() reads it when it is a date text.
#include <chrono>
#include <optional>

#include "core/records/JsonValue.h"

namespace records {

class RecordDate {
public:
    using Time = std::chrono::sys_time<std::chrono::milliseconds>;

    RecordDate() = default;
    explicit RecordDate(JsonValue raw) : raw_(std::move(raw)) {}

    const JsonValue& raw() const { return raw_; }

    // The time of a date text: "yyyy-MM-dd", optionally followed by " HH:mm", ":ss", a fraction
    // and a zone ("Z", "+08:00", "+0800"); "T" may stand for the space and "/" for "-". A text
    // without a zone is read as UTC. Also "/Date(milliseconds[+hhmm])/". None for other values.
    std::optional<Time> time() const;
    static std::optional<Time> parse(std::string_view text);

    bool operator==(const RecordDate&) const = default;

private:
    JsonValue raw_;
};

}  // namespace records
