// The full-state reader: any bytes a host may hand back as a saved project state.
#include "StateFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    qorfuzz::checkStateLoad (data, size, true);
    return 0;
}
