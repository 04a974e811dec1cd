#include "common/clock.h"

#include "common/platform/platform.h"

namespace zel {

DateTime SystemClock::now() const { return platform::local_now(); }

}  // namespace zel
