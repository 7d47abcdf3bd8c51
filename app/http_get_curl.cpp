/*
 * Performs one blocking GET with a libcurl handle of its own. Get sets the options and runs the
 * transfer, during which curl calls Write, Header and Progress with a Transfer on Get's stack as
 * their shared state. Afterwards Get sorts curl's code, the status and that state into an
 * MHttpResult. The caller's abort flag is polled through Progress, so it must outlive the call.
 */
#include "app/http_get_curl.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>

#include <curl/curl.h>

#include "foundation/text_encoding.h"

namespace {

struct Transfer {
    std::string body;
    // The status line of the last reply, redirects included.
    std::string statusLine;
    size_t limit = 0;
    bool tooLarge = false;
    const std::atomic<bool>* abort = nullptr;
};

size_t Write(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // Returning fewer bytes than were offered makes curl stop with a write error; tooLarge lets
    // Get tell this from other errors. A body of exactly limit bytes still passes.
    if (transfer->body.size() + bytes > transfer->limit) {
        transfer->tooLarge = true;
        return 0;
    }
    transfer->body.append(data, bytes);
    return bytes;
}

// curl hands over one header line per call, for each reply in a chain of redirects, so a later
// status line replaces the earlier one.
size_t Header(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const std::string_view line(data, size * count);
    // Without a line end find_first_of gives npos, and the minimum still cuts the text at 80
    // characters.
    if (line.substr(0, 5) == "HTTP/") {
        // Kept short: the reply is untrusted and the line ends up in a message.
        std::string status(line.substr(0, std::min<size_t>(line.find_first_of("\r\n"), 80)));
        for (char& c : status)
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
                c = '?';
        transfer->statusLine = std::move(status);
    }
    // Any other count would make curl end the transfer.
    return size * count;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A value other than zero makes curl abort the transfer.
    return static_cast<Transfer*>(user)->abort->load() ? 1 : 0;
}

void InitOnce()
{
    // Handles may be opened on several threads, while the global set-up should run once, before
    // the first of them.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

MHttpFailure FailureOf(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return MHttpFailure::Socket;
    case CURLE_OPERATION_TIMEDOUT:
        return MHttpFailure::Timeout;
    default:
        return MHttpFailure::Other;
    }
}

} // namespace

MHttpResult MCurlHttpGet::Get(const std::string& url, const std::atomic<bool>& abort)
{
    InitOnce();
    MHttpResult result;
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.message = L"not enough memory.";
        return result;
    }
    Transfer transfer;
    transfer.limit = maxBodyBytes;
    transfer.abort = &abort;
    char error[CURL_ERROR_SIZE] = {};
    // Decides which schemes redirects may use: a request that starts with https has to stay there.
    const bool secure = url.compare(0, 8, "https://") == 0;

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, maxRedirects);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, totalTimeoutMs);
    // Keeps curl from using signals for its time-outs, which would not suit a worker thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // This stops a reply whose announced length is too large; Write catches one that announces
    // none.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, Header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    // curl calls the progress function only when this is 0, so aborting depends on it.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    // curl does not copy the list, so it is freed only after the transfer.
    curl_slist* headers = curl_slist_append(nullptr, "Accept: text/html, */*");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    char* type = nullptr;
    // The string belongs to the handle and has to be copied before the clean-up.
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
        result.contentType = type;

    // The size is tested first, because a refusal by Write also arrives as a curl error and would
    // get a less useful message.
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        result.failure = MHttpFailure::Other;
        result.message = L"The reply is larger than " + std::to_wstring(maxBodyBytes) + L" bytes.";
    } else if (code != CURLE_OK) {
        // An abort counts as Other even if curl reports a network error at the same moment. The
        // error buffer may be empty; curl's general text for the code then stands in.
        result.failure = abort.load() ? MHttpFailure::Other : FailureOf(code);
        result.message = Utf8ToWide(*error ? error : curl_easy_strerror(code));
    } else if (result.status >= 400) {
        result.failure = MHttpFailure::Protocol;
        result.message = Utf8ToWide(transfer.statusLine.c_str());
    } else if (result.status != 200) {
        // A redirect curl would not follow (too many, or to another scheme)
        // or a reply without content.
        result.failure = MHttpFailure::Other;
        result.message = L"Unexpected reply: HTTP " + std::to_wstring(result.status);
    } else {
        result.failure = MHttpFailure::None;
        result.body = std::move(transfer.body);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return result;
}
