// Writing a track's sample data into its open file.
#include "core/files/FileHandles.h"
#include "core/samples/SamplePages.h"
#include "records/Projekt.h"
#include "records/Sample.h"

LONG WriteProjectSampleData(SampleInfo* track, const void* data, LONGLONG offset, LONG /*unused*/, LONG count,
                            BOOL report) {
  if (!track || !track->si_Extension) return 0;
  ProjektInfo* projekt = FindProjektOfSampleInfo(track);
  // Reports the full count without writing, so callers treat the skipped write as done.
  if (projekt && (projekt->pi_Flags & PF_READ_ONLY_DATA)) return count;
  FileSampleRecord* record = track->si_Extension;
  if (!record->fsi_File) return 0;
  // Offsets count from the start of the sample data: offset 100 with data starting at byte 44
  // seeks to 144. A failed seek returns -1, before anything is written.
  LONGLONG target = offset + record->fsi_DataOffset;
  if (SeekFileHandle(record->fsi_File, target, kSeekFromStart) != target) return -1;
  return WriteFileHandle(record->fsi_File, data, count, record->fsi_Name, report);
}
