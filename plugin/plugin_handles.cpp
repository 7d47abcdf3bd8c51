/*
 * Hands out opaque tokens for documents, objects, materials, scenes and XML elements, and turns a
 * token back into a pointer when it comes in again. The Make functions describe a thing as an
 * Entry and intern it in one shared table, so the same thing keeps giving the same token while its
 * entry lives. The Resolve functions decode the token, check that the document is still live where
 * one is involved, and look the thing up again. A document-based lookup that fails releases the
 * slot. Plug-in-owned things and XML elements are returned unchecked, so they must be forgotten or
 * adopted when they are deleted or handed over.
 */
#include "plugin/plugin_handles.h"

#include "foundation/text_encoding.h"
#include "model/document.h"
#include "model/document_registry.h"
#include "model/material.h"
#include "model/object.h"
#include "model/scene.h"
#include "platform/debug_output.h"

#include <tinyxml2.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace {

// The value is packed into four bits of every token, so it has to stay below 16. kNone marks a
// free slot.
enum class Kind : uint8_t { kNone, kDocument, kObject, kMaterial, kScene, kXml };
// Where the named thing lives, which decides how it is found again.
enum class Place : uint8_t { kDocument, kListed, kTemporary, kPluginOwned, kScene, kXml };

// One slot of the table. Which fields count depends on place: KeyOf picks those that form the
// identity, and the rest are lookup hints or cached state.
struct Entry {
    uint32_t generation = 1;
    // Taken from the token's kind bits on lookup, and reset to kNone on release so that scans pass
    // over free slots.
    Kind kind = Kind::kNone;
    Place place = Place::kDocument;
    MDocument* document = nullptr;
    // Tells a document from a later one allocated at the same address. Zero means no live
    // document.
    uint64_t serial = 0;
    // The document removal count at which the document was last found live.
    uint64_t checkedAt = UINT64_MAX;
    // Compared but not dereferenced for temporaries. For plug-in-owned things and XML elements it
    // is the result itself.
    void* pointer = nullptr;
    uint32_t uid = 0;
    // For listed and temporary things only a hint, corrected when a search finds them elsewhere.
    // For scenes it is the identity.
    int slot = -1;
    tinyxml2::XMLDocument* xmlDocument = nullptr;
};

struct Key {
    Kind kind;
    uintptr_t a;
    uint64_t b;
    bool operator==(const Key&) const = default;
};

// Collisions cost only time, since Key equality compares all three fields.
struct KeyHash {
    size_t operator()(const Key& k) const
    {
        return std::hash<uint64_t>()(k.a * 0x9E3779B97F4A7C15ull ^ k.b * 0xC2B2AE3D27D4EB4Full ^ uint64_t(k.kind));
    }
};

// Tokens are (generation << 32) | (kind << 28) | (slot + 1): never 0, and
// a slot of another kind or an older generation is told apart.
constexpr uint64_t kSlotMask = (1u << 28) - 1;

// index and entries must change together: each used slot is filed under KeyOf of its current
// contents, so a key field may not change while the slot is filed.
struct Table {
    std::vector<Entry> entries;
    std::vector<uint32_t> freeSlots;
    std::unordered_map<Key, uint32_t, KeyHash> index;
    // XML slots by element address, letting a subtree be forgotten without scanning the table.
    std::unordered_map<const tinyxml2::XMLElement*, uint32_t> elements;
};

Table& GetTable()
{
    static Table table;
    return table;
}

// Slot 0 holding a kObject of generation 1 gives 0x120000001. The generation sits in the upper 32
// bits, so the packing relies on 64-bit pointers.
void* TokenOf(uint32_t slot, const Entry& e)
{
    return reinterpret_cast<void*>(uintptr_t((uint64_t(e.generation) << 32) | (uint64_t(e.kind) << 28) | (slot + 1)));
}

// Listed things are keyed by document serial and uid, not by address or position, so their token
// survives reordering and reallocation. Scenes are keyed by serial and index, so the token means
// whatever scene is at that index now.
Key KeyOf(const Entry& e)
{
    switch (e.place) {
    case Place::kDocument:
        return {e.kind, uintptr_t(e.document), e.serial};
    case Place::kListed:
        return {e.kind, uintptr_t(e.serial), e.uid};
    case Place::kScene:
        return {e.kind, uintptr_t(e.serial), uint64_t(e.slot)};
    case Place::kTemporary:
        return {e.kind, uintptr_t(e.pointer), e.serial};
    default:
        return {e.kind, uintptr_t(e.pointer), 0};
    }
}

// The existing token of the same thing, or a new one.
void* Intern(const Entry& wanted)
{
    Table& t = GetTable();
    const Key key = KeyOf(wanted);
    if (const auto it = t.index.find(key); it != t.index.end())
        return TokenOf(it->second, t.entries[it->second]);
    // Released slots are reused first. Their raised generation keeps old tokens from matching the
    // new occupant.
    uint32_t slot;
    if (!t.freeSlots.empty()) {
        slot = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        // The largest slot is then kSlotMask - 1, so slot + 1 still fits in 28 bits and cannot
        // spill into the kind.
        if (t.entries.size() >= kSlotMask)
            return nullptr;
        slot = uint32_t(t.entries.size());
        t.entries.emplace_back();
    }
    // Taken only after the vector may have grown, because growth moves the entries.
    Entry& e = t.entries[slot];
    // The generation belongs to the slot, not to the description, so it is kept across the copy.
    const uint32_t generation = e.generation;
    e = wanted;
    e.generation = generation;
    t.index.emplace(key, slot);
    if (e.kind == Kind::kXml)
        t.elements.emplace(static_cast<const tinyxml2::XMLElement*>(e.pointer), slot);
    return TokenOf(slot, e);
}

void Release(uint32_t slot)
{
    Table& t = GetTable();
    Entry& e = t.entries[slot];
    // The key is computed from the entry, so this has to come before the entry is cleared.
    t.index.erase(KeyOf(e));
    if (e.kind == Kind::kXml)
        t.elements.erase(static_cast<const tinyxml2::XMLElement*>(e.pointer));
    const uint32_t generation = e.generation + 1;
    e = Entry{};
    // On wrap-around 0 is skipped, so generations run from 1 to the 32-bit maximum and then start
    // at 1 again.
    e.generation = generation == 0 ? 1 : generation;
    t.freeSlots.push_back(slot);
}

// The live entry a token names, or null.
Entry* Find(const void* handle, Kind kind, uint32_t* slotOut)
{
    const uint64_t value = uint64_t(uintptr_t(handle));
    const uint32_t slotPlusOne = uint32_t(value & kSlotMask);
    Table& t = GetTable();
    // The slot is range-checked before it is used as an index, so null and arbitrary values are
    // rejected without touching an entry. The result points into the vector and holds only until
    // Intern next adds a slot.
    if (slotPlusOne == 0 || slotPlusOne > t.entries.size() || Kind((value >> 28) & 0xF) != kind)
        return nullptr;
    Entry& e = t.entries[slotPlusOne - 1];
    if (e.kind != kind || e.generation != uint32_t(value >> 32))
        return nullptr;
    *slotOut = slotPlusOne - 1;
    return &e;
}

// The serial is compared along with the address, so a new document in the old one's memory does
// not pass. A success is cached against the removal count, which makes repeated lookups cheap.
bool DocumentAlive(Entry& e)
{
    // Until some document goes, one found live stays live.
    const uint64_t removals = GetDocumentRemovalCount();
    if (e.checkedAt == removals)
        return true;
    if (!IsLiveDocument(e.document, e.serial))
        return false;
    e.checkedAt = removals;
    return true;
}

Entry DocumentEntry(Kind kind, Place place, MDocument* document)
{
    Entry e;
    e.kind = kind;
    e.place = place;
    e.document = document;
    e.serial = GetLiveDocumentSerial(document);
    // The document's serial was just read, so the first resolve can skip the liveness check until
    // a removal happens.
    e.checkedAt = GetDocumentRemovalCount();
    return e;
}

// For a function named Foo and an object the line reads "Foo() : Invalid object handle." A null
// name leaves the front empty.
void ReportInvalid(const char* function, const wchar_t* what)
{
    std::wstring line = AnsiToWide(function ? function : "");
    line += L"() : Invalid ";
    line += what;
    line += L" handle.\r\n";
    OutputDebugStringW(line.c_str());
}

// Tries the remembered position, then searches by uid and remembers the new position. The document
// must already be known live, since it is dereferenced here.
MObject* FindListedObject(Entry& e)
{
    MDocument* doc = e.document;
    if (e.slot >= 0 && e.slot < doc->objectCount && doc->objects[e.slot] && doc->objects[e.slot]->uid == e.uid)
        return doc->objects[e.slot];
    // Moved by a reorder or a compaction, or brought back by undo.
    for (int i = 0; i < doc->objectCount; ++i) {
        if (doc->objects[i] && doc->objects[i]->uid == e.uid) {
            e.slot = i;
            return doc->objects[i];
        }
    }
    return nullptr;
}

// Same scheme as for objects. The uid is signed in the material and unsigned in the entry, hence
// the cast back before comparing.
MMaterial* FindListedMaterial(Entry& e)
{
    MDocument* doc = e.document;
    if (e.slot >= 0 && e.slot < doc->materialCount && doc->materials[e.slot] &&
        doc->materials[e.slot]->uid == int(e.uid))
        return doc->materials[e.slot];
    for (int i = 0; i < doc->materialCount; ++i) {
        if (doc->materials[i] && doc->materials[i]->uid == int(e.uid)) {
            e.slot = i;
            return doc->materials[i];
        }
    }
    return nullptr;
}

// Temporaries are matched by address alone, and the stored pointer is not followed until the list
// is seen to contain it.
template <typename T>
T* FindTemporary(Entry& e, const MPtVector<T>& list)
{
    if (e.slot >= 0 && e.slot < list.GetCount() && list[e.slot] == e.pointer)
        return list[e.slot];
    for (int i = 0; i < list.GetCount(); ++i) {
        if (list[i] == e.pointer) {
            e.slot = i;
            return list[i];
        }
    }
    return nullptr;
}

// The slot of an object of the list: the index it keeps first, so that
// handing out the objects one by one stays linear.
int FindObjectSlot(const MDocument* doc, const MObject* object)
{
    if (object->index >= 0 && object->index < doc->objectCount && doc->objects[object->index] == object)
        return object->index;
    for (int i = 0; i < doc->objectCount; ++i)
        if (doc->objects[i] == object)
            return i;
    return -1;
}

// A hint of -1 goes straight to the full search.
int FindMaterialSlot(const MDocument* doc, const MMaterial* material, int hint)
{
    if (hint >= 0 && hint < doc->materialCount && doc->materials[hint] == material)
        return hint;
    for (int i = 0; i < doc->materialCount; ++i)
        if (doc->materials[i] == material)
            return i;
    return -1;
}

template <typename T>
int FindPointer(const MPtVector<T>& list, const T* item, int hint)
{
    if (hint >= 0 && hint < list.GetCount() && list[hint] == item)
        return hint;
    for (int i = 0; i < list.GetCount(); ++i)
        if (list[i] == item)
            return i;
    return -1;
}

// Common path of all Resolve functions. Null means the token is stale, of another kind or names
// something gone.
void* Resolve(const void* handle, Kind kind)
{
    uint32_t slot = 0;
    Entry* e = Find(handle, kind, &slot);
    if (!e)
        return nullptr;
    // There is no list to check these against, so the pointer stays valid only as long as the
    // owner keeps the object or calls Forget.
    if (e->place == Place::kPluginOwned)
        return e->pointer;
    if (e->place == Place::kXml)
        return e->pointer;
    void* found = nullptr;
    if (DocumentAlive(*e)) {
        switch (e->place) {
        case Place::kDocument:
            found = e->document;
            break;
        case Place::kScene:
            // No search: an empty position yields null and so ends the token.
            found = e->document->scenes[e->slot];
            break;
        case Place::kListed:
            found = kind == Kind::kObject ? static_cast<void*>(FindListedObject(*e))
                                          : static_cast<void*>(FindListedMaterial(*e));
            break;
        case Place::kTemporary:
            found = kind == Kind::kObject ? static_cast<void*>(FindTemporary(*e, e->document->tempObjects))
                                          : static_cast<void*>(FindTemporary(*e, e->document->tempMaterials));
            break;
        default:
            break;
        }
    }
    // A thing that was missing at this moment gets a new token if it returns later; the old one
    // stays dead.
    if (!found)
        Release(slot);
    return found;
}

} // namespace

ZRDocument MakeDocumentHandle(MDocument* document)
{
    if (!document || GetLiveDocumentSerial(document) == 0)
        return nullptr;
    return static_cast<ZRDocument>(Intern(DocumentEntry(Kind::kDocument, Place::kDocument, document)));
}

// Tries the document's list, then its temporaries, and treats what is in neither as plug-in-owned.
// An object without a live document is plug-in-owned too.
ZRObject MakeObjectHandle(MObject* object)
{
    if (!object)
        return nullptr;
    MDocument* doc = object->document;
    if (doc && GetLiveDocumentSerial(doc) != 0) {
        const int slot = FindObjectSlot(doc, object);
        if (slot >= 0 && object->uid != 0) {
            Entry e = DocumentEntry(Kind::kObject, Place::kListed, doc);
            e.uid = object->uid;
            e.slot = slot;
            return static_cast<ZRObject>(Intern(e));
        }
        // Temporary object k keeps the index -2-k.
        const int temp = FindPointer(doc->tempObjects, object, -2 - object->index);
        if (temp >= 0) {
            Entry e = DocumentEntry(Kind::kObject, Place::kTemporary, doc);
            e.pointer = object;
            e.slot = temp;
            return static_cast<ZRObject>(Intern(e));
        }
        // In the list but without a uid and not temporary, so there is no identity to file it
        // under.
        if (slot >= 0)
            return nullptr;
    }
    Entry e;
    e.kind = Kind::kObject;
    e.place = Place::kPluginOwned;
    e.pointer = object;
    return static_cast<ZRObject>(Intern(e));
}

// slotHint only speeds up the list search; a wrong one does not change the result.
ZRMaterial MakeMaterialHandle(MMaterial* material, int slotHint)
{
    if (!material)
        return nullptr;
    MDocument* doc = material->document;
    if (doc && GetLiveDocumentSerial(doc) != 0) {
        const int slot = FindMaterialSlot(doc, material, slotHint);
        if (slot >= 0 && material->uid != 0) {
            Entry e = DocumentEntry(Kind::kMaterial, Place::kListed, doc);
            e.uid = uint32_t(material->uid);
            e.slot = slot;
            return static_cast<ZRMaterial>(Intern(e));
        }
        if (slot >= 0)
            return nullptr;
    }
    // A temporary material is found through its document only.
    if (material->type != 0)
        return nullptr;
    Entry e;
    e.kind = Kind::kMaterial;
    e.place = Place::kPluginOwned;
    e.pointer = material;
    return static_cast<ZRMaterial>(Intern(e));
}

// Takes the document explicitly and files the material by address and document serial. The index
// uses the -2-k form, so -2 means entry 0.
ZRMaterial MakeTemporaryMaterialHandle(MDocument* document, MMaterial* material, int index)
{
    if (!document || !material || GetLiveDocumentSerial(document) == 0)
        return nullptr;
    const int temp = FindPointer(document->tempMaterials, material, -2 - index);
    if (temp < 0)
        return nullptr;
    Entry e = DocumentEntry(Kind::kMaterial, Place::kTemporary, document);
    e.pointer = material;
    e.slot = temp;
    return static_cast<ZRMaterial>(Intern(e));
}

ZRScene MakeSceneHandle(MScene* scene)
{
    if (!scene || !scene->document || GetLiveDocumentSerial(scene->document) == 0)
        return nullptr;
    // The index, not the scene's address, goes into the entry, so the position must be known
    // before a token is made.
    const int view = scene->document->getSceneIndex(scene);
    if (view < 0)
        return nullptr;
    Entry e = DocumentEntry(Kind::kScene, Place::kScene, scene->document);
    e.slot = view;
    return static_cast<ZRScene>(Intern(e));
}

ZRXmlElement MakeXmlElementHandle(tinyxml2::XMLElement* element)
{
    if (!element)
        return nullptr;
    Entry e;
    e.kind = Kind::kXml;
    e.place = Place::kXml;
    e.pointer = element;
    // Kept so that ForgetXmlDocument can find the entries by document without following element
    // pointers.
    e.xmlDocument = element->GetDocument();
    return static_cast<ZRXmlElement>(Intern(e));
}

// Null is returned after a line is written to the debug output, so callers only need to test the
// result. A null handle is reported as well.
MDocument* ResolveDocument(ZRDocument handle, const char* function)
{
    auto* found = static_cast<MDocument*>(Resolve(handle, Kind::kDocument));
    if (!found)
        ReportInvalid(function, L"document");
    return found;
}

MObject* ResolveObject(ZRObject handle, const char* function)
{
    auto* found = static_cast<MObject*>(Resolve(handle, Kind::kObject));
    if (!found)
        ReportInvalid(function, L"object");
    return found;
}

MMaterial* ResolveMaterial(ZRMaterial handle, const char* function)
{
    auto* found = static_cast<MMaterial*>(Resolve(handle, Kind::kMaterial));
    if (!found)
        ReportInvalid(function, L"material");
    return found;
}

MScene* ResolveScene(ZRScene handle, const char* function)
{
    auto* found = static_cast<MScene*>(Resolve(handle, Kind::kScene));
    if (!found)
        ReportInvalid(function, L"scene");
    return found;
}

tinyxml2::XMLElement* ResolveXmlElement(ZRXmlElement handle, const char* function)
{
    auto* found = static_cast<tinyxml2::XMLElement*>(Resolve(handle, Kind::kXml));
    if (!found)
        ReportInvalid(function, L"element");
    return found;
}

namespace {

bool IsOwned(const void* handle, Kind kind)
{
    uint32_t slot = 0;
    const Entry* e = Find(handle, kind, &slot);
    return e && e->place == Place::kPluginOwned;
}

// Releases the entry whatever its place. A stale or foreign token is ignored, so forgetting twice
// does nothing.
void Forget(const void* handle, Kind kind)
{
    uint32_t slot = 0;
    if (Find(handle, kind, &slot))
        Release(slot);
}

// The plug-in's object went into a document: the same token now finds it
// there.
void Adopt(const void* handle, Kind kind)
{
    uint32_t slot = 0;
    Entry* e = Find(handle, kind, &slot);
    if (!e || e->place != Place::kPluginOwned)
        return;
    // Everything needed is read from the object first, so it must still exist and already be in
    // the document's list.
    Table& t = GetTable();
    MDocument* doc = nullptr;
    uint32_t uid = 0;
    int listSlot = -1;
    if (kind == Kind::kObject) {
        auto* object = static_cast<MObject*>(e->pointer);
        doc = object->document;
        uid = object->uid;
        listSlot = doc ? FindObjectSlot(doc, object) : -1;
    } else {
        auto* material = static_cast<MMaterial*>(e->pointer);
        doc = material->document;
        uid = uint32_t(material->uid);
        listSlot = doc ? FindMaterialSlot(doc, material, -1) : -1;
    }
    // Unfiled under the old pointer key before the entry is rewritten, since that key could not be
    // computed afterwards.
    t.index.erase(KeyOf(*e));
    // Not in a document list or without a uid: the token dies instead of staying plug-in-owned.
    if (!doc || listSlot < 0 || uid == 0) {
        Release(slot);
        return;
    }
    Entry adopted = DocumentEntry(kind, Place::kListed, doc);
    adopted.uid = uid;
    adopted.slot = listSlot;
    const Key key = KeyOf(adopted);
    if (t.index.count(key)) {
        // Another token names it already; this one dies.
        t.index.emplace(KeyOf(*e), slot);
        Release(slot);
        return;
    }
    // Keeping generation, slot and kind keeps every bit of the token, so the plug-in can go on
    // using the handle it holds.
    adopted.generation = e->generation;
    *e = adopted;
    t.index.emplace(key, slot);
}

// Walks the children, so it must run while the tree is intact, before the elements are deleted.
// Elements that never got a token are passed over.
void ForgetElementTree(const tinyxml2::XMLElement* element)
{
    Table& t = GetTable();
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement())
        ForgetElementTree(child);
    if (const auto it = t.elements.find(element); it != t.elements.end())
        Release(it->second);
}

} // namespace

bool IsPluginOwnedObject(ZRObject handle) { return IsOwned(handle, Kind::kObject); }
bool IsPluginOwnedMaterial(ZRMaterial handle) { return IsOwned(handle, Kind::kMaterial); }
void ForgetPluginObject(ZRObject handle) { Forget(handle, Kind::kObject); }
void ForgetPluginMaterial(ZRMaterial handle) { Forget(handle, Kind::kMaterial); }
void AdoptPluginObject(ZRObject handle) { Adopt(handle, Kind::kObject); }
void AdoptPluginMaterial(ZRMaterial handle) { Adopt(handle, Kind::kMaterial); }

void ForgetXmlElement(tinyxml2::XMLElement* element)
{
    if (element)
        ForgetElementTree(element);
}

// Scans the whole table but only compares the document's address, without reading the document.
// Release clears entries in place and does not shrink the vector, so the loop can go on safely,
// and freed slots fail the kind test.
void ForgetXmlDocument(tinyxml2::XMLDocument* document)
{
    Table& t = GetTable();
    for (uint32_t i = 0; i < t.entries.size(); ++i)
        if (t.entries[i].kind == Kind::kXml && t.entries[i].xmlDocument == document)
            Release(i);
}
