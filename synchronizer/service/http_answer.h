#pragma once
// What a request to the service gives back: an answer with a status from 200
// to 299, or one of two failures the callers tell apart.

#include <stdexcept>
#include <string>

namespace quilmora::service {

struct HttpAnswer {
    int status_code = 0;
    std::string status_line;  // as received, e.g. "HTTP/1.1 200 OK"
    // The answer's bytes as UTF-8 text: a POST's read as Windows-1252, a GET's
    // decoded by the charset its Content-Type names (see answer_charset.h).
    std::string body;
    // Empty when the body came whole; otherwise why it ends where it does (the
    // limit of the answer, or a transfer broken after the status), for the
    // record: a post is judged by its status all the same.
    std::string cut_short;
};

// Every failure of a request.
class ServiceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The service answered with a status outside 200 to 299 (redirects included,
// since they are not followed), of any length. The message is the status line;
// the body is not kept.
class HttpError : public ServiceError {
public:
    HttpError(int status_code, const std::string& status_line)
        : ServiceError(status_line), status_code_(status_code) {}
    int status_code() const { return status_code_; }
    std::string status_line() const { return what(); }

private:
    int status_code_;
};

// No answer arrived (name resolution, refused or broken connection, TLS
// failure or time-out before a whole status line), or a GET's answer whose
// body could not be read whole. The message says which.
class TransportError : public ServiceError {
public:
    using ServiceError::ServiceError;
};

}  // namespace quilmora::service
