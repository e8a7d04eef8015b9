/*
 * Picks the SIMD path for the distance screen from what this processor runs, once per process: the
 * one KESTREL_SIMD names if the CPU runs it, else the widest. It also reports a variable that
 * names no path.
 */
#include "engine/simd_path.h"

#include <cstdlib>
#include <cstring>

namespace kestrel {
namespace {

constexpr char kSimdVariable[] = "KESTREL_SIMD";

}  // namespace

bool SimdPathAvailable(SimdPath path) {
#if defined(__x86_64__)
    // Checked on the running CPU, not at build time; NEON never counts as available on x86-64.
    switch (path) {
        case SimdPath::Avx512: return __builtin_cpu_supports("avx512f");
        case SimdPath::Avx2: return __builtin_cpu_supports("avx2");
        case SimdPath::Scalar: return true;
        case SimdPath::Neon: break;
    }
    return false;
#elif defined(__aarch64__)
    return path == SimdPath::Scalar || path == SimdPath::Neon;  // every ARM64 processor has NEON
#else
    return path == SimdPath::Scalar;
#endif
}

const char* SimdPathName(SimdPath path) {
    switch (path) {
        case SimdPath::Avx512: return "avx512";
        case SimdPath::Avx2: return "avx2";
        case SimdPath::Neon: return "neon";
        case SimdPath::Scalar: break;
    }
    return "scalar";
}

SimdPath DefaultSimdPath() {
    // A name that matches no path, or a path this CPU lacks, is passed over silently. kSimdPaths
    // runs narrowest first, so the last available path is the widest.
    static const SimdPath chosen = [] {
        const char* szWanted = std::getenv(kSimdVariable);
        for (SimdPath path : kSimdPaths)
            if (szWanted && std::strcmp(szWanted, SimdPathName(path)) == 0 && SimdPathAvailable(path)) return path;
        SimdPath best = SimdPath::Scalar;
        for (SimdPath path : kSimdPaths)
            if (SimdPathAvailable(path)) best = path;
        return best;
    }();
    return chosen;
}

std::string SimdEnvironmentError() {
    const char* szWanted = std::getenv(kSimdVariable);
    if (!szWanted || *szWanted == 0) return {};  // set empty: as good as unset
    std::string strChoices;
    for (SimdPath path : kSimdPaths) {
        // Only the name is checked, not availability, so avx512 on a CPU without it gives no error
        // here.
        if (std::strcmp(szWanted, SimdPathName(path)) == 0) return {};
        strChoices += std::string(strChoices.empty() ? "" : ", ") + SimdPathName(path);
    }
    return std::string(kSimdVariable) + "=" + szWanted + " names no SIMD path; the choices are " + strChoices;
}

}  // namespace kestrel
