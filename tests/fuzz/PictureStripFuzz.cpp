// Picture-strip data: damaged data gives no pictures, never a fault or a huge allocation;
// pictures given have the promised shape.
#include "PictureStrip.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    // The first byte asks for a size, as a window at some DPI does.
    const int wanted = data[0] % 64 + 1;
    const std::span<const std::uint8_t> strip(data + 1, size - 1);
    if (const auto row = PicturesAt(strip, wanted)) {
        if (row->Size != wanted || row->Count <= 0 ||
            row->Pixels.size() != static_cast<std::size_t>(row->Count) *
                                      static_cast<std::size_t>(wanted) *
                                      static_cast<std::size_t>(wanted))
            std::abort();
    }
    // Unpacked alone: exactly the count asked for, or nothing.
    const std::size_t count =
        data[0] < 128 ? data[0] * 4u : static_cast<std::size_t>(data[0]) << 24;
    if (const auto pixels = UnpackPixels(strip, count); pixels && pixels->size() != count)
        std::abort();
    return 0;
}
