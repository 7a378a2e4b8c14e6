// How the programme guide and the video recorder get guide data from a
// digital TV controller: a foreground collection of one EPG channel's
// schedule (request, progress, save), the events of the background event
// thread, the broadcast time and the walk over the EPG channels (the
// programmes whose guide request is on). A controller that cannot answers
// with these defaults.
#pragma once

#include <ctime>
#include <string>

#include "platform/win/WinTypes.h"
#include "tv/dvb/DvbTypes.h"

class IDvbEventGuide;

class CEPGInterface {
 public:
  virtual ~CEPGInterface() = default;
  virtual BOOL RequestEPGInfo(time_t, time_t) { return 0; }
  virtual void SaveEpgTable() {}
  virtual BOOL GetEPGRequestState(int*) { return 0; }
  virtual void ProcessEpgData(int) {}
  virtual void Unused4(int) {}
  virtual void SetFirstEvent() {}
  virtual BOOL GetNextEvent(TJXEvent*) { return 0; }
  virtual int IsCurrentEventInfoReady() { return 0; }
  virtual int StartBackgroundEpg() { return 0; }
  virtual BOOL GetNextCurrentEvent(TJXEvent*) { return 0; }
  virtual int Unused10() { return 0; }
  virtual BOOL GetBroadcastTime(time_t*) { return 0; }
  virtual void GetEvents(IDvbEventGuide*) {}
  virtual void ClearEpgFiles(BOOL) {}
  virtual BOOL SetFirstEpgInfoChannel() { return 0; }
  virtual BOOL SetNextEpgInfoChannel() { return 0; }
  virtual int GetEpgChannelCount() { return 0; }
  virtual int GetEpgChannelIndex() { return -1; }
  virtual void GetEpgChannelName(std::string*) {}
};

// The program-wide EPG collection flag: while set the receiver's graph
// collects a guide schedule in the foreground.
bool IsEpgCollectionMode();
void SetEpgCollectionMode(bool on);
