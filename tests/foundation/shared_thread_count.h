#pragma once
// Gives the shared pool a set number of threads for one scope and one per
// core again on leaving it, also when a fatal assertion leaves early.
#include "foundation/thread_pool.h"

class SharedThreadCountForScope {
public:
    explicit SharedThreadCountForScope(int threads) { SetSharedThreadCount(threads); }
    SharedThreadCountForScope(const SharedThreadCountForScope&) = delete;
    SharedThreadCountForScope& operator=(const SharedThreadCountForScope&) = delete;
    ~SharedThreadCountForScope() { SetSharedThreadCount(0); }
};
