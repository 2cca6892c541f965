// Running an action: the operation per code, the error, and the disarm of a schedule from "Now".
#include "ActionCodes.h"
#include "FormFixture.h"

namespace {} // namespace

class ExecuteAction : public FormFixture {};

// Codes 0, 1 and 9 each make one exit request with EWX_FORCE added, in call order: 12 is
// EWX_POWEROFF|EWX_FORCE (8|4), 6 is EWX_REBOOT|EWX_FORCE (2|4) and 4 is EWX_LOGOFF|EWX_FORCE
// (0|4). Codes 2 and 3 are suspends, without and then with hibernation, and codes 10 and 11 give
// one lock and one display-off between them.
TEST_F(ExecuteAction, CodesReachTheirOperationsAndFailuresSaySo) {
    auto& f = Create();
    f.ExecuteAction(0);
    f.ExecuteAction(1);
    f.ExecuteAction(9);
    f.ExecuteAction(2);
    f.ExecuteAction(3);
    f.ExecuteAction(10);
    f.ExecuteAction(11);
    EXPECT_EQ(power->exitFlags, (std::vector<UINT>{12, 6, 4}));
    EXPECT_EQ(power->suspends, (std::vector<bool>{false, true}));
    EXPECT_EQ(power->locks, 1);
    EXPECT_EQ(power->displayOffs, 1);

    // Codes next to valid ones and the largest byte value are each refused with a message that
    // names the code and lists every valid one.
    for (int code : {4, 8, 12, 255}) {
        try {
            f.ExecuteAction(static_cast<std::uint8_t>(code));
            // Reached only when the call returned without a UserError.
            ADD_FAILURE() << "code " << code << " ran";
        } catch (const UserError& e) {
            EXPECT_EQ(e.Message(), L"No action has the code " + std::to_wstring(code) +
                                       L": Valid codes are 0, 1, 2, 3, 9, 10 and 11.");
        }
    }
    EXPECT_EQ(power->exitFlags.size(), 3u) << "unknown codes make no request";

    // From here every recorded power call reports failure, and the exit, suspend, and code 10 and
    // 11 requests each turn that failure into a UserError.
    power->requestsSucceed = false;
    EXPECT_THROW(f.ExecuteAction(0), UserError);
    EXPECT_THROW(f.ExecuteAction(3), UserError);
    EXPECT_THROW(f.ExecuteAction(10), UserError);
    EXPECT_THROW(f.ExecuteAction(11), UserError);
}

// Each row arms a schedule an hour ahead with the given kind and start item, runs code 1, and
// checks whether the timer was stopped. Only the relative kind with start item 0 is stopped. The
// outer loop shows the outcome is the same when the request fails.
TEST_F(ExecuteAction, OnlyARelativeScheduleFromNowIsDisarmed) {
    auto& f = Create();
    const struct {
        int kind; // 0 relative, 1 weekly, 2 date
        int start;
        bool disarmed;
    } rows[] = {
        {0, 0, true}, {0, 1, false}, {0, 2, false}, {1, 0, false}, {2, 0, false},
    };
    for (bool fails : {false, true}) {
        power->requestsSucceed = !fails;
        for (const auto& row : rows) {
            SCOPED_TRACE(testing::Message() << "kind " << row.kind << " start " << row.start
                                            << (fails ? " failing" : ""));
            (row.kind == 0 ? f.rbRelative : row.kind == 1 ? f.rbWeek : f.rbDate).SetChecked(true);
            f.cboFrom.SetItemIndex(row.start);
            // The inputs read back from the window are the ones the schedule is armed with, so the
            // row's kind and start reach the scheduler.
            const TScheduleInput applied = f.ReadScheduleInput();
            ArmAt(f, AddMinutes(clock->now, 60), true, &applied);
            try {
                f.ExecuteAction(1);
            } catch (const UserError&) {
                EXPECT_TRUE(fails);
            }
            EXPECT_EQ(f.Timer.Enabled(), !row.disarmed);
        }
    }
    f.Model().SetScheduleActive(false);
}

// 0x109 has low byte 0x09, code 9, so one log-off request with EWX_FORCE (4) is made and the 0x100
// bit plays no part.
TEST_F(ExecuteAction, MenuItemsPassTheLowByteOfTheirTag) {
    auto& f = Create();
    MenuItem item;
    item.Tag = 0x109;
    f.MenuActionsClick(item);
    EXPECT_EQ(power->exitFlags, (std::vector<UINT>{4}));
}

// With the box ticked and stored, or asked for one action, the exit requests ask programs to close
// (force only those that hang); suspends are as before. The tray menu and the shortcuts go the
// same way. A box ticked but not applied changes nothing yet.
TEST_F(ExecuteAction, GracefulExitRequestsAskProgramsToClose) {
    auto& f = Create();
    const struct {
        bool boxTicked;
        bool once;
        std::uint8_t code;
        std::vector<UINT> exits;
        std::vector<bool> suspends;
    } rows[] = {
        {false, false, 0, {EWX_POWEROFF | EWX_FORCE}, {}},
        {true, false, 0, {EWX_POWEROFF | EWX_FORCEIFHUNG}, {}},
        {true, false, 1, {EWX_REBOOT | EWX_FORCEIFHUNG}, {}},
        {true, false, 9, {EWX_LOGOFF | EWX_FORCEIFHUNG}, {}},
        {true, false, 3, {}, {true}},
        {false, true, 1, {EWX_REBOOT | EWX_FORCEIFHUNG}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << "code " << int(row.code) << (row.boxTicked ? " ticked" : "")
                     << (row.once ? " once" : ""));
        power->exitFlags.clear();
        power->suspends.clear();
        // The box is stored ticked or not and then flipped on screen, so only the saved setting or
        // `once` can pick EWX_FORCEIFHUNG over EWX_FORCE.
        f.cbGraceful.SetChecked(row.boxTicked);
        f.SaveSettings();
        f.cbGraceful.SetChecked(!row.boxTicked);
        // In the last row the box is stored unticked, but `once` asks for a graceful exit for this
        // one call.
        f.ExecuteAction(row.code, row.once);
        EXPECT_EQ(power->exitFlags, row.exits);
        EXPECT_EQ(power->suspends, row.suspends);
    }

    // With the box stored ticked, the tray item for ActionRestart and the shortcut with id 4 give
    // a reboot and a log-off request, both with EWX_FORCEIFHUNG.
    power->exitFlags.clear();
    f.cbGraceful.SetChecked(true);
    f.SaveSettings();
    MenuItem item;
    item.Tag = ActionRestart;
    f.MenuActionsClick(item);
    SendMessageW(f.Handle(), WM_HOTKEY, 4, 0);
    EXPECT_EQ(power->exitFlags,
              (std::vector<UINT>{EWX_REBOOT | EWX_FORCEIFHUNG, EWX_LOGOFF | EWX_FORCEIFHUNG}));
}
