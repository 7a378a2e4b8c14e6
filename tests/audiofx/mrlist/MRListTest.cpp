#include "audiofx/mrlist/MRList.h"

#include <gtest/gtest.h>

#include <vector>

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

TEST(MRListElem, NodesLinkAndUnlink) {
  CMRListElem head;
  EXPECT_EQ(head.Next(), nullptr);
  EXPECT_EQ(head.Prev(), nullptr);
  EXPECT_EQ(head.GetData(), &head);
  int a = 1, b = 2, c = 3;
  auto* nodeA = new CMRListElem(&head, &a);
  auto* nodeB = new CMRListElem(nodeA, &b);
  // Forward order A, B; the head's backward neighbour is B.
  EXPECT_EQ(head.Next(), nodeA);
  EXPECT_EQ(nodeA->Next(), nodeB);
  EXPECT_EQ(nodeB->Next(), &head);
  EXPECT_EQ(head.Prev(), nodeB);
  EXPECT_EQ(nodeB->Prev(), nodeA);
  EXPECT_EQ(nodeA->Prev(), &head);
  // Inserting after the head makes the first member.
  auto* nodeC = new CMRListElem(&head, &c);
  std::vector<void*> order;
  for (CMRListElem* e = head.Next(); e != &head; e = e->Next()) order.push_back(e->GetData());
  EXPECT_EQ(order, (std::vector<void*>{&c, &a, &b}));
  EXPECT_EQ(nodeA->SetData(&c), &a);
  EXPECT_EQ(nodeA->GetData(), &c);
  delete nodeA;
  EXPECT_EQ(nodeC->Next(), nodeB);
  EXPECT_EQ(nodeB->Prev(), nodeC);
  delete nodeC;
  delete nodeB;
  // The only member gone: the head links to itself again.
  EXPECT_EQ(head.Next(), nullptr);
  EXPECT_EQ(head.Prev(), nullptr);
  EXPECT_EQ(head.Forward(), &head);
  EXPECT_EQ(head.Backward(), &head);
  // Without a node to follow the node stays unlinked.
  CMRListElem loose(nullptr, &a);
  EXPECT_EQ(loose.Next(), nullptr);
  EXPECT_EQ(loose.Prev(), nullptr);
  EXPECT_EQ(loose.GetData(), &a);
}
