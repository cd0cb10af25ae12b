/*
 * Signed whole-number arithmetic of fixed width, in two's complement with the lowest limb first.
 * Addition is the base: negation inverts and adds 1, and subtraction adds the negated operand.
 * Multiplication works on magnitudes and sets the sign last. Results that do not fit fail a
 * Require instead of wrapping.
 */
#include "console/wide_integer.h"

#include <cmath>

#include "console/errors.h"

WideInteger::WideInteger(std::int64_t value) {
    const auto bits = static_cast<std::uint64_t>(value);
    limbs_[0] = static_cast<std::uint32_t>(bits);
    limbs_[1] = static_cast<std::uint32_t>(bits >> kLimbBits);
    // Copies the sign into the upper limbs: -1 becomes all ones in every limb.
    const std::uint32_t extension = value < 0 ? ~std::uint32_t{0} : 0;
    for (int i = 2; i < kLimbs; ++i)
        limbs_[i] = extension;
}

WideInteger WideInteger::FromWhole(double value) {
    Require(std::isfinite(value) && value == std::trunc(value));
    // value = fraction * 2^exponent with the fraction's 53 bits made a whole number.
    int exponent = 0;
    // For 6.0 the fraction is 0.75 and the exponent 3, so shift is -50 and the mantissa, 0.75 *
    // 2^53, moves down to 6. Zero gives shift -53 and mantissa 0.
    const double fraction = std::frexp(std::fabs(value), &exponent);
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    int shift = exponent - 53;
    if (shift < 0) {
        mantissa >>= -shift;  // only zeros fall off: the value is whole
        shift = 0;
    }
    // The mantissa's top bit is 52, so this keeps every SetBit inside the limbs and clear of the
    // sign bit.
    Require(shift + 53 < kLimbs * kLimbBits - 1);
    WideInteger result;
    for (int bit = 0; bit < 64; ++bit) {
        if ((mantissa >> bit) & 1)
            result.SetBit(bit + shift);
    }
    return value < 0 ? -result : result;
}

void WideInteger::SetBit(int bit) {
    limbs_[bit / kLimbBits] |= std::uint32_t{1} << (bit % kLimbBits);
}

WideInteger WideInteger::Magnitude() const {
    return negative() ? -*this : *this;
}

WideInteger operator+(const WideInteger& a, const WideInteger& b) {
    WideInteger sum;
    std::uint64_t carry = 0;
    for (int i = 0; i < WideInteger::kLimbs; ++i) {
        const std::uint64_t limb = std::uint64_t{a.limbs_[i]} + b.limbs_[i] + carry;
        sum.limbs_[i] = static_cast<std::uint32_t>(limb);
        // The carry is 0 or 1. The one out of the top limb is dropped, as two's complement needs:
        // -1 + 1 gives 0.
        carry = limb >> WideInteger::kLimbBits;
    }
    // Two numbers of one sign can only overflow into the other.
    Require(a.negative() != b.negative() || sum.negative() == a.negative());
    return sum;
}

WideInteger operator-(const WideInteger& a) {
    WideInteger inverted;
    for (int i = 0; i < WideInteger::kLimbs; ++i)
        inverted.limbs_[i] = ~a.limbs_[i];
    WideInteger negated = inverted + WideInteger{1};
    Require(!(a.negative() && negated.negative()));  // the most negative number has no opposite
    return negated;
}

// b must have an opposite, so the most negative number cannot be subtracted.
WideInteger operator-(const WideInteger& a, const WideInteger& b) {
    return a + -b;
}

// Long multiplication of the magnitudes into twice the width; the upper half must stay empty.
WideInteger operator*(const WideInteger& a, const WideInteger& b) {
    constexpr int kLimbs = WideInteger::kLimbs;
    const WideInteger x = a.Magnitude();
    const WideInteger y = b.Magnitude();
    std::array<std::uint32_t, 2 * kLimbs> product{};
    for (int i = 0; i < kLimbs; ++i) {
        std::uint64_t carry = 0;
        for (int j = 0; j < kLimbs; ++j) {
            // Cannot overflow: (2^32 - 1)^2 + 2 * (2^32 - 1) is exactly 2^64 - 1.
            const std::uint64_t limb =
                std::uint64_t{x.limbs_[i]} * y.limbs_[j] + product[i + j] + carry;
            product[i + j] = static_cast<std::uint32_t>(limb);
            carry = limb >> WideInteger::kLimbBits;
        }
        product[i + kLimbs] = static_cast<std::uint32_t>(carry);
    }
    WideInteger result;
    for (int i = 0; i < kLimbs; ++i) {
        Require(product[i + kLimbs] == 0);
        result.limbs_[i] = product[i];
    }
    // The magnitude must leave the sign bit clear, so a product equal to the most negative number
    // is refused too.
    Require(!result.negative());
    return a.negative() != b.negative() ? -result : result;
}

std::strong_ordering operator<=>(const WideInteger& a, const WideInteger& b) {
    if (a.negative() != b.negative())
        return a.negative() ? std::strong_ordering::less : std::strong_ordering::greater;
    // Within one sign, two's complement orders as the unsigned limbs do.
    for (int i = WideInteger::kLimbs - 1; i >= 0; --i) {
        if (a.limbs_[i] != b.limbs_[i])
            return a.limbs_[i] <=> b.limbs_[i];
    }
    return std::strong_ordering::equal;
}
