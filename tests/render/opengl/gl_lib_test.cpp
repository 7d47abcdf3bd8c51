/*
 * Checks the OpenGL library wrapper against a recorder that stands in for both the driver and the
 * window, so no real context is needed. A library binds its entries when constructed, is given a
 * host by Enable, and then brackets each frame with BeginPaint and EndPaint; the tests read the
 * recorded calls and the global GLLastError to see what each step did. The later cases follow
 * texture names through release, a second context, a destroyed library and a lost context.
 */
#include "render/opengl/gl_lib.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/debug_print.h"
#include "image/dib_stream.h"
#include "image/image_library_adapter.h"
#include "model/mapping.h"
#include "gl_recorder.h"

namespace {

// A second window for a second context.
struct FakeHost : GLContextHost {
    // Plain switches that a test flips to act out a dead window or a context that is not current.
    bool valid = true, current = false;
    bool IsContextValid() const override { return valid; }
    bool IsContextCurrent() const override { return current; }
    void GetClientSize(int& w, int& h) const override { w = 10, h = 10; }
};

class GLLibTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallImageLibrary();
        // The sink writes into this fixture's log, so TearDown has to remove it before the log is
        // destroyed.
        SetDebugPrintSink([this](const wchar_t* text, int quiet) { log.emplace_back(text, quiet); });
    }
    void TearDown() override { SetDebugPrintSink({}); }

    // Libraries are locals of the test bodies and so are destroyed before this recorder, whose
    // functions they call.
    GLRecorder rec;
    std::vector<std::pair<std::wstring, int>> log;
};

TEST_F(GLLibTest, BindsEveryEntryAndAMissingOneIsLoggedAndStopsDrawing)
{
    {
        GLLib lib(rec);
        EXPECT_TRUE(lib.loaded);
        EXPECT_TRUE(log.empty());
        EXPECT_TRUE(lib.Enable(&rec));
    }
    // Set before the second library is built, because entries are looked up during construction.
    // The set sorts glNewList before glViewport, so the log order below comes from the library's
    // table and not from here.
    rec.missing = {"glNewList", "glViewport", "glAccum"};
    GLLib lib(rec);
    EXPECT_FALSE(lib.loaded);
    ASSERT_EQ(log.size(), 3u);
    // Table order: glAccum comes first, the display-list entries last.
    EXPECT_EQ(log[0].first, L"GLProc:glAccum none.\n");
    EXPECT_EQ(log[1].first, L"GLProc:glViewport none.\n");
    EXPECT_EQ(log[2].first, L"GLProc:glNewList none.\n");
    EXPECT_EQ(log[1].second, 0);
    // The host is valid, as the first library showed; the missing entries alone make this fail.
    EXPECT_FALSE(lib.Enable(&rec));
    EXPECT_FALSE(lib.BeginPaint());
}

TEST_F(GLLibTest, HasExtensionMatchesWholeWordsOnly)
{
    GLLib lib(rec);
    // Holds each searched name whole, as the start of a longer word, or inside one, and ends with
    // a name that has no blank after it.
    rec.extensions = "GL_EXT_bgra_long XGL_ARB_middle GL_ARB_first_x GL_ARB_exact GL_ARB_last";
    const std::pair<const char*, bool> cases[] = {
        {"GL_EXT_bgra", false},  // the start of a longer name
        {"GL_ARB_middle", false}, // inside a name
        {"GL_ARB_exact", true},  {"GL_ARB_last", true}, {"GL_EXT_bgra_long", true},
        {"GL_ARB_first", false}, {"", false},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(lib.HasExtension(name), expected) << name;
    rec.calls.clear();
    // The whole string does occur in the list above, so a plain substring search would find it.
    EXPECT_FALSE(lib.HasExtension("GL_ARB_exact GL_ARB_last"));
    EXPECT_EQ(rec.Count("glGetString"), 0u) << "a blank needs no driver";
}

TEST_F(GLLibTest, FrameBracketAndFirstPaintQueries)
{
    GLLib lib(rec);
    // Ending a frame that never began counts as success and sends nothing to the driver.
    EXPECT_TRUE(lib.EndPaint()) << "without a context";
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_FALSE(lib.BeginPaint());

    FakeHost none;
    none.valid = false;
    // GLLastError is global, so it is cleared first to show that this Enable sets it: 1 for an
    // invalid host, and 3 further down for a context that is not current.
    GLLastError = 0;
    EXPECT_FALSE(lib.Enable(&none));
    EXPECT_EQ(GLLastError, 1);

    rec.maxTextureSize = 4096;
    ASSERT_TRUE(lib.Enable(&rec));
    rec.current = false;
    EXPECT_FALSE(lib.BeginPaint());
    EXPECT_EQ(GLLastError, 3);
    EXPECT_TRUE(rec.calls.empty());

    rec.current = true;
    ASSERT_TRUE(lib.BeginPaint());
    // Viewport and the three enables belong to the start of a frame; the last two calls are the
    // capability queries of the first one.
    const std::vector<std::string> expected = {"glViewport", "glEnable", "glEnable", "glEnable", "glGetString",
                                               "glGetIntegerv"};
    EXPECT_EQ(rec.Names(), expected);
    // The size is the recorder's default window, 64 by 48.
    EXPECT_EQ(rec.calls[0].args, (std::vector<double>{0, 0, 64, 48}));
    EXPECT_EQ(rec.calls[1].args[0], GL_DEPTH_TEST);
    EXPECT_EQ(rec.calls[2].args[0], GL_LIGHTING);
    EXPECT_EQ(rec.calls[3].args[0], GL_LIGHT0);
    // The recorder's default extension string names GL_ARB_texture_non_power_of_two.
    EXPECT_TRUE(lib.nonPowerOfTwo);
    EXPECT_EQ(lib.maxTextureSize, 4096);
    EXPECT_TRUE(lib.painting);
    rec.calls.clear();
    EXPECT_TRUE(lib.EndPaint());
    EXPECT_EQ(rec.Names(), (std::vector<std::string>{"glFlush", "glGetError"}));
    rec.calls.clear();
    ASSERT_TRUE(lib.BeginPaint());
    EXPECT_EQ(rec.Count("glGetString"), 0u) << "capabilities are read once";
}

TEST_F(GLLibTest, AFrameThatLeavesTheContextUnusableFails)
{
    GLLib lib(rec);
    ASSERT_TRUE(lib.Enable(&rec));
    // An error the renderer may cause passes; memory or the context gone
    // ends the frame in failure.
    const struct {
        GLenum error;
        bool ends;
    } cases[] = {{GL_INVALID_ENUM, true}, {GL_OUT_OF_MEMORY, false}, {GL_CONTEXT_LOST, false}};
    for (const auto& c : cases) {
        // The test clears the code itself, so a 4 from one round cannot be taken for the result of
        // the next.
        GLLastError = 0;
        ASSERT_TRUE(lib.BeginPaint());
        // Raised after the frame has begun, so it is EndPaint that reads it; the recorder clears
        // the flag on reading, which leaves nothing over for the next round.
        rec.error = c.error;
        EXPECT_EQ(lib.EndPaint(), c.ends) << c.error;
        // A tolerated error is not kept: GL_INVALID_ENUM still leaves frameError at GL_NO_ERROR.
        EXPECT_EQ(lib.frameError, c.ends ? GLenum(GL_NO_ERROR) : c.error);
        EXPECT_EQ(GLLastError, c.ends ? 0 : 4);
    }
    ASSERT_TRUE(lib.BeginPaint());
    EXPECT_TRUE(lib.EndPaint()) << "the next frame starts afresh";
    EXPECT_EQ(lib.frameError, GLenum(GL_NO_ERROR));
}

TEST_F(GLLibTest, ClearColourLowByteIsRedAndAlphaZero)
{
    GLLib lib(rec);
    ASSERT_TRUE(lib.Enable(&rec));
    // Shifting the set byte through the value shows the order: 0x0000FF is pure red and 0xFF0000
    // pure blue.
    const std::pair<uint32_t, std::vector<double>> cases[] = {
        {0x0000FF, {1, 0, 0, 0}}, {0xFF0000, {0, 0, 1, 0}}, {0x00FF00, {0, 1, 0, 0}}};
    for (const auto& [colour, rgba] : cases) {
        rec.calls.clear();
        lib.clearColor = colour;
        lib.Clear();
        ASSERT_EQ(rec.Count("glClearColor"), 1u);
        EXPECT_EQ(rec.Of("glClearColor")[0].args, rgba);
        EXPECT_EQ(rec.Of("glClear")[0].args[0], GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    EXPECT_TRUE(lib.RealizePalette());
}

TEST_F(GLLibTest, TwoLibrariesShareTheLibraryAndKeepTheirOwnDeletions)
{
    // The counter spans the process, so the test compares against its starting value.
    const int before = GLLib::InstanceCount();
    FakeHost hostB;
    // Held by pointer so that it can be destroyed halfway through while b lives on.
    auto a = std::make_unique<GLLib>(rec);
    GLLib b(rec);
    EXPECT_EQ(GLLib::InstanceCount(), before + 2);
    ASSERT_TRUE(a->Enable(&rec));
    ASSERT_TRUE(b.Enable(&hostB));

    // A texture of a's context, made while a paints.
    auto* image = new DibStream;
    ASSERT_TRUE(image->Create(8, 8, 32));
    MTexture map(image);
    ASSERT_TRUE(a->BeginPaint());
    const uint32_t name = map.GetGLTexture(a.get());
    ASSERT_NE(name, 0u);
    EXPECT_EQ(rec.Count("glTexImage2D"), 1u);
    EXPECT_EQ(map.GetGLTexture(a.get()), name);
    EXPECT_EQ(rec.Count("glTexImage2D"), 1u) << "uploaded once";
    a->EndPaint();

    // Released between frames: queued for a, not deleted in b's context.
    ASSERT_TRUE(map.ReleaseDeviceTexture(a.get()));
    // The name belongs to a's context, which may not be current now, so it waits here until a
    // paints again.
    EXPECT_EQ(a->textureDeleteQueue, std::vector<GLuint>{name});
    rec.calls.clear();
    // Passes the current context from one host to the other, since BeginPaint refuses a host whose
    // context is not current.
    rec.current = false;
    hostB.current = true;
    ASSERT_TRUE(b.BeginPaint());
    EXPECT_EQ(rec.Count("glDeleteTextures"), 0u);
    b.EndPaint();
    hostB.current = false;
    rec.current = true;
    ASSERT_TRUE(a->BeginPaint());
    ASSERT_EQ(rec.Count("glDeleteTextures"), 1u);
    // The recorder lists the count first and then each name.
    EXPECT_EQ(rec.Of("glDeleteTextures")[0].args, (std::vector<double>{1, double(name)}));
    EXPECT_TRUE(a->textureDeleteQueue.empty());

    // Released while a paints: deleted at once.
    ASSERT_NE(map.GetGLTexture(a.get()), 0u);
    rec.calls.clear();
    ASSERT_TRUE(map.ReleaseDeviceTexture(a.get()));
    EXPECT_EQ(rec.Count("glDeleteTextures"), 1u);
    a->EndPaint();

    // An entry of a library that is gone is dropped without a call.
    ASSERT_TRUE(a->BeginPaint());
    ASSERT_NE(map.GetGLTexture(a.get()), 0u);
    a->EndPaint();
    // Kept as a key to look up the map's entry; the object behind it no longer exists.
    GLLib* gone = a.get();
    a.reset();
    EXPECT_EQ(GLLib::InstanceCount(), before + 1);
    rec.calls.clear();
    EXPECT_TRUE(map.ReleaseDeviceTexture(gone));
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_TRUE(b.loaded);
}

TEST_F(GLLibTest, ANameOfALostContextIsMadeAgain)
{
    GLLib lib(rec);
    ASSERT_TRUE(lib.Enable(&rec));
    auto* image = new DibStream;
    ASSERT_TRUE(image->Create(4, 4, 8));
    MAlphaMap map(image);
    EXPECT_FALSE(map.SetGLTexture(nullptr));
    ASSERT_TRUE(lib.BeginPaint());
    const uint32_t first = map.GetGLTexture(&lib);
    ASSERT_NE(first, 0u);
    // Names given out before this call count as void, although the map still remembers one.
    lib.ContextLost();
    rec.calls.clear();
    const uint32_t second = map.GetGLTexture(&lib);
    // The recorder never hands out a number twice, so a different name proves that a new texture
    // was made.
    EXPECT_NE(second, first);
    EXPECT_EQ(rec.Count("glGenTextures"), 1u);
    // An 8-bit map: white texels whose alpha is the map.
    ASSERT_EQ(rec.Count("glTexImage2D"), 1u);
    // Argument 6 of glTexImage2D is the format of the source pixels.
    EXPECT_EQ(rec.Of("glTexImage2D")[0].args[6], GL_RGBA);
}

} // namespace
