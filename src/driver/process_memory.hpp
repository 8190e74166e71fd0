// The memory of a short process: a run of the batch or interactive program
// takes a few megabytes, once, and exits.  The operating system gives them
// a page of 4 kB at a time, each at its first touch (about a thousand
// faults, a quarter of a one-case run).  Where the system can, the heap of
// such a process grows in large steps held in huge pages (2 MB, one fault
// each), no block is mapped or given back on its own, and a block freed is
// used again.  Only where the memory comes from, never what is in it: a
// run computes and writes the same.
#pragma once

namespace telvan {

// Call first in main, before the run allocates.  Does nothing where the C
// library or the system lacks the means.
void prepareShortProcessMemory();

}  // namespace telvan
