// A signed whole number of 320 bits, for geometry that must be exact wherever a single-precision
// real can put a point. Such a coordinate is a whole number below 2^128 once rounded, so a
// difference of two of them takes 130 bits and a product of two differences 260, with room left
// for a few sums and small factors. A sum or product that would not fit is a programming error,
// never a wrapped value.
#pragma once

#include <array>
#include <compare>
#include <cstdint>

class WideInteger {
  public:
    WideInteger() = default;
    WideInteger(std::int64_t value);  // not explicit: a small number reads best as itself

    // The exact value of a finite whole double.
    static WideInteger FromWhole(double value);

    bool negative() const { return (limbs_[kLimbs - 1] >> 31) != 0; }

    friend WideInteger operator+(const WideInteger& a, const WideInteger& b);
    friend WideInteger operator-(const WideInteger& a, const WideInteger& b);
    friend WideInteger operator-(const WideInteger& a);
    friend WideInteger operator*(const WideInteger& a, const WideInteger& b);
    friend std::strong_ordering operator<=>(const WideInteger& a, const WideInteger& b);
    friend bool operator==(const WideInteger& a, const WideInteger& b) = default;

  private:
    static constexpr int kLimbs = 10;
    static constexpr int kLimbBits = 32;

    void SetBit(int bit);
    WideInteger Magnitude() const;

    // Two's complement, the lowest 32 bits first.
    std::array<std::uint32_t, kLimbs> limbs_{};
};
