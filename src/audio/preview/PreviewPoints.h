// The in and out points of the previewed file, kept for the last file only,
// and the insertion of the previewed range into the movie: at the shuttle,
// through the program's insertion handler, or one range after another into
// a movie that accepts sequential insertion.
#pragma once

#include <cstdint>

#include "audio/preview/PreviewServices.h"

struct ProjektInfo;

// The insertion record of a previewed range.
struct PreviewInsertionRecord {
  char pir_Name[32];        // "Take"
  COLORREF pir_Color;       // 0x323232
  ProjektInfo* pir_Source;  // the media project the range is cut from
  int32_t pir_In;
  int32_t pir_Out;
  int32_t pir_Length;       // the source's length
};
void InitInsertionRecord(PreviewInsertionRecord* record, ProjektInfo* project);

// Case-insensitive by file name; true and the points when remembered.
bool FindPreviewPoints(const char* name, int32_t* in, int32_t* out);
// Keeps only the given file's points.
void StorePreviewPoints(const char* name, const int32_t* in, const int32_t* out);
void ForgetPreviewPoints();
// The remembered points of the file into the preview project.
void RestorePreviewPoints(const char* name, ProjektInfo* previewProject);
// Swaps the project's preview points when the out point lies before the in
// point.
void SortPreviewInOutPoints(ProjektInfo* project);

bool SetPreviewInPointHere();
bool SetPreviewOutPointHere();
bool PreviewGoToInPoint();
bool PreviewGoToOutPoint();
bool PlayPreviewRange();

bool GetPreviewRangeForInsert(PreviewInsertionRecord* record, ProjektInfo* previewProject);
bool InsertPreviewRangeAtShuttle();
bool InsertPreviewRangeIntoMovie();
bool InsertSequentially(const PreviewInsertItem* item);
void EndSequentialInsertion();
// The target of a sequence of insertions (project flag 0x200 accepts them).
void SetSequentialInsertionTarget(ProjektInfo* target, int32_t position);
int32_t GetSequentialInsertionPosition();
int32_t GetSequentialInsertionCount();
