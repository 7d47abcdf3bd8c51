// The shipped language folders against the sources: every key that the code
// looks up, and every section that it localises from, is in data/English.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/text_encoding.h"
#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/files.h"
#include "settings/key_info.h"
#include "settings/language.h"
#include "settings/localize.h"
#include "settings/settings_paths.h"

namespace fs = std::filesystem;

namespace {

// A line without its // comment (string literals are kept whole).
std::string WithoutComment(const std::string& line)
{
    // The quote state starts afresh on each line. In f("a//b"); // c the first pair of slashes is
    // inside quotes and stays, and the text is cut at the second.
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        // Steps over the escaped character, so that \" does not end the literal.
        if (quoted && line[i] == '\\')
            ++i;
        else if (line[i] == '"')
            quoted = !quoted;
        else if (!quoted && line.compare(i, 2, "//") == 0)
            return line.substr(0, i);
    }
    return line;
}

// Sets, so that a key or section asked for in many places is checked once.
struct Usage {
    std::set<std::string> keys;
    std::set<std::pair<std::string, std::string>> sections;  // file, section
};

bool IsIdentifierChar(char c)
{
    // The cast matters because isalnum is undefined for negative values, which bytes outside ASCII
    // can be where char is signed.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

void SkipBlanks(const std::string& code, size_t& at)
{
    // May stop at the end of the code, so callers test the position before they read there.
    while (at < code.size() && std::isspace(static_cast<unsigned char>(code[at])))
        ++at;
}

// A string literal at at (with an optional L before it), without escapes.
bool ReadLiteral(const std::string& code, size_t& at, std::string& text)
{
    SkipBlanks(code, at);
    if (at < code.size() && code[at] == 'L')
        ++at;
    if (at >= code.size() || code[at] != '"')
        return false;
    // Finding a backslash before the closing quote means the literal has an escape, and it is
    // refused. For L"ab" at position 0 the opening quote is at 1 and close is 4, giving two
    // characters from position 2 and leaving at on 5.
    const size_t close = code.find_first_of("\\\"", at + 1);
    if (close == std::string::npos || code[close] != '"')
        return false;
    text = code.substr(at + 1, close - at - 1);
    at = close + 1;
    return true;
}

// The literal arguments that open each call of name in code: the first
// literalCount arguments, separated by commas.
void FindCalls(const std::string& code, const std::string& name, int literalCount,
               std::vector<std::vector<std::string>>& calls)
{
    for (size_t at = code.find(name); at != std::string::npos; at = code.find(name, at + 1)) {
        const size_t end = at + name.size();
        // Takes whole identifiers only, so a longer name that merely contains this one is passed
        // over.
        if ((at > 0 && IsIdentifierChar(code[at - 1])) || (end < code.size() && IsIdentifierChar(code[end])))
            continue;
        size_t p = end;
        SkipBlanks(code, p);
        if (p >= code.size() || code[p] != '(')
            continue;
        ++p;
        // A declaration, or a call whose argument is a variable, fails to read as a literal and is
        // dropped without a message. Only keys written out at the call are collected.
        std::vector<std::string> literals(static_cast<size_t>(literalCount));
        bool ok = true;
        for (int i = 0; ok && i < literalCount; ++i) {
            if (i > 0) {
                SkipBlanks(code, p);
                // Steps past the comma as it tests for it, leaving p where the next literal may
                // begin.
                ok = p < code.size() && code[p++] == ',';
            }
            ok = ok && ReadLiteral(code, p, literals[size_t(i)]);
        }
        if (ok)
            calls.push_back(std::move(literals));
    }
}

// The lookups of the program's sources (not the tests, which ask for keys
// of their own fixtures).
Usage ScanSources()
{
    Usage usage;
    const fs::path root = ZR_SOURCE_DIR;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().filename().string();
        if (it->is_directory()) {
            // Only folders directly under the root are left out by name; a deeper folder called
            // tests is still scanned.
            if (it.depth() == 0 && (name.starts_with("build") || name.starts_with(".") || name == "tests" ||
                                    name == "fuzz" || name == "bench"))
                it.disable_recursion_pending();
            continue;
        }
        const std::string ext = it->path().extension().string();
        if (ext != ".cpp" && ext != ".h")
            continue;
        std::ifstream in(it->path());
        std::string code, line;
        // The line break put back counts as a blank, so a call spread over several lines is still
        // matched, and words on neighbouring lines do not run together.
        while (std::getline(in, line))
            code += WithoutComment(line) + "\n";
        std::vector<std::vector<std::string>> calls;
        for (const char* call : {"GetLangText", "FormatLangText", "LangKey"})
            FindCalls(code, call, 1, calls);
        for (const auto& c : calls)
            usage.keys.insert(c[0]);
        // The key calls hold one literal each; left in place, they would be read below as pairs,
        // past their end.
        calls.clear();
        for (const char* call : {"LocalizeForm", "LocalizeMenu", "LocalizeFileDialog"})
            FindCalls(code, call, 2, calls);
        for (const auto& c : calls)
            usage.sections.emplace(c[0], c[1]);
    }
    // These names come from an array rather than from literals in a call, so the scan cannot see
    // them and they are added here.
    for (const char* name : kMainWindowSections)
        usage.sections.emplace("main.txt", name);
    return usage;
}

// Points the program-wide language state at the shipped data and collects debug messages, since a
// missing or repeated key is reported there.
class EnglishLanguageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SetAnsiCodePage("CP932"));
        // The empty wide literal joins with the macro's narrow one to make a wide string.
        gProgramFolder = L"" ZR_SOURCE_DIR;
        SetDebugOutputSink([this](std::wstring_view text) { debugOut += text; });
        GetLanguageTable().SetLanguage(L"English");
    }
    void TearDown() override
    {
        // The sink holds a pointer to this fixture, so it must go before the fixture is destroyed.
        SetDebugOutputSink({});
        GetLanguageTable().SetLanguage(L"");
        gProgramFolder.clear();
    }

    std::wstring debugOut;
};

TEST_F(EnglishLanguageTest, EveryKeyTheSourcesAskForIsDefined)
{
    // SetLanguage only selects the folder and leaves the table empty; without this load every
    // lookup would fail.
    ASSERT_TRUE(GetLanguageTable().LoadKeyFile(L"command.txt"));
    EXPECT_EQ(debugOut, L"");  // no key defined twice

    const Usage usage = ScanSources();
    for (const std::string& key : usage.keys)
        EXPECT_NE(GetLanguageTable().LookupText(key.c_str()), nullptr) << key;

    // The key tables of the bindings are asked for through the scanned
    // marks; looking their keys up must find every one.
    MKeyInfo keys;
    // No menu is given, so only the button lists have items for the loop below.
    keys.LoadListCaptions();
    for (int list = 0; list < MKeyInfo::kListCount; ++list)
        for (const MKeyBaseItem* item : keys.GetKeyList(list)->items) {
            EXPECT_EQ(usage.keys.count(item->name), 1u) << item->name;
            // Called for its side effect: a key that is not in the table writes a message, which
            // the check after the loop would catch.
            GetLangText(item->name.c_str(), item->caption.c_str());
        }
    EXPECT_EQ(debugOut, L"");
    EXPECT_EQ(keys.GetKeyList(0)->caption, L"Menu|File");
}

TEST_F(EnglishLanguageTest, EverySectionTheSourcesAskForIsThere)
{
    // Binding the loop to a member of the temporary keeps the whole Usage alive until the loop
    // ends.
    for (const auto& [file, name] : ScanSources().sections) {
        FILE* stream = OpenFileW(GetLanguageDataFolder() + L"English/" + AnsiToWide(file.c_str()), "rb");
        ASSERT_NE(stream, nullptr) << file;
        // Asking for one section at a time lets a failure name the one that is absent.
        const char* names[] = {name.c_str()};
        std::vector<MLanguageSection> sections;
        // Does not end the test on failure, so the stream is still closed below.
        EXPECT_TRUE(ReadLanguageSections(stream, names, sections)) << file;
        std::fclose(stream);
        EXPECT_EQ(sections.size(), 1u) << file << " " << name;
    }
}

TEST_F(EnglishLanguageTest, EnglishIsInTheLanguageList)
{
    std::vector<std::wstring> names;
    ASSERT_TRUE(LoadLanguageList(names));
    // Guards the index below. The position matters too: English must be the second entry of the
    // list.
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[1], L"English");
}

}  // namespace
