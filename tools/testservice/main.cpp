// quilmora-testservice PORT DATA_FOLDER
// Serves the Quilmora service's paths on 127.0.0.1:PORT (0 picks a free
// port), prints the port as the first line of standard output and runs until
// SIGTERM or SIGINT.

#include <signal.h>

#include <atomic>
#include <filesystem>
#include <iostream>
#include <limits>
#include <string>
#include <thread>

#include <httplib.h>

#include "tools/testservice/test_service.h"

namespace {

int usage() {
    std::cerr << "usage: quilmora-testservice PORT DATA_FOLDER\n"
                 "  PORT         TCP port on 127.0.0.1, 0 for any free port\n"
                 "  DATA_FOLDER  folder of the answer files and the journal (see README.md)\n";
    return 2;
}

int parse_port(const std::string& text) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return -1;
    const int port = std::stoi(text);
    return port <= 65535 ? port : -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return usage();
    const int requested_port = parse_port(argv[1]);
    if (requested_port < 0) return usage();
    const std::filesystem::path folder = argv[2];

    // The stop signals are taken by a thread of their own (sigwait); every
    // thread started from here on inherits the blocked mask. SIGUSR1 only
    // releases that thread when the server ends without a signal.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGTERM);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    try {
        std::filesystem::create_directories(folder);
        testservice::TestService service(folder);
        httplib::Server server;
        // Answers go out at once (no Nagle delay) and a client may keep its
        // connection for as many requests as it likes, as the service's own
        // front end allows.
        server.set_tcp_nodelay(true);
        server.set_keep_alive_max_count(std::numeric_limits<std::size_t>::max());
        const auto handler = [&service](const httplib::Request& request, httplib::Response& response) {
            service.handle(request, response);
        };
        server.Get(".*", handler);
        server.Post(".*", handler);

        const int port = requested_port == 0 ? server.bind_to_any_port("127.0.0.1")
                                             : (server.bind_to_port("127.0.0.1", requested_port) ? requested_port : -1);
        if (port <= 0) {
            std::cerr << "quilmora-testservice: cannot listen on 127.0.0.1:" << requested_port << "\n";
            return 1;
        }
        std::cout << port << std::endl;

        std::atomic<bool> signalled{false};
        std::thread signal_waiter([&] {
            int signal_number = 0;
            sigwait(&stop_signals, &signal_number);
            signalled = signal_number != SIGUSR1;
            service.stop();
            server.stop();
        });
        server.listen_after_bind();
        if (!signalled) pthread_kill(signal_waiter.native_handle(), SIGUSR1);
        signal_waiter.join();
        if (!signalled) {
            std::cerr << "quilmora-testservice: the server stopped unexpectedly\n";
            return 1;
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "quilmora-testservice: " << e.what() << "\n";
        return 1;
    }
}
