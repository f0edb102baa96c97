// Counts the heap allocations of a test program. Linking kv_test_alloc_count replaces the
// global operator new with one that counts, so a test reads the count before and after a
// warm frame and checks that nothing was allocated in between. The replacement is global:
// such tests live in programs of their own.
#pragma once

namespace AllocCount {
// Allocations made by the whole program so far.
long now();
} // namespace AllocCount
