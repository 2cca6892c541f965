// The options window's life: the creation step in its order, Apply, close requests, the error box.
#include "FormFixture.h"

#include "ShellUtils.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Captions reads each item's caption in list order, so one comparison checks both which actions
// were removed and the order of the rest.
std::vector<std::wstring> Captions(TformOption& f) {
    std::vector<std::wstring> captions;
    for (int i = 0; i < f.cboJob.Count(); ++i)
        captions.push_back(f.cboJob.ItemCaption(i));
    return captions;
}

// Codes reads each item's code in the same order; removing an item must not renumber the others,
// e.g. with Standby gone Hibernate keeps 3 and Lock keeps 10.
std::vector<int> Codes(TformOption& f) {
    std::vector<int> codes;
    for (int i = 0; i < f.cboJob.Count(); ++i)
        codes.push_back(f.cboJob.ItemCode(i));
    return codes;
}

} // namespace

// ShowMainForm lives on the application singleton and survives from one test to the next, so it is
// set to true before each test and again after it, because a start with the auto switch clears it.
class Lifecycle : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        Application::Instance().ShowMainForm = true;
    }
    void TearDown() override {
        Application::Instance().ShowMainForm = true;
        FormFixture::TearDown();
    }
};

// Each row sets what the power service reports and then makes a new form, checking the list, its
// codes, the selection (back at 0), the recorded sleeps and the last balloon left on the tray
// icon.
TEST_F(Lifecycle, UnsupportedActionsLeaveTheListWithTheirCodes) {
    const struct {
        bool standby;
        bool hibernate;
        std::vector<std::wstring> captions;
        std::vector<int> codes;
        std::vector<unsigned> sleeps;
        std::wstring lastBalloon;
    } rows[] = {
        {true,
         true,
         {L"Turn Off", L"Restart", L"Standby", L"Hibernate", L"Lock", L"Turn off display"},
         {0, 1, 2, 3, 10, 11},
         {},
         L""},
        {false,
         true,
         {L"Turn Off", L"Restart", L"Hibernate", L"Lock", L"Turn off display"},
         {0, 1, 3, 10, 11},
         {2000},
         L"Your system does not support Standby."},
        {true,
         false,
         {L"Turn Off", L"Restart", L"Standby", L"Lock", L"Turn off display"},
         {0, 1, 2, 10, 11},
         {},
         L"Your system does not support Hibernation."},
        {false,
         false,
         {L"Turn Off", L"Restart", L"Lock", L"Turn off display"},
         {0, 1, 10, 11},
         {2000},
         L"Your system does not support Hibernation."},
    };
    // The rows share one fixture, so anything that accumulates across Create calls has to be reset
    // before each row.
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << "standby " << row.standby << " hibernate " << row.hibernate);
        power->suspendAllowed = row.standby;
        power->hibernateAllowed = row.hibernate;
        // Sleeps accumulate across creations; the rows without Standby expect exactly one recorded
        // sleep of 2000, and the others expect none.
        sleeps.clear();
        auto& f = Create();
        EXPECT_EQ(Captions(f), row.captions);
        EXPECT_EQ(Codes(f), row.codes);
        EXPECT_EQ(sleeps, row.sleeps);
        EXPECT_EQ(f.cboJob.ItemIndex(), 0);
        // When both actions are missing, the Hibernation warning is the one still showing, so the
        // later warning replaces the earlier one rather than both remaining.
        EXPECT_EQ(f.NotifyIcon.BalloonHint(), row.lastBalloon);
        if (!row.lastBalloon.empty()) {
            EXPECT_EQ(f.NotifyIcon.BalloonTitle(), L"Warning");
            EXPECT_EQ(f.NotifyIcon.BalloonFlags(), NIIF_WARNING);
        }
        EXPECT_TRUE(errors->shown.empty());
    }
}

// The first start says where the program lives, once: it leaves the settings folder behind,
// not the file.
TEST_F(Lifecycle, TheFirstStartSaysWhereTheProgramLivesOnce) {
    // Removing the program's settings folder makes this a first start; the second Create finds the
    // folder left behind and shows no balloon, although no settings file was written.
    std::filesystem::remove_all(appData / L"Zelvora");
    auto& first = Create();
    EXPECT_EQ(first.NotifyIcon.BalloonTitle(), L"Zelvora is in the notification area");
    EXPECT_NE(first.NotifyIcon.BalloonHint().find(
                  L"Settings > Personalization > Taskbar > Other system tray icons"),
              std::wstring::npos);
    EXPECT_EQ(first.NotifyIcon.BalloonFlags(), NIIF_INFO);
    EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
    auto& later = Create();
    EXPECT_EQ(later.NotifyIcon.BalloonHint(), L"");
    EXPECT_TRUE(errors->shown.empty());
}

TEST_F(Lifecycle, AutoSwitchKeepsTheWindowHidden) {
    // A full quoted path followed by the lower-case switch still hides the window.
    Create(Services(L"\"C:\\Program Files\\Zelvora\\zelvora.exe\" /auto"));
    EXPECT_FALSE(Application::Instance().ShowMainForm);
    // The flag is reset by hand so the next creation starts from a shown window; "/AUTOX" must
    // then leave it true, so only the whole word counts as the switch.
    Application::Instance().ShowMainForm = true;
    Create(Services(L"zelvora.exe /AUTOX"));
    EXPECT_TRUE(Application::Instance().ShowMainForm);
}

TEST_F(Lifecycle, AFailingStepEndsTheCreationStepThere) {
    // No readable version: the label keeps its design text and nothing after it runs.
    power->suspendAllowed = false;
    // Each of these settings would change something visible: the action, the schedule button and a
    // registered shortcut. The expectations below show that none of those steps ran.
    WriteSettings("[UI]\r\nAction=1\r\nScheduleType=1\r\n[SHORTCUT KEYS]\r\nStatus=1\r\n"
                  "Shutdown=57429\r\n");
    FormServices s = Services(L"zelvora.exe /AUTO");
    // Pointing the program path at a file that does not exist makes the version step fail with
    // "File not found."
    s.ProgramPath = (appData / L"missing.exe").wstring();
    auto& f = Create(std::move(s));
    EXPECT_EQ(errors->Texts(), std::vector<std::wstring>{L"File not found."});
    EXPECT_EQ(f.lblVersion.Text(), L"Ver. 1.0.0.0");
    EXPECT_TRUE(Application::Instance().ShowMainForm) << "\"/AUTO\" not honoured";
    EXPECT_EQ(f.cboJob.Count(), 6) << "no action removed";
    EXPECT_TRUE(sleeps.empty());
    EXPECT_TRUE(f.rbRelative.Checked()) << "no settings read";
    EXPECT_TRUE(hotKeys->calls.empty()) << "no shortcut registered";
    EXPECT_FALSE(f.Timer.Enabled());
}

TEST_F(Lifecycle, StoredRestartFlagAppliesTheScheduleAtStart) {
    WriteSettings("[UI]\r\nScheduleType=0\r\nRelativeTime=15\r\nRelativeAction=2\r\n"
                  "[SETTINGS]\r\nRestart=1\r\n");
    // A stored Restart=1 with a relative schedule of 15 minutes arms the timer at start, for 15
    // minutes after the fixture's clock time.
    auto& f = Create(Services(L"zelvora.exe /AUTO"));
    EXPECT_TRUE(errors->shown.empty()) << testing::PrintToString(errors->Texts());
    EXPECT_TRUE(f.Timer.Enabled());
    EXPECT_DOUBLE_EQ(f.Model().FActionTime, AddMinutes(clock->now, 15));
    EXPECT_TRUE(registry.keys[RunKey].empty()) << "no autostart call for a pending schedule";
    EXPECT_EQ(f.NotifyIcon.IconIndex(), 0);
    EXPECT_FALSE(f.Disable1.Checked());
    // The schedule armed at start is switched off again at the end of the test.
    f.Model().SetScheduleActive(false);
}

// A combination another program holds at logon costs that shortcut, not the stored schedule:
// the schedule is applied before the error box waits for the user.
TEST_F(Lifecycle, ARefusedShortcutAtStartStillAppliesTheStoredSchedule) {
    // The shortcut settings enable two shortcuts, and hotKeys refuses id 0, so the first
    // registration fails while the pass continues.
    const std::string shortcuts =
        "[SHORTCUT KEYS]\r\nStatus=11\r\nShutdown=57429\r\nRestart=57426\r\n";
    // In the relative row the timer is already armed when the box appears. In the weekly row the
    // registry refuses the write, so a second box follows and the timer never arms.
    const struct {
        const char* name;
        std::string schedule;
        bool registryRefuses;
        std::vector<std::wstring> boxes;
        bool armed;
    } rows[] = {
        {"every restart",
         "[UI]\r\nScheduleType=0\r\nRelativeTime=15\r\nRelativeAction=2\r\n",
         false,
         {L"Failed to register the hotkey."},
         true},
        {"every week, and the registry refuses too",
         "[UI]\r\nScheduleType=1\r\nWeekDays=1111111\r\n",
         true,
         {L"Failed to register the hotkey.", L"Error in writting schedule in Registry."},
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WriteSettings(row.schedule + "[SETTINGS]\r\nRestart=1\r\n" + shortcuts);
        registry.refuseWritesUnder = row.registryRefuses ? RunKey : L"";
        hotKeys->refusedIds = {0};
        hotKeys->calls.clear();
        errors->shown.clear();
        std::vector<bool> armedAtBox;
        // The timer state is recorded at the moment each box is shown, which proves the schedule
        // was applied before the box waited for the user.
        errors->onShow = [&] { armedAtBox.push_back(form->Timer.Enabled()); };
        auto& f = Create(Services(L"zelvora.exe /AUTO"));
        errors->onShow = nullptr;
        EXPECT_EQ(errors->Texts(), row.boxes);
        EXPECT_EQ(armedAtBox, std::vector<bool>(row.boxes.size(), row.armed));
        EXPECT_EQ(f.Timer.Enabled(), row.armed);
        EXPECT_EQ(hotKeys->calls.size(), 7u) << "the pass goes on past the refusal";
        f.Model().SetScheduleActive(false);
    }
}

TEST_F(Lifecycle, EveryCloseRequestOnlyHides) {
    auto& f = Create();
    // These are four routes to closing the window: a plain close, the system menu, the Cancel
    // command id and the Close button's own click.
    const std::function<void()> requests[] = {
        [&] { SendMessageW(f.Handle(), WM_CLOSE, 0, 0); },
        [&] { SendMessageW(f.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); },
        [&] { SendMessageW(f.Handle(), WM_COMMAND, IDCANCEL, 0); },
        [&] { f.btnCancel1.Click(); },
    };
    // The text is set once before all four requests, so the final check shows that the edit
    // survived every hide.
    f.cboMinute.SetText(L"42");
    for (const auto& request : requests) {
        ShowWindow(f.Handle(), SW_SHOW);
        request();
        EXPECT_FALSE(IsWindowVisible(f.Handle()));
        EXPECT_FALSE(Application::Instance().Terminated());
    }
    EXPECT_TRUE(IsWindow(f.Handle()));
    EXPECT_EQ(f.cboMinute.Text(), L"42") << "edits survive a hide";
    EXPECT_FALSE(std::filesystem::exists(SettingsPath())) << "closing saves nothing";
}

TEST_F(Lifecycle, ApplyHidesFirstAndStopsAtTheFirstFailure) {
    auto& f = Create();
    ShowWindow(f.Handle(), SW_SHOW);
    f.cboJob.SetItemIndex(1);
    f.rbWeek.SetChecked(true);
    f.lbWeekDays.SetChecked(0, true);
    // Refusing writes under the Run key makes the weekly schedule's registry step fail during this
    // Apply.
    registry.refuseWritesUnder = RunKey;
    // The click arrives as the WM_COMMAND message the window procedure receives from the button,
    // with the button's id and handle.
    SendMessageW(f.Handle(), WM_COMMAND, MAKEWPARAM(f.Button1.Id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(f.Button1.Handle()));
    EXPECT_FALSE(IsWindowVisible(f.Handle()));
    EXPECT_EQ(errors->Texts(),
              std::vector<std::wstring>{L"Error in writting schedule in Registry."});
    // AppliedPlace still reads 0, the value from creation, although item 1 was chosen.
    EXPECT_EQ(AppliedPlace(f), 0) << "the steps after the failure did not run";
    EXPECT_FALSE(std::filesystem::exists(SettingsPath()));

    // With the refusal lifted, a second Apply through btnOKClick runs every step: it sets the
    // action, saves the file and writes the Run value.
    registry.refuseWritesUnder.clear();
    f.btnOKClick();
    EXPECT_EQ(AppliedPlace(f), 1);
    EXPECT_TRUE(std::filesystem::exists(SettingsPath()));
    EXPECT_EQ(registry.keys[RunKey].count(AutoStartValueName), 1u);
}

// A refused shortcut at Apply costs that shortcut only: the chosen action is the one the tick
// runs, the file is saved to match the Run value, and the refusal is shown once, at the end.
TEST_F(Lifecycle, ARefusedShortcutAtApplyStillSetsTheActionAndSaves) {
    auto& f = Create();
    f.cboJob.SetItemIndex(2);
    f.cboFrom.SetItemIndex(2);
    f.cbShutdown.SetChecked(true);
    f.cbRestart.SetChecked(true);
    f.hkShutdown.SetValue(0xE055);
    f.hkRestart.SetValue(0xE052);
    f.ShortcutChange();
    // Only id 0 is refused; the calls are cleared so that the last recorded call comes from this
    // Apply.
    hotKeys->refusedIds = {0};
    hotKeys->calls.clear();
    std::vector<std::uint8_t> actionAtBox;
    // The action in force is recorded when the box shows, so the check below proves the box came
    // after the action was set.
    errors->onShow = [&] { actionAtBox.push_back(AppliedPlace(f)); };
    SendMessageW(f.Handle(), WM_COMMAND, MAKEWPARAM(f.Button1.Id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(f.Button1.Handle()));
    errors->onShow = nullptr;
    EXPECT_EQ(errors->Texts(), std::vector<std::wstring>{L"Failed to register the hotkey."});
    EXPECT_EQ(actionAtBox, std::vector<std::uint8_t>{2}) << "reported after the action was set";
    EXPECT_EQ(AppliedPlace(f), 2);
    EXPECT_TRUE(f.Model().FRestartPending);
    EXPECT_EQ(registry.keys[RunKey].count(AutoStartValueName), 1u);
    std::ifstream in(std::filesystem::path(SettingsPath()), std::ios::binary);
    // The saved file is read as raw bytes. The loop skips the first two bytes and takes the low
    // byte of each following two-byte unit; the condition i + 1 < size stops before a half unit.
    // That is enough to find the plain ASCII lines searched for below.
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::wstring text;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]));
    // Restart=1 and Restart=57426 are both looked for because they sit in different sections of
    // the file.
    for (const wchar_t* line : {L"Action=2", L"Restart=1", L"Status=11000", L"Restart=57426"})
        EXPECT_NE(text.find(line), std::wstring::npos) << "saved: " << testing::PrintToString(text);
    EXPECT_EQ(hotKeys->calls.back(), (RecordingHotKeys::Call{false, 4, 0, 0}))
        << "the later ids were still passed";
}

TEST_F(Lifecycle, ErrorBoxBelongsToTheProgramAndCarriesItsTitle) {
    auto& f = Create();
    // With power requests failing, hot key id 1 leads to the restart request, whose refusal should
    // produce exactly one box.
    power->requestsSucceed = false;
    // A tray action that fails, delivered like any message.
    SendMessageW(f.Handle(), WM_HOTKEY, 1, 0);
    ASSERT_EQ(errors->shown.size(), 1u);
    EXPECT_EQ(errors->shown[0].text,
              L"Windows refused to restart the computer: Windows gave no reason.");
    EXPECT_EQ(errors->shown[0].title, L"Zelvora");
    EXPECT_EQ(errors->shown[0].owner, f.Handle()) << "no active window: the main window owns it";
    EXPECT_TRUE(IsWindow(f.Handle())) << "the program carries on";
}
