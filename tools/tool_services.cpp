/*
 * Holds the two installed callbacks in function-local statics, built on first use, so installing
 * works even during another file's static initialisation.
 */
#include "tools/tool_services.h"

namespace {

MBeepHandler& Beep()
{
    static MBeepHandler beep;
    return beep;
}

MGlyphSource& Glyphs()
{
    static MGlyphSource glyphs;
    return glyphs;
}

} // namespace

MBeepHandler SetToolBeep(MBeepHandler beep)
{
    // The move leaves the stored function unspecified, so the assignment must follow before anyone
    // calls it.
    MBeepHandler previous = std::move(Beep());
    Beep() = std::move(beep);
    return previous;
}

void ToolBeep()
{
    // Calling an empty std::function would throw std::bad_function_call.
    if (Beep())
        Beep()();
}

MGlyphSource SetToolGlyphSource(MGlyphSource source)
{
    MGlyphSource previous = std::move(Glyphs());
    Glyphs() = std::move(source);
    return previous;
}

DibStream* ToolGlyph(const char* name) { return Glyphs() ? Glyphs()(name) : nullptr; }
