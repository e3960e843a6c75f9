#pragma once
// Counts heap allocations (operator new) between start() and stop(). The
// program that uses it compiles AllocationCounter.cpp into itself, which
// replaces the global operator new; it is kept out of the support library so
// that no other program gets the replacement.

namespace zortest::allocations {

void start();
// The number of allocations since start().
long stop();

}  // namespace zortest::allocations
