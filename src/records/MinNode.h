// The two words of a list node and the three of a list head, which every
// model record starts with or holds. The list functions and the list lock
// are in core/memory/MinList.h.
#pragma once

struct MinNode {
  MinNode* mln_Succ;
  MinNode* mln_Pred;
};

struct MinList {
  MinNode* mlh_Head;
  MinNode* mlh_Tail;
  MinNode* mlh_TailPred;
};
