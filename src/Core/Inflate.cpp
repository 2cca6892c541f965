/*
 * Decodes a raw deflate stream into a buffer of an exact expected size, returning empty for
 * truncated, malformed or wrongly sized input. Inflater reads each block header through a
 * BitReader, copies stored blocks byte by byte, and decodes Huffman blocks in Codes with Code
 * tables built from fixed or transmitted lengths. The expected size caps output at every write,
 * and Run succeeds only when the last block leaves the output exactly that size.
 */
#include "Inflate.h"

#include <array>

namespace {

constexpr int MaxBits = 15;

class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> in) : in_(in) {}

    // The next `count` bits (at most 16), first bit lowest; false past the end.
    bool Read(int count, unsigned& value) {
        // Bytes are added above the held bits, so at most 15 + 8 = 23 bits are ever held and the
        // 32-bit buffer loses none.
        while (held_ < count) {
            if (at_ == in_.size())
                return false;
            buffer_ |= static_cast<std::uint32_t>(in_[at_++]) << held_;
            held_ += 8;
        }
        // A count of 0 yields 0 and consumes nothing, which the reads of zero extra bits rely on.
        value = buffer_ & ((1u << count) - 1);
        buffer_ >>= count;
        held_ -= count;
        return true;
    }

    // Stored blocks start at a byte boundary.
    void SkipToByte() {
        // Only the partial byte's bits are dropped; whole bytes already buffered stay for the
        // following 16-bit reads.
        buffer_ >>= held_ % 8;
        held_ -= held_ % 8;
    }

private:
    std::span<const std::uint8_t> in_;
    std::size_t at_ = 0;
    std::uint32_t buffer_ = 0;
    int held_ = 0;
};

// A canonical prefix code: how many codes each length has and the symbols in code order.
class Code {
public:
    // False for lengths that give more codes than there is room for.
    bool Build(std::span<const std::uint8_t> lengths) {
        // Length 0 means an unused symbol, so its count is cleared. With lengths {2,1,3,3} for
        // symbols 0 to 3, left goes 2-1=1, 2-1=1, 2-2=0, so the set fits; a set with room left
        // over is accepted, and its unused codes make Decode return -1. next gives each length's
        // first slot, so symbols_ becomes [1,0,2,3].
        counts_.fill(0);
        for (const std::uint8_t length : lengths)
            ++counts_[length];
        counts_[0] = 0;
        int left = 1;
        for (int length = 1; length <= MaxBits; ++length) {
            left = left * 2 - counts_[static_cast<std::size_t>(length)];
            if (left < 0)
                return false;
        }
        std::array<std::uint16_t, MaxBits + 2> next{};
        for (std::size_t length = 1; length <= MaxBits; ++length)
            next[length + 1] = static_cast<std::uint16_t>(next[length] + counts_[length]);
        symbols_.assign(lengths.size(), 0);
        for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol)
            if (lengths[symbol] != 0)
                symbols_[next[lengths[symbol]]++] = static_cast<std::uint16_t>(symbol);
        return true;
    }

    // The next symbol, or -1 past the end or for a code the lengths left unused.
    [[nodiscard]] int Decode(BitReader& bits) const {
        // Bits arrive most significant first; first is the lowest code of the current length and
        // index its first slot. For the table above, bits 1,1,0 reach length 3 with first 6 and
        // code 6, giving symbols_[2+0] = 2.
        int code = 0;
        int first = 0;
        int index = 0;
        for (std::size_t length = 1; length <= MaxBits; ++length) {
            unsigned bit = 0;
            if (!bits.Read(1, bit))
                return -1;
            code |= static_cast<int>(bit);
            const int count = counts_[length];
            if (code - first < count)
                return symbols_[static_cast<std::size_t>(index + code - first)];
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        return -1;
    }

private:
    std::array<std::uint16_t, MaxBits + 1> counts_{};
    std::vector<std::uint16_t> symbols_;
};

// The deflate length bases and extra-bit counts for symbols 257 to 285, then the distance tables:
// symbol 266 is index 9, base 13 with one extra bit, so a length of 13 or 14.
constexpr std::array<std::uint16_t, 29> LengthBase{3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                   15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                   67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> LengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                   2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> DistanceBase{
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> DistanceExtra{0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                     4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                     9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

class Inflater {
public:
    Inflater(std::span<const std::uint8_t> in, std::size_t size) : bits_(in), size_(size) {}

    std::optional<std::vector<std::uint8_t>> Run() {
        unsigned last = 0;
        do {
            unsigned type = 0;
            // Type 3 matches no branch, so read stays false and the stream fails; input after the
            // last block is ignored.
            if (!bits_.Read(1, last) || !bits_.Read(2, type))
                return std::nullopt;
            bool read = false;
            if (type == 0)
                read = Stored();
            else if (type == 1)
                read = Fixed();
            else if (type == 2)
                read = Dynamic();
            if (!read)
                return std::nullopt;
        } while (last == 0);
        if (out_.size() != size_)
            return std::nullopt;
        return std::move(out_);
    }

private:
    bool Stored() {
        bits_.SkipToByte();
        unsigned length = 0;
        unsigned check = 0;
        // The length must match its ones' complement and fit in what is left of size_.
        if (!bits_.Read(16, length) || !bits_.Read(16, check) || (length ^ 0xFFFF) != check ||
            size_ - out_.size() < length)
            return false;
        for (unsigned i = 0; i < length; ++i) {
            unsigned byte = 0;
            if (!bits_.Read(8, byte))
                return false;
            out_.push_back(static_cast<std::uint8_t>(byte));
        }
        return true;
    }

    bool Fixed() {
        std::array<std::uint8_t, 288> literals{};
        for (std::size_t symbol = 0; symbol < literals.size(); ++symbol)
            literals[symbol] = symbol < 144 ? 8 : symbol < 256 ? 9 : symbol < 280 ? 7 : 8;
        std::array<std::uint8_t, 30> distances{};
        distances.fill(5);
        Code literal;
        Code distance;
        return literal.Build(literals) && distance.Build(distances) && Codes(literal, distance);
    }

    bool Dynamic() {
        unsigned literalCount = 0;
        unsigned distanceCount = 0;
        unsigned lengthCount = 0;
        if (!bits_.Read(5, literalCount) || !bits_.Read(5, distanceCount) ||
            !bits_.Read(4, lengthCount))
            return false;
        literalCount += 257;
        distanceCount += 1;
        lengthCount += 4;
        // Five bits allow up to 288 literal and 32 distance codes, more than the tables hold, so
        // these are refused.
        if (literalCount > 286 || distanceCount > 30)
            return false;
        static constexpr std::array<std::uint8_t, 19> Order{16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                            11, 4,  12, 3, 13, 2, 14, 1, 15};
        std::array<std::uint8_t, 19> lengthLengths{};
        for (unsigned i = 0; i < lengthCount; ++i) {
            unsigned length = 0;
            if (!bits_.Read(3, length))
                return false;
            lengthLengths[Order[i]] = static_cast<std::uint8_t>(length);
        }
        Code lengthCode;
        if (!lengthCode.Build(lengthLengths))
            return false;
        std::vector<std::uint8_t> lengths;
        // Literal and distance lengths form one sequence, so a repeat may run across the boundary
        // between them, but not past their total.
        while (lengths.size() < literalCount + distanceCount) {
            const int symbol = lengthCode.Decode(bits_);
            if (symbol < 0)
                return false;
            if (symbol < 16) {
                lengths.push_back(static_cast<std::uint8_t>(symbol));
                continue;
            }
            // 16 repeats the length before 3-6 times, 17 and 18 give 3-10 and 11-138 zeros.
            if (symbol == 16 && lengths.empty())
                return false;
            const std::uint8_t repeated = symbol == 16 ? lengths.back() : 0;
            const int extraBits = symbol == 16 ? 2 : symbol == 17 ? 3 : 7;
            // Symbol 17 with extra value 5 gives 3 + 5 = 8 zeros; 18 with extra value 127 gives 11
            // + 127 = 138.
            const unsigned base = symbol == 18 ? 11 : 3;
            unsigned extra = 0;
            if (!bits_.Read(extraBits, extra))
                return false;
            const unsigned times = base + extra;
            if (lengths.size() + times > literalCount + distanceCount)
                return false;
            lengths.insert(lengths.end(), times, repeated);
        }
        // Without a code for the end of the block it could never end.
        if (lengths[256] == 0)
            return false;
        Code literal;
        Code distance;
        const std::span<const std::uint8_t> all(lengths);
        return literal.Build(all.first(literalCount)) &&
               distance.Build(all.subspan(literalCount)) && Codes(literal, distance);
    }

    bool Codes(const Code& literal, const Code& distance) {
        for (;;) {
            const int symbol = literal.Decode(bits_);
            // Literal symbols 286 and 287 get codes in the fixed table but are refused here.
            if (symbol < 0 || symbol > 285)
                return false;
            if (symbol < 256) {
                if (out_.size() == size_)
                    return false;
                out_.push_back(static_cast<std::uint8_t>(symbol));
                continue;
            }
            if (symbol == 256)
                return true;
            const auto lengthAt = static_cast<std::size_t>(symbol - 257);
            unsigned extra = 0;
            if (!bits_.Read(LengthExtra[lengthAt], extra))
                return false;
            const std::size_t length = LengthBase[lengthAt] + extra;
            const int distanceSymbol = distance.Decode(bits_);
            if (distanceSymbol < 0 || distanceSymbol >= 30)
                return false;
            const auto distanceAt = static_cast<std::size_t>(distanceSymbol);
            if (!bits_.Read(DistanceExtra[distanceAt], extra))
                return false;
            const std::size_t back = DistanceBase[distanceAt] + extra;
            // A copy may reach back across earlier blocks but not before the first byte. Overlap
            // is allowed: after "a", back 1 and length 4 write "aaaa".
            if (back > out_.size() || size_ - out_.size() < length)
                return false;
            // Byte by byte: a copy may overlap what it writes.
            for (std::size_t i = 0; i < length; ++i)
                out_.push_back(out_[out_.size() - back]);
        }
    }

    BitReader bits_;
    std::size_t size_;
    std::vector<std::uint8_t> out_;
};

} // namespace

std::optional<std::vector<std::uint8_t>> Inflate(std::span<const std::uint8_t> deflated,
                                                 std::size_t size) {
    // A deflate stream gives at most 258 bytes for a bit (1032 for a byte): a damaged size
    // cannot reserve more than that.
    if (size / 1032 > deflated.size())
        return std::nullopt;
    Inflater inflater(deflated, size);
    return inflater.Run();
}
