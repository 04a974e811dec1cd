#pragma once

namespace quilmora::jobs {

// The program's version: in its caption, and sent to the service as the
// versions of the register and of the back office.
inline constexpr const char* kVersion = "2020.1104";

}  // namespace quilmora::jobs
