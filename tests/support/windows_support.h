#pragma once
// What the Windows sources of the test support share. Windows only.

#include <string>

namespace quilmora::testing_support {

// Gives this process a console of its own when it has none (as when Wine
// runs it with its output on pipes): console control events, the stop
// requests of a console program, reach only processes attached to one.
// The C runtime's standard streams stay where they were.
void ensure_console();

}  // namespace quilmora::testing_support
