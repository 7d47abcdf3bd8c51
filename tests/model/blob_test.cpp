#include "model/blob.h"

#include <gtest/gtest.h>

namespace {

class CountedBlob : public MBlob {
public:
    explicit CountedBlob(int& counter) : deleted(counter) {}
    ~CountedBlob() override { ++deleted; }
    int GetType() const override { return 3; }
    int& deleted;
};

TEST(BlobObjectTest, OwnsWhatItHoldsAndRefusesNull)
{
    int deleted = 0;
    MBlobObject list;
    EXPECT_EQ(list.AddBlob(nullptr), -1);
    auto* first = new CountedBlob(deleted);
    EXPECT_EQ(list.AddBlob(first), 0);
    EXPECT_EQ(list.AddBlob(new CountedBlob(deleted)), 1);
    EXPECT_EQ(list.CountBlob(), 2);
    EXPECT_EQ(list.GetBlob(0), first);
    EXPECT_EQ(list.GetBlob(2), nullptr);
    EXPECT_EQ(list.GetBlob(-1), nullptr);

    list.ClearBlob();
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(list.CountBlob(), 0);
    EXPECT_EQ(list.GetBlob(0), nullptr);

    {
        MBlobObject scoped;
        scoped.AddBlob(new CountedBlob(deleted));
    }
    EXPECT_EQ(deleted, 3);
}

} // namespace
