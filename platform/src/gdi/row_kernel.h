// Row kernels built for more than one instruction set: the loader picks the widest the machine
// has (GCC's function clones on x86-64; elsewhere one build for the baseline).
#pragma once

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define VQ_ROW_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define VQ_ROW_KERNEL
#endif
