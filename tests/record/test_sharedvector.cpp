// Copy-on-write arrays: copies share their items until one of them changes, and a change never
// reaches the other copies.

#include "record/sharedvector.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using Ints = SharedVector<int>;

// Checks that SharedVector copies keep one set of items until a change, that the change reaches
// only the copy it was made on, and that a sole holder is changed without copying. Sharing is
// observed in two ways, through sharesWith and by comparing data() addresses. Contents are
// compared as plain vectors.
std::vector<int> itemsOf(const Ints& a) { return a.vector(); }

} // namespace

TEST(SharedVector, EveryChangeLeavesTheOtherCopiesAsTheyWere)
{
    struct Case {
        const char* name;
        std::function<void(Ints&)> change;
        std::vector<int> after;
    };
    // Arguments such as a.begin() are worked out while the items are still shared, so insert and
    // erase must carry the position over into the copy's own items.
    const Case cases[] = {
        {"push_back", [](Ints& a) { a.push_back(9); }, {1, 2, 3, 9}},
        {"pop_back", [](Ints& a) { a.pop_back(); }, {1, 2}},
        {"edit", [](Ints& a) { a.edit()[1] = 7; }, {1, 7, 3}},
        {"insert", [](Ints& a) { a.insert(a.begin() + 1, 5); }, {1, 5, 2, 3}},
        {"insert several", [](Ints& a) { a.insert(a.begin(), size_t(2), 0); }, {0, 0, 1, 2, 3}},
        {"erase one", [](Ints& a) { a.erase(a.begin()); }, {2, 3}},
        {"erase a run", [](Ints& a) { a.erase(a.begin() + 1, a.end()); }, {1}},
        {"resize", [](Ints& a) { a.resize(5); }, {1, 2, 3, 0, 0}},
        {"assign", [](Ints& a) { a.assign(size_t(2), 4); }, {4, 4}},
        {"clear", [](Ints& a) { a.clear(); }, {}},
        {"assign a vector", [](Ints& a) { a = std::vector<int>{8}; }, {8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ints original{1, 2, 3};
        Ints copy = original;
        // Without this check a copy that was separate from the start would pass the checks below.
        ASSERT_TRUE(copy.sharesWith(original));
        c.change(copy);
        EXPECT_EQ(itemsOf(copy), c.after);
        EXPECT_EQ(itemsOf(original), (std::vector<int>{1, 2, 3}));
        EXPECT_FALSE(copy.sharesWith(original));
    }
}

TEST(SharedVector, ReadingNeverCopies)
{
    Ints original{1, 2, 3};
    Ints copy = original;
    int sum = 0;
    // copy is not const, so this also shows that reading through a changeable array does not
    // separate it.
    for (int v : copy) sum += v;
    sum += copy[0] + copy.front() + copy.back() + copy.at(2) + int(copy.size()) + int(copy.vector().size());
    EXPECT_EQ(sum, 6 + 1 + 1 + 3 + 3 + 3 + 3);
    EXPECT_TRUE(copy.sharesWith(original));
    EXPECT_EQ(copy.data(), original.data());
}

TEST(SharedVector, TheOnlyHolderChangesItsItemsInPlace)
{
    Ints a{1, 2, 3};
    const int* before = a.data();
    a.edit()[0] = 5;
    EXPECT_EQ(a.data(), before);

    // Once the other copy has gone, the items are the survivor's own again.
    {
        Ints b = a;
        EXPECT_TRUE(b.sharesWith(a));
    }
    // b gave up its share at the end of the block; had that gone uncounted, this edit would move
    // the items to a new address.
    a.edit()[1] = 6;
    EXPECT_EQ(a.data(), before);
    EXPECT_EQ(itemsOf(a), (std::vector<int>{5, 6, 3}));
}

TEST(SharedVector, MovesAndSelfAssignmentKeepTheItems)
{
    Ints a{1, 2};
    Ints b = std::move(a);
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(itemsOf(b), (std::vector<int>{1, 2}));
    Ints& same = b;
    // A self-assignment that released its own items before taking the source's would end up empty.
    b = same;
    EXPECT_EQ(itemsOf(b), (std::vector<int>{1, 2}));
    b = std::move(same);
    EXPECT_EQ(itemsOf(b), (std::vector<int>{1, 2}));
    // An empty array shares nothing, also with another empty one.
    EXPECT_FALSE(Ints().sharesWith(Ints()));
    EXPECT_TRUE(Ints().vector().empty());
}
