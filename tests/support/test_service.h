#pragma once
// Runs the built quilmora-testservice for one test (or suite) in a fresh data
// folder on a free loopback port, and lets the test set its answers and read
// what it received.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/dates.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

namespace quilmora::testing_support {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// One request as the service's journal recorded it.
struct JournalRecord {
    long long seq = 0;  // 1 for the first request the service received
    std::string method;
    std::string path;  // with the leading "/"
    int peer_port = 0;  // the same for the requests of one connection
    HeaderList headers;
    std::string body;
    int status = 0;  // the status answered; 0 when the connection was dropped
    bool dropped = false;
    std::string reason;  // why the service refused the body, when it did

    // The values of the headers named `name` (any case), in the order sent.
    std::vector<std::string> header_values(const std::string& name) const;
};

// One answer rule (see tools/testservice/README.md). The first rule that
// applies to a request decides its answer; with none, the service answers 200.
struct AnswerRule {
    std::string path = "*";  // "*" matches any run of characters
    std::string method;      // empty: any method
    std::optional<std::string> numero;
    std::vector<long long> calls;  // empty: every matching call
    int status = 200;
    std::optional<std::string> body;  // nothing: the path's usual body
    HeaderList headers;
    bool drop = false;  // the connection is closed without an answer
    bool endless = false;  // the body is repeated without end, until the client hangs up
    std::chrono::milliseconds delay{0};  // the answer waits this long first
};

struct ResendRequest {
    std::string fecha;  // "AAAA-MM-DD"
    std::string codigoCaja;
};

enum class ResendList { Sales, Closings };

using common::http_date;

// A rule answering `status` to the movement whose "numero" is `numero`.
AnswerRule movement_answer(const std::string& numero, int status);

// The requests of the journal whose path ends in `suffix`, in arrival order;
// with a `method`, only those sent with it.
std::vector<JournalRecord> requests_ending_in(const std::vector<JournalRecord>& journal, const std::string& suffix,
                                              const std::string& method = "");

// The "register:numero" of every movement in the journal, in arrival order.
std::vector<std::string> movements_in(const std::vector<JournalRecord>& journal);
// The "fechaVentas/register" of every daily closing in the journal, in arrival order.
std::vector<std::string> closings_in(const std::vector<JournalRecord>& journal);

class TestService {
public:
    // Starts the service; throws std::runtime_error when it does not come up.
    TestService();
    // Stops the service if the test has not.
    ~TestService();
    TestService(const TestService&) = delete;
    TestService& operator=(const TestService&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:PORT/", to be followed by a request path.
    std::string base_url() const;
    const std::filesystem::path& data_folder() const { return folder_.path(); }

    // Each replaces what the service answers from the next request on.
    void set_rules(const std::vector<AnswerRule>& rules);
    void set_resend_requests(ResendList list, const std::vector<ResendRequest>& requests);
    // The answer body of a request list exactly as given, for malformed answers.
    void set_resend_answer(ResendList list, const std::string& body);
    void set_promotion_answer(const std::string& body);
    // Every answer waits `delay` first; zero ends the slow mode.
    void set_slow(std::chrono::milliseconds delay);
    // Every request is journaled and its connection closed without an answer.
    void set_drop(bool drop);
    // The service's clock stands at `utc` (seconds since 1970 UTC) in the Date
    // of its answers; nothing gives it its own clock again.
    void set_clock(std::optional<long long> utc);

    std::vector<JournalRecord> journal() const;

    // Asks the service to stop (SIGTERM; Ctrl+C on Windows) and waits for
    // its end: its exit status, 0 after a clean stop. Kills it when it has
    // not ended after 10 seconds, and then gives -1, as it does when the
    // service was already stopped.
    int stop();

private:
    void write_mode() const;
    void write_data_file(const std::string& name, const std::string& text) const;

    TempFolder folder_;
    std::unique_ptr<ChildProcess> process_;  // ended before its data folder goes
    int port_ = 0;
    std::chrono::milliseconds delay_{0};
    bool drop_ = false;
    std::optional<long long> clock_;
};

}  // namespace quilmora::testing_support
