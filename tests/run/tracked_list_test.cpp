// The collection list's capacity and modification count, which the save file records.
#include "run/tracked_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace kivo {
namespace {

TEST(TrackedList, CapacityStartsAtFourAndDoublesWhenFull) {
    TrackedList list;
    EXPECT_EQ(list.capacity(), 0);
    EXPECT_EQ(list.version(), 0);
    std::vector<std::int32_t> capacities;
    for (int i = 0; i < 17; ++i) {
        list.Add("Kartu_" + std::to_string(i));
        capacities.push_back(list.capacity());
    }
    // The list grows on the add that finds it full: the 1st gives 4, the 5th gives 8, the 9th
    // gives 16 and the 17th gives 32.
    EXPECT_EQ(capacities,
              (std::vector<std::int32_t>{4, 4, 4, 4, 8, 8, 8, 8, 16, 16, 16, 16, 16, 16, 16, 16, 32}));
    EXPECT_EQ(list.version(), 17);
    EXPECT_TRUE(list.Contains("Kartu_16"));
    EXPECT_FALSE(list.Contains("Kartu_17"));
}

TEST(TrackedList, RestoredListContinuesFromStoredCapacityAndCount) {
    // Five entries in a capacity of 8, with 9 earlier changes. "f" is the sixth entry and the
    // tenth change; "i" is the ninth entry, so it doubles the capacity to 16.
    TrackedList list = TrackedList::Restore({"a", "b", "c", "d", "e"}, 8, 9);
    list.Add("f");
    EXPECT_EQ(list.size(), 6u);
    EXPECT_EQ(list.capacity(), 8);
    EXPECT_EQ(list.version(), 10);
    list.Add("g");
    list.Add("h");
    list.Add("i");
    EXPECT_EQ(list.capacity(), 16);
}

TEST(TrackedList, ModificationCountWrapsLikeA32BitCounter) {
    // The next add steps from the largest value to the smallest. A plain signed increment would be
    // undefined behaviour at this point.
    TrackedList list = TrackedList::Restore({}, 0, std::numeric_limits<std::int32_t>::max());
    list.Add("a");
    EXPECT_EQ(list.version(), std::numeric_limits<std::int32_t>::min());
}

}  // namespace
}  // namespace kivo
