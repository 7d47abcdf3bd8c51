/*
 * Checks the reader of panel layout files and the rules for icon rectangles and file paths. Lines
 * read from a fixture are looked up by control name, then their bounds and options are compared
 * with what the reader should have kept. The path test works on the global program folder and
 * style name, so it saves both and restores them at its end.
 */
#include "ui/panel_layout.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

#include "settings/fixed_text.h"
#include "settings/settings_paths.h"
#include "settings/settings_record.h"

namespace {

std::vector<MPanelLayoutLine> ReadFixture(const char* name)
{
    const std::string path = std::string(ZR_FIXTURES) + "/style/Data/" + name;
    FILE* file = std::fopen(path.c_str(), "rb");
    // A non-fatal check, since the ASSERT macros return without a value and cannot be used in a
    // function that returns one; a missing file then yields an empty list.
    EXPECT_NE(file, nullptr) << path;
    std::vector<MPanelLayoutLine> lines;
    if (file) {
        ReadPanelLayout(file, lines);
        std::fclose(file);
    }
    return lines;
}

// Returns the first control line of that exact name, or null. The pointer leads into the caller's
// vector, so it is good only while that vector lives unchanged.
const MPanelLayoutLine* Find(const std::vector<MPanelLayoutLine>& lines, const std::wstring& name)
{
    for (const MPanelLayoutLine& line : lines)
        if (line.kind == MPanelLayoutLine::Control && line.name == name)
            return &line;
    return nullptr;
}

// Reduces the options to their kinds, in order, so a test can compare the whole sequence at once.
std::vector<MPanelOptionKind> Kinds(const MPanelLayoutLine& line)
{
    std::vector<MPanelOptionKind> kinds;
    for (const MPanelOption& option : line.options)
        kinds.push_back(option.kind);
    return kinds;
}

} // namespace

TEST(PanelLayout, ReadsTheGrammar)
{
    const auto lines = ReadFixture("grammar.style");
    // One-token lines and Plugin lines are not returned.
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[0].kind, MPanelLayoutLine::IconFile);
    EXPECT_EQ(lines[0].file, "icons.bmp");
    EXPECT_EQ(Find(lines, L"BtnLone"), nullptr);
    EXPECT_EQ(Find(lines, L"Plugin"), nullptr);
    EXPECT_EQ(Find(lines, L"BtnPlugin"), nullptr);

    const MPanelLayoutLine* move = Find(lines, L"BtnComMove");
    ASSERT_NE(move, nullptr);
    EXPECT_FALSE(move->bounds[0] || move->bounds[1] || move->bounds[3]);
    EXPECT_EQ(move->bounds[2], 40);
    EXPECT_TRUE(move->options.empty());

    const MPanelLayoutLine* icon = Find(lines, L"BtnIcon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->bounds[0], 1);
    EXPECT_EQ(icon->bounds[1], 2);
    ASSERT_EQ(Kinds(*icon), std::vector{MPanelOptionKind::Icon});
    EXPECT_EQ(icon->options[0].rect.w, 24);

    // Parentheses touching the numbers are tokens of their own.
    const MPanelLayoutLine* outside = Find(lines, L"BtnOutside");
    ASSERT_NE(outside, nullptr);
    ASSERT_EQ(outside->options.size(), 1u);
    EXPECT_EQ(outside->options[0].rect.x, 230);

    // These two lines carry the same kinds in opposite order, so the reader must not sort them.
    EXPECT_EQ(Kinds(*Find(lines, L"BtnIconDown")),
              (std::vector{MPanelOptionKind::Icon, MPanelOptionKind::DownIcon}));
    EXPECT_EQ(Kinds(*Find(lines, L"BtnDownIcon")),
              (std::vector{MPanelOptionKind::DownIcon, MPanelOptionKind::Icon}));
    // A short Icon ends the options: the Invisible inside it is not read.
    EXPECT_EQ(Kinds(*Find(lines, L"BtnShort")), std::vector{MPanelOptionKind::GradBtn});
    EXPECT_EQ(Kinds(*Find(lines, L"BtnGrad")), std::vector{MPanelOptionKind::GradBtn});
    EXPECT_EQ(Kinds(*Find(lines, L"GroupHidden")),
              (std::vector{MPanelOptionKind::Alias, MPanelOptionKind::Invisible}));
    // Names keep their case; the empty quoted name is read as it stands.
    EXPECT_NE(Find(lines, L"btncommove"), nullptr);
    ASSERT_NE(Find(lines, L""), nullptr);
    EXPECT_EQ(Find(lines, L"BtnHidden")->bounds[0], 300);
    // An x of INT_MAX can come out of the reader, so IconRectInside has to cope with it.
    EXPECT_EQ(Find(lines, L"BtnOverflow")->options[0].rect.x, INT_MAX);
}

TEST(PanelLayout, IconRectanglesMustLieInsideTheImage)
{
    // The image is 240 x 24. An icon may touch the edge, 216 + 24 = 240, but 217 + 24 = 241 is
    // outside. In the INT_MAX rows a plain int sum of position and size would overflow, so the
    // check must not rely on one.
    const struct {
        MIconRect rect;
        bool inside;
    } cases[] = {
        {{0, 0, 24, 24}, true},
        {{216, 0, 24, 24}, true},
        {{230, 0, 24, 24}, false},
        {{217, 0, 24, 24}, false},
        {{0, 1, 24, 24}, false},
        {{-1, 0, 24, 24}, false},
        {{0, -1, 24, 24}, false},
        {{0, 0, 0, 24}, false},
        {{0, 0, 24, -24}, false},
        {{INT_MAX, 0, 24, 24}, false},
        {{1, 0, INT_MAX, 24}, false},
        {{0, INT_MAX, 24, INT_MAX}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IconRectInside(c.rect, 240, 24), c.inside)
            << c.rect.x << "," << c.rect.y << " " << c.rect.w << "x" << c.rect.h;
}

TEST(PanelLayout, PathsStayInTheDataFolder)
{
    const std::wstring savedFolder = gProgramFolder;
    wchar_t savedStyle[MIniInfo::kNameCapacity];
    SetFixedText(savedStyle, gIniInfo.StyleFile);
    gProgramFolder = L"/opt/zorva";

    SetFixedText(gIniInfo.StyleFile, L"DefSmall.style");
    EXPECT_EQ(GetPanelLayoutPath(), L"/opt/zorva/Data/DefSmall.style");
    // A style name must be a bare file name: separators of either kind and parent steps give an
    // empty path.
    for (const wchar_t* bad : {L"", L"..", L"../x.style", L"/etc/x.style", L"sub\\x.style"}) {
        SetFixedText(gIniInfo.StyleFile, bad);
        EXPECT_EQ(GetPanelLayoutPath(), L"");
    }

    EXPECT_EQ(GetPanelIconPath("icons.bmp"), L"/opt/zorva/Data/icons.bmp");
    // Icon paths may name a subfolder, and a backslash is turned into a slash.
    EXPECT_EQ(GetPanelIconPath("big\\icons.png"), L"/opt/zorva/Data/big/icons.png");
    for (const char* bad : {"", "../icons.bmp", "a/../../b.bmp", "..", "/etc/x.bmp", "C:\\x.bmp"})
        EXPECT_EQ(GetPanelIconPath(bad), L"") << bad;

    SetFixedText(gIniInfo.StyleFile, savedStyle);
    gProgramFolder = savedFolder;
}
