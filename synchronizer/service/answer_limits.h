#pragma once
// How much of an answer of the service is read and kept. A service that
// answers without end (or with hundreds of megabytes) must not fill the
// memory or the disk: a body is read up to its limit and no further. A post is
// judged by its status all the same; a list, which is used whole, fails as a
// transport failure that says so. The limits lie far above any answer the
// service gives.

#include <cstddef>
#include <string>

namespace quilmora::service {

// The answer to a posted movement or closing: a few hundred bytes.
inline constexpr std::size_t kPostAnswerLimit = std::size_t{1} << 20;  // 1 MB
// A resend list: one short object per requested day and register.
inline constexpr std::size_t kResendListLimit = std::size_t{1} << 20;  // 1 MB
// The promotion answer: every promotion of the store with all its articles
// (a store with 360 promotions answers about 200 KB).
inline constexpr std::size_t kPromotionAnswerLimit = std::size_t{64} << 20;  // 64 MB
// The header lines of one answer together (status line included).
inline constexpr std::size_t kAnswerHeadersLimit = std::size_t{64} << 10;  // 64 KB
// What of an answer body the log files and the ping answer keep.
inline constexpr std::size_t kAnswerExcerptLimit = std::size_t{64} << 10;  // 64 KB

// A size as a reader takes it in: "64 MB", "1 MB", "64 KB", "100 bytes".
std::string size_text(std::size_t bytes);

// The first kAnswerExcerptLimit bytes of `body` (UTF-8, never cut inside a
// character), followed by a line saying it was cut; `body` itself when it is
// not longer. `cut_short`, when not empty, says why the body itself ends early
// (HttpAnswer::cut_short): the line then says so too, also after a short body.
std::string answer_excerpt(const std::string& body, const std::string& cut_short = {});

}  // namespace quilmora::service
