#pragma once
// ZROWriteStream: the bytes of a native document as the writer builds them,
// in the locale-free text output the exporters share. The blocks formatted
// apart are joined as pieces and written to disk once the document is
// complete.
#include "foundation/text_output.h"

using ZROWriteStream = MTextOutput;
