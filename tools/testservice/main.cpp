// quilmora-testservice PORT DATA_FOLDER
// Serves the Quilmora service's paths on 127.0.0.1:PORT (0 picks a free
// port), prints the port as the first line of standard output and runs until
// SIGTERM or SIGINT (on Windows, a console's Ctrl+C, Ctrl+Break or close).

#include <atomic>
#include <filesystem>
#include <iostream>
#include <limits>
#include <string>

#include <httplib.h>

#include "common/platform/platform.h"
#include "tools/testservice/test_service.h"

using namespace quilmora;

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
        // A stop request ends the answers still waiting and then the server,
        // from the watch's own thread; the watch is there before anyone
        // learns the port.
        std::atomic<bool> stop_requested{false};
        const platform::StopRequests stop_requests([&] {
            stop_requested = true;
            service.stop();
            server.stop();
        });
        std::cout << port << std::endl;
        server.listen_after_bind();
        if (!stop_requested) {
            std::cerr << "quilmora-testservice: the server stopped unexpectedly\n";
            return 1;
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "quilmora-testservice: " << e.what() << "\n";
        return 1;
    }
}
