// The bin kernels for baseline x86-64.
#define QOR_BIN_ISA sse2
#include "dsp/BinKernelsImpl.h"
