#pragma once
// How many processors this process may run on: the CPU affinity, which taskset or a container may
// set below the machine's count. Threads are sized from it, in the programs and benchmarks alike.
namespace orvalis {

unsigned UsableProcessorCount(); // at least 1

} // namespace orvalis
