#pragma once
// A TCP relay on loopback that holds every piece of data for a fixed time in
// each direction, and the first data of a connection for one more round trip
// (its handshake), so that a connection through it costs what it costs over a
// slow store link. Bandwidth is not limited; only latency is added.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace quilmora::bench {

class DelayProxy {
public:
    // Relays 127.0.0.1:port() to 127.0.0.1:upstream_port, adding half of
    // `round_trip` to each direction.
    DelayProxy(int upstream_port, std::chrono::milliseconds round_trip);
    ~DelayProxy();
    DelayProxy(const DelayProxy&) = delete;
    DelayProxy& operator=(const DelayProxy&) = delete;

    int port() const { return port_; }
    // The connections accepted so far.
    int connections() const;

private:
    void accept_loop();
    void relay(int client);

    int upstream_port_;
    std::chrono::milliseconds one_way_;
    int listener_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::condition_variable idle_;
    int accepted_ = 0;
    int active_ = 0;
    bool stopping_ = false;
};

}  // namespace quilmora::bench
