#pragma once
// Readers of the option arrays through which named values pass between the
// host and plug-ins: pairs of (ANSI name, pointer-sized value) ended by a
// null name. Names compare byte for byte; the first pair of a name counts,
// and a null array holds nothing.
#include <cstdint>

// 0 when absent.
intptr_t FindOption(const void* options, const char* name);
// The value field of the pair, where the host stores a result; null when
// absent.
intptr_t* FindOptionSlot(void* options, const char* name);
// The int the value points to; the default when absent or null.
int GetOptionInt(const void* options, const char* name, int defaultValue);
