#pragma once
// The local stand-in of the Quilmora service: answers every request path of
// the synchronizer from the files of its data folder (README.md) and records
// each request in the journal.

#include <condition_variable>
#include <filesystem>
#include <mutex>

#include <httplib.h>

#include "tools/testservice/answer_rules.h"
#include "tools/testservice/journal.h"

namespace quilmora::testservice {

class TestService {
public:
    explicit TestService(const std::filesystem::path& data_folder);

    // The handler of every GET and POST.
    void handle(const httplib::Request& request, httplib::Response& response);

    // Ends the waits of the slow mode, so that the server can stop at once.
    void stop();

private:
    struct Reply {
        int status = 200;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string reason;  // why a body was refused
        bool drop = false;   // a rule asks for the connection to be dropped
        bool endless = false;  // a rule asks for a body without end
        long long delay_ms = 0;  // a rule asks the answer to wait
    };
    struct Mode {
        long long delay_ms = 0;
        bool drop = false;
        std::optional<long long> date_utc;  // the service's clock stands here; its own clock otherwise
    };

    Reply reply_for(const httplib::Request& request);
    Mode read_mode() const;
    // Sends `body` again and again in chunks, until the client hangs up or
    // the service stops.
    void send_without_end(const std::string& body, const std::string& content_type, httplib::Response& response);
    // Waits up to `delay_ms`; false when the service is stopping.
    bool wait(long long delay_ms);

    std::filesystem::path folder_;
    Journal journal_;
    AnswerRules rules_;
    std::mutex stop_mutex_;
    std::condition_variable stop_signal_;
    bool stopping_ = false;
};

}  // namespace quilmora::testservice
