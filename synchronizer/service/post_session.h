#pragma once
// The connections the posts of one job share. Every post is still a request
// of its own, made by a fresh client with its own headers and no cookies;
// only the TCP (and TLS) connection is kept for the next post to the same
// host, so a post costs one round trip instead of two or more. A connection
// the service has closed is opened again for the next post.

namespace quilmora::service {

class ServiceClock;

class PostSession {
public:
    // `clock`, when given, learns the service's time from every answer.
    explicit PostSession(ServiceClock* clock = nullptr);
    // Closes the connections kept; no client of the session may outlive it.
    ~PostSession();
    PostSession(const PostSession&) = delete;
    PostSession& operator=(const PostSession&) = delete;

    // The libcurl share handle and the clock; for the clients of this folder.
    void* share() const { return share_; }
    ServiceClock* clock() const { return clock_; }

private:
    void* share_;
    ServiceClock* clock_;
};

}  // namespace quilmora::service
