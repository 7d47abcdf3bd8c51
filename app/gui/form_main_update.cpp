// The Help menu's homepage and update check, and the check at start-up.
// The check's GET runs on a worker thread so that the window keeps painting
// and taking input, and a second check cannot start meanwhile.
#include <QAction>

#include "app/gui/form_main.h"
#include "app/gui/update_thread.h"
#include "app/http_get_curl.h"
#include "app/update_check.h"
#include "settings/version_info.h"

void TUpdateThread::ThreadMain()
{
    const MHttpResult result = http->Get(url, abort);
    QMetaObject::invokeMethod(
        form, [form = form, self = this, result] { form->UpdateCheckDone(self, result); }, Qt::QueuedConnection);
}

void TFormMain::MenuHomepageClick()
{
    OpenHomepage();
}

void TFormMain::MenuUpdateCheckClick()
{
    CheckForUpdate(false);
}

void TFormMain::CheckForUpdate(bool automatic)
{
    if (updateThread)
        return;
    auto check = std::make_unique<MUpdateCheck>(automatic);
    const std::string url = check->Start();
    if (url.empty())
        return;
    auto thread = std::make_unique<TUpdateThread>(this, IdHTTPUpdate.get(), url);
    if (!thread->Execute())
        return;
    updateCheck = std::move(check);
    updateThread = std::move(thread);
    FindAction("MenuUpdateCheck")->setEnabled(false);
}

void TFormMain::UpdateCheckDone(TUpdateThread* thread, const MHttpResult& result)
{
    // A result of a check that was stopped meanwhile is dropped.
    if (thread != updateThread.get())
        return;
    updateThread->WaitFor();
    updateThread.reset();
    FindAction("MenuUpdateCheck")->setEnabled(true);
    const std::unique_ptr<MUpdateCheck> check = std::move(updateCheck);
    check->Finish(result, GetExeFileVersion());
}

void TFormMain::StopUpdateCheck()
{
    if (!updateThread)
        return;
    updateThread->abort = true;
    updateThread->WaitFor();
    updateThread.reset();
    updateCheck.reset();
    FindAction("MenuUpdateCheck")->setEnabled(true);
}
