/*
 * Seeds the C generator for a run from seedSource, or from the clock in seconds when no source is
 * set.
 */
#include "wizards/styles/StyleRandom.h"

#include <cstdlib>
#include <ctime>

namespace {
StyleSeedSource seedSource = nullptr;
}

StyleSeedSource SetStyleSeedSource(StyleSeedSource source) {
  StyleSeedSource before = seedSource;
  seedSource = source;
  return before;
}

unsigned SeedStyleRun() {
  const unsigned seed = seedSource ? seedSource() : static_cast<unsigned>(std::time(nullptr));
  std::srand(seed);
  return seed;
}
