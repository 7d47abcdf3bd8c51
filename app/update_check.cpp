/*
 * Turns the address stored in web.dat into a URL to fetch, and the fetched reply into messages, an
 * offered download and a rewritten web.dat. Start has to run before Finish on the same object,
 * because ApplyChanges compares and edits the webInfo that Start loaded. In Finish a failed
 * request ends in ReportFailure; otherwise the body is decoded, parsed, compared with the own
 * version and passed to ApplyChanges. The automatic flag silences the messages but neither the
 * offer nor the address changes.
 */
#include "app/update_check.h"

#include "app/http_get.h"
#include "app/update_reply.h"
#include "app/web_address.h"
#include "foundation/text_encoding.h"
#include "platform/files.h"
#include "platform/ui_services.h"
#include "settings/language.h"
#include "settings/settings_paths.h"
#include "settings/version_info.h"

namespace {

constexpr const wchar_t* kCaption = L"Zorvane";

void Inform(const std::wstring& text)
{
    ShowMessageBox(text, kCaption, MBoxIcon::Information);
}

} // namespace

std::string MUpdateCheck::Start()
{
    const std::wstring path = UserWebInfoPath();
    // Copied only while the user has no file, so addresses saved from an earlier reply are not
    // overwritten by the program's copy.
    if (!FileExists(path) && gUsesPersonalFolder && FileExists(ProgramWebInfoPath()))
        CopyFileW(ProgramWebInfoPath(), path, false);
    // The result needs no test: on a fresh object a failed load leaves no document, Text then
    // gives an empty string, and the case ends as an empty url below.
    webInfo.LoadFile(path);
    const std::wstring address = AnsiToWide(webInfo.Text(MWebField::UpdateCheckURL).c_str());
    // Only a web address is fetched; any other text counts as none.
    const std::string url = WebAddressUrl(address);
    if (url.empty() && !automatic)
        Inform(L"Not found 'web.dat'.");
    return url;
}

void MUpdateCheck::ReportFailure(const MHttpResult& result) const
{
    if (automatic)
        return;
    switch (result.failure) {
    case MHttpFailure::Socket:
        Inform(FormatLangText("UpdateSocketErr",
                              L"アップデート情報を取得できませんでした。\nインターネットに接続されているか確認してください。\n(%1)",
                              {result.message}));
        break;
    case MHttpFailure::Timeout:
        Inform(FormatLangText("UpdateTimeout",
                              L"アップデート情報を取得できませんでした。\n時間を置いてから再度チェックするか、ホームページで確認してください。\n(%1)",
                              {result.message}));
        break;
    case MHttpFailure::Protocol:
        Inform(FormatLangText("UpdateProtocolExcep",
                              L"アップデート情報を取得できませんでした。\nお手数ですがホームページで最新版があるかどうか確認して下さい。\n(%1)",
                              {result.message}));
        break;
    default:
        Inform(FormatLangText("UpdateErr", L"アップデート情報の取得に失敗しました。\n(%1)", {result.message}));
        break;
    }
}

void MUpdateCheck::Finish(const MHttpResult& result, const std::wstring& ownVersion)
{
    if (result.failure != MHttpFailure::None) {
        ReportFailure(result);
        return;
    }
    // Wide text first, then ANSI bytes, because ReadUpdateReply takes ANSI and web.dat keeps its
    // texts in that form.
    const std::wstring text = DecodeReplyBody(result.body, result.contentType);
    const MUpdateReply reply = ReadUpdateReply(WideToAnsi(text.c_str()), ownVersion);

    bool upToDate = false;
    if (reply.taken) {
        const MUpdateEntry& entry = *reply.taken;
        // Negative means that the own version is older than the entry. A positive order leaves
        // upToDate false while reply.taken is set, so neither message at the end appears.
        const int order = CompareVersion(ownVersion, entry.number);
        if (order == 0) {
            upToDate = true;
        } else if (order < 0) {
            const std::wstring offer =
                entry.development
                    ? FormatLangText("UpdateNewerDev", L"開発版の %1 があります。\nダウンロードページを開きますか？", {entry.name})
                    : FormatLangText("UpdateNewer", L"最新版の %1 があります。\nダウンロードページを開きますか？", {entry.name});
            if (GetUiServices().MessageBox(offer, kCaption, MBoxIcon::Information, MBoxButtons::YesNo) ==
                MBoxAnswer::Yes)
                OpenWebAddress(entry.goUrl);
        }
    }
    // Stands before the automatic return, so that address changes are also applied in a silent
    // check and whatever the version comparison gave.
    if (reply.hasLiteEdition)
        ApplyChanges(reply);

    if (automatic)
        return;
    if (upToDate)
        Inform(GetLangText("UpdateLatest", L"最新版です。"));
    else if (!reply.taken)
        Inform(FormatLangText("UpdateErr", L"アップデート情報の取得に失敗しました。\n(%1)", {L"Broken information."}));
}

void MUpdateCheck::ApplyChanges(const MUpdateReply& reply)
{
    // Same order as reply.changes; the index i ties a new text to its field.
    const MWebField fields[] = {MWebField::Homepage, MWebField::EMail, MWebField::UpdateCheckURL};
    // Read before any SetText, so the rule in the loop judges the address stored so far, not the
    // new one.
    const bool wasSecure = IsSecureWebAddress(AnsiToWide(webInfo.Text(MWebField::UpdateCheckURL).c_str()));
    bool changed = false;
    for (int i = 0; i < 3; ++i) {
        // A field that web.dat lacks is not created.
        if (!reply.changes[i] || !webInfo.Has(fields[i]))
            continue;
        const std::string& text = *reply.changes[i];
        if (text == webInfo.Text(fields[i]))
            continue;
        // The addresses the program opens or fetches take only web
        // addresses, and a secure check address stays secure.
        if (fields[i] != MWebField::EMail) {
            // An element without text arrives as an empty string: it is refused here for the two
            // web addresses, whereas for EMail it empties the stored text.
            const std::wstring address = AnsiToWide(text.c_str());
            if (!IsWebAddress(address))
                continue;
            if (fields[i] == MWebField::UpdateCheckURL && wasSecure && !IsSecureWebAddress(address))
                continue;
        }
        webInfo.SetText(fields[i], text);
        changed = true;
    }
    if (changed)
        webInfo.SaveFile(UserWebInfoPath());
}

void OpenHomepage()
{
    MWebInfo webInfo;
    if (!webInfo.LoadFile(ProgramWebInfoPath()) || !webInfo.Has(MWebField::Homepage))
        return;
    const std::wstring address = AnsiToWide(webInfo.Text(MWebField::Homepage).c_str());
    // Without a browser the user can still open the page by hand.
    if (IsWebAddress(address) && !OpenWebAddress(address))
        Inform(FormatLangText("HomepageOpenErr", L"ブラウザを起動できませんでした。\n次のアドレスを開いてください。\n%1",
                              {address}));
}
