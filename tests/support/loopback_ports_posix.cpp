#include "tests/support/loopback_ports.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>

namespace quilmora::testing_support {

int free_loopback_port() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("cannot open a socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port in address is still 0, which asks bind for any free one; getsockname then writes
    // the chosen number into the same struct.
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    close(fd);
    if (!bound) throw std::runtime_error("cannot find a free loopback port");
    return ntohs(address.sin_port);
}

bool loopback_accepting(int port) {
    // The probe is a real connection, so the listener sees one that opens and closes without data.
    const int fd = connect_to_loopback(port);
    if (fd < 0) return false;
    close(fd);
    return true;
}

int listen_on_loopback(int backlog, int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The checks stop at the first failure, and port is written only after all of them pass.
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, backlog) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) close(fd);
        throw std::runtime_error("cannot listen on a loopback port");
    }
    port = ntohs(address.sin_port);
    return fd;
}

int connect_to_loopback(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0) close(fd);
        return -1;
    }
    return fd;
}

DroppingPort::DroppingPort() {
    // A backlog of 0 holds one connection that nobody accepts; the filler
    // takes that place, and the system drops every attempt after it.
    listener_ = listen_on_loopback(0, port_);
    filler_ = connect_to_loopback(port_);
    // A constructor that throws gets no destructor call, so the listener has to be closed here.
    if (filler_ < 0) {
        close(listener_);
        throw std::runtime_error("cannot fill the listener's queue");
    }
}
DroppingPort::~DroppingPort() {
    if (filler_ >= 0) close(filler_);
    if (listener_ >= 0) close(listener_);
}

}  // namespace quilmora::testing_support
