/*
 * Decides whether a name can stand bare in a line of a DoGA text file and appends it bare or
 * quoted.
 */
#include "formats/export/doga_names.h"

#include "foundation/text_encoding.h"
#include "foundation/text_output.h"

namespace {

bool IsPlainByte(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == ':' || c == '/' || c == '\\';
}

} // namespace

bool NeedsQuoting(const wchar_t* text)
{
    // The 0x7f test comes first: the cast would cut 0x3042 to 0x42, 'B', and pass it.
    for (const wchar_t* p = text; *p; ++p)
        if (*p > 0x7f || !IsPlainByte(static_cast<unsigned char>(*p)))
            return true;
    return false;
}

void AppendDogaName(MTextOutput& out, const char* ansiName)
{
    // An empty name would vanish from the line: it is quoted too.
    if (!*ansiName || NeedsQuoting(AnsiToWide(ansiName).c_str()))
        out.Quoted(ansiName);
    else
        out.Text(ansiName);
}
