// WIDE_CLONES before a function builds it twice on x86-64 from the same
// code, for the baseline and for AVX2, and the loader picks the one the
// processor runs. Elsewhere (WebAssembly too) there is the one plain build.
#pragma once

#if defined(__x86_64__) && defined(__ELF__)
#define WIDE_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define WIDE_CLONES
#endif
