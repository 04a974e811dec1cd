/*
 * Turns each HTTP request into an answer built from the data folder's files. A request is
 * classified by method and path, given its usual body, and then possibly overridden by a rule; the
 * mode file adds a delay, a drop or a fixed date on top. The journal record is written before any
 * wait or drop. Handlers and stop() share the stopping flag under its mutex, which lets a stop cut
 * short both waits and endless bodies.
 */
#include "tools/testservice/test_service.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <iostream>
#include <regex>

#include "common/clock.h"
#include "common/dates.h"
#include "tools/testservice/data_files.h"
#include "tools/testservice/document_check.h"
#include "tools/testservice/drop_connection.h"

namespace quilmora::testservice {
namespace {

enum class Endpoint { Movement, Closing, SalesResends, ClosingResends, Promotions, Root, Unknown };

// Each [^/]+ stands for exactly one non-empty path segment, and regex_match must cover the whole
// path, so an extra segment or a trailing slash makes the path unknown.
const std::string kStore = "/api-minoristas/api/v2/minoristas/[^/]+/locales/[^/]+";

Endpoint endpoint_of(const std::string& method, const std::string& path) {
    static const std::regex movement(kStore + "/cajas/[^/]+/movimientos");
    static const std::regex closing(kStore + "/cajas/[^/]+/cierresDiarios");
    static const std::regex sales_resends(kStore + "/solicitudes/movimientos");
    static const std::regex closing_resends(kStore + "/solicitudes/cierresDiarios");
    static const std::regex promotions("/pmkt-rest-api/minoristas/[^/]+/locales/[^/]+/promocionesConLimitePorTicket");
    if (method == "POST") {
        if (std::regex_match(path, movement)) return Endpoint::Movement;
        if (std::regex_match(path, closing)) return Endpoint::Closing;
    } else if (method == "GET" || method == "HEAD") {
        // The base address itself, which a client may ask for the headers of
        // an answer alone (its Date); cpp-httplib answers a HEAD as a GET
        // without the body.
        if (path == "/") return Endpoint::Root;
    }
    if (method == "GET") {
        if (std::regex_match(path, sales_resends)) return Endpoint::SalesResends;
        if (std::regex_match(path, closing_resends)) return Endpoint::ClosingResends;
        if (std::regex_match(path, promotions)) return Endpoint::Promotions;
    }
    return Endpoint::Unknown;
}

// The file a GET answer is served from, and the answer when it is missing.
struct ServedFile {
    const char* name;
    const char* fallback;
};

// The default branch stands for Promotions: reply_for handles the other endpoints before it gets
// here.
ServedFile served_file(Endpoint endpoint) {
    switch (endpoint) {
    case Endpoint::SalesResends:
        return {"solicitudes-movimientos.txt", "{[]}"};
    case Endpoint::ClosingResends:
        return {"solicitudes-cierresDiarios.txt", "{[]}"};
    default:
        return {"promociones.txt", R"({"cantidad":0,"promociones":[]})"};
    }
}

// A numero that is not a string is turned into its JSON text, so the number 15 and the string "15"
// both match a rule for "15".
std::optional<std::string> numero_of(const nlohmann::json& document) {
    if (!document.is_object() || !document.contains("numero")) return std::nullopt;
    const auto& numero = document["numero"];
    return numero.is_string() ? numero.get<std::string>() : numero.dump();
}

// The request headers as received; cpp-httplib adds the peer's address as
// headers of its own, which the client never sent.
nlohmann::json journal_headers(const httplib::Headers& headers) {
    // An array of [name, value] pairs keeps repeated headers, which an object keyed by name would
    // merge.
    auto list = nlohmann::json::array();
    for (const auto& [name, value] : headers) {
        if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT") continue;
        list.push_back({name, value});
    }
    return list;
}

// The casts matter: tolower is undefined for negative values, which a plain char above 127 can
// have.
bool same_name(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

TestService::TestService(const std::filesystem::path& data_folder)
    : folder_(data_folder), journal_(data_folder / "journal.jsonl"), rules_(data_folder / "rules.json") {}

// Unknown paths and refused documents return before the rules are consulted, so they advance no
// rule's counter and no rule can override their 404 or 400.
TestService::Reply TestService::reply_for(const httplib::Request& request) {
    const Endpoint endpoint = endpoint_of(request.method, request.path);
    if (endpoint == Endpoint::Unknown) return {404, R"({"error":"unknown path"})", {}, "unknown path"};

    RequestKey key{request.method, request.path, std::nullopt};
    std::string usual_body;
    if (endpoint == Endpoint::Movement || endpoint == Endpoint::Closing) {
        const auto document = nlohmann::json::parse(request.body, nullptr, false);
        std::optional<std::string> problem;
        if (document.is_discarded()) {
            problem = "body is not JSON";
        } else {
            problem = document_problem(endpoint == Endpoint::Movement ? DocumentKind::Movement : DocumentKind::Closing,
                                       document);
        }
        if (problem) return {400, nlohmann::json{{"error", *problem}}.dump(), {}, *problem};
        key.numero = numero_of(document);
        usual_body = R"({"resultado":"ok"})";
    } else if (endpoint == Endpoint::Root) {
        usual_body = "{}";
    } else {
        const ServedFile file = served_file(endpoint);
        usual_body = read_data_file(folder_ / file.name).value_or(file.fallback);
    }

    const auto rule = rules_.answer_for(key);
    // A rule without a body keeps the usual one, so it can change just the status, the headers or
    // the timing.
    if (!rule) return {200, usual_body, {}, ""};
    return {rule->status, rule->body.value_or(usual_body), rule->headers, "", rule->drop, rule->endless,
            rule->delay_ms};
}

// A missing file means no delay, no drop and the real clock. A file that exists but is empty is
// not valid JSON and throws, unlike an empty rules file.
TestService::Mode TestService::read_mode() const {
    const auto text = read_data_file(folder_ / "mode.json");
    if (!text) return {};
    const auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) throw std::runtime_error("mode.json is not a JSON object");
    try {
        Mode mode{doc.value("delay_ms", 0LL), doc.value("drop", false), std::nullopt};
        if (doc.contains("date_utc")) mode.date_utc = doc.at("date_utc").get<long long>();
        return mode;
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(std::string("mode.json: ") + e.what());
    }
}

// wait_for returns the predicate's value, hence the negation: true means that the full delay
// passed without a stop. The predicate also covers spurious wake-ups and a stop that came before
// the wait began.
bool TestService::wait(long long delay_ms) {
    std::unique_lock<std::mutex> lock(stop_mutex_);
    return !stop_signal_.wait_for(lock, std::chrono::milliseconds(delay_ms), [this] { return stopping_; });
}

void TestService::stop() {
    {
        // The flag is set under the lock so that a waiter cannot check it, miss the notification
        // and then sleep out its whole delay.
        const std::lock_guard<std::mutex> lock(stop_mutex_);
        stopping_ = true;
    }
    stop_signal_.notify_all();
}

void TestService::handle(const httplib::Request& request, httplib::Response& response) {
    nlohmann::json record{{"method", request.method},
                          {"path", request.path},
                          {"peer_port", request.remote_port},
                          {"headers", journal_headers(request.headers)},
                          {"body", request.body}};
    Reply reply;
    Mode mode;
    try {
        mode = read_mode();
        reply = reply_for(request);
    } catch (const std::exception& e) {
        // A broken data file must be noticed, not answered with a default.
        std::cerr << "quilmora-testservice: " << e.what() << std::endl;
        reply = {500, nlohmann::json{{"error", e.what()}}.dump(), {}, e.what()};
        // The mode may have been read before the rules failed; resetting it keeps its delay or
        // drop from hiding the 500.
        mode = {};
    }
    const bool drop = mode.drop || reply.drop;
    if (drop) {
        record["status"] = nullptr;
        record["dropped"] = true;
    } else {
        record["status"] = reply.status;
    }
    if (!reply.reason.empty()) record["reason"] = reply.reason;
    // Written before the wait, so a request whose answer is later dropped by a stop is still
    // recorded with its planned status.
    journal_.write(std::move(record));

    // A service stopping in the middle of a slow answer drops it: an answer
    // made up at that point could pass for the real one.
    const long long delay_ms = mode.delay_ms + reply.delay_ms;
    // The two delays add up: 200 ms from the mode and 300 ms from a rule hold the answer for 500
    // ms. A sum of zero or less skips the wait.
    const bool stopped = delay_ms > 0 && !wait(delay_ms);
    if (drop || stopped) {
        drop_connection(request.remote_port);
        return;
    }
    response.status = reply.status;
    // Every answer tells the service's time, as a real server's does. A
    // rule's Content-Type replaces the usual one, so a test can name a
    // charset; a rule's Date replaces the service's time, and an empty one
    // leaves the header out.
    std::string content_type = "application/json";
    // The mode's fixed date is only the starting value; a Date header from a rule, handled in the
    // loop below, wins over it.
    std::string date = common::http_date(mode.date_utc ? *mode.date_utc : common::SystemClock().utc_seconds());
    for (const auto& [name, value] : reply.headers) {
        if (same_name(name, "Content-Type")) {
            content_type = value;
        } else if (same_name(name, "Date")) {
            date = value;
        } else {
            response.set_header(name, value);
        }
    }
    if (!date.empty()) response.set_header("Date", date);
    if (reply.endless) {
        send_without_end(reply.body, content_type, response);
    } else {
        response.set_content(reply.body, content_type);
    }
}

// Doubling needs a non-empty start, so an empty body becomes one space. A body of 100 bytes
// doubles ten times to 102400, the first size not below 65536; a body already that large is sent
// as it is.
void TestService::send_without_end(const std::string& body, const std::string& content_type,
                                   httplib::Response& response) {
    // Chunks of about 64 KB, so that the answer comes at the network's pace.
    std::string chunk = body.empty() ? std::string(" ") : body;
    while (chunk.size() < (std::size_t{64} << 10)) chunk += chunk;
    // The provider runs after this function has returned, so it holds its own copy of the chunk;
    // it also uses this object, which must outlive the transfer.
    response.set_chunked_content_provider(content_type, [this, chunk](std::size_t, httplib::DataSink& sink) {
        {
            const std::lock_guard<std::mutex> lock(stop_mutex_);
            // Returning false ends the transfer. The lock is released before the write, so a slow
            // client does not hold up stop().
            if (stopping_) return false;
        }
        return sink.write(chunk.data(), chunk.size());
    });
}

}  // namespace quilmora::testservice
