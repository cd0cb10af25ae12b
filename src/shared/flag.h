// The flags of the matches. A flag is a single-precision real like every other number of a
// match: 0 is clear, -1 is set, and any value but 0 counts as set.
#pragma once

inline constexpr float kFlagClear = 0;
inline constexpr float kFlagSet = -1;

inline bool IsSet(float flag) {
    return flag != kFlagClear;
}

inline void SetFlag(float& flag) {
    flag = kFlagSet;
}

inline void ClearFlag(float& flag) {
    flag = kFlagClear;
}
