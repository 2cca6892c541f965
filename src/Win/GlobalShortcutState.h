#pragma once
// The global shortcuts of one window, by hotkey id: the combination each id holds in force,
// their withdrawal while the user types a combination into a shortcut field (so typing one of
// them runs nothing), and their return.
#include "HotKeyApi.h"

#include <array>
#include <cstdint>
#include <memory>

class GlobalShortcutState {
public:
    static constexpr std::size_t Count = 5;
    // What each id asks for now; 0 for none, also for a field that is switched off.
    using Wanted = std::array<std::uint16_t, Count>;

    explicit GlobalShortcutState(std::shared_ptr<IHotKeyApi> api) : api_(std::move(api)) {}
    void SetOwner(HWND owner) { owner_ = owner; }

    // Withdraws `id`, then registers what `wanted` gives it. A combination another id holds but
    // no longer wants moves to `id`, so two ids can swap theirs. False when the system refuses:
    // `id` then holds nothing. Withdrawn shortcuts are first brought back.
    [[nodiscard]] bool Register(std::size_t id, const Wanted& wanted);
    // Takes every shortcut in force out of the way, keeping them in mind.
    void Withdraw();
    // Registers again what is in force; false when another program took one meanwhile, which is
    // then no longer in force.
    [[nodiscard]] bool Restore();
    [[nodiscard]] bool Withdrawn() const { return withdrawn_; }
    [[nodiscard]] std::uint16_t InForce(std::size_t id) const { return inForce_.at(id); }

private:
    [[nodiscard]] bool RegisterWithSystem(std::size_t id, std::uint16_t value);
    void Unregister(std::size_t id);

    std::shared_ptr<IHotKeyApi> api_;
    HWND owner_ = nullptr;
    Wanted inForce_{};
    bool withdrawn_ = false;
};
