/*
 * A clock for tests of code that asks an IClock for the time; At builds the readings from calendar
 * parts.
 */
#pragma once
#include "Clock.h"

#include <vector>

// Hands out the given readings in turn, repeating the last one.
class FakeClock : public IClock {
public:
    explicit FakeClock(std::vector<TDateTime> readings) : readings_(std::move(readings)) {}
    explicit FakeClock(TDateTime now) : readings_{now} {}
    TDateTime Now() const override {
        // next_ keeps counting past the end, so the index stays on the last reading.
        const TDateTime t = readings_[next_ < readings_.size() ? next_ : readings_.size() - 1];
        ++next_;
        return t;
    }

private:
    std::vector<TDateTime> readings_;
    mutable std::size_t next_ = 0;
};

// Both optionals are dereferenced, so the parts must form a valid date and time; the day count and
// the day fraction are added.
inline TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return *TryEncodeDate(y, mo, d) + *TryEncodeTime(h, mi, s, ms);
}
