// The bin kernels for AVX2 with FMA (this unit is compiled with -mavx2 -mfma).
#define QOR_BIN_ISA avx2
#include "dsp/BinKernelsImpl.h"
