// link: zr_settings
// Reads the input as a key file, as a section file applied to stand-in
// windows, menus and dialogs, as one text to decode and as a text to format.
// Nothing may read or write outside its buffers; the results must keep the
// bounds the readers promise.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/text_encoding.h"
#include "settings/language.h"
#include "settings/localize.h"

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

// A stream over the bytes; an empty input is a stream at its end.
FILE* OpenBytes(std::vector<char>& bytes, size_t size)
{
    FILE* file = fmemopen(bytes.data(), size ? size : 1, "rb");
    if (file && size == 0)
        std::fgetc(file);
    return file;
}

class Control : public MLocalizedControl {
public:
    Control(MControlTextKind kind, int count) : kind(kind), count(count) {}
    MControlTextKind GetTextKind() const override { return kind; }
    void SetText(const std::wstring&) override {}
    void SetHint(const std::wstring&) override { Check(kind == MControlTextKind::Button); }
    int GetItemCount() const override { return count; }
    void SetItem(int index, const std::wstring&) override
    {
        Check(index >= 0 && index < (kind == MControlTextKind::ColorPanel ? 6 : count));
    }

private:
    MControlTextKind kind;
    int count;
};

// Every name is a control; its kind and item count follow from the name.
class Window : public MLocalizedWindow {
public:
    MLocalizedControl* FindControl(const std::wstring& name) override
    {
        if (name.empty())
            return nullptr;
        const size_t h = name.size() + size_t(name[0]);
        controls.push_back(std::make_unique<Control>(MControlTextKind(h % 9), int(h % 4)));
        return controls.back().get();
    }

private:
    std::vector<std::unique_ptr<Control>> controls;
};

class Menu : public MLocalizedMenu {
public:
    void SetItemCaption(const std::wstring&, const std::wstring&) override {}
};

class Dialog : public MLocalizedFileDialog {
public:
    int GetFilterCount() const override { return 2; }
    void SetFilter(int index, const std::wstring&) override { Check(index >= 0 && index < 2); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char> bytes(data, data + size);
    bytes.push_back('\0');

    if (FILE* file = OpenBytes(bytes, size)) {
        MLanguage table;
        Check(table.ReadKeys(file));
        std::fclose(file);
        table.LookupText("Menu");
    }

    if (FILE* file = OpenBytes(bytes, size)) {
        const char* names[] = {"Menu", "Wanted", "Open"};
        std::vector<MLanguageSection> sections;
        if (ReadLanguageSections(file, names, sections)) {
            Window window;
            Menu menu;
            Dialog dialog;
            for (const MLanguageSection& section : sections) {
                Check(section.name < 3);
                for (const auto& line : section.lines)
                    Check(!line.empty());
                ApplyMenuSection(section, menu);
                ApplyControlSection(section, window);
                ApplyFilterSection(section, dialog);
            }
        }
        std::fclose(file);
    }

    // The decoder on blocks of exactly the text's size.
    const size_t length = std::strlen(bytes.data());
    std::unique_ptr<char[]> in(new char[length + 1]);
    std::memcpy(in.get(), bytes.data(), length + 1);
    std::unique_ptr<char[]> out(new char[length + 1]);
    DecodeLangEscapes(out.get(), in.get());
    Check(std::strlen(out.get()) <= length);

    const std::wstring text = AnsiToWide(in.get());
    const std::wstring_view args[] = {L"one", L"two"};
    std::wstring formatted;
    if (!FormatInsertText(formatted, text.c_str(), args))
        Check(formatted.empty());
    return 0;
}
