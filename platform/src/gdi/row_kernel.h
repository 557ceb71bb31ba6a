// Row kernels built for more than one instruction set: the loader picks the widest the machine
// has (GCC's function clones on x86-64; elsewhere one build for the baseline). Kernels written
// with AVX2 intrinsics are built where VQ_AVX2_KERNELS is set and run where k_has_avx2 holds.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define VQ_ROW_KERNEL __attribute__((target_clones("avx2", "default")))
#define VQ_AVX2_KERNELS 1
#include <immintrin.h>

namespace vq::gdi {

inline const bool k_has_avx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();

} // namespace vq::gdi
#else
#define VQ_ROW_KERNEL
#endif
