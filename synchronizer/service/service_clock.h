#pragma once
// How far this computer's clock is from the service's, learned from the Date
// header of the service's answers. A computer whose clock is a day fast would
// take today for yesterday and close it with half its sales; the daily
// closing waits while the two clocks disagree.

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

    explicit ServiceClock(const common::Clock& clock) : clock_(clock) {}

    // An answer of the service carried this Date header; one that cannot be
    // read changes nothing.
    void observe(std::string_view date_header);

    // Seconds this computer's clock is ahead of the service's (behind when
    // negative), by the latest answer with a readable Date; nothing before one.
    std::optional<std::int64_t> computer_ahead() const { return ahead_; }

    // Whether the latest answer showed the clocks further apart than the
    // tolerance.
    bool disagrees() const;

private:
    const common::Clock& clock_;
    std::optional<std::int64_t> ahead_;
};

}  // namespace quilmora::service
