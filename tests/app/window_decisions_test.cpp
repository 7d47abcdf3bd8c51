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
#include "app/window_settings.h"
#include "settings/settings_record.h"

TEST(RedrawRequestTest, KindsAndTheirPanes)
{
    const std::pair<int, int> cases[] = {{0, 15}, {1, 0}, {2, 1}, {3, 2}, {4, 4}, {5, 8}, {6, -1}, {-1, -1}};
    for (auto [kind, bits] : cases)
        EXPECT_EQ(PaneBitsOfRedrawKind(kind), bits) << kind;
}

TEST(BeginnerModeTest, HidesTheListExceptWhatTheStyleFileHid)
{
    EXPECT_EQ(std::set<std::string>(kBeginnerControls.begin(), kBeginnerControls.end()).size(), 52u);
    const std::set<std::wstring> styleHidden = {L"BtnComBlob", L"MenuInsert"};
    for (bool basic : {true, false}) {
        std::vector<std::string> changed;
        ApplyBeginnerMode(
            basic, [&](const std::wstring& name) { return styleHidden.count(name) != 0; },
            [&](const char* name, bool visible) {
                EXPECT_EQ(visible, !basic);
                changed.push_back(name);
            });
        EXPECT_EQ(changed.size(), 50u);
        EXPECT_EQ(changed.front(), "MenuSelObjAll");
        EXPECT_EQ(std::count(changed.begin(), changed.end(), "BtnComBlob"), 0);
        EXPECT_EQ(std::count(changed.begin(), changed.end(), "MenuBasicMode"), 0);
    }
}

namespace {

class FakeDropTarget : public MDropTarget {
public:
    bool ConfirmSaveModified() override
    {
        log.push_back(L"confirm");
        return confirm;
    }
    bool OpenFile(const std::wstring& path) override
    {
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
    EXPECT_EQ(PersRendererItemOf(4), kPersZRR);
    EXPECT_EQ(OtherRendererItemOf(7), kOtherGDI);
    for (int render : {1, 2, 3})
        EXPECT_EQ(RenderSettingOf(PersRendererItemOf(render)), render);
    for (int render3 : {0, 1, 2, 3})
        EXPECT_EQ(Render3SettingOf(OtherRendererItemOf(render3)), render3);
}

TEST(WindowSettingsTest, RectInWorkArea)
{
    const MRect work{0, 0, 1920, 1040};
    EXPECT_TRUE(IsRectInWorkArea({10, 10, 700, 600}, true, work));
    EXPECT_TRUE(IsRectInWorkArea({0, 0, 1920, 1040}, true, work));
    EXPECT_FALSE(IsRectInWorkArea({10, 500, 700, 1060}, true, work));  // over the task bar
    EXPECT_FALSE(IsRectInWorkArea({1800, 10, 2500, 600}, true, work)); // across two monitors
    EXPECT_FALSE(IsRectInWorkArea({10, 10, 700, 600}, false, work));
}

TEST(UpdateScheduleTest, ChecksWhenDueAndStoresOnlyARunCheck)
{
    MIniInfo settings(false);
    settings.CheckUpdate = true;
    settings.CheckUpdateDays = 7;
    settings.CheckUpdatePrevious = 100;
    int runs = 0;
    const auto check = [&] { ++runs; };
    // Started every day: no check for six days, the stored day stays.
    for (int today = 101; today < 107; ++today)
        EXPECT_FALSE(RunScheduledUpdateCheck(settings, today, check));
    EXPECT_EQ(settings.CheckUpdatePrevious, 100);
    EXPECT_TRUE(RunScheduledUpdateCheck(settings, 107, check));
    EXPECT_EQ(settings.CheckUpdatePrevious, 107);
    settings.CheckUpdate = false;
    EXPECT_FALSE(RunScheduledUpdateCheck(settings, 200, check));
    EXPECT_EQ(runs, 1);
}

TEST(UpdateScheduleTest, DayNumbersCountFromTheEndOf1899)
{
    std::tm noon{};
    noon.tm_year = 100;  // 1 January 2000, 12:00 local time
    noon.tm_mday = 1;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    EXPECT_EQ(DayNumberOf(std::mktime(&noon)), 36526);
}

TEST(StartLogTest, FourQuietLines)
{
    MIniInfo settings(false);
    settings.ProcessorCount = 2;
    settings.PhysicalMemoryMB = 4096;
    const std::vector<std::wstring> lines = StartLogLines(settings, L"1.2.3", L"Linux 6.1.0  (Debian GNU/Linux 12)");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], L"ZorvaneLE 1.2.3 is running.");
    EXPECT_EQ(lines[1], L"Operating system : Linux 6.1.0  (Debian GNU/Linux 12)");
    EXPECT_EQ(lines[2], L"Number of CPU : 2");
    EXPECT_EQ(lines[3], L"Physical memory : 4096 MB");
    EXPECT_EQ(StartLogLines(settings, L"", L"Linux")[0], L"ZorvaneLE  is running.");
}
