#pragma once
// ZROWriteStream: the bytes of a native document as the writer builds them,
// in the locale-free text output the exporters share. The document is
// written to disk whole once it is complete.
#include "foundation/text_output.h"

using ZROWriteStream = MTextOutput;
