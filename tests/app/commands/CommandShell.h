// The command tests' program: the main frame as the program makes it, the
// movie template with movie windows, one new movie with tracks and objects
// of a generated source, and a recording registration point standing in for
// the features that are not built. Commands go in as WM_COMMAND to the main
// frame and travel the real routing; item states come out of the frame's
// menu update pass.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "app/document/commands/FeatureForwards.h"
#include "app/frame/CMainFrame.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "model/objects/ArrangementServices.h"
#include "support/ModelServiceSets.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/WinApp.h"

class CBexMultiDocTemplate;
struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

namespace cmdtest {

struct ForwardCall {
  FeatureArea area;
  UINT id;
  ProjektInfo* projekt;
  intptr_t argument;
  bool operator==(const ForwardCall& o) const {
    return area == o.area && id == o.id && projekt == o.projekt && argument == o.argument;
  }
};

// What the recording registration point saw, and which areas it offers.
struct Recorder {
  std::vector<ForwardCall> calls;
  std::set<FeatureArea> available;
  bool answer = true;  // what a run answers
  std::set<UINT> checked;  // the commands a feature shows checked
};
Recorder& Recorded();

class CommandApp : public CWinApp {
 public:
  CommandApp() : CWinApp("jxstudio") {}
  int Pump();
  // The help the program asked for: topic and command.
  void WinHelp(DWORD_PTR helpId, UINT command) override { helpAsked.emplace_back(helpId, command); }
  std::vector<std::pair<DWORD_PTR, UINT>> helpAsked;
};

struct ItemState {
  bool enabled;
  bool checked;
};

class CommandShell : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // WM_COMMAND from a menu to the main frame, then the queue pumped.
  void Command(UINT id);
  // The item's state after the frame's update pass of a pop-up menu that
  // holds it.
  ItemState Item(UINT id);
  // A source track of the kind (audio 0x3, video 0x10, picture 0x2000).
  SampleInfo* Source(uint32_t kind);
  // An object on the movie's track playing the source from 0.
  PlayListEntry* AddObject(int32_t track, int32_t start, int32_t end, SampleInfo* source);
  // Offers every area to the commands (or none).
  void OfferAllFeatures(bool on);
  // The next colour dialog is answered as a user would: a click on a basic
  // colour cell, then Enter (ok) or Escape. *started takes the colour the
  // dialog showed first.
  void AnswerColourDialog(int cell, bool ok, COLORREF* started = nullptr);

  std::unique_ptr<CommandApp> app;
  CMainFrame* frame = nullptr;
  CBexMultiDocTemplate* docTemplate = nullptr;
  ProjektInfo* movie = nullptr;
  InitialProgramSettings savedInitial;
  ProgramSettingsRecord savedSettings;
  FeatureCommandServices savedFeatures;
  ModelServiceSets savedModel;
  ArrangementServices savedArrangement;
  std::vector<SampleInfo*> sources;
};

}  // namespace cmdtest
