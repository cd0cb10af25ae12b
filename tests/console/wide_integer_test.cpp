/*
 * Checks the arithmetic, order and limits of a signed integer of 320 bits. Values too large for a
 * literal are built from powers of two, and results are compared with other wide values or with
 * doubles that hold them exactly. Whatever does not fit, or is not whole, must throw ProgramError
 * instead of being wrapped or rounded.
 */
#include "console/wide_integer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "console/errors.h"

namespace {

// A double holds a power of two exactly, so nothing is rounded on the way. The exponent may be at
// most 317; larger values have to be made by adding.
WideInteger PowerOfTwo(int exponent) {
    return WideInteger::FromWhole(std::ldexp(1.0, exponent));
}

// The product must itself fit in 64 bits. 3'037'000'499 is the largest number whose square does.
struct ProductCase {
    std::int64_t a;
    std::int64_t b;
    std::int64_t product;
};

// Products whose partial sums carry from one 32-bit limb into the next, of every sign.
const ProductCase kSmallProducts[] = {
    {0xFFFF'FFFF, 0xFFFF, 0xFFFE'FFFF'0001},
    {3'037'000'499, 3'037'000'499, 9'223'372'030'926'249'001},
    {-3'037'000'499, 3'037'000'499, -9'223'372'030'926'249'001},
    {-0x1'0000'0001, -0x7FFF'FFFF, 0x7FFF'FFFF'7FFF'FFFF},
    {-1, std::numeric_limits<std::int64_t>::max(), -std::numeric_limits<std::int64_t>::max()},
    {0, -5, 0},
};

TEST(WideInteger, MultipliesAcrossLimbsWithEitherSign) {
    for (const ProductCase& c : kSmallProducts) {
        EXPECT_EQ(WideInteger{c.a} * WideInteger{c.b}, WideInteger{c.product})
            << c.a << " * " << c.b;
    }
}

TEST(WideInteger, IsExactForTheLargestSinglePrecisionValues) {
    const double largest = std::numeric_limits<float>::max();
    const WideInteger wide = WideInteger::FromWhole(largest);
    // 24 bits squared are 48: the square is exact in a double too.
    EXPECT_EQ(wide * wide, WideInteger::FromWhole(largest * largest));
    EXPECT_EQ(-wide * wide, WideInteger::FromWhole(-largest * largest));
    // A difference no double holds: the largest value less the next below it, less one more.
    const double below = std::nextafter(static_cast<float>(largest), 0.0f);
    // The two floats lie 2^104 apart, so both sides come to 2^104 - 1, whose 104 one-bits exceed
    // the 53 of a double.
    EXPECT_EQ(wide - WideInteger::FromWhole(below) - WideInteger{1},
              WideInteger::FromWhole(largest - below) - WideInteger{1});
    EXPECT_EQ(PowerOfTwo(127) * PowerOfTwo(130), PowerOfTwo(257));
}

TEST(WideInteger, CarriesThroughEveryLimb) {
    // Bits 0 to 299 are all set, so adding one carries through nine full limbs into the tenth.
    const WideInteger all_ones = PowerOfTwo(300) - WideInteger{1};
    EXPECT_LT(PowerOfTwo(299), all_ones);
    EXPECT_LT(all_ones, PowerOfTwo(300));
    EXPECT_EQ(all_ones + WideInteger{1}, PowerOfTwo(300));
    EXPECT_EQ(-all_ones - WideInteger{1}, -PowerOfTwo(300));
}

// The 320 bits hold -2^319 up to 2^319 - 1; a sum beyond them would wrap into the other sign.
TEST(WideInteger, ASumThatDoesNotFitIsAProgrammingError) {
    const WideInteger half = PowerOfTwo(317) + PowerOfTwo(317);  // 2^318
    // The brackets matter: half + half would be 2^319, one too many, before the one is taken off.
    const WideInteger largest = half + (half - WideInteger{1});
    const WideInteger smallest = -half - half;
    EXPECT_FALSE(largest.negative());
    EXPECT_TRUE(smallest.negative());
    EXPECT_LT(smallest, -largest);
    EXPECT_EQ(smallest + largest, WideInteger{-1});
    EXPECT_EQ(largest - largest, WideInteger{0});
    EXPECT_THROW(half + half, ProgramError);
    EXPECT_THROW(largest + WideInteger{1}, ProgramError);
    EXPECT_THROW(smallest - WideInteger{1}, ProgramError);
    EXPECT_THROW(smallest + -half, ProgramError);
    // Subtraction overflows when the signs differ: this would be 2^320 - 1.
    EXPECT_THROW(largest - smallest, ProgramError);
}

TEST(WideInteger, OrdersNegativeBelowPositive) {
    EXPECT_LT(-PowerOfTwo(200), -PowerOfTwo(199));
    EXPECT_LT(-PowerOfTwo(199), WideInteger{-1});
    EXPECT_LT(WideInteger{-1}, WideInteger{0});
    EXPECT_LT(WideInteger{0}, WideInteger{1});
    EXPECT_LT(WideInteger{1}, PowerOfTwo(64));
    EXPECT_TRUE(WideInteger{-1}.negative());
    EXPECT_FALSE(WideInteger{0}.negative());
}

TEST(WideInteger, WhatDoesNotFitIsAProgrammingError) {
    // The product, 2^320, lies wholly above the 320 bits; cut off to fit, it would read as zero.
    EXPECT_THROW(PowerOfTwo(160) * PowerOfTwo(160), ProgramError);
    // A double makes at most 2^317; 2^318 comes from a sum.
    EXPECT_THROW(PowerOfTwo(318), ProgramError);
    EXPECT_THROW(PowerOfTwo(320), ProgramError);
    EXPECT_THROW(WideInteger::FromWhole(0.5), ProgramError);
    EXPECT_THROW(WideInteger::FromWhole(std::numeric_limits<double>::infinity()), ProgramError);
}

}  // namespace
