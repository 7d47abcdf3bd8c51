// The document's selection: counts, walks and per-element arrays against
// plain scans of random selections with deleted records, the size-checked
// array getters, single elements kept in step with the current undo
// snapshot, the selection memory slots (against the hint search they
// replace) and the object, temporary object and material walks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "foundation/debug_print.h"
#include "foundation/thread_pool.h"
#include "model/document.h"
#include "model/document_selection.h"
#include "model/material.h"
#include "model/object.h"
#include "model/undo_buffer.h"
#include "platform/debug_output.h"
#include "tests/foundation/shared_thread_count.h"

// Outside the test namespace, where argument lookup finds them.
static bool operator==(const MSelectVertex& a, const MSelectVertex& b)
{
    // Both indexes must match. The vector comparisons in the tests go element by element through
    // this operator, so order counts as well as content.
    return a.object == b.object && a.vertex == b.vertex;
}

static bool operator==(const MSelectFace& a, const MSelectFace& b)
{
    return a.object == b.object && a.face == b.face;
}

namespace {

// Base for the tests here: debug output is collected in debugOut, where a test can check the
// wording, and debug prints are dropped.
class DocumentSelectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sink appends, so a test that checks for exact text or for silence has to clear
        // debugOut first.
        SetDebugOutputSink([this](std::wstring_view text) { debugOut += text; });
        SetDebugPrintSink([](const wchar_t*, int) {});
    }
    void TearDown() override
    {
        // The first sink holds a pointer to this fixture, so it must be replaced before the
        // fixture is destroyed.
        SetDebugOutputSink({});
        SetDebugPrintSink({});
    }

    std::wstring debugOut;
};

// Adds an empty object at the end of the document's list and returns it for filling. EXPECT is
// used because ASSERT cannot be used in a function that returns a value.
MObject* NewObject(MDocument& doc)
{
    auto* o = new MObject(&doc);
    EXPECT_GE(doc.addObject(o, nullptr, false), 0);
    return o;
}

// Vertices 0..3 around a unit square.
void AddSquareVertices(MObject* o)
{
    o->AddVertex({0, 0, 0});
    o->AddVertex({1, 0, 0});
    o->AddVertex({1, 1, 0});
    o->AddVertex({0, 1, 0});
}

// An object with vertices and faces of two to four corners, some of each
// deleted, and random selection, edge, UV and hidden bytes on every slot,
// the deleted ones included.
void FillRandom(MObject* o, std::mt19937& rng)
{
    // Gives 0 to n - 1; n must be positive, since it is the divisor.
    auto pick = [&rng](int n) { return int(rng() % unsigned(n)); };
    // Between 8 and 47 vertices. The lower bound matters below, where a face needs up to four
    // different ones.
    const int vertexTotal = 8 + pick(40);
    for (int i = 0; i < vertexTotal; ++i)
        o->AddVertex({float(pick(100)), float(pick(100)), float(pick(100))});
    const int faceTotal = pick(50);
    for (int i = 0; i < faceTotal; ++i) {
        const int n = 2 + pick(3);
        std::vector<int> corners;
        // Draws again on a repeated corner, so a face never uses one vertex twice. The loop can
        // end because there are at least 8 vertices to choose from.
        while (int(corners.size()) < n) {
            const int v = pick(vertexTotal);
            if (std::find(corners.begin(), corners.end(), v) == corners.end())
                corners.push_back(v);
        }
        // AddFace4 always takes four corner arguments; the ones a smaller face does not use are
        // -1, so a triangle might be passed as 3, 17, 4, 9, -1.
        corners.resize(4, -1);
        o->AddFace4(n, corners[0], corners[1], corners[2], corners[3]);
    }
    // Deletions come before the selection bytes are written, so that deleted slots end up with
    // nonzero bytes too. An operation that forgets to test for a live record then disagrees with
    // the scans.
    for (int f = 0; f < o->faceSlots; ++f) {
        if (pick(5) == 0)
            o->DeleteFace(f, false);
    }
    for (int v = 0; v < o->vertexSlots; ++v) {
        if (pick(6) == 0)
            o->DeleteVertex(v, true);
    }
    // Zero is listed twice, so two slots in five stay unselected. Values 2 and 3 contain bit 2,
    // which marks a selection as fixed: clearSelect keeps it when given flag 8.
    const uint8_t bytes[] = {0, 0, 1, 2, 3};
    for (int v = 0; v < o->vertexSlots; ++v) {
        o->vertices[v].select = bytes[pick(5)];
        o->vertices[v].hidden = pick(4) == 0;
    }
    for (int f = 0; f < o->faceSlots; ++f) {
        MFace& face = o->faces[f];
        face.select = bytes[pick(5)];
        face.hidden = pick(4) == 0;
        // All eight bits are random, including those above the face's corner count.
        face.uvSelect = uint8_t(rng());
        // One edge in three draws from the table and three of its five values are nonzero, so
        // about one edge in five is selected.
        for (uint8_t& edge : face.edgeSelect)
            edge = pick(3) == 0 ? bytes[pick(5)] : 0;
    }
}

// A document of random objects, with an empty slot among them.
void FillRandomDocument(MDocument& doc, std::mt19937& rng)
{
    // A new document already has object 0. The loop adds 1 to 4, and deleting 2 leaves a null
    // pointer in the middle of the list, not at its end.
    FillRandom(doc.objects[0], rng);
    for (int i = 0; i < 4; ++i)
        FillRandom(NewObject(doc), rng);
    ASSERT_TRUE(doc.deleteObject(2));
}

// --- the plain scans the document's operations must agree with -------------------

std::vector<MSelectVertex> ScanVertices(const MDocument& doc, int only = -1)
{
    // Results are ordered by object index, then by slot. The walks and the n-th element getters
    // are compared with this order. With only at -1 every object is scanned, otherwise just the
    // one at that index.
    std::vector<MSelectVertex> out;
    for (int k = 0; k < doc.objectCount; ++k) {
        const MObject* o = doc.objects[k];
        if (!o || (only >= 0 && k != only))
            continue;
        for (int i = 0; i < o->vertexSlots; ++i) {
            // A vertex slot is live when its refCount is positive; a selection byte left on a
            // deleted slot must not count. Any nonzero byte means selected, so 1, 2 and 3 are
            // treated alike.
            if (o->vertices[i].refCount > 0 && o->vertices[i].select != 0)
                out.push_back({k, i});
        }
    }
    return out;
}

std::vector<MSelectFace> ScanFaces(const MDocument& doc, int only = -1)
{
    std::vector<MSelectFace> out;
    for (int k = 0; k < doc.objectCount; ++k) {
        const MObject* o = doc.objects[k];
        if (!o || (only >= 0 && k != only))
            continue;
        for (int i = 0; i < o->faceSlots; ++i) {
            // For faces numVertex plays the part refCount has for vertices: a deleted face has no
            // corners.
            if (o->faces[i].numVertex > 0 && o->faces[i].select != 0)
                out.push_back({k, i});
        }
    }
    return out;
}

// Counts selected edge bytes face by face, so an edge shared by two faces counts twice when both
// have it selected. Deleted faces add nothing, because the inner loop runs up to numVertex.
int ScanLines(const MDocument& doc)
{
    int n = 0;
    for (int k = 0; k < doc.objectCount; ++k) {
        const MObject* o = doc.objects[k];
        // Testing o in the loop condition passes over an empty object slot without a separate
        // branch.
        for (int i = 0; o && i < o->faceSlots; ++i) {
            for (int j = 0; j < o->faces[i].numVertex; ++j)
                n += o->faces[i].edgeSelect[j] != 0;
        }
    }
    return n;
}

// Flag 1 marks selected vertices, 2 the ends of selected edges, 4 the corners of selected faces,
// and 8 leaves hidden elements out. The marks are combined, so a vertex is 1 when any requested
// kind reaches it.
std::vector<unsigned char> ScanVertexArray(const MObject* o, int flags)
{
    std::vector<unsigned char> out(size_t(o->vertexSlots), 0);
    const bool visibleOnly = flags & 8;
    for (int i = 0; i < o->vertexSlots; ++i) {
        const MVertex& v = o->vertices[i];
        // Flag 8 tests the vertex's own hidden byte only here. A hidden vertex can still be marked
        // through an edge or a face that is visible.
        if ((flags & 1) && v.refCount > 0 && v.select && !(visibleOnly && v.hidden))
            out[size_t(i)] = 1;
    }
    for (int i = 0; i < o->faceSlots; ++i) {
        const MFace& f = o->faces[i];
        if (visibleOnly && f.hidden)
            continue;
        for (int j = 0; j < f.numVertex; ++j) {
            if ((flags & 2) && f.edgeSelect[j]) {
                out[size_t(f.index[j])] = 1;
                // Edge j runs from corner j to the next one, and the remainder closes the loop: in
                // a triangle edge 2 joins corners 2 and (2 + 1) % 3 = 0.
                out[size_t(f.index[(j + 1) % f.numVertex])] = 1;
            }
            if ((flags & 4) && f.select)
                out[size_t(f.index[j])] = 1;
        }
    }
    return out;
}

// Only flags 4 and 8 have an effect. Without 4 the result is all zeros, whatever vertices or edges
// are selected.
std::vector<unsigned char> ScanFaceArray(const MObject* o, int flags)
{
    std::vector<unsigned char> out(size_t(o->faceSlots), 0);
    for (int i = 0; i < o->faceSlots; ++i) {
        const MFace& f = o->faces[i];
        if ((flags & 4) && f.numVertex > 0 && f.select && !((flags & 8) && f.hidden))
            out[size_t(i)] = 1;
    }
    return out;
}

// Collects what an iterator gives from its start to IsEnd. Iterator and Record cannot be deduced
// from the arguments, so callers name both, and the commas this brings are why the calls stand in
// extra parentheses inside EXPECT_EQ.
template <typename Iterator, typename Record>
std::vector<Record> Walk(const MDocument& doc, int only = -1)
{
    std::vector<Record> out;
    for (Iterator it(&doc, only); !it.IsEnd(); it.Advance())
        out.push_back(it.Get());
    return out;
}

// --- counts, walks and arrays ------------------------------------------------------

TEST_F(DocumentSelectionTest, CountsWalksAndNthElementsAgreeWithAPlainScan)
{
    // Each seed gives the same document on every run with the same library, and the seed is
    // printed on failure, so one failing case can be repeated alone.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::mt19937 rng(seed);
        MDocument doc;
        FillRandomDocument(doc, rng);
        const auto vertices = ScanVertices(doc);
        const auto faces = ScanFaces(doc);

        EXPECT_EQ(doc.countSelectVertex(), int(vertices.size())) << seed;
        EXPECT_EQ(doc.countSelectFace(), int(faces.size())) << seed;
        EXPECT_EQ(doc.countSelectLine(), ScanLines(doc)) << seed;
        EXPECT_EQ((Walk<MSelectVertexIterator, MSelectVertex>(doc)), vertices) << seed;
        EXPECT_EQ((Walk<MSelectFaceIterator, MSelectFace>(doc)), faces) << seed;
        // One object at a time; an index past the list walks nothing.
        for (int k = 0; k <= doc.objectCount; ++k) {
            // The loop goes one step too far on purpose: with five slots, k = 5 is the index past
            // the list.
            const bool inside = k < doc.objectCount;
            EXPECT_EQ((Walk<MSelectVertexIterator, MSelectVertex>(doc, k)),
                      inside ? ScanVertices(doc, k) : std::vector<MSelectVertex>{})
                << seed << " " << k;
            EXPECT_EQ((Walk<MSelectFaceIterator, MSelectFace>(doc, k)),
                      inside ? ScanFaces(doc, k) : std::vector<MSelectFace>{})
                << seed << " " << k;
        }

        for (size_t n = 0; n < vertices.size(); ++n)
            ASSERT_EQ(doc.getSelectVertex(int(n)), vertices[n]) << seed << " " << n;
        for (size_t n = 0; n < faces.size(); ++n)
            ASSERT_EQ(doc.getSelectFace(int(n)), faces[n]) << seed << " " << n;
        // One past the last element and a negative number both give the pair -1, -1 instead of an
        // element.
        for (int n : {int(vertices.size()), -1})
            EXPECT_EQ(doc.getSelectVertex(n), (MSelectVertex{-1, -1}));
        for (int n : {int(faces.size()), -1})
            EXPECT_EQ(doc.getSelectFace(n), (MSelectFace{-1, -1}));

        for (int k = 0; k < doc.objectCount; ++k) {
            const MObject* o = doc.objects[k];
            // The scan gives nothing for an empty slot, so hasSelect must answer false there as
            // well.
            const bool anyVertex = !ScanVertices(doc, k).empty();
            const bool anyFace = !ScanFaces(doc, k).empty();
            // Here 1 asks about vertices and 4 about faces, the same bits the array getters use.
            EXPECT_EQ(doc.hasSelect(k, 1), o && anyVertex);
            EXPECT_EQ(doc.hasSelect(k, 4), o && anyFace);
        }
    }
}

TEST_F(DocumentSelectionTest, WalksOfAWholeDocumentVisitEachSelectedElementOnceAfterAnyEmptyObject)
{
    // Objects 0 and 1 have no vertices, so the first position must be found by passing over two
    // whole objects to object 2.
    MDocument doc;
    NewObject(doc);
    MObject* last = NewObject(doc);
    AddSquareVertices(last);
    last->vertices[3].select = 1;
    MSelectVertexIterator it(&doc);
    // The constructor already stands on the first selected element; no Advance is needed before
    // the first Get.
    EXPECT_EQ(it.Get(), (MSelectVertex{2, 3}));
    it.Advance();
    EXPECT_TRUE(it.IsEnd());
    EXPECT_EQ(it.Get(), (MSelectVertex{-1, -1}));
    // Advancing at the end must leave the iterator at the end, not run on past the list.
    it.Advance();
    EXPECT_TRUE(it.IsEnd());
    // Rewind searches for the first selected element again, so it lands on object 2, vertex 3 and
    // not on plain index 0.
    it.Rewind();
    EXPECT_EQ(it.Get(), (MSelectVertex{2, 3}));
}

TEST_F(DocumentSelectionTest, ElementArraysAgreeWithAPlainScanForEveryFlagCombination)
{
    for (unsigned seed = 1; seed <= 10; ++seed) {
        std::mt19937 rng(seed);
        MDocument doc;
        FillRandomDocument(doc, rng);
        for (int k = 0; k < doc.objectCount; ++k) {
            const MObject* o = doc.objects[k];
            if (!o)
                continue;
            for (int flags = 0; flags < 16; ++flags) {
                // The fill of 0xCD is neither 0 nor 1, so a byte the getter failed to write shows
                // up in the comparison.
                std::vector<unsigned char> buf(size_t(o->vertexSlots), 0xCD);
                EXPECT_EQ(doc.getSelectVertexArray(k, buf.data(), o->vertexSlots, flags), o->vertexSlots);
                EXPECT_EQ(buf, ScanVertexArray(o, flags)) << seed << " " << k << " " << flags;
                // One byte more than needed, because an object may have no faces and data() of an
                // empty vector may be null, which the getter refuses. The extra byte is taken off
                // before comparing.
                std::vector<unsigned char> faceBuf(size_t(o->faceSlots) + 1, 0xCD);
                EXPECT_EQ(doc.getSelectFaceArray(k, faceBuf.data(), o->faceSlots, flags), o->faceSlots);
                faceBuf.pop_back();
                EXPECT_EQ(faceBuf, ScanFaceArray(o, flags)) << seed << " " << k << " " << flags;
            }
        }
    }
}

TEST_F(DocumentSelectionTest, ArrayGettersWriteAtMostTheGivenSizeAndReturnTheSizeNeeded)
{
    std::mt19937 rng(7);
    MDocument doc;
    MObject* o = doc.objects[0];
    FillRandom(o, rng);
    const int flags = 1 | 2 | 4;
    const auto fullVertices = ScanVertexArray(o, flags);
    const auto fullFaces = ScanFaceArray(o, flags);
    const int vertexNeed = o->vertexSlots;
    const int faceNeed = o->faceSlots;
    // Faces are random in number. At least three keep the sizes 0, 1, faceNeed - 1 and faceNeed
    // below distinct.
    ASSERT_GT(faceNeed, 2);

    // Size 0 is a valid request: nothing is written and the size needed is still returned, so a
    // caller can ask first and allocate afterwards.
    for (int size : {0, 1, vertexNeed / 2, vertexNeed - 1, vertexNeed, vertexNeed + 5}) {
        // Eight spare bytes behind the needed size catch a write past it, also when the declared
        // size is larger than needed.
        std::vector<unsigned char> buf(size_t(vertexNeed) + 8, 0xCD);
        EXPECT_EQ(doc.getSelectVertexArray(0, buf.data(), size, flags), vertexNeed) << size;
        // With 20 slots needed, size 10 writes 10 bytes and size 25 writes 20; everything after
        // that must still be 0xCD.
        const int written = std::min(size, vertexNeed);
        for (int i = 0; i < int(buf.size()); ++i) {
            const unsigned char expected = i < written ? fullVertices[size_t(i)] : 0xCD;
            ASSERT_EQ(buf[size_t(i)], expected) << size << " " << i;
        }
    }
    for (int size : {0, 1, faceNeed - 1, faceNeed, faceNeed + 5}) {
        std::vector<unsigned char> buf(size_t(faceNeed) + 8, 0xCD);
        EXPECT_EQ(doc.getSelectFaceArray(0, buf.data(), size, flags), faceNeed) << size;
        const int written = std::min(size, faceNeed);
        for (int i = 0; i < int(buf.size()); ++i) {
            const unsigned char expected = i < written ? fullFaces[size_t(i)] : 0xCD;
            ASSERT_EQ(buf[size_t(i)], expected) << size << " " << i;
        }
    }
    // The edge-bit array has only the declared-size check, and every size
    // below the face count is refused, an undeclared one (0) included.
    for (int size : {-1, 0, faceNeed - 1}) {
        std::vector<unsigned char> buf(size_t(faceNeed) + 8, 0xCD);
        EXPECT_FALSE(doc.getSelectLineArray(0, buf.data(), size, 4)) << size;
        EXPECT_EQ(buf, std::vector<unsigned char>(buf.size(), 0xCD)) << size;
    }

    unsigned char byte = 0xCD;
    // Arguments the getters refuse with -1: a null buffer, a negative size and an object index
    // outside the list. An empty message means the refusal is silent.
    const struct {
        int object;
        unsigned char* buf;
        int size;
        const wchar_t* message;
    } refusals[] = {
        {0, nullptr, 4, L"buffer is NULL\r\n"},
        {0, &byte, -1, L""},
        {5, &byte, 1, L"MDocument::getObject() : Illegal index of object.\r\n"},
    };
    // The message is looked for as a part of the output here, since the full line for a null
    // buffer begins with the getter's name. That full text is compared after the loop.
    for (const auto& r : refusals) {
        debugOut.clear();
        EXPECT_EQ(doc.getSelectVertexArray(r.object, r.buf, r.size, flags), -1);
        EXPECT_EQ(doc.getSelectFaceArray(r.object, r.buf, r.size, flags), -1);
        EXPECT_EQ(byte, 0xCD);
        if (*r.message)
            EXPECT_NE(debugOut.find(r.message), std::wstring::npos) << r.size;
        else
            EXPECT_EQ(debugOut, L"");
    }
    debugOut.clear();
    EXPECT_EQ(doc.getSelectVertexArray(0, nullptr, 4, flags), -1);
    EXPECT_EQ(debugOut, L"MDocument::getSelectVertexArray() : buffer is NULL\r\n");
    debugOut.clear();
    EXPECT_FALSE(doc.getSelectLineArray(0, nullptr, faceNeed, 4));
    EXPECT_EQ(debugOut, L"MDocument::getSelectLineArray() : buffer is NULL\r\n");
}

TEST_F(DocumentSelectionTest, VertexArrayMarksTheEndsOfSelectedEdgesAndTheCornersOfSelectedFaces)
{
    MDocument doc;
    MObject* o = doc.objects[0];
    AddSquareVertices(o);
    // Vertex 4 belongs to no face, so it can be marked only by its own selection.
    o->AddVertex({5, 5, 5});
    const int quad = o->AddFace4(4, 0, 1, 2, 3);
    unsigned char buf[5];

    // Edge 3 of the quad closes the loop from corner 3 to corner 0, which gives marks on vertices
    // 0 and 3.
    o->faces[quad].edgeSelect[3] = 1;
    ASSERT_EQ(doc.getSelectVertexArray(0, buf, 5, 2), 5);
    EXPECT_EQ(std::vector<unsigned char>(buf, buf + 5), (std::vector<unsigned char>{1, 0, 0, 1, 0}));

    o->faces[quad].edgeSelect[3] = 0;
    o->faces[quad].select = 1;
    o->vertices[4].select = 1;
    // Vertex 4 is selected but stays 0, because flag 1 is not given and no selected face uses it.
    ASSERT_EQ(doc.getSelectVertexArray(0, buf, 5, 4), 5);
    EXPECT_EQ(std::vector<unsigned char>(buf, buf + 5), (std::vector<unsigned char>{1, 1, 1, 1, 0}));
    // A hidden face gives nothing with flag 8.
    o->faces[quad].hidden = 1;
    // The quad's corners have no selection of their own, so with the face hidden only vertex 4
    // remains, now through flag 1.
    ASSERT_EQ(doc.getSelectVertexArray(0, buf, 5, 1 | 4 | 8), 5);
    EXPECT_EQ(std::vector<unsigned char>(buf, buf + 5), (std::vector<unsigned char>{0, 0, 0, 0, 1}));
}

TEST_F(DocumentSelectionTest, LineArrayGivesEdgeBitsOfSelectedFacesEdgesAndTheirNeighbours)
{
    MDocument doc;
    MObject* o = doc.objects[0];
    AddSquareVertices(o);
    // Two triangles sharing the diagonal 0-2: edge 2 of the first runs 2-0,
    // edge 0 of the second runs 0-2.
    const int a = o->AddFace4(3, 0, 1, 2, -1);
    const int b = o->AddFace4(3, 0, 2, 3, -1);
    const int line = o->AddFace4(2, 1, 3, -1, -1);
    unsigned char buf[3];

    // Bit j of a face's byte stands for edge j: a whole triangle gives 1 + 2 + 4 = 7, a two-corner
    // face 1 + 2 = 3, and edge 2 alone gives 4. Flag 4 takes the edges of selected faces, 2 the
    // selected edges, 8 drops hidden faces. Flag 16 adds the same edge in neighbouring faces: edge
    // 2 of a is edge 0 of b, so b gets 1.
    const struct {
        int selectFace;   // -1 none
        int selectEdgeOf; // face whose edge 2 is selected, -1 none
        bool hideB;
        int flags;
        unsigned char expected[3];
    } cases[] = {
        {a, -1, false, 4, {7, 0, 0}},
        {line, -1, false, 4, {0, 0, 3}},
        {a, -1, false, 4 | 16, {7, 1, 0}},
        {-1, a, false, 2, {4, 0, 0}},
        {-1, a, false, 2 | 16, {4, 1, 0}},
        {-1, -1, false, 4 | 2, {0, 0, 0}},
        {b, -1, true, 4 | 8, {0, 0, 0}},
        {b, -1, false, 2, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        // Every face is set afresh for each case, so no selection or hidden byte carries over from
        // the case before.
        for (int f = 0; f < o->faceSlots; ++f) {
            o->faces[f].select = f == c.selectFace;
            std::memset(o->faces[f].edgeSelect, 0, 4);
            o->faces[f].hidden = f == b && c.hideB;
        }
        if (c.selectEdgeOf >= 0)
            o->faces[c.selectEdgeOf].edgeSelect[2] = 1;
        ASSERT_TRUE(doc.getSelectLineArray(0, buf, 3, c.flags)) << c.flags;
        EXPECT_EQ(std::vector<unsigned char>(buf, buf + 3), std::vector<unsigned char>(c.expected, c.expected + 3))
            << c.selectFace << " " << c.flags;
    }
}

// --- clearing ----------------------------------------------------------------------

TEST_F(DocumentSelectionTest, ClearSelectKeepsFixedSelectionsWithFlag8AndMarksOnlyChangedObjects)
{
    MDocument doc;
    MObject* o = doc.objects[0];
    AddSquareVertices(o);
    const int quad = o->AddFace4(4, 0, 1, 2, 3);
    MObject* other = NewObject(doc);
    AddSquareVertices(other);
    const int tri = other->AddFace4(3, 0, 1, 2, -1);

    // Puts back one mix of fixed (3) and plain (1) selections before each call. Object other has
    // UV bits and nothing else selected, which separates UV clearing from the change marks.
    auto reset = [&] {
        o->vertices[0].select = 3;
        o->vertices[1].select = 1;
        o->faces[quad].select = 3;
        o->faces[quad].edgeSelect[0] = 1;
        o->faces[quad].edgeSelect[1] = 3;
        o->faces[quad].uvSelect = 0xFF;
        other->faces[tri].uvSelect = 0xFF;
        other->faces[tri].select = 0;
        // Drops the change marks last, so that those seen afterwards come from clearSelect alone.
        doc.clearModified();
    };

    reset();
    // Only vertices are asked for, and flag 8 protects vertex 0, whose value 3 contains bit 2.
    // Vertex 1 with value 1 is cleared.
    EXPECT_TRUE(doc.clearSelect(1 | 8));
    EXPECT_EQ(o->vertices[0].select, 3);
    EXPECT_EQ(o->vertices[1].select, 0);
    EXPECT_TRUE(o->selectionChanged);
    EXPECT_FALSE(other->selectionChanged);
    EXPECT_TRUE(doc.selectionChanged);

    reset();
    // Without flag 8 the fixed selections go too.
    doc.clearSelect(1 | 2 | 4 | 16);
    EXPECT_EQ(o->vertices[0].select, 0);
    EXPECT_EQ(o->faces[quad].select, 0);
    EXPECT_EQ(o->faces[quad].edgeSelect[1], 0);
    // Only the bits of the face's corners.
    EXPECT_EQ(o->faces[quad].uvSelect, 0xF0);
    // A triangle has corners 0 to 2, so 0xFF loses its low three bits and becomes 0xF8; the quad
    // loses four and becomes 0xF0.
    EXPECT_EQ(other->faces[tri].uvSelect, 0xF8);
    // UV bits alone do not mark an object.
    EXPECT_FALSE(other->selectionChanged);

    reset();
    // Fixed selections are judged per element: on the same quad, edge 0 with value 1 goes while
    // edge 1 with value 3 stays.
    doc.clearSelect(2 | 4 | 8 | 16);
    EXPECT_EQ(o->faces[quad].select, 3);
    EXPECT_EQ(o->faces[quad].edgeSelect[0], 0);
    EXPECT_EQ(o->faces[quad].edgeSelect[1], 3);
    // A face whose selection is fixed keeps its UV bits.
    EXPECT_EQ(o->faces[quad].uvSelect, 0xFF);
    // This face is not selected at all, so nothing protects its UV bits even with flag 8.
    EXPECT_EQ(other->faces[tri].uvSelect, 0xF8);
}

// Objects large enough that the clearing and the snapshot's update run in
// several ranges on threads: every record as the plain rule leaves it, an
// object marked only when some range cleared something, and the snapshot
// holding the object's selection afterwards.
TEST_F(DocumentSelectionTest, ClearingAndTheSnapshotUpdateOfLargeObjectsKeepThePlainRule)
{
    // Sets the shared thread count for this test only; it is put back when the scope ends.
    const SharedThreadCountForScope threads(4);
    MDocument doc;
    std::vector<MObject*> objects{doc.objects[0], NewObject(doc)};
    // A grid of 370 by 370 cells has 136900 faces and 371 * 371 = 137641 vertices, both more than
    // the 131072 the assertion below asks for.
    const int side = 370;
    for (MObject* o : objects) {
        for (int y = 0; y <= side; ++y)
            for (int x = 0; x <= side; ++x)
                o->AddVertex({float(x), float(y), 0.0f});
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                // A row holds side + 1 vertices, so the cell at x = 2, y = 1 starts at 1 * 371 + 2
                // = 373, and v + side + 1 is the vertex with the same x in the next row.
                const int v = y * (side + 1) + x;
                // Triangles mixed in among the quads give faces with three and with four UV bits
                // to clear.
                if ((x + y) % 5 == 0)
                    o->AddFace4(3, v, v + 1, v + side + 1, -1);
                else
                    o->AddFace4(4, v, v + 1, v + side + 2, v + side + 1);
            }
        ASSERT_GT(o->faceSlots, 2 * 65536);
    }
    // Records a snapshot of the grid, which UpdateCurrentUndo brings up to date at the end of
    // every round.
    ASSERT_TRUE(doc.UpdateUndo(L"grid"));
    std::mt19937 random(3);
    const uint8_t values[4] = {0, 1, 2, 3};
    // In turn: vertices, edges and faces keeping fixed ones; the same without that; edges and UV
    // bits; and vertices, faces and UV bits keeping fixed ones. In the last round edges are not
    // asked for, so object 1 must stay unmarked.
    for (int flags : {15, 7, 2 | 16, 1 | 4 | 8 | 16}) {
        // Object 0 random bits; object 1 fixed ones alone but for one
        // clearable edge in its last face, so only its last range clears
        // anything when fixed bits stay.
        for (MObject* o : objects) {
            const bool fixedOnly = o == objects[1];
            for (int i = 0; i < o->vertexSlots; ++i)
                o->vertices[i].select = fixedOnly ? 2 : values[random() % 4];
            for (int f = 0; f < o->faceSlots; ++f) {
                MFace& face = o->faces[f];
                face.select = fixedOnly ? 2 : values[random() % 4];
                for (uint8_t& e : face.edgeSelect)
                    e = fixedOnly ? 2 : values[random() % 4];
                face.uvSelect = uint8_t(random());
            }
        }
        // Value 1 lacks the fixed bit, so this edge is cleared even with flag 8. Were the result
        // of the last range lost, the object would wrongly stay unmarked.
        objects[1]->faces[objects[1]->faceSlots - 1].edgeSelect[0] = 1;
        doc.clearModified();
        // Vertex bytes, then per face the four edges, the face and the UV bits.
        std::vector<std::vector<uint8_t>> before;
        for (MObject* o : objects) {
            // Set to zero by hand as well, so a mark found after the call can come only from
            // clearSelect.
            o->selectionChanged = 0;
            std::vector<uint8_t> bytes;
            for (int i = 0; i < o->vertexSlots; ++i)
                bytes.push_back(o->vertices[i].select);
            for (int f = 0; f < o->faceSlots; ++f) {
                bytes.insert(bytes.end(), o->faces[f].edgeSelect, o->faces[f].edgeSelect + 4);
                bytes.push_back(o->faces[f].select);
                bytes.push_back(o->faces[f].uvSelect);
            }
            before.push_back(bytes);
        }
        ASSERT_TRUE(doc.clearSelect(flags));
        const bool keepFixed = flags & 8;
        for (size_t k = 0; k < objects.size(); ++k) {
            const MObject* o = objects[k];
            const uint8_t* b = before[k].data();
            bool changed = false;
            // Gives the byte expected after the call and notes in changed whether it differs from
            // the old one. For a requested kind with flag 8, 1 becomes 0 while 2 and 3 stay;
            // without flag 8 all three become 0. A kind not asked for keeps its byte.
            const auto rule = [&](uint8_t was, bool asked) {
                const uint8_t now = asked && was && !(keepFixed && (was & 2)) ? 0 : was;
                changed = changed || now != was;
                return now;
            };
            for (int i = 0; i < o->vertexSlots; ++i)
                ASSERT_EQ(o->vertices[i].select, rule(b[i], flags & 1)) << flags << " " << i;
            for (int f = 0; f < o->faceSlots; ++f) {
                // The saved bytes start with one per vertex, followed by six per face, so face 2
                // begins 12 bytes after the vertices. Within a face, 0 to 3 are the edges, 4 the
                // face and 5 the UV bits.
                const uint8_t* was = b + o->vertexSlots + 6 * f;
                for (int e = 0; e < 4; ++e)
                    ASSERT_EQ(o->faces[f].edgeSelect[e], rule(was[e], flags & 2)) << flags << " " << f;
                ASSERT_EQ(o->faces[f].select, rule(was[4], flags & 4)) << flags << " " << f;
                const int corners = std::clamp(int(o->faces[f].numVertex), 0, 4);
                // Whether UV bits are protected depends on the face's selection as it was before
                // the call, hence the saved byte. These bits do not go through rule, because
                // changing them must not count as a change of the object.
                const bool clearsUV = (flags & 16) && !(keepFixed && (was[4] & 2));
                // For a triangle the mask is (1 << 3) - 1 = 7, so 0xB6 becomes 0xB0: bits above
                // the corner count survive.
                const uint8_t uv = clearsUV ? uint8_t(was[5] & ~((1u << corners) - 1)) : was[5];
                ASSERT_EQ(o->faces[f].uvSelect, uv) << flags << " " << f;
            }
            // Compared only after every element has gone through rule, when changed covers the
            // whole object.
            EXPECT_EQ(o->selectionChanged != 0, changed) << flags << " " << k;
        }
        // The snapshot takes the selection as it now is.
        doc.UpdateCurrentUndo(true);
        // Every record is compared, so a range left out of the snapshot's update is noticed
        // wherever it lies.
        for (size_t k = 0; k < objects.size(); ++k) {
            const MObject* entry = doc.undoBuffer->GetCurrent()->GetObjectClone(int(k));
            ASSERT_NE(entry, nullptr);
            for (int i = 0; i < objects[k]->vertexSlots; ++i)
                ASSERT_EQ(entry->vertices[i].select, objects[k]->vertices[i].select) << i;
            for (int f = 0; f < objects[k]->faceSlots; ++f) {
                ASSERT_EQ(entry->faces[f].select, objects[k]->faces[f].select) << f;
                ASSERT_EQ(entry->faces[f].uvSelect, objects[k]->faces[f].uvSelect) << f;
                ASSERT_EQ(std::memcmp(entry->faces[f].edgeSelect, objects[k]->faces[f].edgeSelect, 4), 0) << f;
            }
        }
    }
}

// --- single elements and the undo snapshot ------------------------------------------

// A document whose object 0 holds a triangle and a lone vertex, recorded as
// the current undo snapshot.
class SnapshotTest : public DocumentSelectionTest {
protected:
    // The base SetUp runs first, so the sinks are in place before the document is changed.
    void SetUp() override
    {
        DocumentSelectionTest::SetUp();
        o = doc.objects[0];
        AddSquareVertices(o);
        // The tests refer to this face as face 0. It uses vertices 0 to 2, which leaves vertex 3
        // without a face.
        ASSERT_EQ(o->AddFace4(3, 0, 1, 2, -1), 0);
        ASSERT_TRUE(doc.UpdateUndo(L"add"));
        // Building the document leaves change marks; they are dropped so each test starts without
        // any.
        doc.clearModified();
    }
    // Looks the entry up on every call, because UpdateUndo and Undo change which snapshot is
    // current. A pointer kept across them could refer to the wrong one.
    MObject* Entry() const { return doc.undoBuffer->GetCurrent()->GetObjectClone(0); }

    MDocument doc;
    // Points into doc and is not owned here. A test that calls Undo has to read it again from the
    // list.
    MObject* o = nullptr;
};

TEST_F(SnapshotTest, SingleElementsChangeTheCurrentSnapshotOnlyWhenAsked)
{
    // Each kind: add, then delete, read back from the object and the entry.
    struct Kind {
        const char* name;
        // Plain function pointers are enough, since the lambdas in the table capture nothing; the
        // bool is passed on as the request to update the snapshot.
        bool (*add)(MDocument&, bool);
        bool (*remove)(MDocument&, bool);
        int (*read)(const MObject*);
        // False for UV corners: selecting one marks the document as changed but not the object.
        bool marksObject;
    };
    const Kind kinds[] = {
        {"vertex", [](MDocument& d, bool u) { return d.addSelectVertex({0, 3}, u); },
         [](MDocument& d, bool u) { return d.deleteSelectVertex({0, 3}, u); },
         [](const MObject* x) { return int(x->vertices[3].select); }, true},
        {"line", [](MDocument& d, bool u) { return d.addSelectLine({0, 0, 2}, u); },
         [](MDocument& d, bool u) { return d.deleteSelectLine({0, 0, 2}, u); },
         [](const MObject* x) { return int(x->faces[0].edgeSelect[2]); }, true},
        {"face", [](MDocument& d, bool u) { return d.addSelectFace({0, 0}, u); },
         [](MDocument& d, bool u) { return d.deleteSelectFace({0, 0}, u); },
         [](const MObject* x) { return int(x->faces[0].select); }, true},
        {"uv", [](MDocument& d, bool u) { return d.addSelectUVVertex({0, 0, 1}, u); },
         [](MDocument& d, bool u) { return d.deleteSelectUVVertex({0, 0, 1}, u); },
         [](const MObject* x) { return int(x->faces[0].uvSelect); }, false},
    };
    for (const Kind& k : kinds) {
        // The turn without undo comes first, while the entry is still unselected, so a nonzero
        // value read from it would mean the snapshot was touched without being asked.
        for (bool updateUndo : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (updateUndo ? " with undo" : ""));
            doc.clearModified();
            EXPECT_TRUE(k.add(doc, updateUndo));
            const int selected = k.read(o);
            EXPECT_NE(selected, 0);
            EXPECT_EQ(k.read(Entry()), updateUndo ? selected : 0);
            EXPECT_TRUE(doc.selectionChanged);
            EXPECT_EQ(bool(o->selectionChanged), k.marksObject);
            // Adding again changes nothing.
            doc.clearModified();
            // Adding what is already selected still succeeds, but it must not mark the document.
            EXPECT_TRUE(k.add(doc, updateUndo));
            EXPECT_FALSE(doc.selectionChanged);

            // Always removes with undo, which leaves object and entry both unselected for the next
            // turn.
            EXPECT_TRUE(k.remove(doc, true));
            EXPECT_EQ(k.read(o), 0);
            EXPECT_EQ(k.read(Entry()), 0);
        }
    }
}

TEST_F(SnapshotTest, ASelectionPatchedIntoTheSnapshotSurvivesUndo)
{
    for (bool updateUndo : {false, true}) {
        ASSERT_TRUE(doc.addSelectVertex({0, 1}, updateUndo));
        // Some other change is needed for a second snapshot. Undo then returns to the first, which
        // holds the selection only when it was patched in.
        o->SetVertexPos(0, {9, 9, 9});
        ASSERT_TRUE(doc.UpdateUndo(L"move"));
        ASSERT_TRUE(doc.Undo());
        // The object is fetched from the list again after Undo, as the old pointer may no longer
        // be the one in use.
        o = doc.objects[0];
        // Shows that the undo really took place, without which the selection check would say
        // nothing.
        EXPECT_EQ(o->vertices[0].pos.x, 0.0f);
        EXPECT_EQ(o->vertices[1].select != 0, updateUndo) << updateUndo;
        // Clears the document and then the current snapshot, so the second turn does not start
        // with the selection of the first.
        doc.clearSelect(1);
        doc.UpdateCurrentUndo(false);
    }
}

TEST_F(SnapshotTest, ASnapshotEntryOfAnotherShapeOrObjectIsLeftAlone)
{
    // More vertices than the snapshot's copy: only the document changes.
    o->AddVertex({7, 7, 7});
    // The object has five vertices and the entry four. Vertex 4 has no counterpart there.
    EXPECT_TRUE(doc.addSelectVertex({0, 4}, true));
    EXPECT_TRUE(doc.addSelectVertex({0, 3}, true));
    EXPECT_EQ(o->vertices[3].select, 1);
    // Vertex 3 exists in both, yet the entry is not touched: the counts have to agree before any
    // index is used in it.
    EXPECT_EQ(Entry()->vertices[3].select, 0);
    // Now the face counts differ too, two against one, which guards face 0 in the same way.
    o->AddFace4(2, 3, 4, -1, -1);
    EXPECT_TRUE(doc.addSelectFace({0, 0}, true));
    EXPECT_EQ(Entry()->faces[0].select, 0);

    // A list reordered since the snapshot: the entry at the index is a copy
    // of another object with as many vertices.
    MDocument two;
    MObject* first = two.objects[0];
    MObject* second = NewObject(two);
    AddSquareVertices(first);
    AddSquareVertices(second);
    ASSERT_TRUE(two.UpdateUndo(L"add"));
    // After the swap index 0 holds second, while entry 0 is still the copy of first. Equal vertex
    // counts do not help to tell them apart, so the identity of the object has to be checked.
    ASSERT_TRUE(two.swapObject(0, 1));
    EXPECT_TRUE(two.addSelectVertex({0, 2}, true));
    EXPECT_EQ(second->vertices[2].select, 1);
    const MUndoObject* current = two.undoBuffer->GetCurrent();
    EXPECT_EQ(current->GetObjectClone(0)->vertices[2].select, 0);
    // Entry 1 is the copy of second, but it is not searched for: only the entry at the same index
    // is considered.
    EXPECT_EQ(current->GetObjectClone(1)->vertices[2].select, 0);
}

TEST_F(SnapshotTest, ReferencesToNothingChangeNothing)
{
    // The slot remains in the list after this, so vertex 3 tests a deleted record inside the range
    // while 4 and -1 lie outside it.
    o->DeleteVertex(3, false);
    doc.clearModified();
    debugOut.clear();
    EXPECT_FALSE(doc.addSelectVertex({0, 3}, true)); // deleted
    EXPECT_FALSE(doc.addSelectVertex({0, 4}, true));
    EXPECT_FALSE(doc.addSelectVertex({0, -1}, true));
    EXPECT_FALSE(doc.addSelectVertex({3, 0}, true));
    EXPECT_FALSE(doc.addSelectLine({0, 0, 3}, true)); // a triangle has edges 0..2
    EXPECT_FALSE(doc.addSelectFace({0, 1}, true));
    EXPECT_FALSE(doc.addSelectUVVertex({0, 0, 3}, true));
    // Corner 40 is also far beyond the eight bits of uvSelect, so the index has to be checked
    // before it is used as a shift.
    EXPECT_FALSE(doc.addSelectUVVertex({0, 0, 40}, true));
    // Removing is more lenient than adding: a vertex that does not exist counts as unselected, so
    // the call succeeds and marks nothing.
    EXPECT_TRUE(doc.deleteSelectVertex({0, 9}, true));
    EXPECT_FALSE(doc.isSelectVertex({-7, 0}));
    EXPECT_FALSE(doc.selectionChanged);
    EXPECT_FALSE(o->selectionChanged);
    EXPECT_NE(debugOut.find(L"MDocument::getObject() : Illegal index of object.\r\n"), std::wstring::npos);
}

TEST_F(SnapshotTest, DeletingAFixedSelectionKeepsItButStillReportsAChange)
{
    // Value 3 is selected and fixed. The three calls succeed, leave the bytes at 3 and mark the
    // document, while the object stays unmarked because none of its bytes changed.
    o->faces[0].select = 3;
    o->vertices[1].select = 3;
    o->faces[0].edgeSelect[1] = 3;
    doc.clearModified();
    EXPECT_TRUE(doc.deleteSelectFace({0, 0}, true));
    EXPECT_TRUE(doc.deleteSelectVertex({0, 1}, true));
    EXPECT_TRUE(doc.deleteSelectLine({0, 0, 1}, true));
    EXPECT_EQ(o->faces[0].select, 3);
    EXPECT_EQ(o->vertices[1].select, 3);
    EXPECT_EQ(o->faces[0].edgeSelect[1], 3);
    EXPECT_TRUE(doc.selectionChanged);
    EXPECT_FALSE(o->selectionChanged);
}

// --- selection memory --------------------------------------------------------------

TEST_F(SnapshotTest, StoreAndRestoreFindElementsByUidAfterRenumbering)
{
    EXPECT_FALSE(doc.storeSelect(0)); // nothing selected
    EXPECT_FALSE(doc.storeSelect(4));
    EXPECT_FALSE(doc.restoreSelect(-1));
    EXPECT_FALSE(doc.restoreSelect(1)); // empty slot

    o->vertices[1].select = 1;
    o->vertices[3].select = 1;
    o->faces[0].select = 1;
    ASSERT_TRUE(doc.storeSelect(1));
    // Vertices and faces are remembered in separate lists under the same slot number.
    EXPECT_EQ(doc.selectVertexMemory[1].GetCount(), 2);
    EXPECT_EQ(doc.selectFaceMemory[1].GetCount(), 1);

    // Storing nothing keeps what the slot held.
    doc.clearSelect(1 | 4);
    EXPECT_FALSE(doc.storeSelect(1));
    EXPECT_EQ(doc.selectVertexMemory[1].GetCount(), 2);

    // The same object and records in another order: a copy with the
    // vertices reversed, under the same uids.
    const uint32_t vertexUid1 = o->vertices[1].uid, vertexUid3 = o->vertices[3].uid;
    // The uids are copied out because the checks at the end run after o has been replaced in the
    // document.
    const uint32_t faceUid = o->faces[0].uid;
    auto* renumbered = new MObject(&doc);
    // Old vertices 3, 2, 1, 0 become slots 0, 1, 2, 3. The stored vertices 3 and 1 therefore have
    // to turn up at 0 and 2.
    for (int i = 3; i >= 0; --i) {
        const int v = renumbered->AddVertex(o->vertices[i].pos);
        renumbered->vertices[v].uid = o->vertices[i].uid;
    }
    renumbered->AddVertex({8, 8, 8}); // slot 4, for the face to move
    // Takes face slot 0, so that the stored face gets slot 1 and a search by old index would
    // select the wrong one. Its own uid keeps it from matching.
    const int filler = renumbered->AddFace4(2, 3, 4, -1, -1);
    renumbered->faces[filler].uid = 99;
    // Corners 3, 2, 1 are the old vertices 0, 1, 2 under their new numbers.
    const int face = renumbered->AddFace4(3, 3, 2, 1, -1);
    renumbered->faces[face].uid = faceUid;
    // The object is recognised by its uid as well. It moves to index 1, behind front.
    renumbered->uid = o->uid;
    MObject* front = new MObject(&doc);
    ASSERT_TRUE(doc.replaceObject(0, front));
    ASSERT_GE(doc.addObject(renumbered, nullptr, false), 0);
    // Brings the current snapshot in line with the new object list; otherwise there would be no
    // matching entry at index 1 to receive the restored selection.
    doc.UpdateCurrentUndo(false);

    ASSERT_TRUE(doc.restoreSelect(1));
    // The scan lists slots in ascending order, so old vertex 3 at slot 0 comes before old vertex 1
    // at slot 2.
    EXPECT_EQ(ScanVertices(doc), (std::vector<MSelectVertex>{{1, 0}, {1, 2}}));
    EXPECT_EQ(renumbered->vertices[0].uid, vertexUid3);
    EXPECT_EQ(renumbered->vertices[2].uid, vertexUid1);
    EXPECT_EQ(ScanFaces(doc), (std::vector<MSelectFace>{{1, face}}));
    // Restored elements are marked in the current snapshot too.
    const MObject* entry = doc.undoBuffer->GetCurrent()->GetObjectClone(1);
    EXPECT_EQ(entry->vertices[0].select, 1);
    EXPECT_EQ(entry->vertices[2].select, 1);
    EXPECT_EQ(entry->faces[face].select, 1);
}

// The search of stored entries as a scan: the object at the hint when its
// uid matches, else the first with it; the first live record with the uid
// from the hint slot to the end, then from 0 up to the hint.
template <typename Records>
int ScanFrom(const Records& records, int slots, uint32_t uid, int hint)
{
    // With 10 slots and hint 7 the order is 7, 8, 9 and then 0 to 6. The predicate records decides
    // whether slot i is live and carries the uid.
    for (int i = hint; i < slots; ++i) {
        if (records(i, uid))
            return i;
    }
    // The hint may come from a larger object and exceed slots. The first loop then does nothing
    // and the minimum keeps this one within the range.
    for (int i = 0; i < std::min(hint, slots); ++i) {
        if (records(i, uid))
            return i;
    }
    return -1;
}

// Plain counterpart of restoreSelect, used as the expected result. It changes only the objects,
// not the snapshot or the change marks.
void RestoreByScan(MDocument& doc, int slot)
{
    auto findObject = [&](uint32_t uid, int hint) {
        // The hint is tried first so that, among objects with equal uids, the one used last wins
        // over an earlier one in the list.
        if (hint < doc.objectCount && doc.objects[hint] && doc.objects[hint]->uid == uid)
            return hint;
        for (int i = 0; i < doc.objectCount; ++i) {
            if (doc.objects[i] && doc.objects[i]->uid == uid)
                return i;
        }
        return -1;
    };
    int hintObject = 0, hint = 0;
    for (const MSelectID& id : doc.selectVertexMemory[slot]) {
        const int k = findObject(uint32_t(id.objectUid), hintObject);
        // An entry whose object or element is gone is skipped and leaves both hints as they were.
        if (k < 0)
            continue;
        MObject* o = doc.objects[k];
        const int v = ScanFrom([o](int i, uint32_t uid) { return o->vertices[i].refCount > 0 && o->vertices[i].uid == uid; },
                               o->vertexSlots, uint32_t(id.elementUid), hint);
        if (v < 0)
            continue;
        // A nonzero byte is left alone, so a fixed selection is not reduced to 1 and a repeated
        // entry does no harm.
        if (!o->vertices[v].select)
            o->vertices[v].select = 1;
        hintObject = k;
        // The next search starts just after the element found. Entries stored in slot order are
        // then met near the start of each search, and equal uids are taken one after the other.
        hint = v + 1;
    }
    // Faces start again from zero; hints left by the vertices would pick other records among equal
    // uids.
    hintObject = 0;
    hint = 0;
    for (const MSelectID& id : doc.selectFaceMemory[slot]) {
        const int k = findObject(uint32_t(id.objectUid), hintObject);
        if (k < 0)
            continue;
        MObject* o = doc.objects[k];
        const int f = ScanFrom([o](int i, uint32_t uid) { return o->faces[i].numVertex > 0 && o->faces[i].uid == uid; },
                               o->faceSlots, uint32_t(id.elementUid), hint);
        if (f < 0)
            continue;
        if (!o->faces[f].select)
            o->faces[f].select = 1;
        hintObject = k;
        hint = f + 1;
    }
}

// Random objects whose object and record uids repeat, and a memory slot of
// random entries, so that the hint decides between equal uids.
void FillWithRepeatedUids(MDocument& doc, unsigned seed)
{
    // The generator is local and seeded by the caller, so two calls with one seed build equal
    // documents.
    std::mt19937 rng(seed);
    FillRandomDocument(doc, rng);
    // Clears fixed selections too, as flag 8 is absent, so whatever is selected after restoring
    // came from the memory slot.
    doc.clearSelect(1 | 2 | 4 | 16);
    for (int k = 0; k < doc.objectCount; ++k) {
        if (MObject* o = doc.objects[k]) {
            // Four live objects share three possible uids, so at least two of them are equal in
            // every document.
            o->uid = 1 + rng() % 3;
            for (int i = 0; i < o->vertexSlots; ++i)
                o->vertices[i].uid = 1 + rng() % 12;
            for (int i = 0; i < o->faceSlots; ++i)
                o->faces[i].uid = 1 + rng() % 12;
        }
    }
    for (int n = 0; n < 60; ++n) {
        // Object uid 4 and element uids 13 and 14 are never given out above, so some entries may
        // match nothing and take the skipping path.
        doc.selectVertexMemory[2].Add({int(1 + rng() % 4), int(1 + rng() % 14)});
        doc.selectFaceMemory[2].Add({int(1 + rng() % 4), int(1 + rng() % 14)});
    }
}

TEST_F(DocumentSelectionTest, RestoreSelectFindsWhatTheHintSearchFinds)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        // Two separate documents are needed because both restores write into the object's
        // selection bytes.
        MDocument restored, scanned;
        FillWithRepeatedUids(restored, seed);
        FillWithRepeatedUids(scanned, seed);
        ASSERT_TRUE(restored.restoreSelect(2));
        RestoreByScan(scanned, 2);
        EXPECT_EQ(ScanVertices(restored), ScanVertices(scanned)) << seed;
        EXPECT_EQ(ScanFaces(restored), ScanFaces(scanned)) << seed;
        // Guards against the case where both sides find nothing and the comparisons above pass
        // without testing anything.
        EXPECT_FALSE(ScanVertices(restored).empty()) << seed;
    }
}

TEST_F(DocumentSelectionTest, StoreSelectKeepsEveryLiveSelectedElementInWalkOrder)
{
    std::mt19937 rng(3);
    MDocument doc;
    FillRandomDocument(doc, rng);
    ASSERT_TRUE(doc.storeSelect(3));
    const auto vertices = ScanVertices(doc);
    // An assertion, because the loop indexes the slot's list by the length of the scan.
    ASSERT_EQ(doc.selectVertexMemory[3].GetCount(), int(vertices.size()));
    for (size_t n = 0; n < vertices.size(); ++n) {
        const MObject* o = doc.objects[vertices[n].object];
        // The memory keeps uids as int while records hold them unsigned; the cast makes the
        // comparison one between equal types.
        EXPECT_EQ(uint32_t(doc.selectVertexMemory[3][int(n)].objectUid), o->uid);
        EXPECT_EQ(uint32_t(doc.selectVertexMemory[3][int(n)].elementUid), o->vertices[vertices[n].vertex].uid);
    }
    EXPECT_EQ(doc.selectFaceMemory[3].GetCount(), int(ScanFaces(doc).size()));
}

// --- object, temporary object and material walks ----------------------------------

TEST_F(DocumentSelectionTest, ObjectWalkFiltersByCurrentVisibleAndUnlocked)
{
    MDocument doc;
    // 0 plain, 1 hidden, 2 locked, 3 empty, 4 plain.
    for (int i = 0; i < 4; ++i)
        NewObject(doc);
    doc.objects[1]->visible = 0;
    doc.objects[2]->lock = 1;
    ASSERT_TRUE(doc.deleteObject(3));

    // Walks with the given filter and returns the list indexes visited, checking on the way that
    // GetObject and index refer to the same object.
    auto walk = [&doc](int filter) {
        std::vector<int> out;
        for (MObjectIterator it(&doc, filter); !it.IsEnd(); it.Advance()) {
            EXPECT_EQ(it.GetObject(), doc.objects[it.index]);
            out.push_back(it.index);
        }
        return out;
    };
    using List = std::vector<int>;
    // Filter 1 limits the walk to the current object, 2 asks for visible and 4 for unlocked, and
    // set bits must all hold. With current object 1, which is hidden, filter 7 gives nothing; a
    // current index of -1 or of the empty slot 3 gives nothing either.
    const struct {
        int current;
        int filter;
        List expected;
    } cases[] = {
        {0, 0, {0, 1, 2, 4}}, {0, 2, {0, 2, 4}}, {0, 4, {0, 1, 4}}, {0, 6, {0, 4}},
        {4, 1, {4}},          {4, 7, {4}},       {1, 7, {}},        {2, 7, {}},
        {1, 1, {1}},          {-1, 1, {}},       {3, 1, {}},
    };
    for (const auto& c : cases) {
        doc.currentObject = c.current;
        EXPECT_EQ(walk(c.filter), c.expected) << c.current << " " << c.filter;
    }
    MObjectIterator it(&doc, 6);
    // From object 0 a single step passes the hidden 1, the locked 2 and the empty 3.
    it.Advance();
    EXPECT_EQ(it.index, 4);
    it.Rewind();
    EXPECT_EQ(it.index, 0);
}

TEST_F(DocumentSelectionTest, TempObjectWalkAsksForVisibleAndUnlockedWithEitherBit)
{
    MDocument doc;
    // Two ordinary temporary objects enclose a hidden and a locked one, so the filter has to skip
    // in the middle of the list.
    MObject* plain = doc.createTemp("plain", 1);
    doc.createTemp("hidden", 1)->visible = 0;
    doc.createTemp("locked", 1)->lock = 1;
    MObject* last = doc.createTemp("last", 1);
    auto walk = [&doc](int filter) {
        std::vector<MObject*> out;
        for (MTempObjectIterator it(&doc, filter); !it.IsEnd(); it.Advance())
            out.push_back(it.GetObject());
        return out;
    };
    EXPECT_EQ(walk(0).size(), 4u);
    // Filter 2 alone also drops the locked object and 4 alone the hidden one, unlike the walk over
    // ordinary objects, where each bit tests one property. Bit 1 in filter 7 makes no difference.
    for (int filter : {2, 4, 6, 7})
        EXPECT_EQ(walk(filter), (std::vector<MObject*>{plain, last})) << filter;
    ASSERT_TRUE(doc.deleteTemp(plain));
    // The pointer plain must not be used from here on; only last still passes the filter.
    EXPECT_EQ(walk(4), (std::vector<MObject*>{last}));
}

TEST_F(DocumentSelectionTest, MaterialWalkSkipsDeletedSlotsAndFiltersTheCurrentOne)
{
    MDocument doc;
    MMaterial* kept[3];
    for (MMaterial*& m : kept) {
        m = new MMaterial;
        ASSERT_GE(doc.addMaterial(m), 0);
    }
    // Leaves a gap at slot 1 between two live materials. After this kept[1] must not be used, and
    // the expectations name only kept[0] and kept[2].
    ASSERT_TRUE(doc.deleteMaterial(1));
    std::vector<MMaterial*> all;
    MMaterialIterator it(&doc, 0);
    EXPECT_EQ(it.GetMaterial(), kept[0]);
    all.push_back(it.GetMaterial());
    // Advance returns the material it moves to, or null at the end, so its result serves as the
    // loop condition. The first material is taken before the loop because the iterator starts on
    // it.
    for (MMaterial* m = it.Advance(); m; m = it.Advance()) {
        EXPECT_EQ(m, it.GetMaterial());
        all.push_back(m);
    }
    EXPECT_TRUE(it.IsEnd());
    EXPECT_EQ(it.GetMaterial(), nullptr);
    EXPECT_EQ(all, (std::vector<MMaterial*>{kept[0], kept[2]}));

    // Filter 1 visits the current material alone, at the slot given by current; -1 means there is
    // none and the walk is empty from the start.
    const struct {
        int current;
        MMaterial* expected;
    } cases[] = {{2, kept[2]}, {0, kept[0]}, {-1, nullptr}};
    for (const auto& c : cases) {
        doc.currentMaterial = c.current;
        MMaterialIterator only(&doc, 1);
        EXPECT_EQ(only.GetMaterial(), c.expected) << c.current;
        // With at most one material to visit, the first step always ends the walk, also when it
        // was empty already.
        EXPECT_EQ(only.Advance(), nullptr);
        EXPECT_TRUE(only.IsEnd());
    }
}

} // namespace
