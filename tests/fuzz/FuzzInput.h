#pragma once
// Reads a fuzzer's bytes as raw numbers and fields of wide text, so that short inputs reach the
// characters regional settings use. In a text field, byte 0 ends the field; 0x01-0x7F stand for
// themselves; 0x80-0xEF name one of `Specials`; 0xF0-0xFF take the next two bytes as one UTF-16
// unit, low byte first. tests/fuzz/seeds.py writes seeds in this form.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// Blanks and marks that pictures put around separators, letters of regional designators and
// literal text, digits of other scripts.
inline constexpr std::wstring_view Specials =
    L"\u00A0\u202F\u200E\u200F\u061C\u2009\u3000\u5E74\u6708\u65E5\u0433\uC624\uC804\uD6C4"
    L"\u5348\u524D\u5F8C\u0660\u0669\uFF10\uFF19\u00DF\u0130\u0131\u2212\u00B7\u060C\u066B";

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    [[nodiscard]] bool AtEnd() const { return at_ == size_; }

    // The next byte as it is; 0 past the end.
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }

    std::uint16_t Word() {
        const std::uint8_t low = Byte();
        return static_cast<std::uint16_t>(low | (Byte() << 8));
    }

    // The next text field.
    std::wstring Text() {
        std::wstring text;
        while (at_ < size_) {
            const std::uint8_t b = data_[at_++];
            if (b == 0)
                break;
            if (b < 0x80)
                text += static_cast<wchar_t>(b);
            else if (b < 0xF0)
                text += Specials[(b - 0x80u) % Specials.size()];
            else if (size_ - at_ >= 2)
                text += static_cast<wchar_t>(Word());
            else
                at_ = size_;
        }
        return text;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

} // namespace fuzz
