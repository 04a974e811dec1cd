#include "bench/delay_proxy.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/loopback_ports.h"

namespace quilmora::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Data read from one side, to be written to the other once it is due. An
// empty piece stands for the end of the data.
struct Piece {
    Clock::time_point due;
    std::string bytes;
};

class Direction {
public:
    void push(Piece piece) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            pieces_.push_back(std::move(piece));
        }
        ready_.notify_one();
    }
    Piece pop() {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [this] { return !pieces_.empty(); });
        Piece piece = std::move(pieces_.front());
        pieces_.pop_front();
        return piece;
    }

private:
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Piece> pieces_;
};

void no_delay(int fd) {
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

int connect_upstream(int port) {
    const int fd = testing_support::connect_to_loopback(port);
    if (fd >= 0) no_delay(fd);
    return fd;
}

// Reads `from` into `queue` with the delay added, until the end of its data.
// Nothing is due before `not_before`.
void read_side(int from, Direction& queue, std::chrono::milliseconds delay, Clock::time_point not_before) {
    const auto due = [&] { return std::max(Clock::now(), not_before) + delay; };
    std::vector<char> buffer(65536);
    for (;;) {
        const ssize_t n = read(from, buffer.data(), buffer.size());
        if (n <= 0) break;
        queue.push({due(), std::string(buffer.data(), static_cast<std::size_t>(n))});
    }
    queue.push({due(), {}});
}

// Writes what `queue` holds to `to` as each piece becomes due.
void write_side(int to, Direction& queue) {
    for (;;) {
        Piece piece = queue.pop();
        std::this_thread::sleep_until(piece.due);
        if (piece.bytes.empty()) {
            shutdown(to, SHUT_WR);
            return;
        }
        std::size_t written = 0;
        while (written < piece.bytes.size()) {
            const ssize_t n = send(to, piece.bytes.data() + written, piece.bytes.size() - written, MSG_NOSIGNAL);
            if (n <= 0) return;
            written += static_cast<std::size_t>(n);
        }
    }
}

}  // namespace

DelayProxy::DelayProxy(int upstream_port, std::chrono::milliseconds round_trip)
    : upstream_port_(upstream_port), one_way_(round_trip / 2) {
    listener_ = testing_support::listen_on_loopback(64, port_);
    acceptor_ = std::thread([this] { accept_loop(); });
}

DelayProxy::~DelayProxy() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    shutdown(listener_, SHUT_RDWR);
    acceptor_.join();
    close(listener_);
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return active_ == 0; });
}

int DelayProxy::connections() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return accepted_;
}

void DelayProxy::accept_loop() {
    for (;;) {
        const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) {
                close(client);
                return;
            }
            ++accepted_;
            ++active_;
        }
        no_delay(client);
        std::thread([this, client] { relay(client); }).detach();
    }
}

// One connection: two readers and two writers, so that each direction keeps
// its own delay while the other flows.
void DelayProxy::relay(int client) {
    // The client's connect returns at once here, but over the link its
    // handshake takes a round trip before the first byte of the request may
    // leave.
    const Clock::time_point handshake_done = Clock::now() + 2 * one_way_;
    const int upstream = connect_upstream(upstream_port_);
    if (upstream >= 0) {
        Direction to_upstream;
        Direction to_client;
        std::thread up_reader([&] { read_side(client, to_upstream, one_way_, handshake_done); });
        std::thread down_reader([&] { read_side(upstream, to_client, one_way_, Clock::time_point()); });
        std::thread up_writer([&] { write_side(upstream, to_upstream); });
        write_side(client, to_client);
        up_writer.join();
        // Either side may have ended without closing its reading half.
        shutdown(client, SHUT_RDWR);
        shutdown(upstream, SHUT_RDWR);
        up_reader.join();
        down_reader.join();
        close(upstream);
    }
    close(client);
    const std::lock_guard<std::mutex> lock(mutex_);
    --active_;
    idle_.notify_all();
}

}  // namespace quilmora::bench
