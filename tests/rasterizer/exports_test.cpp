// The shared library exports exactly the drawing interface, as plain C
// names, and nothing of its internals.
#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

// Compares the set of symbols that nm reports for the built library with a fixed list of names. It
// runs nm through a pipe, gathers all its text, then takes a name and a type letter from each
// line. Comparing whole sets catches both a missing entry point and a leaked helper, and an exact
// match of the names rules out C++ mangling.
TEST(Exports, DynamicSymbolTableHoldsExactlyTheInterface)
{
    const std::set<std::string> expected = {
        "zrrAlphaEnable", "zrrBitmap1", "zrrBox3", "zrrBox3f", "zrrBox3fg", "zrrBox", "zrrBoxf", "zrrBoxfg",
        "zrrClear", "zrrDestroy", "zrrGetColor", "zrrGetDib", "zrrGetZBuffer", "zrrImage2D3", "zrrImage2D",
        "zrrInitBuffer", "zrrLine3", "zrrLine3f", "zrrLine3fg", "zrrLine", "zrrLinef", "zrrLinefg", "zrrPut",
        "zrrRender", "zrrSetAlphaMap", "zrrSetColor4f", "zrrSetColor", "zrrSetColorf", "zrrSetRenderBpp",
        "zrrSetRunner", "zrrSetTexture", "zrrTriangle3", "zrrTriangle3c", "zrrTriangle3cf", "zrrTriangle3cfg",
        "zrrTriangle3ct", "zrrTriangle3ctf", "zrrTriangle3ctfg", "zrrTriangle3f", "zrrTriangle3fg", "zrrTriangle3t",
        "zrrTriangle3tf", "zrrTriangle3tfg", "zrrTriangle", "zrrTrianglec", "zrrTrianglecf", "zrrTrianglecfg",
        "zrrTrianglect", "zrrTrianglectf", "zrrTrianglectfg", "zrrTrianglef", "zrrTrianglefg", "zrrTrianglet",
        "zrrTriangletf", "zrrTriangletfg", "zrrZBufferEnable", "zrrZTestEnable"};
    // The count guards the list itself: a forgotten comma would join two neighbouring literals
    // into one name, and a repeated name would vanish in the set.
    ASSERT_EQ(expected.size(), 57u);

    const std::string command = std::string(ZR_NM) + " -D --defined-only --format=posix '" + ZRREND_LIBRARY + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr) << command;
    std::string output;
    char buffer[4096];
    // Reading runs to end of file before pclose, so nm can write everything and its exit status
    // reflects its own success.
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    ASSERT_EQ(pclose(pipe), 0) << command << "\n" << output;

    // posix format: "name type value size"; every defined dynamic symbol.
    std::set<std::string> exported;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name, type;
        fields >> name >> type;
        if (!name.empty())
            exported.insert(name);
        EXPECT_EQ(type, "T") << line;  // functions, in the text section
    }
    EXPECT_EQ(exported, expected);
}

}  // namespace
