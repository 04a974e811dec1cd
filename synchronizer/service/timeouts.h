#pragma once
// How long a request to the service may take. The synchronizer runs on one
// thread, so a request that hangs would stall every job; these limits end it
// well before the guardian gives up on the synchronizer.

#include <chrono>

namespace service {

struct Timeouts {
    std::chrono::milliseconds connect;
    std::chrono::milliseconds whole_request;
};

inline constexpr std::chrono::seconds kConnectTimeout{10};
inline constexpr std::chrono::seconds kPostTimeout{30};
inline constexpr std::chrono::seconds kGetTimeout{60};

inline constexpr Timeouts kPostTimeouts{kConnectTimeout, kPostTimeout};
inline constexpr Timeouts kGetTimeouts{kConnectTimeout, kGetTimeout};

}  // namespace service
