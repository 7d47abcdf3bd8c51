// The document's object list. The list is also the hierarchy: an object's
// parent is the nearest earlier object one level up, so every operation here
// keeps the order and the depths consistent.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "foundation/debug_print.h"
#include "model/document.h"
#include "model/object.h"
#include "model/object_hierarchy.h"
#include "platform/codepage.h"
#include "platform/debug_output.h"
#include "platform/memory.h"

namespace {

unsigned char FoldAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

// The key under which EqualNoCaseA finds a name equal.
std::string NameKey(const char* text)
{
    std::string key;
    for (auto* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        key.push_back(char(FoldAscii(*p)));
        if (*p >= 0x80 && IsDBCSLeadByte(*p) && p[1])
            key.push_back(char(*++p));
    }
    return key;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

void Multiply(MDoubleMatrix& out, const MDoubleMatrix& a, const double* b)
{
    MDoubleMatrix product;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += a.m[4 * r + k] * b[4 * k + c];
            product.m[4 * r + c] = sum;
        }
    }
    out = product;
}

// M = M x the local (or rotation-only) matrix of object.
void Accumulate(MDoubleMatrix& m, const MObject* object, bool rotationOnly)
{
    if (rotationOnly) {
        double rotation[16];
        object->GetRotationMatrix(rotation);
        Multiply(m, m, rotation);
    } else {
        Multiply(m, m, object->localMatrix.m);
    }
}

void ToFloat(float out[16], const MDoubleMatrix& m)
{
    const ZRMatrix single = m.GetFloatMatrix();
    std::memcpy(out, single.m, sizeof single.m);
}

// The parent slot of every slot of a list whose depths depthAt gives
// (negative for an empty slot). The parent is the nearest earlier object one
// level up, so the latest object seen at each depth is the parent of
// whatever follows one deeper.
template <typename DepthAt>
std::vector<int> ParentsOfDepths(int count, DepthAt depthAt)
{
    std::vector<int> parents(size_t(count), -1);
    std::vector<int> latestAtDepth;
    for (int i = 0; i < count; ++i) {
        const int depth = depthAt(i);
        if (depth < 0)
            continue;
        if (depth > 0 && size_t(depth) <= latestAtDepth.size())
            parents[size_t(i)] = latestAtDepth[size_t(depth) - 1];
        // A deeper run than any before opens its levels unparented.
        if (size_t(depth) >= latestAtDepth.size())
            latestAtDepth.resize(size_t(depth) + 1, -1);
        latestAtDepth[size_t(depth)] = i;
    }
    return parents;
}

// The global matrix of the object in slot, its ancestors read from parents,
// multiplied as MDocument::GlobalMatrices does, so that both give the same
// bits.
void CapturedGlobalMatrix(float out[16], const MDocument& document, int slot, const std::vector<int>& parents)
{
    std::vector<int> chain;
    for (int i = slot; i >= 0; i = parents[size_t(i)])
        chain.push_back(i);
    MDoubleMatrix m = document.objects[chain.back()]->localMatrix;
    for (size_t k = chain.size() - 1; k-- > 0;)
        Multiply(m, document.objects[chain[k]]->localMatrix, m.m);
    ToFloat(out, m);
}

} // namespace

// --- list operations ---------------------------------------------------------------

int MDocument::FindSlot(const MObject* object) const
{
    if (!object)
        return -1;
    // Every operation that stores or moves an object keeps its index, so
    // membership needs no search.
    const int i = object->index;
    return i >= 0 && i < objectCount && objects[i] == object ? i : -1;
}

int MDocument::EndOfSubtree(int index) const
{
    const int depth = objects[index]->depth;
    for (int j = index + 1; j < objectCount; ++j) {
        if (objects[j] && objects[j]->depth <= depth)
            return j;
    }
    return objectCount;
}

bool MDocument::ReserveObjectSlot()
{
    if (objectCount < objectCapacity)
        return true;
    const int64_t grown = int64_t(objectCapacity) + objectCapacity / 2 + 16;
    const int capacity = grown > INT_MAX ? INT_MAX : int(grown);
    if (capacity <= objectCount)
        return false;
    void* block = Realloc(objects, size_t(capacity) * sizeof(MObject*));
    if (!block)
        return false;
    objects = static_cast<MObject**>(block);
    objectCapacity = capacity;
    return true;
}

int MDocument::addObject(MObject* object, MObject* reference, bool insertAfter)
{
    if (!object)
        return -1;
    const int existing = FindSlot(object);
    if (existing >= 0) {
        OutputDebugStringW(L"MDocument::addObject() : Object already exists in the document.\r\n");
        return existing;
    }
    if (!ReserveObjectSlot()) {
        DebugPrint(L"MDocument::addObject : not enough memory.", 1);
        return -1;
    }

    // A child goes after the reference's last descendant; so does a sibling,
    // since one placed straight after the reference would adopt its children.
    const int referenceSlot = FindSlot(reference);
    int position = objectCount;
    if (referenceSlot >= 0)
        position = EndOfSubtree(referenceSlot);
    else if (!reference && insertAfter)
        position = 0;

    objects[objectCount++] = nullptr;
    for (int i = objectCount - 1; i > position; --i) {
        objects[i] = objects[i - 1];
        if (objects[i])
            objects[i]->index = i;
    }
    if (currentObject >= position)
        ++currentObject;
    objects[position] = nullptr;
    replaceObject(position, object);

    if (object->uid == 0) {
        object->uid = uint32_t(nextObjectUid);
        // A file can push the counter to its end; it then stays there.
        if (nextObjectUid < INT_MAX)
            ++nextObjectUid;
    } else if (int64_t(object->uid) + 1 > nextObjectUid) {
        const int64_t next = int64_t(object->uid) + 1;
        nextObjectUid = next > INT_MAX ? INT_MAX : int(next);
    }

    if (referenceSlot >= 0)
        object->depth = reference->depth + (insertAfter ? 0 : 1);
    return position;
}

bool MDocument::replaceObject(int index, MObject* object)
{
    if (index < 0 || index >= objectCount) {
        OutputDebugStringW(L"MDocument::replaceObject() : Illegal index.\r\n");
        return false;
    }
    MObject* old = objects[index];
    if (object && object != old && FindSlot(object) >= 0) {
        // Stored twice, it would be deleted twice.
        OutputDebugStringW(L"MDocument::replaceObject() : Object already exists in the document.\r\n");
        return false;
    }
    objectListChanged = true;
    if (object == old)
        return true;

    const int depth = old ? old->depth : 0;
    delete old;
    objects[index] = object;
    if (object) {
        object->document = this;
        object->index = index;
        object->depth = depth;
        object->SetCurrentView(currentView);
    } else if (old) {
        // The deleted object's subtree moves up one level: its children
        // become children of its parent.
        for (int j = index + 1; j < objectCount; ++j) {
            MObject* next = objects[j];
            if (!next)
                continue;
            if (next->depth <= depth)
                break;
            --next->depth;
        }
    }
    return true;
}

bool MDocument::deleteObject(int index)
{
    if (!replaceObject(index, nullptr))
        return false;
    if (index == currentObject)
        currentObject = -1;
    return true;
}

bool MDocument::swapObject(int a, int b)
{
    if (a < 0 || a >= objectCount || b < 0 || b >= objectCount)
        return false;
    MObject* first = objects[a];
    objects[a] = objects[b];
    objects[b] = first;
    if (objects[a])
        objects[a]->index = a;
    if (objects[b])
        objects[b]->index = b;
    objectListChanged = true;
    return true;
}

void MDocument::clearObject()
{
    // Everything goes, so no subtree needs promoting on the way.
    for (int i = 0; i < objectCount; ++i) {
        delete objects[i];
        objects[i] = nullptr;
    }
    if (objectCount > 0)
        objectListChanged = true;
    HeapFreeBytes(objects);
    objects = nullptr;
    objectCount = 0;
    objectCapacity = 0;
    currentObject = -1;
}

MObject* MDocument::getObject(int index) const
{
    if (index < 0 || index >= objectCount) {
        OutputDebugStringW(L"MDocument::getObject() : Illegal index of object.\r\n");
        return nullptr;
    }
    return objects[index];
}

MObject* MDocument::getCurrentObject() const
{
    return currentObject == -1 ? nullptr : getObject(currentObject);
}

void MDocument::setCurrentObjectIndex(int index)
{
    if (getObject(index)) {
        currentObject = index;
    } else {
        OutputDebugStringW(L"MDocument::setCurrentObjectIndex() : Illegal index.\r\n");
        currentObject = -1;
    }
    objectListChanged = true;
}

int MDocument::getObjectIndex(const MObject* object) const
{
    return object ? object->getIndex() : -1;
}

int MDocument::countObject() const
{
    int n = 0;
    for (int i = 0; i < objectCount; ++i)
        n += objects[i] != nullptr;
    return n;
}

int MDocument::getObjectIndexByName(const char* name) const
{
    if (!name)
        return -1;
    for (int i = 0; i < objectCount; ++i) {
        if (objects[i] && EqualNoCaseA(objects[i]->name, name))
            return i;
    }
    return -1;
}

bool MDocument::makeUniqueObjectName(char* out, int size, const char* base) const
{
    if (!out || size < 1)
        return false;

    // The base's trailing number is raised: box3 gives box4, box gives box1.
    std::string prefix = "obj";
    int64_t number = 1;
    if (base && *base) {
        const char* end = base + std::strlen(base);
        const char* digits = end;
        while (digits > base) {
            const char* previous = CharPrevA(base, digits);
            if (digits - previous != 1 || !IsDigit(*previous))
                break;
            digits = previous;
        }
        if (digits > base) {
            prefix.assign(base, digits);
            // Saturated: a longer run of digits could not be shown in a name
            // anyway.
            int64_t value = 0;
            for (const char* p = digits; p < end; ++p)
                value = value >= 100000000000000 ? value : value * 10 + (*p - '0');
            number = digits == end ? 1 : value + 1;
        }
    }

    std::unordered_set<std::string> taken;
    taken.reserve(size_t(objectCount));
    for (int i = 0; i < objectCount; ++i) {
        if (objects[i])
            taken.insert(NameKey(objects[i]->name));
    }

    // The base is cut before the number is added, so that the name tested is
    // the name written.
    const size_t limit = size_t(size) - 1;
    for (;; ++number) {
        const std::string suffix = std::to_string(number);
        if (suffix.size() > limit) {
            out[0] = '\0';
            return false;
        }
        std::string candidate = prefix.substr(0, CutOnCharBoundary(prefix.c_str(), limit - suffix.size()));
        candidate += suffix;
        if (!taken.count(NameKey(candidate.c_str()))) {
            std::memcpy(out, candidate.c_str(), candidate.size() + 1);
            return true;
        }
    }
}

void MDocument::setUniqueObjectName(MObject* object, bool fromCurrent)
{
    if (!object)
        return;
    const MObject* current = fromCurrent ? getCurrentObject() : nullptr;
    const char* base = current && current != object ? current->name : nullptr;
    char name[kUniqueNameSize];
    if (makeUniqueObjectName(name, kUniqueNameSize, base))
        object->SetName(name);
}

// --- hierarchy ---------------------------------------------------------------------

int MDocument::getParentObjectIndex(int index) const
{
    if (index < 0 || index >= objectCount || !objects[index])
        return -1;
    const int depth = objects[index]->depth;
    if (depth <= 0)
        return -1;
    for (int j = index - 1; j >= 0; --j) {
        if (objects[j] && objects[j]->depth == depth - 1)
            return j;
    }
    return -1;
}

MObject* MDocument::getParentObject(const MObject* object) const
{
    const int parent = getParentObjectIndex(FindSlot(object));
    return parent >= 0 ? objects[parent] : nullptr;
}

int MDocument::getChildObjects(const MObject* object, MVector<MObject*>& out, bool allDescendants) const
{
    out.SetCount(0);
    const int slot = FindSlot(object);
    if (slot < 0)
        return 0;
    const int depth = objects[slot]->depth;
    for (int j = slot + 1; j < objectCount; ++j) {
        MObject* next = objects[j];
        if (!next)
            continue;
        if (next->depth <= depth)
            break;
        if (next->depth > depth + 1 && !allDescendants)
            continue;
        if (!out.Add(next)) {
            out.SetCount(0);
            return -1;
        }
    }
    return out.GetCount();
}

bool MDocument::isAncestorObject(const MObject* ancestor, const MObject* object) const
{
    const int slot = FindSlot(object);
    if (!ancestor || slot < 0)
        return false;
    // One walk back finds the parent, then its parent, and so on.
    int depth = objects[slot]->depth;
    for (int j = slot - 1; j >= 0 && depth > 0; --j) {
        if (objects[j] && objects[j]->depth == depth - 1) {
            if (objects[j] == ancestor)
                return true;
            --depth;
        }
    }
    return false;
}

void MDocument::ChainProduct(double out[16], const MObject* object, bool rotationOnly) const
{
    MDoubleMatrix m;
    if (object) {
        Accumulate(m, object, rotationOnly);
        const int slot = FindSlot(object);
        int depth = object->depth;
        for (int j = slot - 1; slot >= 0 && j >= 0 && depth > 0; --j) {
            if (objects[j] && objects[j]->depth == depth - 1) {
                Accumulate(m, objects[j], rotationOnly);
                --depth;
            }
        }
    }
    std::memcpy(out, m.m, sizeof m.m);
}

void MDocument::getGlobalMatrixDouble(double out[16], const MObject* object) const
{
    ChainProduct(out, object, false);
}

void MDocument::getGlobalMatrix(float out[16], const MObject* object) const
{
    MDoubleMatrix m;
    ChainProduct(m.m, object, false);
    ToFloat(out, m);
}

void MDocument::getGlobalRotationMatrix(float out[16], const MObject* object) const
{
    MDoubleMatrix m;
    ChainProduct(m.m, object, true);
    ToFloat(out, m);
}

void MDocument::getGlobalInverseMatrixDouble(double out[16], const MObject* object) const
{
    // The inverses are multiplied from the root down to the object.
    std::vector<const MObject*> chain;
    if (object) {
        chain.push_back(object);
        const int slot = FindSlot(object);
        int depth = object->depth;
        for (int j = slot - 1; slot >= 0 && j >= 0 && depth > 0; --j) {
            if (objects[j] && objects[j]->depth == depth - 1) {
                chain.push_back(objects[j]);
                --depth;
            }
        }
    }
    MDoubleMatrix m;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        Multiply(m, m, (*it)->localInverse.m);
    std::memcpy(out, m.m, sizeof m.m);
}

void MDocument::getGlobalInverseMatrix(float out[16], const MObject* object) const
{
    MDoubleMatrix m;
    getGlobalInverseMatrixDouble(m.m, object);
    ToFloat(out, m);
}

std::vector<int> MDocument::ParentSlots() const
{
    return ParentsOfDepths(objectCount, [this](int i) { return objects[i] ? objects[i]->depth : -1; });
}

void MDocument::GlobalMatrixFromParents(float out[16], int slot, const std::vector<int>& parents) const
{
    MDoubleMatrix m;
    for (int i = slot; i >= 0; i = parents[size_t(i)])
        Accumulate(m, objects[i], false);
    ToFloat(out, m);
}

std::vector<MDoubleMatrix> MDocument::GlobalMatrices(const std::vector<int>& parents) const
{
    // Parents come before their children, so each product reuses the
    // parent's.
    std::vector<MDoubleMatrix> globals(static_cast<size_t>(objectCount));
    for (int i = 0; i < objectCount; ++i) {
        if (!objects[i])
            continue;
        const int parent = parents[size_t(i)];
        if (parent >= 0)
            Multiply(globals[size_t(i)], objects[i]->localMatrix, globals[size_t(parent)].m);
        else
            globals[size_t(i)] = objects[i]->localMatrix;
    }
    return globals;
}

// --- moving a run, MObjectHierarchy's for its placements ---------------------------

bool MObjectHierarchy::MoveRun(MDocument& document, int first, int end, int before, int depthShift)
{
    MObject** objects = document.objects;
    const int count = document.objectCount;
    if (first < 0 || end <= first || end > count || before < 0 || before > count ||
        (before > first && before < end))
        return false;
    // The move is one rotation of [low, high), middle coming first.
    const int low = std::min(first, before);
    const int high = std::max(end, before);
    const int middle = before <= first ? first : end;
    const auto newSlot = [=](int s) {
        if (s < low || s >= high)
            return s;
        return s < middle ? s + (high - middle) : s - (middle - low);
    };

    // One pass over the objects, which lie all over the heap: their depths
    // before and after, their new indices. The parents on both sides come
    // from the depths alone, so only the objects whose parent changes have
    // their placement read and rewritten.
    std::vector<int> oldDepths(static_cast<size_t>(count)), newDepths(static_cast<size_t>(count));
    for (int s = 0; s < count; ++s) {
        MObject* object = objects[s];
        const int depth = object ? object->depth : -1;
        oldDepths[size_t(s)] = depth;
        const int slot = newSlot(s);
        newDepths[size_t(slot)] = depth;
        if (!object)
            continue;
        if (s >= first && s < end) {
            object->depth += depthShift;
            newDepths[size_t(slot)] = object->depth;
        }
        object->index = slot;
    }
    const std::vector<int> oldParents = ParentsOfDepths(count, [&](int s) { return oldDepths[size_t(s)]; });
    const std::vector<int> newParents = ParentsOfDepths(count, [&](int s) { return newDepths[size_t(s)]; });

    struct Placement {
        int slot;
        ZRMatrix global;
    };
    std::vector<Placement> placements;
    for (int s = 0; s < count; ++s) {
        if (!objects[s])
            continue;
        const int was = oldParents[size_t(s)];
        const int slot = newSlot(s);
        if ((was < 0 ? -1 : newSlot(was)) == newParents[size_t(slot)])
            continue;
        Placement placement{slot, {}};
        CapturedGlobalMatrix(placement.global.m, document, s, oldParents);
        placements.push_back(placement);
    }
    // Parents are placed before their children read them.
    std::sort(placements.begin(), placements.end(),
              [](const Placement& a, const Placement& b) { return a.slot < b.slot; });

    std::rotate(objects + low, objects + middle, objects + high);
    if (document.currentObject >= 0 && document.currentObject < count)
        document.currentObject = newSlot(document.currentObject);
    document.objectListChanged = true;
    for (const Placement& placement : placements)
        PlaceUnderParent(document, objects[placement.slot], placement.global.m, newParents[size_t(placement.slot)],
                         newParents);
    return true;
}
