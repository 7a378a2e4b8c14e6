#include "audiofx/mrlist/MRList.h"

#include <gtest/gtest.h>

TEST(MRList, NestedLocksPutTheCursorBack) {
  int a = 1, b = 2, c = 3;
  CMRList<int> list(true);
  list.AddLast(&a);
  list.AddLast(&b);
  list.AddLast(&c);
  list.Lock();
  EXPECT_EQ(list.GetFirst(), &a);
  list.Lock();
  EXPECT_EQ(list.GetNext(), &b);
  list.Lock();
  EXPECT_EQ(list.GetNext(), &c);
  list.Unlock();  // back on b
  EXPECT_EQ(list.GetCurrent(), &b);
  list.Lock();
  list.GetFirst();
  list.RemoveCurrent();  // removes a, the saved element of the outer lock
  list.Unlock();
  list.Unlock();  // the saved element a is gone: the cursor stays
  EXPECT_EQ(list.GetCurrent(), &b);
  list.GetLast();
  list.Unlock();  // the outermost leaves the cursor where it is
  EXPECT_EQ(list.GetCurrent(), &c);
  EXPECT_EQ(list.GetCount(), 2);
}

TEST(MRList, RemoveCurrentMovesToThePreviousOrTheNewFirst) {
  int a = 1, b = 2, c = 3;
  CMRList<int> list(false);
  EXPECT_EQ(list.RemoveCurrent(), nullptr);
  list.AddLast(&a);
  list.AddLast(&b);
  list.AddLast(&c);
  list.GetFirst();
  EXPECT_EQ(list.RemoveCurrent(), &a);
  EXPECT_EQ(list.GetCurrent(), &b);
  list.GetLast();
  EXPECT_EQ(list.RemoveCurrent(), &c);
  EXPECT_EQ(list.GetCurrent(), &b);
  EXPECT_EQ(list.GetNext(), nullptr);
  EXPECT_EQ(list.GetCurrent(), &b);
  list.InsertAfterCurrent(&c);
  EXPECT_EQ(list.GetNext(), &c);
  EXPECT_EQ(list.SetCurrent(&a), &c);
  list.RemoveAll();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetFirst(), nullptr);
}
