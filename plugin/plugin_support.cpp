/*
 * Formats bad-argument reports for the debugger output, copies text into caller-supplied buffers
 * with truncation, and flags an object and its document's object list as changed.
 */
#include "plugin/plugin_support.h"

#include "foundation/text_encoding.h"
#include "model/document.h"
#include "model/object.h"
#include "platform/debug_output.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

void ReportPluginError(const char* format, int value)
{
    char line[256];
    std::snprintf(line, sizeof line, format, value);
    OutputDebugStringW(AnsiToWide(line).c_str());
}

void CopyPluginText(const char* function, char* buffer, int size, const char* text)
{
    if (!buffer || size < 1) {
        const std::string format = std::string(function) + "() : Invalid buffer size[%d].\r\n";
        ReportPluginError(format.c_str(), size);
        return;
    }
    // One byte is kept for the terminator: with size 4 and text "abcdef", length is 3 and the
    // buffer ends as "abc".
    const size_t length = std::min(std::strlen(text ? text : ""), size_t(size - 1));
    std::memcpy(buffer, text ? text : "", length);
    buffer[length] = '\0';
}

void MarkObjectChanged(MObject* object, bool list)
{
    object->SetModified();
    if (list && object->document)
        object->document->objectListChanged = true;
}
