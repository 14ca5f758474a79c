/*
 * Turns date texts into UTC times with millisecond precision. A small cursor walks the text once
 * from left to right, and parse() chooses between the "/Date(" form and the calendar form by the
 * prefix. Every step either consumes what it expects or ends the parse with no value, and leftover
 * characters also fail it. time() applies the parser to the stored raw value when that is a
 * string.
 */
#include "core/records/RecordDate.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

namespace records {
using namespace std::chrono;

namespace {

// Cursor over a view of the text, which must outlive it. The take functions move only on a match,
// but digits() and number() may have moved when they fail, so callers give up then instead of
// trying another form.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}
    bool done() const { return pos_ == text_.size(); }
    bool peek(char c) const { return pos_ < text_.size() && text_[pos_] == c; }
    bool take(char c) {
        if (!peek(c)) return false;
        ++pos_;
        return true;
    }
    bool takeAny(std::string_view chars) {
        if (pos_ < text_.size() && chars.find(text_[pos_]) != std::string_view::npos) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool takeLiteral(std::string_view literal) {
        if (text_.substr(pos_, literal.size()) != literal) return false;
        pos_ += literal.size();
        return true;
    }
    // Exactly `count` digits.
    bool digits(int count, int& out) {
        out = 0;
        for (int i = 0; i < count; ++i) {
            if (pos_ >= text_.size() || text_[pos_] < '0' || text_[pos_] > '9') return false;
            out = out * 10 + (text_[pos_++] - '0');
        }
        return true;
    }
    // One or more digits, as a value below 10^18; the first three fraction digits when `fraction`.
    bool number(std::int64_t& out, bool fraction = false) {
        const std::size_t start = pos_;
        out = 0;
        int used = 0;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
            const int d = text_[pos_++] - '0';
            // Fraction digits past the third are consumed but dropped, so ".12345" gives 123. A
            // whole number fails at its 19th digit, which keeps the sum within 64 bits.
            if (fraction) {
                if (used < 3) out = out * 10 + d;
                ++used;
            } else if (pos_ - start > 18) {
                return false;
            } else {
                out = out * 10 + d;
            }
        }
        // Pads a short fraction to milliseconds: ".5" becomes 500, not 5.
        if (fraction)
            for (; used < 3; ++used) out *= 10;
        return pos_ > start;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

std::optional<RecordDate::Time> parseMicrosoftForm(Scanner& s) {
    const bool negative = s.take('-');
    std::int64_t ms = 0;
    if (!s.number(ms)) return std::nullopt;
    if (s.peek('+') || s.peek('-')) {  // the offset only tells the sender's zone
        s.takeAny("+-");
        int zone = 0;
        if (!s.digits(4, zone)) return std::nullopt;
    }
    // The closing part must end the text; trailing characters make it fail.
    if (!s.takeLiteral(")/") || !s.done()) return std::nullopt;
    return RecordDate::Time(milliseconds(negative ? -ms : ms));
}

}  // namespace

std::optional<RecordDate::Time> RecordDate::parse(std::string_view text) {
    Scanner s(text);
    if (s.takeLiteral("/Date(")) return parseMicrosoftForm(s);

    int y = 0, mo = 0, d = 0;
    if (!s.digits(4, y)) return std::nullopt;
    // The first separator fixes the second, so "2024/05-01" is refused.
    const bool slash = s.peek('/');
    if (!s.take(slash ? '/' : '-') || !s.digits(2, mo) || !s.take(slash ? '/' : '-') || !s.digits(2, d))
        return std::nullopt;
    const year_month_day date{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
    // Refuses days the calendar lacks, such as 2023-02-29, before they are converted.
    if (!date.ok()) return std::nullopt;

    int h = 0, mi = 0, sec = 0;
    std::int64_t ms = 0;
    int offsetMinutes = 0;
    if (s.takeAny(" T")) {
        if (!s.digits(2, h) || !s.take(':') || !s.digits(2, mi) || h > 23 || mi > 59) return std::nullopt;
        if (s.take(':')) {
            if (!s.digits(2, sec) || sec > 59) return std::nullopt;
            if (s.take('.') && !s.number(ms, true)) return std::nullopt;
        }
        // 'Z' needs no work, as the offset is already 0; a zone is accepted only after a time of
        // day.
        if (s.take('Z')) {
        } else if (s.peek('+') || s.peek('-')) {
            const int sign = s.take('-') ? -1 : (s.take('+'), 1);
            int oh = 0, om = 0;
            if (!s.digits(2, oh)) return std::nullopt;
            s.take(':');
            if (!s.digits(2, om) || oh > 23 || om > 59) return std::nullopt;
            offsetMinutes = sign * (oh * 60 + om);
        }
    }
    if (!s.done()) return std::nullopt;
    // The offset is subtracted to reach UTC: "2024-05-01 08:30+08:00" has an offset of 480, so 8
    // hours plus (30 - 480) minutes gives 00:30 UTC. A negative offset can carry into the next
    // day.
    return Time(sys_days(date)) + hours(h) + minutes(mi - offsetMinutes) + seconds(sec) + milliseconds(ms);
}

std::optional<RecordDate::Time> RecordDate::time() const {
    // A raw value that is not a string, such as a number, is kept but has no time.
    const auto& v = raw_.json();
    if (!v.is_string()) return std::nullopt;
    return parse(v.get_ref<const std::string&>());
}

}  // namespace records
