#include "tools/testservice/drop_connection.h"

#include <winsock2.h>

#include <cstdint>

namespace quilmora::testservice {

// Winsock has no list of a process's sockets, but a socket is a handle, and
// handle values are multiples of 4 from 4 up: each candidate below the bound
// is asked for its peer, and those that are no socket say so.
void drop_connection(int peer_port) {
    constexpr std::uintptr_t kHandleBound = 0x4000;
    for (std::uintptr_t value = 4; value < kHandleBound; value += 4) {
        const SOCKET s = static_cast<SOCKET>(value);
        sockaddr_in peer{};
        int length = sizeof peer;
        if (getpeername(s, reinterpret_cast<sockaddr*>(&peer), &length) != 0 || peer.sin_family != AF_INET) continue;
        if (ntohs(peer.sin_port) != peer_port) continue;
        // Shut down, not closed: the server still owns the socket and closes
        // it once its answer fails to go out.
        shutdown(s, SD_BOTH);
    }
}

}  // namespace quilmora::testservice
