#pragma once

// Loopback ports for tests that need a peer that is not there or never answers.

namespace quilmora::testing_support {

// A loopback port the system just handed out and nobody listens on: a
// connection to it is refused at once (and a server started on it is free to
// take it).
int free_loopback_port();

// True when something accepts connections on the loopback port.
bool loopback_accepting(int port);

// A socket listening with `backlog` on a loopback port the system picks, that
// port in `port`. Throws std::runtime_error when the system refuses.
int listen_on_loopback(int backlog, int& port);

// A socket connected to the loopback port, or -1 when nothing accepts there.
int connect_to_loopback(int port);

// A loopback port whose listener never accepts and whose queue is full, so
// the system drops every further connection attempt without an answer, as a
// firewall or a dead host does: a client's connect hangs until it gives up.
// (Linux drops them, and so does Wine, whose sockets are Linux's; Windows
// itself would answer them with a reset.)
class DroppingPort {
public:
    DroppingPort();
    ~DroppingPort();
    DroppingPort(const DroppingPort&) = delete;
    DroppingPort& operator=(const DroppingPort&) = delete;

    int port() const { return port_; }

private:
    int listener_ = -1;
    int filler_ = -1;
    int port_ = 0;
};

}  // namespace quilmora::testing_support
