// The random source of a video style run: the C run-time generator, seeded
// once at the start of every run. The seed is the current time unless a
// seed source is set (the tests set one to repeat a run).
#pragma once

using StyleSeedSource = unsigned (*)();

// Returns the source before; null restores the clock.
StyleSeedSource SetStyleSeedSource(StyleSeedSource source);
// Seeds the generator for one run and returns the seed used.
unsigned SeedStyleRun();
