// The arranger's document base is header-only; this unit makes the arranger a
// library of its own until its views land.
#include "arranger/view/CArrangerDocument.h"
