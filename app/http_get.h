#pragma once
// One HTTP GET of the update check, as the check sees it: the reply's status
// and body, or the kind of failure with a text for the user. The transport
// behind it may run on a worker thread and be aborted from another.
#include <atomic>
#include <string>

enum class MHttpFailure {
    None,
    Socket,    // no connection: name lookup, refused, reset
    Timeout,   // the connect or total time-out passed
    Protocol,  // the server answered with an error status
    Other,     // anything else: too large, too many redirects, TLS, aborted
};

struct MHttpResult {
    MHttpFailure failure = MHttpFailure::Other;
    long status = 0;
    std::string body;
    std::string contentType;
    // What went wrong, for the message's %1.
    std::wstring message;
};

class MHttpGet {
public:
    virtual ~MHttpGet() = default;
    // Returns when the reply is complete, on failure, or soon after abort
    // became true.
    virtual MHttpResult Get(const std::string& url, const std::atomic<bool>& abort) = 0;
};
