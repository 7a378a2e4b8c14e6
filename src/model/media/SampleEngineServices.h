// The sample engine: at start-up the program base's page services and the
// overview pages; and the page cache following file blocks that change.
#pragma once

// Fills both; the application shell calls it once at start-up (tests that
// create samples call it too).
void InstallSampleEngineServices();

struct BlockEntry;
// The page cache as file blocks change. A shortened block's page follows
// the block's new end.
void ShortenBlockPage(BlockEntry* block);
// A released block's page holds nothing worth writing.
void ForgetBlockPage(BlockEntry* block);
// Before the last file block grows: its page is written when dirty and let
// go, so that the grown block is read again; false when it cannot be written.
bool DetachBlockPage(BlockEntry* block);
