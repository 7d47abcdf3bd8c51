#pragma once
// How much memory the system could still give the program. Linux overcommits,
// so large buffers are checked against this before they are allocated rather
// than failing when they are first touched.
#include <cstdint>

// MemAvailable of /proc/meminfo in bytes; the free RAM of sysinfo when that
// line is missing.
uint64_t AvailableMemoryBytes();
