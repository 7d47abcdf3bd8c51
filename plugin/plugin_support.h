#pragma once
// What the exported plug-in functions share: the debug lines of bad
// arguments, bounded copies of names, and the marks of a change.
#include <string>

class MObject;

// The formatted line on the debugger output; format has at most one %d.
void ReportPluginError(const char* format, int value = 0);
// Copies at most size - 1 bytes of text and terminates the buffer; a null
// buffer or a size below 1 is reported for function and nothing written.
void CopyPluginText(const char* function, char* buffer, int size, const char* text);
// The object changed, and with list its document's object list too.
void MarkObjectChanged(MObject* object, bool list);
