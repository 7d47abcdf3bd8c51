/*
 * Keeps a process-wide map from live documents to serials behind one mutex. Serials start at 1 and
 * only rise, so 0 can stand for an unregistered pointer. Lookups copy the serial out under the
 * lock, while the removal count is read without it.
 */
#include "model/document_registry.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace {

struct Registry {
    std::mutex lock;
    std::unordered_map<const MDocument*, uint64_t> serials;
    uint64_t nextSerial = 1;
};

Registry& GetRegistry()
{
    static Registry registry;
    return registry;
}

std::atomic<uint64_t> gRemovals{0};

} // namespace

uint64_t RegisterLiveDocument(const MDocument* document)
{
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    const uint64_t serial = r.nextSerial++;
    r.serials[document] = serial;
    return serial;
}

void UnregisterLiveDocument(const MDocument* document)
{
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    r.serials.erase(document);
    // Release order pairs with the acquire load in GetDocumentRemovalCount.
    gRemovals.fetch_add(1, std::memory_order_release);
}

uint64_t GetLiveDocumentSerial(const MDocument* document)
{
    Registry& r = GetRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    const auto it = r.serials.find(document);
    return it == r.serials.end() ? 0 : it->second;
}

bool IsLiveDocument(const MDocument* document, uint64_t serial)
{
    // Without the zero test, serial 0 would match a dead document.
    return serial != 0 && GetLiveDocumentSerial(document) == serial;
}

uint64_t GetDocumentRemovalCount()
{
    return gRemovals.load(std::memory_order_acquire);
}
