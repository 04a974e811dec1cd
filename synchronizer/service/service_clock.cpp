/*
 * Turns the Date header of answers into an estimate of the service's present time and compares it
 * with this computer's clock. observe stores the parsed time beside the monotonic reading of that
 * moment, and service_utc adds the monotonic time passed since. The date, the lead and the
 * disagreement are all worked out from service_utc, so without a fresh observation the first two
 * give nothing and disagrees gives false.
 */
#include "synchronizer/service/service_clock.h"

#include <array>
#include <cstdlib>

#include "common/dates.h"

namespace quilmora::service {
namespace {

constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A run of `count` digits at `at`; nothing otherwise.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

// IMF-fixdate, the one form a server sends: "Sun, 06 Nov 1994 08:49:37 GMT".
std::optional<std::int64_t> parse_http_date(std::string_view text) {
    const std::size_t comma = text.find(", ");
    if (comma == std::string_view::npos) return std::nullopt;
    const std::string_view rest = text.substr(comma + 2);
    // The size is tested first, which keeps the fixed indexes in range. In "06 Nov 1994 08:49:37
    // GMT" the day is at 0, the month at 3, the year at 7, and hour, minute and second at 12, 15
    // and 18.
    if (rest.size() != 24 || rest[2] != ' ' || rest[6] != ' ' || rest[11] != ' ' || rest[14] != ':' ||
        rest[17] != ':' || rest.substr(20) != " GMT") {
        return std::nullopt;
    }
    int month = 0;
    for (std::size_t i = 0; i < kMonths.size(); ++i) {
        // The match is exact, case included; month stays 0 when no name fits, and that is refused
        // below.
        if (rest.substr(3, 3) == kMonths[i]) month = static_cast<int>(i) + 1;
    }
    const auto day = digits(rest, 0, 2);
    const auto year = digits(rest, 7, 4);
    const auto hour = digits(rest, 12, 2);
    const auto minute = digits(rest, 15, 2);
    const auto second = digits(rest, 18, 2);
    if (month == 0 || !day || !year || !hour || !minute || !second || !common::is_valid_date(*year, month, *day) ||
        *hour > 23 || *minute > 59 || *second > 60) {
        return std::nullopt;
    }
    // A leap second passes the check above but counts as second 59, so 23:59:60 is read as
    // 23:59:59.
    return common::seconds_since_1970({{*year, month, *day}, {*hour, *minute, *second > 59 ? 59 : *second}});
}

// The sign is dropped and spare seconds are cut off. 93900 seconds are 1565 minutes, written "1
// dia 2 h 05 min"; 300 seconds give "5 min", since minutes are padded only after a larger unit.
// Hours are written after days even when they are 0.
std::string describe_difference(std::int64_t seconds) {
    const std::int64_t minutes = std::llabs(seconds) / 60;
    const std::int64_t days = minutes / 1440;
    const std::int64_t hours = minutes % 1440 / 60;
    const std::int64_t rest = minutes % 60;
    std::string text;
    if (days > 0) text += std::to_string(days) + (days == 1 ? " dia " : " dias ");
    if (days > 0 || hours > 0) text += std::to_string(hours) + " h ";
    return text + (rest < 10 && !text.empty() ? "0" : "") + std::to_string(rest) + " min";
}

void ServiceClock::observe(std::string_view date_header) {
    if (const auto service_time = parse_http_date(date_header)) {
        seen_ = Observation{*service_time, clock_.monotonic_seconds()};
    }
}

std::optional<std::int64_t> ServiceClock::service_utc() const {
    if (!seen_) return std::nullopt;
    const std::int64_t since = clock_.monotonic_seconds() - seen_->monotonic;
    // A monotonic reading lower than the stored one is treated like a stale answer.
    if (since < 0 || since > kFreshSeconds) return std::nullopt;
    return seen_->service_utc + since;
}

std::optional<common::Date> ServiceClock::service_date() const {
    const std::optional<std::int64_t> utc = service_utc();
    if (!utc) return std::nullopt;
    // This computer's offset from UTC, as its own two clocks give it.
    const std::int64_t offset = common::seconds_since_1970(clock_.now()) - clock_.utc_seconds();
    // On a computer at UTC-3 the offset is -10800, so 01:00 UTC falls on the day before.
    const std::int64_t local = *utc + offset;
    // Integer division rounds toward zero, so times before 1970 need the shift to round down: -1
    // gives day -1, not day 0.
    return common::Date::from_serial(local >= 0 ? local / 86400 : (local - 86399) / 86400);
}

std::optional<std::int64_t> ServiceClock::computer_ahead() const {
    const std::optional<std::int64_t> utc = service_utc();
    if (!utc) return std::nullopt;
    return clock_.utc_seconds() - *utc;
}

bool ServiceClock::disagrees() const {
    const std::optional<std::int64_t> ahead = computer_ahead();
    // Exactly 900 seconds apart, in either direction, still counts as agreeing.
    return ahead && std::llabs(*ahead) > kToleranceSeconds;
}

}  // namespace quilmora::service
