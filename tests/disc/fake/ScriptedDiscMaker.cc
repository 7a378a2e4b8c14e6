// A scripted disc maker library for the bridge's tests: it has the library's
// exports, records each call in order, keeps the init record and the callback
// table it was handed, and answers as the test set it up (its version, its
// disc type). The test reaches its state through the Script* exports.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "outside/discmaker/DiscMakerApi.h"

// Callers drive the code below through one shared Script: the ScriptSet* exports choose the
// answers, the library's own exports give them, and nearly all of those append a line to the log
// that ScriptCalls hands out. C linkage keeps the exported names unmangled, so they can be looked
// up by name, and default visibility keeps them exported when a build hides its symbols.
#define JX_EXPORT extern "C" __attribute__((visibility("default")))

using namespace jx::discmaker;

namespace {

// The defaults are the state after ScriptReset: the expected version, an init that answers 0 and
// one movie.
struct Script {
  uint32_t version = kLibraryVersion;
  int32_t initAnswer = 0;
  uint32_t discType = 0;
  std::string calls;
  InitRecord init{};
  std::string makerText, displayName;
  CallbackTable table{};
  uint8_t editTabChanged = 0;
  int32_t authorAnswer = 0;  // what AuthorVideoDisc answers
  int32_t movieCount = 1;    // how many movies GetDiscMovies counts (none given back)
};

// Built on first use and never moved; a reset assigns into the same object, so references to it
// stay valid.
Script& S() {
  static Script script;
  return script;
}

void Call(const std::string& line) { S().calls += line + "\n"; }

}  // namespace

JX_EXPORT void ScriptReset() { S() = Script{}; }
JX_EXPORT void ScriptSetVersion(uint32_t version) { S().version = version; }
JX_EXPORT void ScriptSetInitAnswer(int32_t answer) { S().initAnswer = answer; }
JX_EXPORT void ScriptSetDiscType(uint32_t type) { S().discType = type; }
// Points into the live log, so the next logged call or a reset can invalidate it; copy the text
// before going on.
JX_EXPORT const char* ScriptCalls() { return S().calls.c_str(); }
JX_EXPORT const InitRecord* ScriptInitRecord() { return &S().init; }
JX_EXPORT const char* ScriptMakerText() { return S().makerText.c_str(); }
JX_EXPORT const CallbackTable* ScriptCallbacks() { return &S().table; }

// The record is kept before initAnswer is returned, so a test can inspect it after a scripted
// failure too. A null record logs size 0 and leaves what an earlier call stored.
JX_EXPORT int32_t InitDMDLL(const InitRecord* record) {
  Script& s = S();
  Call("InitDMDLL " + std::to_string(record ? record->cbSize : 0));
  if (record) {
    // A shallow copy: its pointers still lead to the caller's memory, which is why the text and
    // the table are copied separately.
    s.init = *record;
    s.makerText = record->makerText ? record->makerText : "";
    if (record->callbacks) s.table = *record->callbacks;  // the table lives only during the call
  }
  return s.initAnswer;
}

JX_EXPORT uint32_t GetDllVersionNr() {
  Call("GetDllVersionNr");
  return S().version;
}

JX_EXPORT int32_t SetTempDir(const char* folder) {
  // Logs only whether a folder was given, which keeps the log free of paths that differ from run
  // to run.
  Call(std::string("SetTempDir ") + (folder && *folder ? "folder" : "none"));
  return 0;
}

JX_EXPORT DiscHandle CreateVideoDisc(const DiscDescription* d) {
  Call("CreateVideoDisc " + std::to_string(d ? d->cbSize : 0) + " " + (d ? std::string(d->name) : ""));
  // A fixed handle makes later lines predictable, such as "SetDiscType 7 1".
  return 7;
}

JX_EXPORT void SetDiscType(DiscHandle handle, uint32_t type) {
  Call("SetDiscType " + std::to_string(handle) + " " + std::to_string(type));
  // One type serves every handle; QueryDiscMetrics reports it and the authoring with progress
  // picks its folder layout by it.
  S().discType = type;
}

JX_EXPORT int32_t SetVideoDiscProp(DiscHandle handle, const DiscDescription* d, uint32_t mask) {
  Call("SetVideoDiscProp " + std::to_string(handle) + " mask " + std::to_string(mask) + " norm " +
       std::to_string(d ? d->videoNorm : 99));
  return 0;
}

JX_EXPORT int32_t QueryDiscMetrics(DiscHandle handle, DiscMetrics* m) {
  Call("QueryDiscMetrics " + std::to_string(handle) + " " + std::to_string(m ? m->cbSize : 0) + " typeOnly " +
       std::to_string(m ? m->typeOnly : 0));
  // A record of another size is refused before anything is written to it.
  if (!m || m->cbSize != kDiscMetricsSize) return 1;
  m->discType = S().discType;
  return 0;
}

JX_EXPORT int32_t GetWorkState() { return 0; }

JX_EXPORT void DeleteVideoDisc(DiscHandle handle, DiscDescription* d) {
  Call("DeleteVideoDisc " + std::to_string(handle) + " " + std::to_string(d ? d->cbSize : 0));
}

JX_EXPORT void ExitDMDLL() { Call("ExitDMDLL"); }

JX_EXPORT void ScriptSetAuthorAnswer(int32_t answer) { S().authorAnswer = answer; }
JX_EXPORT void ScriptSetMovieCount(int32_t count) { S().movieCount = count; }

JX_EXPORT int32_t AuthorVideoDisc(DiscHandle handle, const char* target) {
  Call("AuthorVideoDisc " + std::to_string(handle) + " " + (target && *target ? "target" : "none"));
  return S().authorAnswer;
}

// With a progress record: "Converting movie 1 of 1", then the percents 0, 10,
// ... 100, the first nonzero answer stopping it (1: cancelled, 4; else 1). A
// DVD's target folder is begun first, and a stop leaves it as it is.
JX_EXPORT int32_t AuthorVideoDiscWithProgress(DiscHandle handle, const char* target, const ProgressParms* progress) {
  Call("AuthorVideoDisc " + std::to_string(handle) + " " + (target && *target ? "target" : "none") + " with progress");
  if (target && *target && (S().discType == kDiscDvd || S().discType == kDiscMiniDvd)) {
    // mkdir makes one level only, so the target's parent must exist; a folder already there is
    // simply used.
    mkdir(target, 0700);
    const std::string part = std::string(target) + "/VIDEO_TS";
    mkdir(part.c_str(), 0700);
    if (FILE* file = std::fopen((part + "/VTS_01_1.VOB").c_str(), "wb")) std::fclose(file);
  }
  // Without a usable record no callback runs, but the DVD folder has already been made.
  if (!progress || progress->cbSize != kProgressParmsSize) return S().authorAnswer;
  const ProgressMessage message{0, "Converting movie 1 of 1"};
  if (progress->message) progress->message(&message, progress->userData);
  for (int32_t percent = 0; percent <= 100 && progress->progress; percent += 10) {
    // A stop overrides authorAnswer: an answer of 1 at 30 comes after calls for 0, 10 and 20, logs
    // "stopped at 30" and returns kCbCancelled.
    if (const int32_t answer = progress->progress(percent, progress->userData)) {
      Call("stopped at " + std::to_string(percent));
      return answer == 1 ? kCbCancelled : kCbFailed;
    }
  }
  return S().authorAnswer;
}

JX_EXPORT int32_t GetDiscMovies(DiscHandle, void**, int32_t) { return S().movieCount; }

// The scripted library misses the VCD authoring program.
JX_EXPORT const char* GetMissingAuthoringPackage(uint32_t type) {
  // Null means that nothing is missing for the type.
  return type == kDiscVcd || type == kDiscSvcd ? "vcdimager" : nullptr;
}

JX_EXPORT void ScriptSetEditTabChanged(uint8_t changed) { S().editTabChanged = changed; }

JX_EXPORT void HideEditTab(EditTabRecord* record) {
  Call("HideEditTab " + std::to_string(record ? record->cbSize : 0));
  // The flag is written only into a record of the expected size.
  if (record && record->cbSize == kEditTabRecordSize) record->discChanged = S().editTabChanged;
}

JX_EXPORT void DMDLLNotification(int32_t code, const void* record) {
  const int32_t* words = static_cast<const int32_t*>(record);
  std::string line = "DMDLLNotification " + std::to_string(code);
  // Reads five 32-bit words, so a record that is not null must hold at least 20 bytes; a null one
  // logs the code alone.
  for (int i = 0; words && i < 5; ++i) line += " " + std::to_string(words[i]);
  Call(line);
}

JX_EXPORT int32_t ShowEditTabExtForMode(void* window, DiscHandle disc, int32_t, const EditTabView* view, uint32_t mode,
                                        int32_t extra) {
  Call("ShowEditTabExtForMode " + std::string(window ? "window" : "none") + " " + std::to_string(disc) + " " +
       std::to_string(view ? view->minusOne : 0) + " " + std::to_string(mode) + " " + std::to_string(extra));
  return 0;
}

JX_EXPORT int32_t GetVideoDiscProp(DiscHandle disc, DiscDescription* d) {
  Call("GetVideoDiscProp " + std::to_string(disc));
  if (!d) return 1;
  std::memset(d->name, 0, sizeof d->name);  // a disc without a name
  return 0;
}

JX_EXPORT void CallFunction(int32_t code, void* movie, int32_t) {
  Call("CallFunction " + std::to_string(code) + (movie ? " movie" : " none"));
}
