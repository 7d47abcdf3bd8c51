#pragma once
// The update check's HTTP client over libcurl: http and https only, also
// across redirects (at most five, never from https down to http),
// certificates and host names checked, no proxy whatever the environment
// says, cookies kept for the transfer, and a bounded body and time.
#include "app/http_get.h"

class MCurlHttpGet : public MHttpGet {
public:
    MHttpResult Get(const std::string& url, const std::atomic<bool>& abort) override;

    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
    size_t maxBodyBytes = size_t(1) << 20;
    long maxRedirects = 5;
    static constexpr const char* kUserAgent = "Mozilla/3.0 (compatible; Indy Library)";
};
