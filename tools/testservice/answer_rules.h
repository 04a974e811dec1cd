#pragma once
// The answers a test asks for, from the file rules.json of the data folder
// (format in README.md). The file is read again on every request; when its
// text has changed, the rules and their call counters start afresh. A missing
// or empty file holds no rule.

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quilmora::testservice {

struct RuleAnswer {
    int status = 200;
    std::optional<std::string> body;  // nothing: the path's usual body
    std::vector<std::pair<std::string, std::string>> headers;
    bool drop = false;  // close the connection without an answer
    bool endless = false;  // the body repeated without end, until the client hangs up
    long long delay_ms = 0;  // the answer waits this long first
};

// What a request is matched on. `numero` is the member "numero" of a JSON
// body, when there is one.
struct RequestKey {
    std::string method;
    std::string path;
    std::optional<std::string> numero;
};

class AnswerRules {
public:
    explicit AnswerRules(std::filesystem::path file) : file_(std::move(file)) {}

    // The answer of the first rule that applies, or nothing. Every rule whose
    // method, path and numero match counts the request, whether or not it
    // applies on this call. Throws std::runtime_error when the file is not
    // valid.
    std::optional<RuleAnswer> answer_for(const RequestKey& request);

private:
    struct Rule {
        std::string method;  // empty: any
        std::string path = "*";
        std::optional<std::string> numero;
        std::vector<long long> calls;  // empty: every call
        RuleAnswer answer;
        long long seen = 0;
    };

    void reload_if_changed();
    static std::vector<Rule> parse(const std::string& text);

    std::mutex mutex_;
    std::filesystem::path file_;
    std::optional<std::string> loaded_text_;
    std::vector<Rule> rules_;
};

// "*" matches any run of characters, "/" included; everything else itself.
bool glob_match(const std::string& pattern, const std::string& text);

}  // namespace quilmora::testservice
