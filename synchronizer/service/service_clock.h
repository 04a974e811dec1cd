#pragma once
// The service's time, learned from the Date header of its answers. A day is
// closed only once it is over by this computer's calendar and by the
// service's clock: a computer whose clock is a day fast would otherwise take
// today for yesterday and close it with half its sales.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/clock.h"

namespace quilmora::service {

// The time an HTTP Date header gives ("Sun, 06 Nov 1994 08:49:37 GMT"), as
// seconds since 1970 UTC; nothing for any other text.
std::optional<std::int64_t> parse_http_date(std::string_view text);

// "1 dia 2 h 05 min", "20 min": a difference of whole minutes, for a person.
std::string describe_difference(std::int64_t seconds);

class ServiceClock {
public:
    // Clocks further apart than this disagree.
    static constexpr std::int64_t kToleranceSeconds = 15 * 60;
    // How long an answer tells the service's time: carried forward on the
    // monotonic clock, which no setting of the computer's clock moves, it
    // still holds minutes later.
    static constexpr std::int64_t kFreshSeconds = 5 * 60;

    explicit ServiceClock(const common::Clock& clock) : clock_(clock) {}

    // An answer of the service carried this Date header; one that cannot be
    // read changes nothing.
    void observe(std::string_view date_header);

    // The service's time now, seconds since 1970 UTC, from an answer of the
    // last kFreshSeconds; nothing without one.
    std::optional<std::int64_t> service_utc() const;
    // The service's date now, read in this computer's time zone: with a
    // wrong zone whose wall clock was set right it differs from this
    // computer's date by the zone's error at most.
    std::optional<common::Date> service_date() const;
    // Seconds this computer's clock is ahead of the service's (behind when
    // negative), now; nothing without a fresh answer.
    std::optional<std::int64_t> computer_ahead() const;

    // Whether a fresh answer shows the clocks further apart than the
    // tolerance.
    bool disagrees() const;

private:
    struct Observation {
        std::int64_t service_utc;
        std::int64_t monotonic;  // this computer's monotonic clock when it was seen
    };

    const common::Clock& clock_;
    std::optional<Observation> seen_;
};

}  // namespace quilmora::service
