#pragma once
// The connections the posts of one job share. Every post is still a request
// of its own, made by a fresh client with its own headers and no cookies;
// only the TCP (and TLS) connection is kept for the next post to the same
// host, so a post costs one round trip instead of two or more. A connection
// the service has closed is opened again for the next post.

namespace service {

class PostSession {
public:
    PostSession();
    // Closes the connections kept; no client of the session may outlive it.
    ~PostSession();
    PostSession(const PostSession&) = delete;
    PostSession& operator=(const PostSession&) = delete;

    // The libcurl share handle; for the clients of this folder.
    void* share() const { return share_; }

private:
    void* share_;
};

}  // namespace service
