/*
 * Follows one document through creation, destruction and replacement, and checks that an address
 * and serial pair counts as live only while that very document exists.
 */
#include "model/document_registry.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/document.h"

namespace {

TEST(DocumentRegistry, SerialsTellEachDocumentApart)
{
    auto first = std::make_unique<MDocument>();
    const MDocument* address = first.get();
    const uint64_t serial = GetLiveDocumentSerial(address);
    ASSERT_NE(serial, 0u);
    EXPECT_TRUE(IsLiveDocument(address, serial));
    EXPECT_FALSE(IsLiveDocument(address, 0));

    const uint64_t removals = GetDocumentRemovalCount();
    first.reset();
    // Only growth is checked, so the test does not depend on how many removals one destruction
    // counts.
    EXPECT_GT(GetDocumentRemovalCount(), removals);
    EXPECT_FALSE(IsLiveDocument(address, serial));
    EXPECT_EQ(GetLiveDocumentSerial(address), 0u);

    // Made again, perhaps at the same address: never the same serial.
    auto second = std::make_unique<MDocument>();
    EXPECT_FALSE(IsLiveDocument(second.get(), serial));
    EXPECT_NE(GetLiveDocumentSerial(second.get()), serial);
}

} // namespace
