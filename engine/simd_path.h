#pragma once
#include <string>

namespace kestrel {

// How the distance screen runs probes: one at a time, or one probe per SIMD lane.
enum class SimdPath { Scalar, Avx2, Avx512, Neon };
// The paths of the processor the build is for, narrowest first.
#if defined(__x86_64__)
constexpr SimdPath kSimdPaths[] = {SimdPath::Scalar, SimdPath::Avx2, SimdPath::Avx512};
#elif defined(__aarch64__)
constexpr SimdPath kSimdPaths[] = {SimdPath::Scalar, SimdPath::Neon};
#else
constexpr SimdPath kSimdPaths[] = {SimdPath::Scalar};
#endif

bool SimdPathAvailable(SimdPath path);

// "scalar", "avx2", "avx512" or "neon".
const char* SimdPathName(SimdPath path);

// The widest path this CPU runs, or the one of kSimdPaths that KESTREL_SIMD names ("scalar",
// "avx2", "avx512"; on ARM64 "scalar", "neon") when the CPU runs it. The variable is read once
// per process.
SimdPath DefaultSimdPath();

// What is wrong with KESTREL_SIMD: a message that names the valid choices when the variable is
// set to no path's name, which DefaultSimdPath would pass over; empty when it is unset or names
// a path. Each program decides how to refuse.
std::string SimdEnvironmentError();

}  // namespace kestrel
