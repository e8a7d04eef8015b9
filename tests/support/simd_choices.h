#pragma once

namespace kestrel::testing {

// The KESTREL_SIMD choices that a refusal names: the paths of the processor the build is for.
#if defined(__x86_64__)
inline constexpr char kSimdChoices[] = "scalar, avx2, avx512";
#elif defined(__aarch64__)
inline constexpr char kSimdChoices[] = "scalar, neon";
#else
inline constexpr char kSimdChoices[] = "scalar";
#endif

}  // namespace kestrel::testing
