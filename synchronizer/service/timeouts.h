#pragma once
// How long a request to the service may take. The synchronizer runs on one
// thread, so a request that hangs would stall every job; these limits end it
// well before the guardian gives up on the synchronizer.

#include <chrono>

namespace quilmora::service {

struct Timeouts {
    std::chrono::milliseconds connect;
    std::chrono::milliseconds whole_request;
};

inline constexpr std::chrono::seconds kConnectTimeout{10};
inline constexpr std::chrono::seconds kPostTimeout{30};
inline constexpr std::chrono::seconds kGetTimeout{60};

inline constexpr Timeouts kPostTimeouts{kConnectTimeout, kPostTimeout};
inline constexpr Timeouts kGetTimeouts{kConnectTimeout, kGetTimeout};

// The limits of a post. A build with the tests reads a whole-request limit in
// seconds from QUILMORA_TEST_POST_TIMEOUT (common::test_timing), so that an
// end-to-end test can hold a post open for longer than the guardian waits;
// any other build, and an unset or unreadable value, give kPostTimeouts.
Timeouts post_timeouts();

}  // namespace quilmora::service
