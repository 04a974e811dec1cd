#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstdint>
#include <stdexcept>

#include "tests/support/loopback_ports.h"

// Sockets are handed out as int: a SOCKET is a handle, and Windows keeps the
// values of handles within 32 bits so that 32-bit processes can share them.

namespace quilmora::testing_support {
namespace {

// Winsock is started once for the whole program and never stopped.
void winsock_ready() {
    static const bool ready = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!ready) throw std::runtime_error("cannot start Winsock");
}

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    return address;
}

}  // namespace

int free_loopback_port() {
    int port = 0;
    closesocket(static_cast<SOCKET>(listen_on_loopback(1, port)));
    return port;
}

bool loopback_accepting(int port) {
    const int s = connect_to_loopback(port);
    if (s < 0) return false;
    closesocket(static_cast<SOCKET>(s));
    return true;
}

int listen_on_loopback(int backlog, int& port) {
    winsock_ready();
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = loopback(0);
    int length = sizeof address;
    if (s == INVALID_SOCKET || bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(s, backlog) != 0 || getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (s != INVALID_SOCKET) closesocket(s);
        throw std::runtime_error("cannot listen on a loopback port");
    }
    port = ntohs(address.sin_port);
    return static_cast<int>(s);
}

int connect_to_loopback(int port) {
    winsock_ready();
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    const sockaddr_in address = loopback(port);
    if (s == INVALID_SOCKET || connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (s != INVALID_SOCKET) closesocket(s);
        return -1;
    }
    return static_cast<int>(s);
}

// Under Wine a socket is one of the Linux machine's, whose listener drops
// the attempts beyond its full queue. Windows itself answers them with a
// reset; the tests that use such a port need the Firebird test server, which
// a Windows without Wine does not reach (skip_without_test_server).
DroppingPort::DroppingPort() {
    listener_ = listen_on_loopback(0, port_);
    filler_ = connect_to_loopback(port_);
    if (filler_ < 0) {
        closesocket(static_cast<SOCKET>(listener_));
        throw std::runtime_error("cannot fill the listener's queue");
    }
}

DroppingPort::~DroppingPort() {
    if (filler_ >= 0) closesocket(static_cast<SOCKET>(filler_));
    if (listener_ >= 0) closesocket(static_cast<SOCKET>(listener_));
}

}  // namespace quilmora::testing_support
