#pragma once
// The text steps of a resend request poll, apart from the poll itself: the cut
// of the service's answer down to the request array and the day a request's
// "fecha" names.

#include <optional>
#include <string>

#include "common/dates.h"

namespace sales {

// Cuts mmoResult, in place, down to the text strictly between its first "{"
// and its last "}"; a missing brace cuts nothing at its end.
void reduz_resposta(std::string& mmoResult);

// The day of a request's "fecha", written AAAA-MM-DD; nothing when the text
// is not a real day in that form. An answer that is not JSON at all gives one
// row with an empty "fecha", which must not run a posting or a closing.
std::optional<zel::Date> dia_solicitado(const std::string& fecha);

}  // namespace sales
