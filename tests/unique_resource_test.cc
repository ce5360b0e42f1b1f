// The owner template: every way a held value leaves an owner closes it exactly once, or, for
// release(), not at all.
#include "common/unique_resource.h"

#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::vector<int> closed;

// Values are ints; 0 is empty.
struct CountedTraits {
  using Value = int;
  static Value Empty() { return 0; }
  static void Close(Value value) { closed.push_back(value); }
};
using Counted = UniqueResource<CountedTraits>;

// Closes what a call left in the slot, the empty value included, as a row set does.
struct ClosesEmptyTraits : CountedTraits {
  static constexpr bool kClosesEmptyOut = true;
};

// Both 0 and -1 mean none, as for kernel handles.
struct TwoEmptiesTraits : CountedTraits {
  static bool Holds(Value value) { return value != 0 && value != -1; }
};

// A close function chosen at run time.
struct StatefulTraits : CountedTraits {
  void Close(Value value) const { closed.push_back(value * factor); }
  int factor = 1;
};

class UniqueResourceTest : public ::testing::Test {
 protected:
  void SetUp() override { closed.clear(); }
};

TEST_F(UniqueResourceTest, ClosesWhatItHoldsWhenDestroyed) {
  {
    Counted owner(7);
    EXPECT_EQ(owner.get(), 7);
    EXPECT_TRUE(owner);
  }
  {
    Counted empty;
    EXPECT_FALSE(empty);
  }
  EXPECT_EQ(closed, std::vector<int>({7}));
}

TEST_F(UniqueResourceTest, OutClosesWhatItHoldsBeforeHandingOutTheSlot) {
  Counted owner(1);
  int* slot = owner.Out();
  EXPECT_EQ(closed, std::vector<int>({1})) << "Out() of a full owner";
  EXPECT_EQ(*slot, 0) << "the slot is handed out empty";
  *slot = 2;  // what the call answered
  EXPECT_EQ(owner.get(), 2);
  *owner.Out() = 3;
  EXPECT_EQ(closed, std::vector<int>({1, 2})) << "Out() again";
  owner.reset();
  EXPECT_EQ(closed, std::vector<int>({1, 2, 3})) << "reset()";
  EXPECT_FALSE(owner);
  owner.reset();
  EXPECT_EQ(closed.size(), 3u) << "reset() of an empty owner closes nothing";
}

TEST_F(UniqueResourceTest, ReleaseGivesUpWithoutClosing) {
  {
    Counted owner(5);
    EXPECT_EQ(owner.release(), 5);
    EXPECT_FALSE(owner);
  }
  EXPECT_TRUE(closed.empty());
}

TEST_F(UniqueResourceTest, MovingHandsOnTheValueAndClosesItOnce) {
  {
    Counted source(4);
    Counted moved(std::move(source));
    EXPECT_FALSE(source) << "moved-from owner";
    EXPECT_EQ(moved.get(), 4);
    Counted target(9);
    target = std::move(moved);
    EXPECT_EQ(closed, std::vector<int>({9})) << "move assignment closes the target's own value";
    EXPECT_EQ(target.get(), 4);
  }
  EXPECT_EQ(closed, std::vector<int>({9, 4}));
}

TEST_F(UniqueResourceTest, ClosesTheEmptyValueOnlyOnceOutWasHandedOut) {
  { UniqueResource<ClosesEmptyTraits> never; }
  EXPECT_TRUE(closed.empty()) << "never handed out";
  {
    UniqueResource<ClosesEmptyTraits> queried;
    queried.Out();  // the call failed and left the slot empty
    UniqueResource<ClosesEmptyTraits> moved(std::move(queried));
  }
  EXPECT_EQ(closed, std::vector<int>({0})) << "an empty answer is closed once, by the owner moved to";
  closed.clear();
  {
    UniqueResource<ClosesEmptyTraits> owner;
    *owner.Out() = 6;
    owner.Out();
    EXPECT_EQ(closed, std::vector<int>({6})) << "Out() again";
  }
  EXPECT_EQ(closed, std::vector<int>({6, 0}));
}

TEST_F(UniqueResourceTest, TraitsDecideWhatCountsAsHeldAndHowToClose) {
  {
    UniqueResource<TwoEmptiesTraits> failed(-1);
    EXPECT_FALSE(failed) << "the second empty value";
  }
  EXPECT_TRUE(closed.empty());
  {
    UniqueResource<StatefulTraits> owner(StatefulTraits{{}, 10});
    *owner.Out() = 3;
    UniqueResource<StatefulTraits> moved(std::move(owner));
  }
  EXPECT_EQ(closed, std::vector<int>({30})) << "the traits object travels with the value";
}

}  // namespace
