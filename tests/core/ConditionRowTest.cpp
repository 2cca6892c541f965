// The condition row of the waiting starts, as Apply checks it.
#include "ScheduleControlRules.h"
#include "ScheduleInput.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

// ConditionRefusal takes a start kind and the three field texts and gives nullopt when the row can
// be waited for, or the refusal text otherwise. The minutes field is checked only for starts that
// wait on a condition. The CPU text is checked only for rsProcessorIdle and the rate text only for
// rsDownloadsFinish, so junk in the other field passes.
TEST(ConditionRow, RefusesWhatCannotBeWaitedFor) {
    const std::wstring minutes1 = L"The minutes must be a whole number from 1 to 2147483647";
    // Only rsProgramCloses accepts zero, hence its own text; an empty field gets this text too.
    const std::wstring minutes0 = L"The minutes must be a whole number from 0 to 2147483647";
    const std::wstring percent = L"The percent must be a whole number from 1 to 100";
    const std::wstring rate = L"The rate must be a whole number of KB/s from 1 to 10000000";
    const struct {
        int start;
        const wchar_t* minutes;
        const wchar_t* cpu;
        const wchar_t* net;
        std::optional<std::wstring> refusal;
    } cases[] = {
        // The starts that wait for no condition are the minutes field's own business.
        {rsNow, L"abc", L"", L"", std::nullopt},
        {rsEveryRestart, L"0", L"x", L"x", std::nullopt},
        // Zero minutes only after a program has closed.
        {rsProgramCloses, L"0", L"", L"", std::nullopt},
        {rsProgramCloses, L" 0", L"", L"", std::nullopt},
        {rsProgramCloses, L"-1", L"", L"", minutes0},
        {rsProgramCloses, L"", L"", L"", minutes0},
        {rsUserAway, L"0", L"", L"", minutes1},
        {rsUserAway, L"5", L"", L"", std::nullopt},
        {rsProcessorIdle, L"0", L"10", L"", minutes1},
        // Each threshold is checked for its own start only.
        {rsProcessorIdle, L"10", L"100", L"junk", std::nullopt},
        {rsProcessorIdle, L"10", L" 7 ", L"", std::nullopt},
        {rsProcessorIdle, L"10", L"0", L"", percent},
        {rsProcessorIdle, L"10", L"101", L"", percent},
        {rsProcessorIdle, L"10", L"", L"", percent},
        {rsProcessorIdle, L"10", L"1e2", L"", percent},
        {rsDownloadsFinish, L"10", L"junk", L"10000000", std::nullopt},
        {rsDownloadsFinish, L"10", L"", L"10000001", rate},
        {rsDownloadsFinish, L"10", L"", L"99999999999999999999", rate},
        {rsDownloadsFinish, L"10", L"", L"-5", rate},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "start " << c.start << " minutes \"" << c.minutes << "\"");
        // The braces build ConditionRefusal's argument in the order start, minutes, cpu, net.
        EXPECT_EQ(ConditionRefusal({c.start, c.minutes, c.cpu, c.net}), c.refusal);
    }
}

// Reads the same forms as the minutes field, so $10 gives 16. Zero is let through only for
// rsProgramCloses, and a refused text gives nullopt.
TEST(ConditionRow, WaitMinutesReadAsTheMinutesField) {
    EXPECT_EQ(TryWaitMinutesFromText(L"$10", rsUserAway), 16);
    EXPECT_EQ(TryWaitMinutesFromText(L"0x0", rsProgramCloses), 0);
    EXPECT_EQ(TryWaitMinutesFromText(L"0", rsDownloadsFinish), std::nullopt);
    EXPECT_EQ(TryWaitMinutesFromText(L"2147483647", rsProcessorIdle), 2147483647);
}
