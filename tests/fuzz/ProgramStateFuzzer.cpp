// The current-program reader: what preset files and single-program hosts hand back.
#include "StateFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    qorfuzz::checkStateLoad (data, size, false);
    return 0;
}
