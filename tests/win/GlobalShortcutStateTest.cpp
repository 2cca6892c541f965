// The global shortcut state on its own, over a recorded hot-key seam and without a window.
#include "GlobalShortcutState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <vector>

namespace {

// Holds combinations as the system would: one owner per combination; another program holds
// those in `taken`.
class FakeHotKeys : public IHotKeyApi {
public:
    struct Call {
        bool registered; // false: withdrawn
        int id;
        UINT key;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
    std::vector<UINT> taken;
    std::vector<std::pair<int, UINT>> held;

    bool Register(HWND, int id, UINT, UINT key) override {
        calls.push_back({true, id, key});
        const auto holds = [key](const auto& h) { return h.second == key; };
        if (std::ranges::count(taken, key) || std::ranges::any_of(held, holds))
            return false;
        held.emplace_back(id, key);
        return true;
    }
    void Unregister(HWND, int id) override {
        calls.push_back({false, id, 0});
        std::erase_if(held, [id](const auto& h) { return h.first == id; });
    }
};

void PrintTo(const FakeHotKeys::Call& call, std::ostream* os) {
    *os << (call.registered ? "register(" : "withdraw(") << call.id;
    if (call.registered)
        *os << ", 0x" << std::hex << call.key << std::dec;
    *os << ")";
}

using Call = FakeHotKeys::Call;
constexpr std::uint16_t A = 0xE041;
constexpr std::uint16_t B = 0xE042;

class GlobalShortcuts : public testing::Test {
protected:
    std::shared_ptr<FakeHotKeys> api = std::make_shared<FakeHotKeys>();
    GlobalShortcutState state{api};

    std::vector<std::uint16_t> InForce() const {
        std::vector<std::uint16_t> values;
        for (std::size_t id = 0; id < GlobalShortcutState::Count; ++id)
            values.push_back(state.InForce(id));
        return values;
    }
};

TEST_F(GlobalShortcuts, AnIdIsWithdrawnFirstAndHoldsWhatItAsksFor) {
    EXPECT_TRUE(state.Register(0, {A, 0, 0, 0, 0}));
    EXPECT_TRUE(state.Register(1, {A, 0, 0, 0, 0})) << "asking for nothing succeeds";
    EXPECT_EQ(api->calls, (std::vector<Call>{{false, 0, 0}, {true, 0, 0x41}, {false, 1, 0}}));
    EXPECT_EQ(InForce(), (std::vector<std::uint16_t>{A, 0, 0, 0, 0}));

    // Refused by the system: the id holds nothing, the others keep theirs.
    api->taken = {0x42};
    EXPECT_FALSE(state.Register(1, {A, B, 0, 0, 0}));
    EXPECT_EQ(InForce(), (std::vector<std::uint16_t>{A, 0, 0, 0, 0}));
}

// Two ids change places: the first one registered takes the combination the other no longer
// wants, and the other then takes the first's.
TEST_F(GlobalShortcuts, TwoIdsCanSwapTheirCombinations) {
    ASSERT_TRUE(state.Register(0, {A, B, 0, 0, 0}));
    ASSERT_TRUE(state.Register(1, {A, B, 0, 0, 0}));
    const GlobalShortcutState::Wanted swapped = {B, A, 0, 0, 0};
    EXPECT_TRUE(state.Register(0, swapped));
    EXPECT_TRUE(state.Register(1, swapped));
    EXPECT_EQ(InForce(), (std::vector<std::uint16_t>{B, A, 0, 0, 0}));

    // One that still wants its combination keeps it: the other is refused.
    EXPECT_FALSE(state.Register(2, {B, A, B, 0, 0}));
    EXPECT_EQ(InForce(), (std::vector<std::uint16_t>{B, A, 0, 0, 0}));
}

TEST_F(GlobalShortcuts, WithdrawnWhileTypedAndBackAfterwardsUnlessTakenMeanwhile) {
    ASSERT_TRUE(state.Register(0, {A, B, 0, 0, 0}));
    ASSERT_TRUE(state.Register(1, {A, B, 0, 0, 0}));
    api->calls.clear();
    state.Withdraw();
    EXPECT_TRUE(state.Withdrawn());
    EXPECT_TRUE(api->held.empty());
    EXPECT_EQ(InForce(), (std::vector<std::uint16_t>{A, B, 0, 0, 0})) << "kept in mind";

    // Another program takes B meanwhile.
    api->taken = {0x42};
    EXPECT_FALSE(state.Restore());
    EXPECT_FALSE(state.Withdrawn());
    EXPECT_EQ(InForce(), (std::vector<std::uint16_t>{A, 0, 0, 0, 0}));

    // A registration while withdrawn brings the others back first.
    api->taken.clear();
    state.Withdraw();
    EXPECT_TRUE(state.Register(2, {A, 0, B, 0, 0}));
    EXPECT_FALSE(state.Withdrawn());
    EXPECT_EQ(InForce(), (std::vector<std::uint16_t>{A, 0, B, 0, 0}));
    EXPECT_EQ(api->held.size(), 2u);
}

} // namespace
