// Random drawing through the library and through the plain reference model
// must leave the same bytes in the frame buffer and the same depth bits, at
// every pixel depth, after every call.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "reference_raster.h"
#include "zrr_test_util.h"

namespace {

using zrrtest::Frame;

// Draws the same random calls through two rasterizers and checks after each call that their frames
// still agree. A Driver takes its frame size, textures, call choices and arguments from one seeded
// generator, so a seed replays the same run. Run repeats Step, which picks a call and lets Both
// make it on the zrr functions and on the model, and then Same, which compares pixels and depths.
// The textures live in vectors owned by the Driver, because both sides are handed raw pointers
// into them. The parameterised test at the end runs up to 60 seeds of 400 calls for each mix of
// pixel depth and depth buffer.
struct Texture {
    std::vector<uint8_t> bytes;
    int width, height, stride;
};

// One object is one run at a fixed pixel depth. Since the random values all come from rng_ in
// sequence, adding, removing or reordering a draw changes what a given seed does from that point
// on.
class Driver {
public:
    Driver(uint32_t seed, int bpp, bool zBuffer) : rng_(seed)
    {
        // The zrr functions take no handle, so their state is shared between drivers, while model_
        // is new for each one. The library is therefore reset before anything is set up or
        // compared.
        zrrtest::ResetState();
        width_ = Pick(1, 72);
        height_ = Pick(1, 48);
        // The depth buffer switch and the pixel depth go before the buffer call, since the model's
        // initBuffer reads both when it lays out the frame.
        zrrZBufferEnable(zBuffer);
        model_.zBufferEnable(zBuffer);
        zrrSetRenderBpp(bpp);
        model_.setRenderBpp(bpp);
        EXPECT_EQ(zrrInitBuffer(width_, height_), model_.initBuffer(width_, height_));
        // Starting from a random colour rather than zeros lets a blend that misreads the
        // destination show up. The clear also puts the model's depths at 1.0, without which
        // positive depths would fail against the initial 0.0.
        const uint32_t background = Colour();
        zrrSetColor(background);
        model_.setColor(background);
        zrrClear();
        model_.clear();
        MakeTextures();
    }

    // Runs `count` random calls; stops at the first one after which the two
    // frames differ and reports it.
    void Run(int count)
    {
        // Comparing after each single call, rather than at the end, means that the reported call
        // is the one that brought the difference in.
        for (int i = 0; i < count; ++i) {
            last_.clear();
            Step();
            std::string where;
            if (!Same(where)) {
                ADD_FAILURE() << "after call " << i << ": " << last_ << " (" << width_ << "x" << height_ << " at "
                              << model_.bpp << " bpp): " << where;
                // Once the frames differ, later calls would mostly report the consequences of the
                // same difference, so the run ends here.
                return;
            }
        }
    }

private:
    // Both ends are included: Pick(0, 3) gives 0, 1, 2 or 3.
    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    // Pick(0, 99) has 100 outcomes, so Chance(25) is true for the 25 values 0 to 24.
    bool Chance(int percent) { return Pick(0, 99) < percent; }
    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }

    // Colours are packed with alpha in the top byte. Three quarters of the time alpha comes from a
    // table of edge values, where 255 fills three of eight places; 254 and 255 matter as
    // neighbours because the model treats a flat colour as opaque only at 255.
    uint32_t Colour()
    {
        static const uint32_t alphas[] = {0, 1, 127, 128, 254, 255, 255, 255};
        const uint32_t rgb = static_cast<uint32_t>(rng_()) & 0xFFFFFF;
        const uint32_t a = Chance(25) ? static_cast<uint32_t>(Pick(0, 255)) : alphas[Pick(0, 7)];
        return a << 24 | rgb;
    }

    // Most coordinates fall within about half an extent of the frame, so shapes cross its edges
    // often. For an extent of 72 the range is -39 to 111. One in twenty is far away, but at most
    // 20000 from zero, which stays inside the model's +-32767 row sentinels.
    int IntCoord(int extent)
    {
        if (Chance(5))
            return Pick(-20000, 20000);
        return Pick(-extent / 2 - 3, extent + extent / 2 + 3);
    }

    float FloatCoord(int extent)
    {
        // A quarter of the results are whole numbers and a quarter are exact halves. The rest are
        // offset by a random fraction, which seldom lands on a rounding tie by itself.
        const int whole = IntCoord(extent);
        switch (Pick(0, 3)) {
        case 0: return float(whole);
        case 1: return float(whole) + 0.5f;  // exact halves round to even
        default: return float(whole) + Uniform(-1.0f, 1.0f);
        }
    }

    // Centred coordinates: about the middle, y up.
    float Centred(int extent) { return FloatCoord(extent) - float(extent) * 0.5f; }

    float Depth()
    {
        // Four fixed values, used 40 percent of the time, make equal depths common, so that a
        // mix-up of < and <= shows. 1.0 also equals the cleared depth. The remaining range runs a
        // little past both 0 and 1.
        static const float ties[] = {0.25f, 0.5f, 0.75f, 1.0f};
        return Chance(40) ? ties[Pick(0, 3)] : Uniform(-0.1f, 1.2f);
    }

    // One time in five this is a multiple of a quarter from -0.5 to 0.75, which can hit texel
    // boundaries exactly; otherwise it reaches below 0 and above 1, so that wrapping is exercised
    // in both directions.
    float UV() { return Chance(20) ? float(Pick(-2, 3)) * 0.25f : Uniform(-1.5f, 2.5f); }

    void MakeTextures()
    {
        // Textures and alpha maps are built from the same size list, so a random pair sometimes
        // matches in size and sometimes does not. The model's alphaSource has a separate path for
        // each case.
        const int sizes[][2] = {{1, 1}, {4, 4}, {3, 5}, {8, 2}, {5, 3}};
        for (auto& s : sizes) {
            // Each row has four spare bytes, so taking width * 4 for the stride reads the wrong
            // texels. The 3x5 texture has a stride of 16 and 80 bytes in total.
            Texture t{std::vector<uint8_t>(size_t(s[0] * 4 + 4) * s[1]), s[0], s[1], s[0] * 4 + 4};
            for (auto& b : t.bytes) {
                // About one byte in ten is forced to 0 and another to 255, so that fully clear and
                // fully opaque texels turn up regularly.
                const int kind = Pick(0, 9);
                b = uint8_t(kind == 0 ? 0 : kind == 1 ? 255 : Pick(0, 255));
            }
            textures_.push_back(t);
            // An alpha map holds one byte per texel and three spare bytes per row: the 3x5 map has
            // a stride of 6 and takes 30 bytes.
            Texture a{std::vector<uint8_t>(size_t(s[0] + 3) * s[1]), s[0], s[1], s[0] + 3};
            for (auto& b : a.bytes)
                b = uint8_t(Chance(20) ? 0 : Pick(0, 255));
            alphaMaps_.push_back(a);
        }
    }

    // Notes the call's name for the failure message, then runs the callable once. The callable
    // itself must make the call on both sides with the same arguments, so the random values are
    // drawn before it is built and not inside it.
    template <class F>
    void Both(const char* name, F&& f)
    {
        last_ = name;
        f();
    }

    void Step()
    {
        // The thresholds are cumulative percentages: colour takes 0 to 5, for example, and
        // triangles take 44 to 99, which is 56 percent. State changes are kept frequent enough
        // that the drawing calls meet many combinations of texture, alpha and depth test.
        const int op = Pick(0, 99);
        if (op < 6) {
            const uint32_t c = Colour();
            Both("zrrSetColor", [&] { zrrSetColor(c); model_.setColor(c); });
        } else if (op < 8) {
            // Red runs past both 0 and 1 so that the clamping of float channels is covered. Alpha
            // is drawn even when the three-argument form is then chosen.
            const float r = Uniform(-0.2f, 1.2f), g = Uniform(0, 1), b = Uniform(0, 1), a = Uniform(0, 1);
            if (Chance(50))
                Both("zrrSetColorf", [&] { zrrSetColorf(r, g, b); model_.setColorf(r, g, b); });
            else
                Both("zrrSetColor4f", [&] { zrrSetColor4f(r, g, b, a); model_.setColor4f(r, g, b, a); });
        } else if (op < 12) {
            const int on = Pick(0, 1);
            Both("zrrAlphaEnable", [&] { zrrAlphaEnable(on); model_.alphaEnable(on); });
        } else if (op < 14) {
            // The depth test is switched on three times out of four, because with it off the
            // depth-taking calls mostly fall back to their plain forms.
            const int on = Chance(75);
            Both("zrrZTestEnable", [&] { zrrZTestEnable(on); model_.zTestEnable(on); });
        } else if (op < 18) {
            if (Chance(25)) {
                // In the model a null pointer brings back the 1x1 white default, and with no alpha
                // map set the textured triangle calls then hand over to the untextured ones.
                Both("zrrSetTexture(null)", [&] { zrrSetTexture(nullptr, 0, 0, 0); model_.setTexture(nullptr, 0, 0, 0); });
            } else {
                const Texture& t = textures_[size_t(Pick(0, int(textures_.size()) - 1))];
                Both("zrrSetTexture", [&] {
                    // The model keeps this pointer instead of copying the texels, so textures_
                    // must not change after the constructor has filled it.
                    zrrSetTexture(t.bytes.data(), t.width, t.height, t.stride);
                    model_.setTexture(t.bytes.data(), t.width, t.height, t.stride);
                });
            }
        } else if (op < 21) {
            if (Chance(40)) {
                Both("zrrSetAlphaMap(null)", [&] { zrrSetAlphaMap(nullptr, 0, 0, 0); model_.setAlphaMap(nullptr, 0, 0, 0); });
            } else {
                const Texture& a = alphaMaps_[size_t(Pick(0, int(alphaMaps_.size()) - 1))];
                Both("zrrSetAlphaMap", [&] {
                    zrrSetAlphaMap(a.bytes.data(), a.width, a.height, a.stride);
                    model_.setAlphaMap(a.bytes.data(), a.width, a.height, a.stride);
                });
            }
        } else if (op < 24) {
            Pixels();
        } else if (op < 30) {
            Boxes();
        } else if (op < 40) {
            Lines();
        } else if (op < 44) {
            Images();
        } else {
            Triangle();
        }
    }

    void Pixels()
    {
        const int x = IntCoord(width_), y = IntCoord(height_);
        if (Chance(50)) {
            Both("zrrPut", [&] { zrrPut(x, y); model_.put(x, y); });
            return;
        }
        const int w = Pick(1, 20), h = Pick(1, 6);
        // Each bitmap row is rounded up to whole bytes: a width of 20 takes 3 bytes, and the last
        // four bits of the row are unused.
        std::vector<uint8_t> bits(size_t((w + 7) / 8) * h);
        for (auto& b : bits)
            b = uint8_t(Pick(0, 255));
        Both("zrrBitmap1", [&] { zrrBitmap1(x, y, w, h, bits.data()); model_.bitmap1(x, y, w, h, bits.data()); });
    }

    void Boxes()
    {
        // The depth is drawn before the form is chosen, so the forms without depth use up a random
        // value as well. Corners are not sorted, which leaves the ordering to both
        // implementations.
        const float z = Depth();
        switch (Pick(0, 5)) {
        case 0: {
            int a = IntCoord(width_), b = IntCoord(height_), c = IntCoord(width_), d = IntCoord(height_);
            Both("zrrBox", [&] { zrrBox(a, b, c, d); model_.box(a, b, c, d); });
            break;
        }
        case 1: {
            int a = IntCoord(width_), b = IntCoord(height_), c = IntCoord(width_), d = IntCoord(height_);
            Both("zrrBox3", [&] { zrrBox3(a, b, c, d, z); model_.box3(a, b, c, d, z); });
            break;
        }
        case 2: {
            float a = FloatCoord(width_), b = FloatCoord(height_), c = FloatCoord(width_), d = FloatCoord(height_);
            Both("zrrBoxf", [&] { zrrBoxf(a, b, c, d); model_.boxf(a, b, c, d); });
            break;
        }
        case 3: {
            float a = FloatCoord(width_), b = FloatCoord(height_), c = FloatCoord(width_), d = FloatCoord(height_);
            Both("zrrBox3f", [&] { zrrBox3f(a, b, c, d, z); model_.box3f(a, b, c, d, z); });
            break;
        }
        case 4: {
            // Centred undoes the shift that the fg calls add, so these boxes cover about the same
            // area as the others instead of sitting half a frame away.
            float a = Centred(width_), b = Centred(height_), c = Centred(width_), d = Centred(height_);
            Both("zrrBoxfg", [&] { zrrBoxfg(a, b, c, d); model_.boxfg(a, b, c, d); });
            break;
        }
        default: {
            float a = Centred(width_), b = Centred(height_), c = Centred(width_), d = Centred(height_);
            Both("zrrBox3fg", [&] { zrrBox3fg(a, b, c, d, z); model_.box3fg(a, b, c, d, z); });
            break;
        }
        }
    }

    void Lines()
    {
        // The two ends get separate depths, so the line's depth has to be interpolated and also
        // corrected where clipping moves an end.
        const float z1 = Depth(), z2 = Depth();
        switch (Pick(0, 5)) {
        case 0: {
            int a = IntCoord(width_), b = IntCoord(height_), c = IntCoord(width_), d = IntCoord(height_);
            Both("zrrLine", [&] { zrrLine(a, b, c, d); model_.line(a, b, c, d); });
            break;
        }
        case 1: {
            int a = IntCoord(width_), b = IntCoord(height_), c = IntCoord(width_), d = IntCoord(height_);
            Both("zrrLine3", [&] { zrrLine3(a, b, z1, c, d, z2); model_.line3(a, b, z1, c, d, z2); });
            break;
        }
        case 2: {
            float a = FloatCoord(width_), b = FloatCoord(height_), c = FloatCoord(width_), d = FloatCoord(height_);
            Both("zrrLinef", [&] { zrrLinef(a, b, c, d); model_.linef(a, b, c, d); });
            break;
        }
        case 3: {
            float a = FloatCoord(width_), b = FloatCoord(height_), c = FloatCoord(width_), d = FloatCoord(height_);
            Both("zrrLine3f", [&] { zrrLine3f(a, b, z1, c, d, z2); model_.line3f(a, b, z1, c, d, z2); });
            break;
        }
        case 4: {
            float a = Centred(width_), b = Centred(height_), c = Centred(width_), d = Centred(height_);
            Both("zrrLinefg", [&] { zrrLinefg(a, b, c, d); model_.linefg(a, b, c, d); });
            break;
        }
        default: {
            float a = Centred(width_), b = Centred(height_), c = Centred(width_), d = Centred(height_);
            Both("zrrLine3fg", [&] { zrrLine3fg(a, b, z1, c, d, z2); model_.line3fg(a, b, z1, c, d, z2); });
            break;
        }
        }
    }

    void Images()
    {
        const int w = Pick(1, 9), h = Pick(1, 7), sbpp = Chance(50) ? 24 : 32;
        // Rows of 24-bit images are padded to a multiple of four bytes: a width of 5 needs 15
        // bytes and takes 16. Rows of 32-bit images need no padding.
        const int rowBytes = sbpp == 24 ? (3 * w + 3) / 4 * 4 : 4 * w;
        std::vector<uint8_t> data(size_t(rowBytes) * h);
        for (auto& b : data)
            b = uint8_t(Pick(0, 255));
        const int a = IntCoord(width_), b = IntCoord(height_), c = IntCoord(width_), d = IntCoord(height_);
        if (Chance(50)) {
            Both("zrrImage2D", [&] {
                zrrImage2D(a, b, c, d, w, h, sbpp, data.data());
                // The model has one function for both image calls and takes the depth by pointer;
                // null means a call without depth.
                model_.image(a, b, c, d, nullptr, w, h, sbpp, data.data());
            });
        } else {
            const float z = Depth();
            Both("zrrImage2D3", [&] {
                zrrImage2D3(a, b, c, d, z, w, h, sbpp, data.data());
                model_.image(a, b, c, d, &z, w, h, sbpp, data.data());
            });
        }
    }

    void Triangle()
    {
        using V = ref::Raster::Vert;
        int xi[3], yi[3];
        float xf[3], yf[3], z[3], u[3], v[3];
        uint32_t c[3];
        // The form is chosen first because it decides whether the float corners are drawn as
        // centred or as frame coordinates. Integer corners are drawn in any case.
        const int form = Pick(0, 2);  // integer, float, centred
        for (int i = 0; i < 3; ++i) {
            xi[i] = IntCoord(width_);
            yi[i] = IntCoord(height_);
            xf[i] = form == 2 ? Centred(width_) : FloatCoord(width_);
            yf[i] = form == 2 ? Centred(height_) : FloatCoord(height_);
            z[i] = Depth();
            c[i] = Colour();
            u[i] = UV();
            v[i] = UV();
        }
        // Shared vertices, so that triangles meet along edges.
        if (Chance(30) && havePrevious_) {
            // Only the position of the first corner is replaced, so the triangles meet at a point
            // while their depths, colours and texture coordinates stay independent.
            xi[0] = prevXi_;
            yi[0] = prevYi_;
            xf[0] = prevXf_;
            yf[0] = prevYf_;
        }
        havePrevious_ = true;
        // The third corner is the one remembered, and it is never the one replaced above, so a
        // chain of shared points does not collapse onto a single corner.
        prevXi_ = xi[2];
        prevYi_ = yi[2];
        prevXf_ = xf[2];
        prevYf_ = yf[2];

        auto I = [&](int i) { return ref::Raster::iv(xi[i], yi[i], z[i], c[i], u[i], v[i]); };
        // The model's float triangle calls expect frame coordinates, whereas the library's fg
        // calls are handed centred ones. For that form the conversion is therefore made here, on
        // the model's side only.
        auto F = [&](int i) {
            V p = ref::Raster::fv(xf[i], yf[i], z[i], c[i], u[i], v[i]);
            return form == 2 ? model_.centred(p) : p;
        };
        const int mode = Pick(0, 7);  // plain, 3, c, t, ct, 3c, 3t, 3ct
        auto& m = model_;
        if (form == 0) {
            switch (mode) {
            case 0: Both("zrrTriangle", [&] { zrrTriangle(xi[0], yi[0], xi[1], yi[1], xi[2], yi[2]); m.tri(I(0), I(1), I(2)); }); break;
            case 1: Both("zrrTriangle3", [&] { zrrTriangle3(xi[0], yi[0], z[0], xi[1], yi[1], z[1], xi[2], yi[2], z[2]); m.tri3(I(0), I(1), I(2)); }); break;
            case 2: Both("zrrTrianglec", [&] { zrrTrianglec(xi[0], yi[0], c[0], xi[1], yi[1], c[1], xi[2], yi[2], c[2]); m.tric(I(0), I(1), I(2)); }); break;
            case 3: Both("zrrTrianglet", [&] { zrrTrianglet(xi[0], yi[0], u[0], v[0], xi[1], yi[1], u[1], v[1], xi[2], yi[2], u[2], v[2]); m.trit(I(0), I(1), I(2)); }); break;
            case 4: Both("zrrTrianglect", [&] { zrrTrianglect(xi[0], yi[0], c[0], u[0], v[0], xi[1], yi[1], c[1], u[1], v[1], xi[2], yi[2], c[2], u[2], v[2]); m.trict(I(0), I(1), I(2)); }); break;
            case 5: Both("zrrTriangle3c", [&] { zrrTriangle3c(xi[0], yi[0], z[0], c[0], xi[1], yi[1], z[1], c[1], xi[2], yi[2], z[2], c[2]); m.tri3c(I(0), I(1), I(2)); }); break;
            case 6: Both("zrrTriangle3t", [&] { zrrTriangle3t(xi[0], yi[0], z[0], u[0], v[0], xi[1], yi[1], z[1], u[1], v[1], xi[2], yi[2], z[2], u[2], v[2]); m.tri3t(I(0), I(1), I(2)); }); break;
            default: Both("zrrTriangle3ct", [&] { zrrTriangle3ct(xi[0], yi[0], z[0], c[0], u[0], v[0], xi[1], yi[1], z[1], c[1], u[1], v[1], xi[2], yi[2], z[2], c[2], u[2], v[2]); m.tri3ct(I(0), I(1), I(2)); }); break;
            }
            return;
        }
        // Each fg function has the same parameters as its plain float counterpart, so a
        // conditional can pick the function and one argument list serves both.
        const bool g = form == 2;
        switch (mode) {
        case 0: Both(g ? "zrrTrianglefg" : "zrrTrianglef", [&] {
                (g ? zrrTrianglefg : zrrTrianglef)(xf[0], yf[0], xf[1], yf[1], xf[2], yf[2]);
                m.trif(F(0), F(1), F(2)); }); break;
        case 1: Both(g ? "zrrTriangle3fg" : "zrrTriangle3f", [&] {
                (g ? zrrTriangle3fg : zrrTriangle3f)(xf[0], yf[0], z[0], xf[1], yf[1], z[1], xf[2], yf[2], z[2]);
                m.tri3f(F(0), F(1), F(2)); }); break;
        case 2: Both(g ? "zrrTrianglecfg" : "zrrTrianglecf", [&] {
                (g ? zrrTrianglecfg : zrrTrianglecf)(xf[0], yf[0], c[0], xf[1], yf[1], c[1], xf[2], yf[2], c[2]);
                m.tricf(F(0), F(1), F(2)); }); break;
        case 3: Both(g ? "zrrTriangletfg" : "zrrTriangletf", [&] {
                (g ? zrrTriangletfg : zrrTriangletf)(xf[0], yf[0], u[0], v[0], xf[1], yf[1], u[1], v[1], xf[2], yf[2], u[2], v[2]);
                m.tritf(F(0), F(1), F(2)); }); break;
        case 4: Both(g ? "zrrTrianglectfg" : "zrrTrianglectf", [&] {
                (g ? zrrTrianglectfg : zrrTrianglectf)(xf[0], yf[0], c[0], u[0], v[0], xf[1], yf[1], c[1], u[1], v[1], xf[2], yf[2], c[2], u[2], v[2]);
                m.trictf(F(0), F(1), F(2)); }); break;
        case 5: Both(g ? "zrrTriangle3cfg" : "zrrTriangle3cf", [&] {
                (g ? zrrTriangle3cfg : zrrTriangle3cf)(xf[0], yf[0], z[0], c[0], xf[1], yf[1], z[1], c[1], xf[2], yf[2], z[2], c[2]);
                m.tri3cf(F(0), F(1), F(2)); }); break;
        case 6: Both(g ? "zrrTriangle3tfg" : "zrrTriangle3tf", [&] {
                (g ? zrrTriangle3tfg : zrrTriangle3tf)(xf[0], yf[0], z[0], u[0], v[0], xf[1], yf[1], z[1], u[1], v[1], xf[2], yf[2], z[2], u[2], v[2]);
                m.tri3tf(F(0), F(1), F(2)); }); break;
        default: Both(g ? "zrrTriangle3ctfg" : "zrrTriangle3ctf", [&] {
                (g ? zrrTriangle3ctfg : zrrTriangle3ctf)(xf[0], yf[0], z[0], c[0], u[0], v[0], xf[1], yf[1], z[1], c[1], u[1], v[1], xf[2], yf[2], z[2], c[2], u[2], v[2]);
                m.tri3ctf(F(0), F(1), F(2)); }); break;
        }
    }

    // Compares the pixel bytes of every row (not the row padding, which the
    // 24-bit clear leaves as it was) and the bits of every depth.
    bool Same(std::string& where)
    {
        const Frame f = Frame::Get();
        // Without library pixels the two sides agree only if the model has no frame either, and
        // there is nothing further to compare.
        if (!f.bits)
            return !model_.frame;
        // Only visible bytes count: at 24 bits a width of 5 gives 15 bytes, though the row takes
        // up 16. Each side then steps by its own stride.
        const int rowBytes = f.width * f.bpp / 8;
        for (int y = 0; y < f.height; ++y) {
            const uint8_t* lib = f.bits + size_t(y) * f.stride;
            const uint8_t* mod = model_.pixels.data() + size_t(y) * model_.stride;
            for (int i = 0; i < rowBytes; ++i)
                if (lib[i] != mod[i]) {
                    where = "pixel byte " + std::to_string(i) + " of row " + std::to_string(y) + ": library " +
                            std::to_string(lib[i]) + ", model " + std::to_string(mod[i]);
                    return false;
                }
        }
        const float* z = zrrGetZBuffer();
        if ((z != nullptr) != model_.hasZ) {
            where = "Z buffer presence";
            return false;
        }
        // Depths are compared as bits and not with ==, so 0.0 and -0.0 count as different. The
        // quick check covers the whole buffer, and only on a mismatch does the loop look for the
        // first differing entry to report.
        if (z && std::memcmp(z, model_.depth.data(), model_.depth.size() * sizeof(float)) != 0) {
            for (size_t i = 0; i < model_.depth.size(); ++i)
                if (std::memcmp(&z[i], &model_.depth[i], sizeof(float)) != 0) {
                    where = "depth at " + std::to_string(i % size_t(f.width)) + "," + std::to_string(i / size_t(f.width)) +
                            ": library " + std::to_string(z[i]) + ", model " + std::to_string(model_.depth[i]);
                    break;
                }
            return false;
        }
        return true;
    }

    std::mt19937 rng_;
    ref::Raster model_;
    int width_ = 1, height_ = 1;
    // Filled once by the constructor; the current texture and alpha map of the model point into
    // these buffers.
    std::vector<Texture> textures_, alphaMaps_;
    std::string last_;
    // Stays false until the first triangle, so that the zero starting values below are never taken
    // for a real corner.
    bool havePrevious_ = false;
    int prevXi_ = 0, prevYi_ = 0;
    float prevXf_ = 0, prevYf_ = 0;
};

struct Case {
    int bpp;
    bool zBuffer;
};

class ReferenceCompare : public testing::TestWithParam<Case> {};

TEST_P(ReferenceCompare, RandomDrawingMatchesTheModelByteForByte)
{
    const Case c = GetParam();
    // The loop ends with the first failing seed, and the trace adds that seed to the failure
    // message so the run can be repeated.
    for (uint32_t seed = 1; seed <= 60 && !HasFailure(); ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Seeds are 7919 apart while the rest adds between 8 and 1032, so no two runs of the suite
        // start the generator alike. Seed 1 at 24 bits without depth gives 7919 + 24 + 1000 =
        // 8943.
        Driver d(seed * 7919u + uint32_t(c.bpp) + (c.zBuffer ? 0u : 1000u), c.bpp, c.zBuffer);
        d.Run(400);
    }
}

INSTANTIATE_TEST_SUITE_P(AllDepths, ReferenceCompare,
                         testing::Values(Case{8, true}, Case{16, true}, Case{24, true}, Case{32, true}, Case{8, false},
                                         Case{16, false}, Case{24, false}, Case{32, false}),
                         [](const testing::TestParamInfo<Case>& info) {
                             // Test names must be unique and made of letters, digits and
                             // underscores, which gives names such as 24bpp_noz.
                             return std::to_string(info.param.bpp) + "bpp" + (info.param.zBuffer ? "_z" : "_noz");
                         });

}  // namespace
