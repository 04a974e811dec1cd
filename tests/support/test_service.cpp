/*
 * Starts the test service, steers it through files in its data folder and reads back the journal
 * found there. The setters replace a whole file at a time: rules.json, mode.json, promociones.txt
 * or the file of a resend list. journal() turns journal.jsonl into records, which the free
 * functions filter and shorten to strings a test can compare. After stop() the folder stays until
 * the object goes, so the journal can still be read.
 */
#include "tests/support/test_service.h"

#include <cstdio>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "common/dates.h"
#include "common/encoding.h"

namespace quilmora::testing_support {
namespace {

const char* list_file(ResendList list) {
    return list == ResendList::Sales ? "solicitudes-movimientos.txt" : "solicitudes-cierresDiarios.txt";
}

}  // namespace

// The path pattern leaves the register open, so the rule applies to this numero at any of them.
AnswerRule movement_answer(const std::string& numero, int status) {
    AnswerRule rule;
    rule.path = "*/movimientos";
    rule.numero = numero;
    rule.status = status;
    return rule;
}

std::vector<JournalRecord> requests_ending_in(const std::vector<JournalRecord>& journal, const std::string& suffix,
                                              const std::string& method) {
    std::vector<JournalRecord> found;
    for (const JournalRecord& r : journal) {
        // The size check comes before the subtraction, which is unsigned and would wrap round for
        // a path shorter than the suffix.
        if ((method.empty() || r.method == method) && r.path.size() >= suffix.size() &&
            r.path.compare(r.path.size() - suffix.size(), suffix.size(), suffix) == 0) {
            found.push_back(r);
        }
    }
    return found;
}

std::vector<std::string> movements_in(const std::vector<JournalRecord>& journal) {
    const std::string suffix = "/movimientos";
    std::vector<std::string> posted;
    // The GET of the sales resend requests ends in the same word.
    for (const JournalRecord& r : requests_ending_in(journal, suffix, "POST")) {
        // The register is the path's last part once the suffix is cut: "/x/3/movimientos" becomes
        // "/x/3", then "3". With numero "2935" in the body the result is "3:2935".
        const std::string path = r.path.substr(0, r.path.size() - suffix.size());
        // With exceptions turned off, a malformed body gives a discarded value, which is no
        // object; the request is then still listed, with "?" for its numero.
        const auto body = nlohmann::json::parse(r.body, nullptr, false);
        const bool has_numero = body.is_object() && body.contains("numero") && body["numero"].is_string();
        posted.push_back(path.substr(path.rfind('/') + 1) + ":" + (has_numero ? body["numero"].get<std::string>() : "?"));
    }
    return posted;
}

std::vector<std::string> closings_in(const std::vector<JournalRecord>& journal) {
    const std::string suffix = "/cierresDiarios";
    std::vector<std::string> posted;
    for (const JournalRecord& r : requests_ending_in(journal, suffix, "POST")) {
        const std::string path = r.path.substr(0, r.path.size() - suffix.size());
        // As in movements_in, a body without a usable fechaVentas still counts, as "?/3" for
        // register 3.
        const auto body = nlohmann::json::parse(r.body, nullptr, false);
        const bool has_fecha = body.is_object() && body.contains("fechaVentas") && body["fechaVentas"].is_string();
        posted.push_back((has_fecha ? body["fechaVentas"].get<std::string>() : "?") + "/" +
                         path.substr(path.rfind('/') + 1));
    }
    return posted;
}

std::vector<std::string> JournalRecord::header_values(const std::string& name) const {
    std::vector<std::string> values;
    for (const auto& [header, value] : headers) {
        // Both names are lowered, so "Content-Type" finds "content-type"; a header sent twice
        // gives two values.
        if (common::lower_ascii(header) == common::lower_ascii(name)) values.push_back(value);
    }
    return values;
}

// folder_ is declared before process_, so it exists when its path goes into the command line. The
// service announces its port as the first line of its output, which is why that stream is
// captured.
TestService::TestService()
    : process_(std::make_unique<ChildProcess>(
          std::vector<std::string>{QUILMORA_TESTSERVICE_PATH, "0", folder_.path().u8string()},
          ChildStream::captured())) {
    const std::string line = process_->read_line(std::chrono::seconds(10));
    try {
        // stoi throws on an empty line as well as on one that does not start with a number.
        port_ = std::stoi(line);
    } catch (const std::exception&) {
        // The destructor does not run for an object whose constructor throws, so the child is
        // ended here.
        stop();
        throw std::runtime_error("test service: no port announced (got \"" + line + "\")");
    }
}

TestService::~TestService() { stop(); }

std::string TestService::base_url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

// Dropping process_ at the end makes a second call return -1 at once, so a test may stop the
// service itself and leave the destructor nothing to do.
int TestService::stop() {
    if (!process_) return -1;
    process_->request_stop();
    int status = -1;
    if (process_->ended_within(std::chrono::seconds(10))) {
        status = process_->wait();
    } else {
        process_->kill();
        // The killed child is still waited for, but its status is not passed on: -1 tells the test
        // that the stop was not a clean one.
        process_->wait();
    }
    process_.reset();
    return status;
}

void TestService::write_data_file(const std::string& name, const std::string& text) const {
    // Written aside and renamed, so the service never reads half a file.
    const auto target = folder_.path() / name;
    const auto partial = folder_.path() / (name + ".partial");
    write_file(partial, text);
    // The rename replaces an existing target; both names lie in the same folder, so no copy
    // between file systems is involved.
    std::filesystem::rename(partial, target);
}

// Optional fields are written when they are set, so a key that is absent keeps the meaning "not
// restricted" or "as usual". An empty list of rules writes "[]" and so clears the earlier ones.
void TestService::set_rules(const std::vector<AnswerRule>& rules) {
    auto list = nlohmann::json::array();
    for (const auto& rule : rules) {
        nlohmann::json item{{"path", rule.path}, {"status", rule.status}};
        if (!rule.method.empty()) item["method"] = rule.method;
        if (rule.numero) item["numero"] = *rule.numero;
        if (!rule.calls.empty()) item["calls"] = rule.calls;
        // Tests whether a body was given, not whether it has text: an empty string asks for an
        // empty body.
        if (rule.body) item["body"] = *rule.body;
        if (rule.drop) item["drop"] = true;
        if (rule.endless) item["endless"] = true;
        if (rule.delay.count() > 0) item["delay_ms"] = rule.delay.count();
        if (!rule.headers.empty()) {
            item["headers"] = nlohmann::json::object();
            for (const auto& [name, value] : rule.headers) item["headers"][name] = value;
        }
        list.push_back(item);
    }
    write_data_file("rules.json", list.dump(2));
}

// One request with fecha "2023-04-14" and codigoCaja "1" is written as
// {[{"codigoCaja":"1","fecha":"2023-04-14"}]}, which is not valid JSON as a whole; no requests
// give {[]}.
void TestService::set_resend_requests(ResendList list, const std::vector<ResendRequest>& requests) {
    auto array = nlohmann::json::array();
    for (const auto& request : requests) array.push_back({{"fecha", request.fecha}, {"codigoCaja", request.codigoCaja}});
    // The synchronizer reads the requests between the answer's first "{" and
    // its last "}": the array goes inside one pair of braces.
    set_resend_answer(list, "{" + array.dump() + "}");
}

void TestService::set_resend_answer(ResendList list, const std::string& body) { write_data_file(list_file(list), body); }

void TestService::set_promotion_answer(const std::string& body) { write_data_file("promociones.txt", body); }

void TestService::set_slow(std::chrono::milliseconds delay) {
    delay_ = delay;
    write_mode();
}

void TestService::set_drop(bool drop) {
    drop_ = drop;
    write_mode();
}

void TestService::set_clock(std::optional<long long> utc) {
    clock_ = utc;
    write_mode();
}

// The three mode settings share one file, so it is written in full from the members:
// set_drop(true) after set_slow keeps the delay. Without a clock the date_utc key is left out.
void TestService::write_mode() const {
    nlohmann::json mode{{"delay_ms", delay_.count()}, {"drop", drop_}};
    if (clock_) mode["date_utc"] = *clock_;
    write_data_file("mode.json", mode.dump());
}

// Reads the file from its start at each call, so records add up over the service's life; before
// there is a journal file the result is empty.
std::vector<JournalRecord> TestService::journal() const {
    std::vector<JournalRecord> records;
    std::istringstream lines(read_file(folder_.path() / "journal.jsonl"));
    std::string line;
    while (std::getline(lines, line)) {
        // getline reaches the end of the file only when no newline closed the line, so a finished
        // last line is kept and an unfinished one is left for a later call.
        if (lines.eof()) break;  // a line still being written has no newline yet
        const auto doc = nlohmann::json::parse(line);
        JournalRecord record;
        record.seq = doc.at("seq").get<long long>();
        record.method = doc.at("method").get<std::string>();
        record.path = doc.at("path").get<std::string>();
        record.peer_port = doc.value("peer_port", 0);
        for (const auto& header : doc.at("headers")) {
            record.headers.emplace_back(header.at(0).get<std::string>(), header.at(1).get<std::string>());
        }
        record.body = doc.at("body").get<std::string>();
        record.dropped = doc.value("dropped", false);
        // A dropped request had no answer, so its status is not looked up; for the others a
        // missing status throws.
        record.status = record.dropped ? 0 : doc.at("status").get<int>();
        record.reason = doc.value("reason", "");
        records.push_back(std::move(record));
    }
    return records;
}

}  // namespace quilmora::testing_support
