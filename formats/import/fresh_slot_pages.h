#pragma once
// FreshSlotPages: while a reader fills an object's reserved vertex and face
// slots front to back, another thread has the kernel map the pages of the
// slots not yet used, so the reader does not stop at the first touch of each
// fresh page (most of a large import's time on some machines). The pages'
// contents are not changed.
#include <atomic>
#include <thread>

class MObject;

class FreshSlotPages {
public:
    FreshSlotPages() = default;
    ~FreshSlotPages() { Finish(); }
    FreshSlotPages(const FreshSlotPages&) = delete;
    FreshSlotPages& operator=(const FreshSlotPages&) = delete;

    // Maps the slots past the used ones as the object's arrays are sized
    // now, ending any earlier mapping first.
    void Start(const MObject& object);
    // Stops and waits for the mapping. The reader calls it before an array
    // would move, so no page of a freed array is touched.
    void Finish();
    // Finish when the next face added would move the face array.
    void BeforeAddFace(const MObject& object);

private:
    std::thread worker;
    std::atomic<bool> stop{false};
};
