// The main window's small decisions: redraw kinds, beginner mode with the
// style file, dropped files, the renderer settings, the work-area check,
// the update schedule and the start-up lines.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/beginner_mode.h"
#include "app/dropped_files.h"
#include "app/redraw_request.h"
#include "app/start_log.h"
#include "app/update_schedule.h"
#include "app/window_places.h"
#include "app/window_settings.h"
#include "settings/settings_record.h"

// Kinds 0 to 5 map to sets of pane bits: kind 0 gives 15, which is 1 + 2 + 4 + 8, and kinds 2 to 5
// give one of those bits each. Kind 1 is valid yet has no bits, so its 0 must stay distinct from
// the -1 that marks a kind outside the range, on either side of it.
TEST(RedrawRequestTest, KindsAndTheirPanes)
{
    const std::pair<int, int> cases[] = {{0, 15}, {1, 0}, {2, 1}, {3, 2}, {4, 4}, {5, 8}, {6, -1}, {-1, -1}};
    for (auto [kind, bits] : cases)
        EXPECT_EQ(PaneBitsOfRedrawKind(kind), bits) << kind;
}

TEST(BeginnerModeTest, HidesTheListExceptWhatTheStyleFileHid)
{
    // A set drops duplicates, so a name entered twice in the list would lower this count.
    EXPECT_EQ(std::set<std::string>(kBeginnerControls.begin(), kBeginnerControls.end()).size(), 52u);
    const std::set<std::wstring> styleHidden = {L"BtnComBlob", L"MenuInsert"};
    // Both directions are run because leaving beginner mode must not show a control that the style
    // file hid.
    for (bool basic : {true, false}) {
        std::vector<std::string> changed;
        ApplyBeginnerMode(
            basic, [&](const std::wstring& name) { return styleHidden.count(name) != 0; },
            [&](const char* name, bool visible) {
                EXPECT_EQ(visible, !basic);
                changed.push_back(name);
            });
        // Of the 52 names, two are hidden by the style file, and 50 reach the callback in either
        // mode.
        EXPECT_EQ(changed.size(), 50u);
        EXPECT_EQ(changed.front(), "MenuSelObjAll");
        EXPECT_EQ(std::count(changed.begin(), changed.end(), "BtnComBlob"), 0);
        EXPECT_EQ(std::count(changed.begin(), changed.end(), "MenuBasicMode"), 0);
    }
}

namespace {

// Records each call in order and answers from values the test sets beforehand. The tests compare
// the whole log, so a call that is missing, extra or out of order fails a case.
class FakeDropTarget : public MDropTarget {
public:
    bool ConfirmSaveModified() override
    {
        log.push_back(L"confirm");
        return confirm;
    }
    bool OpenFile(const std::wstring& path) override
    {
        // Logged before the result is known, so a failed attempt to open shows in the log too.
        log.push_back(L"open " + path);
        return opens.count(path) != 0;
    }
    bool InsertFile(const std::wstring& path) override
    {
        log.push_back(L"insert " + path);
        return true;
    }
    MDropChoice AskDrop(const std::wstring& path) override
    {
        log.push_back(L"ask " + path);
        // Answers are used up from the front. Once they run out the reply is Skip, so a question
        // too many appears as an extra "ask" line instead of reading an empty vector.
        const MDropChoice choice = answers.empty() ? MDropChoice::Skip : answers.front();
        if (!answers.empty())
            answers.erase(answers.begin());
        return choice;
    }
    bool confirm = true;
    std::set<std::wstring> opens;
    std::vector<MDropChoice> answers;
    std::vector<std::wstring> log;
};

} // namespace

TEST(DroppedFilesTest, ModesOpenInsertAndAsk)
{
    using L = std::vector<std::wstring>;
    struct Case {
        const char* what;
        int setting;
        std::set<std::wstring> opens;
        std::vector<MDropChoice> answers;
        bool confirm;
        L log;
    };
    // Setting 1 opens, 2 inserts, and 0 and 7 both ask. When opening a fails, a is not inserted in
    // its place; only b and c are. A refused confirmation ends the whole drop. When asking, the
    // confirmation comes after the answer Open, not before the question, and a successful open
    // leaves c untouched.
    const Case cases[] = {
        {"open: first opens, rest left", 1, {L"a"}, {}, true, {L"confirm", L"open a"}},
        {"open fails: rest inserted", 1, {}, {}, true, {L"confirm", L"open a", L"insert b", L"insert c"}},
        {"open refused", 1, {L"a"}, {}, false, {L"confirm"}},
        {"insert", 2, {}, {}, true, {L"insert a", L"insert b", L"insert c"}},
        {"ask: cancel asks again", 0, {}, {MDropChoice::Skip, MDropChoice::Skip, MDropChoice::Skip}, true,
         {L"ask a", L"ask b", L"ask c"}},
        {"ask: insert once inserts the rest", 7, {}, {MDropChoice::Insert}, true,
         {L"ask a", L"insert a", L"insert b", L"insert c"}},
        {"ask: open", 0, {L"b"}, {MDropChoice::Skip, MDropChoice::Open}, true,
         {L"ask a", L"ask b", L"confirm", L"open b"}},
    };
    for (const Case& c : cases) {
        // A new target for each case keeps the log of one from running into the next.
        FakeDropTarget target;
        target.opens = c.opens;
        target.answers = c.answers;
        target.confirm = c.confirm;
        ProcessDroppedFiles({L"a", L"b", L"c"}, c.setting, target);
        EXPECT_EQ(target.log, c.log) << c.what;
    }
}

TEST(WindowSettingsTest, RendererValuesFallBackAndRoundTrip)
{
    EXPECT_EQ(PersRendererItemOf(1), kPersZRR);
    EXPECT_EQ(PersRendererItemOf(2), kPersD3D);
    EXPECT_EQ(PersRendererItemOf(3), kPersOpenGL);
    // Values without a renderer fall back: 4 to the same item as 1, and 7 below to kOtherGDI.
    EXPECT_EQ(PersRendererItemOf(4), kPersZRR);
    EXPECT_EQ(OtherRendererItemOf(7), kOtherGDI);
    for (int render : {1, 2, 3})
        EXPECT_EQ(RenderSettingOf(PersRendererItemOf(render)), render);
    // This setting starts at 0 where the other starts at 1, so the round trip covers four values
    // here and three above.
    for (int render3 : {0, 1, 2, 3})
        EXPECT_EQ(Render3SettingOf(OtherRendererItemOf(render3)), render3);
}

TEST(WindowSettingsTest, RectInWorkArea)
{
    const MRect work{0, 0, 1920, 1040};
    EXPECT_TRUE(IsRectInWorkArea({10, 10, 700, 600}, true, work));
    // A rectangle equal to the work area counts as inside: the edges are inclusive.
    EXPECT_TRUE(IsRectInWorkArea({0, 0, 1920, 1040}, true, work));
    EXPECT_FALSE(IsRectInWorkArea({10, 500, 700, 1060}, true, work));  // over the task bar
    EXPECT_FALSE(IsRectInWorkArea({1800, 10, 2500, 600}, true, work)); // across two monitors
    // The rectangle of the first check again; the flag alone turns the answer to false.
    EXPECT_FALSE(IsRectInWorkArea({10, 10, 700, 600}, false, work));
}

TEST(WindowPlacesTest, FirstStartPlaces)
{
    MIniInfo settings(false);
    EXPECT_FALSE(HasStoredPlaces(settings));
    settings.WindowWidth = 600;
    // A width without a height is not a stored place; both are needed.
    EXPECT_FALSE(HasStoredPlaces(settings));
    settings.WindowHeight = 400;
    EXPECT_TRUE(HasStoredPlaces(settings));

    // 80 % of the work area, centred; never below the minimum, never above
    // the area.
    const MRect work{0, 30, 1280, 830};
    // In the first row the area is 1280 by 800, so 80 % is 1024 by 640, with margins of 128 and
    // 80; the top is 30 + 80 = 110. In the third, 360 by 280 is raised to 400 by 320. In the last,
    // the area is smaller than the minimum and wins, so the window fills it.
    const struct {
        MRect area;
        int minWidth, minHeight;
        MRect window;
    } windows[] = {
        {work, 400, 320, {128, 110, 1152, 750}},
        {{0, 0, 600, 500}, 400, 320, {60, 50, 540, 450}},
        {{0, 0, 450, 350}, 400, 320, {25, 15, 425, 335}},
        {{0, 0, 300, 200}, 400, 320, {0, 0, 300, 200}},
    };
    for (const auto& c : windows) {
        const MRect r = FirstWindowRect(c.area, c.minWidth, c.minHeight);
        EXPECT_EQ(r.left, c.window.left);
        EXPECT_EQ(r.top, c.window.top);
        EXPECT_EQ(r.right, c.window.right);
        EXPECT_EQ(r.bottom, c.window.bottom);
    }

    // In the free part of the client area: its right corners, 8 pixels in;
    // too large a window keeps its top left in it.
    const MRect free{150, 40, 800, 500};
    // The left edge is 800 - 8 - 140 = 652 and the top 40 + 8 = 48.
    const MRect top = PlaceInFreeCorner(free, 140, 100, false);
    EXPECT_EQ(top.left, 652);
    EXPECT_EQ(top.top, 48);
    const MRect bottom = PlaceInFreeCorner(free, 100, 120, true);
    EXPECT_EQ(bottom.left, 692);
    EXPECT_EQ(bottom.bottom, 492);
    // Counting from the right would give 800 - 8 - 900 = -108, so the left is held at 150. The
    // height of 600 exceeds the free 460, and the top drops its 8 pixels as well.
    const MRect large = PlaceInFreeCorner(free, 900, 600, false);
    EXPECT_EQ(large.left, 150);
    EXPECT_EQ(large.top, 40);

    // The first free place: the highest, then the leftmost or rightmost,
    // gap pixels clear of the windows taken; none when nothing fits.
    const MRect area{0, 0, 500, 400};
    // Each row places a window of 100 by 80. The gap applies between windows and not at the area's
    // edge: beside a window ending at 150 the place starts at 160, yet its top stays 0. From the
    // right it is 400 - 10 - 100 = 290.
    const struct {
        std::vector<MRect> taken;
        int gap;
        bool fromRight;
        int left, top;
    } fits[] = {
        {{}, 0, false, 0, 0},
        {{}, 0, true, 400, 0},
        {{{0, 0, 150, 100}}, 10, false, 160, 0},
        {{{400, 0, 500, 100}}, 10, true, 290, 0},
        {{{0, 0, 500, 100}}, 0, false, 0, 100},
        {{{0, 0, 500, 100}, {0, 100, 400, 200}}, 0, true, 400, 100},
    };
    for (const auto& c : fits) {
        const auto r = FirstFit(area, c.taken, 100, 80, c.gap, c.fromRight);
        // Must stop the test here, since the lines below dereference the result.
        ASSERT_TRUE(r.has_value()) << c.taken.size() << " " << c.fromRight;
        EXPECT_EQ(r->left, c.left) << c.taken.size() << " " << c.fromRight;
        EXPECT_EQ(r->top, c.top) << c.taken.size() << " " << c.fromRight;
        EXPECT_EQ(r->right - r->left, 100);
        EXPECT_EQ(r->bottom - r->top, 80);
    }
    EXPECT_FALSE(FirstFit(area, {}, 600, 80, 0, false).has_value());
    // Only 50 rows remain below the taken strip, too few for a height of 80.
    EXPECT_FALSE(FirstFit(area, {{0, 0, 500, 350}}, 100, 80, 0, false).has_value());
    // Where none is free: the place that covers the least of the others.
    const auto least = LeastCovering(area, {{0, 0, 300, 400}}, 300, 100);
    // A width of 300 has to overlap, as only 200 columns are free. At left 200 it covers 100
    // columns, the least possible; all rows are equal there, so the top one is taken.
    ASSERT_TRUE(least.has_value());
    EXPECT_EQ(least->left, 200);
    EXPECT_EQ(least->top, 0);
    EXPECT_FALSE(LeastCovering(area, {}, 600, 80).has_value());

    // A floating window: beside the window where the screen has room, on the
    // side asked for; else in the free area, a margin clear of its edges and
    // of the windows there; else at the free area's top left, on the screen.
    const MRect owner{200, 100, 1000, 700};
    const MRect inside{220, 150, 980, 680};
    // With the screen ending at 1400, the window fits beside the owner at 1000; a taken place
    // moves it right to 1150, or down to 300 when the row is full. With 1100, 1000 + 150 does not
    // fit, and it goes inside at 220 + 8 and 150 + 8, though the left side has room. In the
    // seventh row, 508 + 200 passes the bottom margin at 672, so it ends there, from 472,
    // overlapping least. In the last, 1100 - 900 = 200 keeps it on screen.
    const struct {
        MRect work;
        std::vector<MRect> taken;
        int width, height;
        bool right;
        int left, top;
    } floats[] = {
        {{0, 0, 1400, 900}, {}, 150, 200, true, 1000, 100},
        {{0, 0, 1400, 900}, {}, 150, 200, false, 50, 100},
        {{0, 0, 1400, 900}, {{1000, 100, 1150, 300}}, 150, 200, true, 1150, 100},
        {{0, 0, 1400, 900}, {{1000, 100, 1400, 300}}, 150, 200, true, 1000, 300},
        {{0, 0, 1100, 900}, {}, 150, 200, true, 228, 158},
        {{0, 0, 1100, 900}, {{228, 158, 378, 358}}, 150, 200, true, 386, 158},
        {{0, 0, 1100, 900}, {{228, 158, 972, 500}}, 300, 200, true, 228, 472},
        {{0, 0, 1100, 900}, {}, 900, 700, true, 200, 158},
    };
    for (const auto& c : floats) {
        const MRect r = PlaceFloating(owner, inside, c.work, c.taken, c.width, c.height, c.right);
        EXPECT_EQ(r.left, c.left) << c.work.right << " " << c.taken.size() << " " << c.right;
        EXPECT_EQ(r.top, c.top) << c.work.right << " " << c.taken.size() << " " << c.right;
        EXPECT_EQ(r.right - r.left, c.width);
    }
}

TEST(UpdateScheduleTest, ChecksWhenDueAndStoresOnlyARunCheck)
{
    MIniInfo settings(false);
    settings.CheckUpdate = true;
    settings.CheckUpdateDays = 7;
    settings.CheckUpdatePrevious = 100;
    int runs = 0;
    // Counts the calls, so that the return values can be checked against what was really run.
    const auto check = [&] { ++runs; };
    // Started every day: no check for six days, the stored day stays.
    for (int today = 101; today < 107; ++today)
        EXPECT_FALSE(RunScheduledUpdateCheck(settings, today, check));
    // Storing today's date on a start without a check would push the due day ahead each time, and
    // a daily user would never reach it.
    EXPECT_EQ(settings.CheckUpdatePrevious, 100);
    // 107 - 100 = 7 equals the interval, so the check is due on that day itself.
    EXPECT_TRUE(RunScheduledUpdateCheck(settings, 107, check));
    EXPECT_EQ(settings.CheckUpdatePrevious, 107);
    settings.CheckUpdate = false;
    // 93 days after the last check, only the switch holds it back.
    EXPECT_FALSE(RunScheduledUpdateCheck(settings, 200, check));
    EXPECT_EQ(runs, 1);
}

TEST(UpdateScheduleTest, DayNumbersCountFromTheEndOf1899)
{
    // tm_year counts from 1900. With tm_isdst at -1, mktime works out summer time itself, and noon
    // keeps the local day well away from midnight.
    std::tm noon{};
    noon.tm_year = 100;  // 1 January 2000, 12:00 local time
    noon.tm_mday = 1;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    // Day 0 is 30 December 1899: two days to 1 January 1900, then 100 years of 365 days and 24
    // leap days, 2 + 36500 + 24 = 36526.
    EXPECT_EQ(DayNumberOf(std::mktime(&noon)), 36526);
}

TEST(StartLogTest, FourQuietLines)
{
    MIniInfo settings(false);
    settings.ProcessorCount = 2;
    settings.PhysicalMemoryMB = 4096;
    const std::vector<std::wstring> lines = StartLogLines(settings, L"1.2.3", L"Linux 6.1.0  (Debian GNU/Linux 12)");
    // Stops the test before the indexing below could run past the end.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], L"ZorvaneLE 1.2.3 is running.");
    EXPECT_EQ(lines[1], L"Operating system : Linux 6.1.0  (Debian GNU/Linux 12)");
    EXPECT_EQ(lines[2], L"Number of CPU : 2");
    EXPECT_EQ(lines[3], L"Physical memory : 4096 MB");
    // An empty version is not treated specially: the spaces on both sides of it stay.
    EXPECT_EQ(StartLogLines(settings, L"", L"Linux")[0], L"ZorvaneLE  is running.");
}
