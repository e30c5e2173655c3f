#pragma once

// The words of a previous-format record as older builds wrote them: big-endian, whatever the
// machine. The effects' tests build such records field by field.
#include "core/StateFrame.h"

#include <cstdint>

namespace oldrecord
{
inline float big (float v)
{
    return qor::SwapFloatToBig (v);
}

inline int32_t bigInt (int32_t v)
{
    return int32_t (qor::SwapLongToBig (uint32_t (v)));
}
} // namespace oldrecord
