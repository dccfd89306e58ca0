// The rank list of method 1: a bump swaps a symbol with the first entry of its group.
#include "codec/rank_list.h"

#include <gtest/gtest.h>

namespace vyn::codec {
namespace {

void ExpectFront(const FrequencyModel& list, std::initializer_list<uint16_t> symbols,
                 std::initializer_list<uint16_t> counts) {
  int i = 0;
  for (uint16_t s : symbols) {
    EXPECT_EQ(list.symbol_at[i], s) << "position " << i;
    EXPECT_EQ(list.position_of[s], i) << "symbol " << s;
    ++i;
  }
  i = 0;
  for (uint16_t c : counts) EXPECT_EQ(list.freq[i++], c) << "position " << i;
}

TEST(RankList, BumpSwapsWithTheFirstEntryOfItsGroup) {
  FrequencyModel list;
  InitModel(list, kRankListFreezeAfter);
  BumpRank(list, 4);
  ExpectFront(list, {4, 1, 2, 3, 0, 5}, {2, 1, 1, 1, 1});
  BumpRank(list, 3);
  ExpectFront(list, {4, 3, 2, 1, 0, 5}, {2, 2, 1, 1, 1});
  BumpRank(list, 0);
  ExpectFront(list, {4, 3, 2, 1, 0, 5}, {3, 2, 1, 1, 1});
  EXPECT_EQ(list.total, 260);
}

TEST(RankList, BumpAtTheFrontOfAGroupMovesNothing) {
  FrequencyModel list;
  InitModel(list, kRankListFreezeAfter);
  BumpRank(list, 0);
  BumpRank(list, 1);
  ExpectFront(list, {0, 1, 2}, {2, 2, 1});
  BumpRank(list, 256);
  ExpectFront(list, {0, 1, 256, 3}, {2, 2, 2, 1});
  EXPECT_EQ(list.position_of[2], 256);
}

}  // namespace
}  // namespace vyn::codec
