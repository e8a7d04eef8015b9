#pragma once
#include <string>

namespace kestrel {

// How the distance screen runs one-word probes: one at a time, or one probe per SIMD lane.
enum class SimdPath { Scalar, Avx2, Avx512 };
constexpr SimdPath kSimdPaths[] = {SimdPath::Scalar, SimdPath::Avx2, SimdPath::Avx512};  // narrowest first

bool SimdPathAvailable(SimdPath path);

// "scalar", "avx2" or "avx512".
const char* SimdPathName(SimdPath path);

// The widest path this CPU runs, or the one that KESTREL_SIMD names ("scalar", "avx2",
// "avx512") when the CPU runs it. The variable is read once per process.
SimdPath DefaultSimdPath();

// What is wrong with KESTREL_SIMD: a message that names the valid choices when the variable is
// set to no path's name, which DefaultSimdPath would pass over; empty when it is unset or names
// a path. Each program decides how to refuse.
std::string SimdEnvironmentError();

}  // namespace kestrel
