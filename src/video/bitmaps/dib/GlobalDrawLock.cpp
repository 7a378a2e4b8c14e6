#include "video/bitmaps/dib/GlobalDrawLock.h"

CRITICAL_SECTION GlobalDrawLock;
