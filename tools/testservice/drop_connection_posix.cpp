#include "tools/testservice/drop_connection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <filesystem>
#include <string>

namespace quilmora::testservice {

void drop_connection(int peer_port) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        int fd = -1;
        try {
            fd = std::stoi(entry.path().filename().string());
        } catch (const std::exception&) {
            continue;
        }
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 || peer.sin_family != AF_INET) continue;
        if (ntohs(peer.sin_port) != peer_port) continue;
        // Shut down, not closed: the server still owns the descriptor and
        // closes it once its answer fails to go out.
        shutdown(fd, SHUT_RDWR);
    }
}

}  // namespace quilmora::testservice
