#pragma once
// The update check of the Help menu and of the start-up rule, in two halves
// around its HTTP GET, which the main window runs on a worker thread: Start
// reads the user's copy of web.dat and gives the address to fetch; Finish
// takes the reply on the user-interface thread, reports through the user
// services, offers a newer version and applies the address changes the
// reply asks for. The homepage command reads the program's copy.
#include <string>

#include "app/web_info.h"

struct MHttpResult;

class MUpdateCheck {
public:
    // automatic: silent except for the offer of a newer version.
    explicit MUpdateCheck(bool automatic) : automatic(automatic) {}

    // The user's web.dat (copied from the program's when the user-file
    // folder is separate and has none) and its address, UTF-8. Empty, after
    // "Not found 'web.dat'." unless automatic, when there is no web address
    // to fetch.
    std::string Start();
    // ownVersion: the program's file version.
    void Finish(const MHttpResult& result, const std::wstring& ownVersion);

    bool IsAutomatic() const { return automatic; }

private:
    void ReportFailure(const MHttpResult& result) const;
    // The reply's address changes into web.dat, saved when one changed.
    void ApplyChanges(const struct MUpdateReply& reply);

    bool automatic;
    MWebInfo webInfo;
};

// Opens the homepage of the program's web.dat; nothing without one. When no
// browser starts, a message gives the address to open by hand.
void OpenHomepage();
