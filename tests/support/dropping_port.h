#pragma once

namespace testing_support {

// A loopback port whose listener never accepts and whose queue is full, so
// the system drops every further connection attempt without an answer, as a
// firewall or a dead host does: a client's connect hangs until it gives up.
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

}  // namespace testing_support
