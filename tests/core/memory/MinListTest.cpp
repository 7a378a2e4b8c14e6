/*
 * Exercises a doubly linked list whose nodes sit inside the caller's records. The fixture owns one
 * list, its separate element counter and five records numbered 0 to 4; the tests link those
 * records and compare the resulting order, neighbours and count. InitList resets the list and the
 * counter together, and the changing calls then update the counter through a pointer. The last
 * test shares the list between two threads.
 */
#include "core/memory/MinList.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

// The node must stay the first member: Values() casts a MinNode pointer straight back to its
// record, which holds only while both have the same address.
struct ListTestRecord {
  MinNode node;
  int value;
};

class MinListTest : public testing::Test {
 protected:
  void SetUp() override {
    InitList(&list, &count);
    for (int i = 0; i < 5; ++i) records[i].value = i;
  }
  // The values in list order, walked by the successor as owners do.
  std::vector<int> Values() {
    std::vector<int> values;
    for (MinNode* n = GetHead(&list); n; n = GetSucc(n)) values.push_back(reinterpret_cast<ListTestRecord*>(n)->value);
    return values;
  }
  MinList list;
  // Starts at -1 so that the zero seen after SetUp proves that InitList wrote it.
  int32_t count = -1;
  ListTestRecord records[5];
};

TEST_F(MinListTest, EmptyListAndTwoAppendedNodes) {
  EXPECT_EQ(0, count);
  EXPECT_EQ(nullptr, GetHead(&list));
  EXPECT_EQ(nullptr, list.mlh_Tail);
  AddTail(&list, &records[0].node, &count);
  AddTail(&list, &records[1].node, &count);
  EXPECT_EQ(2, count);
  EXPECT_EQ(&records[0].node, GetHead(&list));
  EXPECT_EQ(&records[1].node, GetSucc(&records[0].node));
  EXPECT_EQ(nullptr, GetSucc(&records[1].node));
  EXPECT_EQ(nullptr, GetPred(&records[0].node));
  EXPECT_EQ(&records[0].node, GetPred(&records[1].node));
  // The sentinels: first node's predecessor is the list, last node's successor the tail word.
  EXPECT_EQ(ListHeadSentinel(&list), records[0].node.mln_Pred);
  EXPECT_EQ(ListTailSentinel(&list), records[1].node.mln_Succ);
}

TEST_F(MinListTest, InsertNodeAppendsAtSentinelAndPrependsWithoutAfter) {
  AddTail(&list, &records[0].node, &count);
  InsertNode(&list, &records[1].node, ListTailSentinel(&list), &count);
  InsertNode(&list, &records[2].node, nullptr, &count);
  InsertNode(&list, &records[3].node, &records[2].node, &count);
  // Record 0 is appended, 1 goes to the tail sentinel, 2 goes in front for want of a node to
  // follow, and 3 goes behind 2: hence 2, 3, 0, 1.
  EXPECT_EQ((std::vector<int>{2, 3, 0, 1}), Values());
  EXPECT_EQ(4, count);
}

TEST_F(MinListTest, RemHeadOfEmptyListKeepsCounter) {
  EXPECT_EQ(nullptr, RemHead(&list, &count));
  EXPECT_EQ(0, count);
  AddHead(&list, &records[0].node, &count);
  AddHead(&list, &records[1].node, &count);
  EXPECT_EQ(&records[1].node, RemHead(&list, &count));
  EXPECT_EQ(1, count);
  // RemoveNode gets no list, just the node and the counter; the node's own links are enough to
  // unlink it.
  RemoveNode(&records[0].node, &count);
  EXPECT_EQ(0, count);
  EXPECT_EQ(nullptr, GetHead(&list));
}

TEST_F(MinListTest, InsertNodeAtIndexWithAndWithoutCounter) {
  struct Case {
    int index;
    // Inserting record 4 into 0, 1, 2: an index below zero acts as 0, and one past the length,
    // such as 9, appends just as 3 does.
    std::vector<int> expected;
  } cases[] = {{0, {4, 0, 1, 2}}, {1, {0, 4, 1, 2}}, {3, {0, 1, 2, 4}}, {9, {0, 1, 2, 4}}, {-2, {4, 0, 1, 2}}};
  for (bool withCounter : {true, false}) {
    for (const Case& c : cases) {
      // The same records are linked again for each case, so the list and counter must start
      // afresh.
      InitList(&list, &count);
      for (int i = 0; i < 3; ++i) AddTail(&list, &records[i].node, &count);
      // The counter is optional; the order must come out the same with a null one.
      int32_t* counter = withCounter ? &count : nullptr;
      EXPECT_TRUE(InsertNodeAt(&list, counter, &records[4].node, c.index));
      EXPECT_EQ(c.expected, Values()) << "index " << c.index << " counter " << withCounter;
    }
  }
  EXPECT_FALSE(InsertNodeAt(nullptr, &count, &records[4].node, 0));
  EXPECT_FALSE(InsertNodeAt(&list, &count, nullptr, 0));
}

TEST_F(MinListTest, GetNthNodeBounds) {
  for (int i = 0; i < 3; ++i) AddTail(&list, &records[i].node, &count);
  // The count passed in bounds the index: with three nodes 0 to 2 are valid, while 3 and -1 give
  // null.
  EXPECT_EQ(&records[2].node, GetNthNode(&list, count, 2));
  EXPECT_EQ(nullptr, GetNthNode(&list, count, 3));
  EXPECT_EQ(nullptr, GetNthNode(&list, count, -1));
}

TEST_F(MinListTest, ListLockIsReentrantAndSerialisesThreads) {
  {
    CListAccess outer;
    CListAccess inner;  // same thread: no dead lock
  }
  // Two threads append to one list; every change is serialised.
  std::vector<ListTestRecord> many(2000);
  // The lambda takes no lock itself, so AddTail has to. The two threads use separate halves of the
  // vector and share just the list and the counter.
  auto append = [&](size_t from) {
    for (size_t i = from; i < from + 1000; ++i) AddTail(&list, &many[i].node, &count);
  };
  std::thread a(append, 0), b(append, 1000);
  a.join();
  b.join();
  EXPECT_EQ(2000, count);
  int walked = 0;
  // Walking the links finds a node lost from the chain, which a correct counter alone would not
  // reveal.
  for (MinNode* n = GetHead(&list); n; n = GetSucc(n)) ++walked;
  EXPECT_EQ(2000, walked);
}
