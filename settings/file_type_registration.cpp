/*
 * Registers file extensions on a freedesktop system through two files under the data home: a MIME
 * package that gives the extension a type, and a desktop entry that gives the type a command. Both
 * the type and the entry's file name are built from the ProgID, which lets the query walk from
 * extension to type to entry and compare the command found there. Removal checks the contents of
 * each file against the ProgID before deleting it. ApplyFileTypeAssociations compares the wanted
 * state with the present one and registers or removes where they differ.
 */
#include "settings/file_type_registration.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <tinyxml2.h>

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "foundation/text_encoding.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "settings/settings_paths.h"

namespace {

// MimeType puts this in front of the ProgID token and IsFileTypeAssociated cuts it off again to
// find the desktop entry, so both must use the same prefix.
constexpr std::string_view kMimePrefix = "application/x-";
// Marks a desktop entry as written here. Entries without this key are treated as foreign: they do
// not count as an association and are not deleted.
constexpr wchar_t kProgIdKey[] = L"X-Zorvane-ProgID";

std::wstring DataHome()
{
    return GetXdgBaseFolder("XDG_DATA_HOME", L".local/share");
}

// Neither a slash nor a dot passes, so a token made of these characters stays a single file name
// inside its folder. Capitals must be lowered before the call.
bool IsNameCharacter(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'-';
}

// "Zorva.Document" -> "zorva-document": the ProgID as a file and MIME name.
std::wstring ProgIdToken(const std::wstring& progId)
{
    // Different ProgIDs can share a token: "A.B" and "a-b" both give "a-b". The full ProgID is
    // therefore stored in the desktop entry and compared before removal.
    std::wstring token;
    for (wchar_t c : progId) {
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
        token += IsNameCharacter(c) ? c : L'-';
    }
    return token;
}

// ".zro" -> "zro"; empty for anything but a dot and letters or digits.
std::wstring ExtensionToken(const std::wstring& extension)
{
    if (extension.size() < 2 || extension[0] != L'.')
        return std::wstring();
    std::wstring token;
    for (wchar_t c : std::wstring_view(extension).substr(1)) {
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
        // The hyphen is fine in names but not in an extension. A second dot is refused too, so
        // ".tar.gz" gives an empty token.
        if (!IsNameCharacter(c) || c == L'-')
            return std::wstring();
        token += c;
    }
    return token;
}

std::wstring PackagePath(const std::wstring& dataHome, const std::wstring& extension)
{
    // An extension that ExtensionToken refuses would give the path "zorva-.xml", so callers check
    // the token before they use this path.
    return dataHome + L"/mime/packages/zorva-" + ExtensionToken(extension) + L".xml";
}

std::wstring DesktopPath(const std::wstring& dataHome, const std::wstring& token)
{
    return dataHome + L"/applications/" + token + L".desktop";
}

std::string MimeType(const std::wstring& progId)
{
    return std::string(kMimePrefix) + WideToUtf8(ProgIdToken(progId).c_str());
}

// The Exec value that opens one file with the program: the path as one quoted
// argument, with the quoting and then the string escapes of desktop entries,
// so that no character of the path can become a field code or a second
// argument. False for a path that a desktop entry cannot hold.
bool OpenCommand(const std::wstring& programPath, std::string& command)
{
    bool lossy = false;
    const std::string path = WideToMultiByte(CodePage::Utf8, programPath, lossy);
    if (lossy || path.empty())
        return false;
    std::string quoted = "\"";
    for (char c : path) {
        // A line break would end the Exec line early, so a path with any control character is
        // refused.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        // A single percent sign would start a field code; doubled, it stands for itself.
        quoted += c == '%' ? std::string("%%") : std::string(1, c);
    }
    quoted += '"';
    command.clear();
    // The second pass also doubles the backslashes that the first one added. A dollar sign becomes
    // \$ and then \\$; a backslash becomes two and then four.
    for (char c : quoted)
        command += c == '\\' ? std::string("\\\\") : std::string(1, c);
    // Added after both passes and outside the quotes, so that it remains a field code instead of
    // being escaped like the path.
    command += " %f";
    return true;
}

std::string EscapeXml(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Only the description needs escaping. The type consists of the prefix and name characters, and
// AssociateFileType has already run the extension through ExtensionToken, so neither holds a
// markup character.
std::string PackageText(const std::wstring& extension, const std::string& mimeType, const std::wstring& description)
{
    // The glob weighs more than the default 50, so that it wins over a
    // system type for the same extension, as the extension key does.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"" + mimeType + "\">\n"
           "    <comment>" + EscapeXml(WideToUtf8(description.c_str())) + "</comment>\n"
           "    <glob pattern=\"*" + WideToUtf8(extension.c_str()) + "\" weight=\"60\"/>\n"
           "  </mime-type>\n"
           "</mime-info>\n";
}

// The type is followed by a semicolon, which IsFileTypeAssociated needs to find it in the list.
// The command is written exactly as OpenCommand returns it, because the query compares the two
// texts.
std::string DesktopText(const std::wstring& progId, const std::string& mimeType, const std::string& command)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Zorvane\n"
           "Exec=" + command + "\n"
           "MimeType=" + mimeType + ";\n"
           "NoDisplay=true\n" +
           WideToUtf8(kProgIdKey) + "=" + WideToUtf8(progId.c_str()) + "\n";
}

// The MIME type that the extension's package of this program gives it, and
// whether its glob names the extension; empty when there is no such package.
std::string PackageMimeType(const std::wstring& dataHome, const std::wstring& extension)
{
    std::string text;
    if (ExtensionToken(extension).empty() || !ReadWholeFile(PackagePath(dataHome, extension), text, 1 << 20))
        return std::string();
    tinyxml2::XMLDocument document;
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS)
        return std::string();
    const tinyxml2::XMLElement* root = document.FirstChildElement("mime-info");
    const tinyxml2::XMLElement* type = root ? root->FirstChildElement("mime-type") : nullptr;
    // The name points into the document's memory; it is copied into the returned string before the
    // document is destroyed.
    const char* name = type ? type->Attribute("type") : nullptr;
    if (!name)
        return std::string();
    // The comparison is exact, including case, although the package's file name is lowered. An
    // extension registered as ".ZRO" is not found when asked for as ".zro".
    const std::string pattern = "*" + WideToUtf8(extension.c_str());
    for (const tinyxml2::XMLElement* glob = type->FirstChildElement("glob"); glob;
         glob = glob->NextSiblingElement("glob"))
        if (glob->Attribute("pattern", pattern.c_str()))
            return name;
    return std::string();
}

// The value of key in the [Desktop Entry] group of a desktop entry.
bool DesktopValue(const std::string& text, std::string_view key, std::string& value)
{
    // Keys ahead of the first group header are ignored, and any other header, such as that of a
    // desktop action, switches reading off again. The first matching key wins.
    bool inEntry = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The last line may lack its line break. The next start then lies past the end, which
        // finishes the loop.
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.empty() && line.front() == '[') {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        const size_t equals = line.find('=');
        if (!inEntry || equals == std::string_view::npos)
            continue;
        std::string_view name = line.substr(0, equals);
        while (!name.empty() && name.back() == ' ')
            name.remove_suffix(1);
        if (name != key)
            continue;
        std::string_view rest = line.substr(equals + 1);
        while (!rest.empty() && rest.front() == ' ')
            rest.remove_prefix(1);
        // Escapes are left as they stand in the file, so an Exec value can be compared directly
        // with the output of OpenCommand.
        value = rest;
        return true;
    }
    return false;
}

// The ProgID that this program wrote into a desktop entry; false for an
// entry that is missing or not this program's.
bool ReadOwnDesktopEntry(const std::wstring& path, std::string& text, std::string& progId)
{
    // The text is handed back as well, so the caller can look up further keys without reading the
    // file again.
    return ReadWholeFile(path, text, 1 << 20) && DesktopValue(text, WideToUtf8(kProgIdKey), progId);
}

void RunTool(const char* tool, const std::wstring& folder)
{
    std::string argument;
    if (!WidePathToSystem(folder, argument))
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The folder is passed as one argument with no shell between, so spaces and special characters
    // in it need no quoting.
    char* argv[] = {const_cast<char*>(tool), argument.data(), nullptr};
    pid_t child = 0;
    // A missing tool is no fault: the desktop then reads the files itself.
    if (posix_spawnp(&child, tool, &actions, nullptr, argv, environ) == 0) {
        // Waiting reaps the child and lets the tool finish before the caller goes on. A signal can
        // interrupt the wait, hence the repeat on EINTR; the exit status is not used.
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}

void RefreshDatabases(const std::wstring& dataHome)
{
    // This tool expects the folder above packages, not the packages folder itself.
    RunTool("update-mime-database", dataHome + L"/mime");
    RunTool("update-desktop-database", dataHome + L"/applications");
}

bool CreateFolder(const std::wstring& folder)
{
    // create_directories returns false for a folder that already exists, so the second test turns
    // that case into success.
    std::string sys;
    std::error_code error;
    return WidePathToSystem(folder, sys) &&
           (std::filesystem::create_directories(sys, error) || std::filesystem::is_directory(sys, error));
}

bool RemoveOwnFile(const std::wstring& path)
{
    std::string sys;
    return WidePathToSystem(path, sys) && ::unlink(sys.c_str()) == 0;
}

} // namespace

// The whole chain must hold: a package for the extension, an own desktop entry for its type, the
// present program's command and the type in the entry's list. Once the program has moved, Exec no
// longer matches and the answer is false, so ApplyFileTypeAssociations writes a wanted type again.
bool IsFileTypeAssociated(const std::wstring& extension)
{
    const std::wstring dataHome = DataHome();
    const std::string type = PackageMimeType(dataHome, extension);
    // The size test also refuses the bare prefix, which would leave an empty token.
    if (type.size() <= kMimePrefix.size() || type.compare(0, kMimePrefix.size(), kMimePrefix) != 0)
        return false;
    // Only a type named like this program's leads to a desktop entry path.
    const std::wstring token = Utf8ToWide(type.c_str() + kMimePrefix.size());
    for (wchar_t c : token)
        if (!IsNameCharacter(c))
            return false;
    std::string text, progId, command, exec, mimeTypes;
    if (!ReadOwnDesktopEntry(DesktopPath(dataHome, token), text, progId) || !OpenCommand(gProgramPath, command) ||
        !DesktopValue(text, "Exec", exec) || exec != command || !DesktopValue(text, "MimeType", mimeTypes))
        return false;
    // With a semicolon on both sides a type matches as a whole entry: "application/x-zorva" is not
    // found inside "application/x-zorva-document".
    const std::string listed = ";" + mimeTypes;
    return listed.find(";" + type + ";") != std::string::npos;
}

bool AssociateFileType(const std::wstring& extension, const std::wstring& progId, const std::wstring& description)
{
    const std::wstring dataHome = DataHome();
    std::string command;
    // All refusals that depend on the names come before the first write, so they leave nothing on
    // disk.
    if (dataHome.empty() || ExtensionToken(extension).empty() || ProgIdToken(progId).empty() ||
        !OpenCommand(gProgramPath, command))
        return false;
    const std::string type = MimeType(progId);
    const std::wstring desktop = DesktopPath(dataHome, ProgIdToken(progId));
    if (!CreateFolder(dataHome + L"/applications") || !CreateFolder(dataHome + L"/mime/packages"))
        return false;
    // Noted before the write, because afterwards the file exists either way. If the package then
    // fails, a newly made entry is removed again, while one that was there before stays, with its
    // new contents.
    const bool hadDesktop = FileExists(desktop);
    if (!WriteFileReplacing(desktop, DesktopText(progId, type, command)))
        return false;
    if (!WriteFileReplacing(PackagePath(dataHome, extension), PackageText(extension, type, description))) {
        if (!hadDesktop)
            RemoveOwnFile(desktop);
        return false;
    }
    // The outcome of the refresh does not change the result; the association counts as made once
    // both files are written.
    RefreshDatabases(dataHome);
    return true;
}

bool RemoveFileTypeAssociation(const std::wstring& extension, const std::wstring& progId)
{
    const std::wstring dataHome = DataHome();
    if (dataHome.empty())
        return false;
    // Finding nothing to remove is a success; after the data home check, false means that a file
    // could not be deleted. removed is kept apart from ok so that the databases are refreshed even
    // when just one of two deletions worked.
    bool ok = true;
    bool removed = false;
    // The extension's package goes only when it names this ProgID's type.
    if (!ExtensionToken(extension).empty() && PackageMimeType(dataHome, extension) == MimeType(progId)) {
        const bool deleted = RemoveOwnFile(PackagePath(dataHome, extension));
        ok = ok && deleted;
        removed = removed || deleted;
    }
    const std::wstring desktop = DesktopPath(dataHome, ProgIdToken(progId));
    std::string text, owner;
    // The stored ProgID is compared in full, since another ProgID with the same token would use
    // the same file name.
    if (ReadOwnDesktopEntry(desktop, text, owner) && owner == WideToUtf8(progId.c_str())) {
        const bool deleted = RemoveOwnFile(desktop);
        ok = ok && deleted;
        removed = removed || deleted;
    }
    if (removed)
        RefreshDatabases(dataHome);
    return ok;
}

bool ApplyFileTypeAssociations(const bool (&wanted)[kFileTypeCount])
{
    bool ok = true;
    // wanted[i] belongs to kFileTypes[i]. Types already in the wanted state are left alone, so a
    // call without changes writes no files and runs no tools.
    for (int i = 0; i < kFileTypeCount; ++i) {
        const MFileType& type = kFileTypes[i];
        const bool associated = IsFileTypeAssociated(type.extension);
        // The call stands to the left of ok, so an earlier failure does not keep the remaining
        // types from being handled.
        if (wanted[i] && !associated)
            ok = AssociateFileType(type.extension, type.progId, type.description) && ok;
        else if (!wanted[i] && associated)
            ok = RemoveFileTypeAssociation(type.extension, type.progId) && ok;
    }
    return ok;
}
