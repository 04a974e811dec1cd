#pragma once
// The text steps of a resend request poll, apart from the poll itself: the cut
// of the service's answer down to the request array, the day a request's
// "fecha" names and the check of its register.

#include <optional>
#include <string>

#include "common/dates.h"

namespace quilmora::sales {

// Cuts `answer`, in place, down to the text strictly between its first "{"
// and its last "}"; a missing brace cuts nothing at its end.
void reduz_resposta(std::string& answer);

// The day of a request's "fecha", written AAAA-MM-DD; nothing when the text
// is not a real day in that form. An answer that is not JSON at all gives one
// row with an empty "fecha", which must not run a posting or a closing.
std::optional<common::Date> dia_solicitado(const std::string& fecha);

// Whether a request's "codigoCaja" can be honoured: a register number, digits
// only (the request table holds at most five), or empty, which asks for every
// register of the day as the buttons do. Any other text would end the posting
// or the closing it starts on a database error.
bool caixa_solicitada(const std::string& codigoCaja);

}  // namespace quilmora::sales
