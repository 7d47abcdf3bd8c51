#pragma once
// The Windows tick count: milliseconds from an arbitrary start (the system's
// boot), as a 32-bit value that wraps after about 49.7 days. Intervals are
// taken by unsigned subtraction, which stays right across the wrap.
#include <cstdint>

uint32_t GetTickCount();
