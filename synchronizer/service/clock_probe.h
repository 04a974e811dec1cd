#pragma once
// A request made only for the service's time, when no recent answer tells it.

#include <string>

namespace quilmora::service {

class PostSession;

// Asks the service at `base_url` for the headers of its base address (a HEAD
// request, which changes nothing there and sends no credentials). Whatever
// its status, the answer's Date teaches the clock of `session`. Throws
// TransportError when no answer comes.
void pergunta_a_hora(PostSession& session, const std::string& base_url);

}  // namespace quilmora::service
