// Pieces made on helper threads reach the caller in order, a failed piece surfaces at its turn,
// and a caller that stops early leaves no helper running.
#include "platform/ordered_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

using mossbank::runInOrder;

TEST(OrderedWork, PiecesArriveInOrderAFailureAtItsTurnAndAStopEndsTheRun)
{
    for (const int helpers : {0, 1, 3}) {
        SCOPED_TRACE(helpers);
        std::vector<int> got;
        runInOrder<int>(50, helpers, 4, [](int k) { return k * k; }, [&](int &&v) {
            got.push_back(v);
            return true;
        });
        ASSERT_EQ(got.size(), 50u);
        for (int k = 0; k < 50; ++k)
            EXPECT_EQ(got[std::size_t(k)], k * k);

        got.clear();
        EXPECT_THROW(runInOrder<int>(
                         20, helpers, 4,
                         [](int k) {
                             if (k == 7)
                                 throw std::runtime_error("piece 7");
                             return k;
                         },
                         [&](int &&v) {
                             got.push_back(v);
                             return true;
                         }),
                     std::runtime_error);
        EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));

        std::atomic<int> made{0};
        got.clear();
        runInOrder<int>(1000, helpers, 4, [&](int k) { ++made; return k; }, [&](int &&v) {
            got.push_back(v);
            return v < 2;
        });
        EXPECT_EQ(got, (std::vector<int>{0, 1, 2}));
        EXPECT_LE(made.load(), 3 + 4 + helpers); // never far ahead of what was taken
    }
}
