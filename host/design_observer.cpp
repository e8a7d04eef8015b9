/*
 * Formats a printf-style trace line into a stack buffer, cutting it at 1,023 characters, and
 * passes it to Trace.
 */
#include "host/design_observer.h"

#include <cstdarg>
#include <cstdio>

namespace kestrel {

void DesignTrace(IDesignObserver& observer, const char* szFormat, ...) {
    char szBuffer[1024];
    va_list args;
    va_start(args, szFormat);
    std::vsnprintf(szBuffer, sizeof szBuffer, szFormat, args);
    va_end(args);
    observer.Trace(szBuffer);
}

}  // namespace kestrel
