/*
 * Prints the reason for a collection misuse, then aborts the program.
 */
#include "platform/mfc/CollectionSupport.h"

#include <cstdio>
#include <cstdlib>

void JxCollectionFault(const char* what) {
  std::fprintf(stderr, "collection misuse: %s\n", what);
  std::abort();
}
