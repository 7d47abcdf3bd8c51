#pragma once
// POV-Ray identifiers for the names of objects and materials. Stored names
// may be empty, hold dots or blanks ("Material.001") or be keywords
// ("mesh"), and POV-Ray stops at any of them; these are valid, unique names
// derived from them, the same at the declaration and every use.
#include <set>
#include <string>

class MPovIdentifiers {
public:
    // Names already taken (the writer's own declarations).
    void Reserve(const std::string& name) { taken.insert(name); }
    // Letters, digits and '_' with no leading digit, never a keyword and not
    // given out before; fallback stands in for an empty name.
    std::string Make(const char* name, const char* fallback);

private:
    std::set<std::string> taken;
};
