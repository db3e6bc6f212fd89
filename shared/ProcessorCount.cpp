/*
 * Counts the processors in the calling thread's affinity mask on Linux; elsewhere, or if that call
 * fails, the hardware count serves, with 0 raised to 1.
 */
#include "shared/ProcessorCount.h"

#include <algorithm>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace orvalis {

unsigned UsableProcessorCount() {
#ifdef __linux__
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return unsigned(std::max(1, CPU_COUNT(&allowed)));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace orvalis
