#pragma once
// Names in the DoGA text files (shapes, attributes): a name is written bare
// when the files' reader takes it as one token, else in double quotes.
#include <string_view>

class MTextOutput;

// True when text holds a character other than A-Z, a-z, 0-9 and _ . : / \.
bool NeedsQuoting(const wchar_t* text);
// Appends the 8-bit name, quoted when NeedsQuoting asks for it.
void AppendDogaName(MTextOutput& out, const char* ansiName);
