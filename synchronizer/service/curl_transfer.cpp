#include "synchronizer/service/curl_transfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include "common/encoding.h"
#include "synchronizer/service/answer_limits.h"
#include "synchronizer/service/service_clock.h"
#include "synchronizer/service/transport_failure.h"

namespace quilmora::service::detail {
namespace {

// libcurl's global set-up is not thread-safe; a function-local static is.
class CurlGlobal {
public:
    CurlGlobal() {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            throw TransportError("libcurl: a inicialização falhou");
        }
    }
    ~CurlGlobal() { curl_global_cleanup(); }
};

}  // namespace

void ensure_curl_global_init() { static const CurlGlobal global; }

namespace {

struct SlistFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, SlistFree>;

HeaderList make_header_list(const std::vector<std::string>& headers) {
    HeaderList list;
    for (const auto& header : headers) {
        curl_slist* grown = curl_slist_append(list.get(), header.c_str());
        if (!grown) throw TransportError("libcurl: memória insuficiente");
        list.release();
        list.reset(grown);
    }
    return list;
}

// What a request fails with when its answer is needed whole and its body
// passes `limit`; also the note of a post's answer cut there.
std::string body_beyond_limit(std::size_t limit) {
    return "A resposta do serviço passa do limite de " + size_text(limit) + " e não foi lida além dele";
}

const std::string kHeadersBeyondLimit = "Os cabeçalhos da resposta do serviço passam do limite de " +
                                        size_text(kAnswerHeadersLimit) + " e não foram lidos além dele";

// The status of a status line ("HTTP/1.1 400 Bad Request"); 0 for a line
// that names none.
int status_of(const std::string& status_line) {
    const std::size_t space = status_line.find(' ');
    if (space == std::string::npos || status_line.size() < space + 4) return 0;
    int status = 0;
    for (std::size_t i = space + 1; i < space + 4; ++i) {
        if (status_line[i] < '0' || status_line[i] > '9') return 0;
        status = status * 10 + (status_line[i] - '0');
    }
    return status;
}

// What the callbacks collect while the answer arrives, each part up to its
// limit. A part that would pass it ends the transfer (a callback that takes
// fewer bytes than it was handed makes libcurl stop), and `beyond_limit` says
// which; of a body, the part within the limit is kept.
struct Received {
    std::size_t body_limit = 0;
    std::size_t header_bytes = 0;
    std::string status_line;
    std::string content_type;
    std::string date;
    std::string body;
    std::string beyond_limit;
};

// The body still to send. libcurl reads it through on_read and, with no way
// given to rewind it, cannot send it a second time on its own: when a kept
// connection dies after part of a body went out, libcurl would otherwise post
// it again on a new connection, and the service could receive it twice.
struct Outgoing {
    const std::string* body;
    std::size_t sent = 0;
};

size_t on_read(char* buffer, size_t size, size_t count, void* user) {
    auto* out = static_cast<Outgoing*>(user);
    const std::size_t n = std::min(size * count, out->body->size() - out->sent);
    std::memcpy(buffer, out->body->data() + out->sent, n);
    out->sent += n;
    return n;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
    Received& received = *static_cast<Received*>(user);
    const std::size_t n = size * count;
    const std::size_t room = received.body_limit - received.body.size();
    if (n > room) {
        received.body.append(data, room);
        received.beyond_limit = body_beyond_limit(received.body_limit);
        return 0;
    }
    received.body.append(data, n);
    return n;
}

// The value of a header line named `name` (lower case, with its colon), or
// nothing for a line of another name.
std::optional<std::string> header_value(const std::string& line, const std::string& name) {
    if (common::lower_ascii(line.substr(0, name.size())) != name) return std::nullopt;
    const std::size_t value = line.find_first_not_of(" \t", name.size());
    return value == std::string::npos ? std::string() : line.substr(value);
}

// libcurl hands over the header lines one by one. A line starting with
// "HTTP/" opens a new answer (an interim "100 Continue" comes first), so the
// last one seen is the status line of the final answer, and the Content-Type
// and Date kept are the final answer's.
size_t on_header(char* data, size_t size, size_t count, void* user) {
    Received& received = *static_cast<Received*>(user);
    received.header_bytes += size * count;
    if (received.header_bytes > kAnswerHeadersLimit) {
        received.beyond_limit = kHeadersBeyondLimit;
        return 0;
    }
    std::string line(data, size * count);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (line.compare(0, 5, "HTTP/") == 0) {
        received.status_line = line;
        received.content_type.clear();
        received.date.clear();
    } else if (auto type = header_value(line, "content-type:")) {
        received.content_type = std::move(*type);
    } else if (auto date = header_value(line, "date:")) {
        received.date = std::move(*date);
    }
    return size * count;
}

void set(CURL* curl, CURLoption option, long value) {
    if (curl_easy_setopt(curl, option, value) != CURLE_OK) throw TransportError("libcurl: opção não suportada");
}

// The options that take a curl_off_t: 64 bits everywhere, while a long has 32
// on Windows.
void set_large(CURL* curl, CURLoption option, curl_off_t value) {
    if (curl_easy_setopt(curl, option, value) != CURLE_OK) throw TransportError("libcurl: opção não suportada");
}

template <typename T>
void set(CURL* curl, CURLoption option, T* value) {
    if (curl_easy_setopt(curl, option, value) != CURLE_OK) throw TransportError("libcurl: opção não suportada");
}

class LocalsGuard {
public:
    explicit LocalsGuard(CURL* curl) : curl_(curl) {}
    ~LocalsGuard() {
        curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, static_cast<char*>(nullptr));
        curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));
        curl_easy_setopt(curl_, CURLOPT_WRITEDATA, static_cast<void*>(nullptr));
        curl_easy_setopt(curl_, CURLOPT_HEADERDATA, static_cast<void*>(nullptr));
        curl_easy_setopt(curl_, CURLOPT_READDATA, static_cast<void*>(nullptr));
    }
    LocalsGuard(const LocalsGuard&) = delete;
    LocalsGuard& operator=(const LocalsGuard&) = delete;

private:
    CURL* curl_;
};

}  // namespace

CurlTransfer::CurlTransfer(void* share, ServiceClock* clock) : clock_(clock) {
    ensure_curl_global_init();
    handle_ = curl_easy_init();
    if (!handle_) throw TransportError("libcurl: não foi possível criar uma transferência");
    if (share != nullptr && curl_easy_setopt(static_cast<CURL*>(handle_), CURLOPT_SHARE, share) != CURLE_OK) {
        curl_easy_cleanup(static_cast<CURL*>(handle_));
        throw TransportError("libcurl: não foi possível usar as conexões compartilhadas");
    }
}

CurlTransfer::~CurlTransfer() { curl_easy_cleanup(static_cast<CURL*>(handle_)); }

void CurlTransfer::keep_cookies() {
    // An empty file name switches the cookie engine on without reading a file.
    set(static_cast<CURL*>(handle_), CURLOPT_COOKIEFILE, "");
}

RawAnswer CurlTransfer::perform(const std::string& url, const std::vector<std::string>& headers,
                                 const std::string* post_body, Timeouts timeouts, std::size_t body_limit,
                                 bool headers_only) {
    CURL* curl = static_cast<CURL*>(handle_);
    const HeaderList header_list = make_header_list(headers);
    Received received;
    received.body_limit = body_limit;
    Outgoing outgoing{post_body};
    char error_text[CURL_ERROR_SIZE] = {};
    // The handle outlives this call (the GET client keeps it); libcurl may
    // still write an error text while closing a connection later, so the
    // pointers to these locals are taken back whatever happens.
    const LocalsGuard guard(curl);

    set(curl, CURLOPT_URL, url.c_str());
    set(curl, CURLOPT_HTTPHEADER, header_list.get());
    // HTTP/1.1 keeps the reason phrase in the status line that callers report.
    set(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    set(curl, CURLOPT_FOLLOWLOCATION, 0L);
    set(curl, CURLOPT_PROXY, "");
    set(curl, CURLOPT_NOSIGNAL, 1L);
    set(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts.connect.count()));
    set(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeouts.whole_request.count()));
    // On Windows (Schannel), trust the system's certificate store, and check
    // a certificate's revocation where its server answers but do not fail a
    // post only because it does not: a store's firewall often blocks those
    // servers. Elsewhere libcurl's default bundle already is the system's
    // store, and OpenSSL makes no such check.
    set(curl, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA | CURLSSLOPT_REVOKE_BEST_EFFORT));
    // No CURLOPT_MAXFILESIZE_LARGE: libcurl would end the transfer at a
    // Content-Length beyond it, before the header lines after it (Date among
    // them) and with nothing of the body. on_body cuts every body at the
    // limit, announced or not, and keeps what came before.
    set(curl, CURLOPT_ERRORBUFFER, error_text);
    set(curl, CURLOPT_WRITEFUNCTION, on_body);
    set(curl, CURLOPT_WRITEDATA, &received);
    set(curl, CURLOPT_HEADERFUNCTION, on_header);
    set(curl, CURLOPT_HEADERDATA, &received);
    if (post_body) {
        set(curl, CURLOPT_POST, 1L);
        set_large(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(post_body->size()));
        set(curl, CURLOPT_READFUNCTION, on_read);
        set(curl, CURLOPT_READDATA, &outgoing);
    } else {
        set(curl, CURLOPT_HTTPGET, 1L);
        if (headers_only) set(curl, CURLOPT_NOBODY, 1L);
    }

    const CURLcode result = curl_easy_perform(curl);
    // The answer's status decides as soon as its status line is there:
    // whatever ends the transfer after it (a limit passed, a connection lost,
    // the time-out of a body without end) cuts the body only. Without a final
    // status line (an interim "100 Continue" is none) no answer came.
    const int status = status_of(received.status_line);
    std::string cut_short;
    if (result != CURLE_OK) {
        cut_short = !received.beyond_limit.empty()
                        ? received.beyond_limit
                        : transport_failure_text(result, error_text[0] ? std::string(error_text)
                                                                        : std::string(curl_easy_strerror(result)));
        if (status < 200) throw TransportError(cut_short);
    }

    // Every answer tells the service's time, an error answer too.
    if (clock_ != nullptr && !received.date.empty()) clock_->observe(received.date);
    if (status < 200 || status > 299) throw HttpError(status, received.status_line);
    return RawAnswer{status, received.status_line, received.content_type, std::move(received.body),
                     std::move(cut_short)};
}

}  // namespace quilmora::service::detail
