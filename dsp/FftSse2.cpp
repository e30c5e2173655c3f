// The FFT's transforms for baseline x86-64.
#define QOR_FFT_ISA sse2
#include "dsp/FftImpl.h"
