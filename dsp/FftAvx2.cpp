// The FFT's transforms for AVX2 with FMA (this unit is compiled with -mavx2 -mfma).
#define QOR_FFT_ISA avx2
#include "dsp/FftImpl.h"
