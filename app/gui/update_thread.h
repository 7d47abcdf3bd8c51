#pragma once
// TUpdateThread: runs the update check's GET off the user-interface thread
// and hands the result back to the main window by a queued call.
#include <atomic>
#include <string>

#include "foundation/thread.h"

class MHttpGet;
class TFormMain;

class TUpdateThread : public FThread {
public:
    TUpdateThread(TFormMain* form, MHttpGet* http, std::string url) : form(form), http(http), url(std::move(url)) {}

    // Set to end the transfer early; its result is then dropped.
    std::atomic<bool> abort{false};

protected:
    void ThreadMain() override;

private:
    TFormMain* form;
    MHttpGet* http;
    std::string url;
};
