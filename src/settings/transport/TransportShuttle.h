// The shuttle engine: winds the play position of the current movie or of the
// previewed file at a variable speed while a transport control is held (the
// shuttle knob, the jog wheel, the wind buttons, the position fader, the held
// Left and Right keys). It knows nothing of windows: a control begins a
// shuttle, feeds it speeds, offsets or positions, and ends it; the main
// frame's timer calls Update, which applies the position to the project.
#pragma once

#include <cstdint>

struct ProjektInfo;

// Rounds a speed to the steps the displays show: hundredths below 0.1,
// tenths below 0.5, quarters below 2, halves below 5, whole numbers above.
double QuantizeShuttleSpeed(double value);

// What the engine does to the program, replaceable as a whole (tests put a
// recording project in its place). Every member is set by the default.
struct TransportShuttleHost {
  double (*now)();  // milliseconds
  uint32_t (*previewState)();
  bool (*confirmPendingPreview)();
  void (*requestPreviewState)(uint32_t from, uint32_t to);
  ProjektInfo* (*activeProject)();
  ProjektInfo* (*previewProject)();
  int32_t (*startMarker)(ProjektInfo* project);
  void (*moveStartMarker)(ProjektInfo* project, int32_t position, bool keepViews);
  int32_t (*playPosition)(ProjektInfo* project);
  bool (*tempoFactor)(ProjektInfo* project, double* tempo);
  void (*setTempoFactor)(ProjektInfo* project, double tempo);
  void (*drawFrame)(ProjektInfo* project, int32_t position);
  void (*drawCursor)(ProjektInfo* project, int32_t oldPosition, int32_t newPosition);
  void (*setPlayRange)(ProjektInfo* project, int32_t start, int32_t end);
  void (*stopPlayback)();
  void (*startPlayback)(ProjektInfo* project, int32_t position);
  void (*idle)();
  double (*frameRate)(ProjektInfo* project);
  bool (*shiftDown)();
  bool (*keyDown)(int32_t virtualKey);
  int32_t (*keyboardRepeatInterval)();  // milliseconds; 0 or less: unknown
};
const TransportShuttleHost& DefaultTransportShuttleHost();

class CTransportShuttleHandling {
 public:
  explicit CTransportShuttleHandling(const TransportShuttleHost& host = DefaultTransportShuttleHost());
  virtual ~CTransportShuttleHandling();
  CTransportShuttleHandling(const CTransportShuttleHandling&) = delete;
  CTransportShuttleHandling& operator=(const CTransportShuttleHandling&) = delete;

  virtual void Update();
  virtual bool CanOperate();
  virtual ProjektInfo* GetProject(bool* isPreview = nullptr);
  virtual int32_t GetRangeStart(ProjektInfo* project);
  virtual int32_t GetRangeEnd(ProjektInfo* project);
  virtual void SetRange(int32_t* oldStart, int32_t* oldEnd, int32_t start, int32_t end);
  virtual void ResetRange();
  virtual void GetRange(int32_t* start, int32_t* end);
  virtual bool BeginShuttle();
  virtual void EndShuttle();
  virtual bool IsActive() { return shuttleMode != 0; }
  virtual bool IsRepositioning() { return shuttleMode == 2; }
  virtual bool IsFrameLoop() { return shuttleMode == 8; }
  virtual ProjektInfo* GetShuttleProject() { return project; }
  virtual bool IsPlaybackRunning();
  virtual void SetSpeed(double value);
  virtual double GetSpeed() { return speed; }
  virtual void SetOffset(double seconds);
  virtual double GetOffset() { return offset; }
  virtual void SetPosition(double samples);
  virtual double GetCurrentPosition();
  virtual double ComputeShuttlePosition();
  virtual bool SwitchMode(int32_t from, int32_t to);
  virtual void GetVarispeedLimits(double* lowest, double* highest);

  int32_t Mode() const { return shuttleMode; }
  int32_t Options() const { return options; }
  // Construction sets 3 (scrub when stopped, reposition while playing).
  void SetOptionsForTest(int32_t value) { options = value; }

 protected:
  void MoveStartMarkerTo(double position, bool keepViews);
  void Pause();

  const TransportShuttleHost& host;
  int32_t shuttleMode = 0;
  int32_t options = 3;
  double speed = 1.0;
  double offset = 0;
  double lastTickTime = 0;
  double position = 0;
  ProjektInfo* project = nullptr;
  bool isPreview = false;
  int32_t lastDrawnPosition = -1;
  float savedTempoFactor = 1.0f;
  int32_t rangeStart = 0;
  int32_t rangeEnd = 0;
};

// Which control drives the engine.
enum TransportShuttleControl : int32_t {
  SHUTTLE_CONTROL_NONE = 0,
  SHUTTLE_CONTROL_KNOB = 1,
  SHUTTLE_CONTROL_JOG = 2,
  SHUTTLE_CONTROL_REWIND = 3,
  SHUTTLE_CONTROL_FAST_FORWARD = 4,
  SHUTTLE_CONTROL_FADER = 5,
  SHUTTLE_CONTROL_KEY_LEFT = 6,
  SHUTTLE_CONTROL_KEY_RIGHT = 7,
  // The recorder's TV and VCR bars wind in the knob's place: the one ends
  // the other.
  SHUTTLE_CONTROL_RECORDER_BAR = SHUTTLE_CONTROL_KNOB,
};

class CTransportShuttleButtons : public CTransportShuttleHandling {
 public:
  using CTransportShuttleHandling::CTransportShuttleHandling;
  ~CTransportShuttleButtons() override;

  void Update() override;
  void EndShuttle() override;
  double GetCurrentPosition() override;
  // The speed to ask for the current step, accelerated while Shift is held.
  double GetShuttleStepAccelerated();
  // Ends the shuttle of whatever control drives it, so another can take over.
  void EndActiveControl();

  // The wind buttons (rewind true: backwards), pressed and released.
  void PressWindButton(bool rewind);
  void ReleaseWindButton(bool rewind);
  // A held Left or Right key during a file preview: begins the shuttle,
  // steps one frame at once and starts winding 250 ms later. False when no
  // shuttle could begin.
  bool PressArrowKey(bool left);
  // The held wind button of a recorder bar: whatever control drives the
  // shuttle lets go, and project's START marker is wound from where it
  // stands at speed, never past end (samples; 0 or less: the project's
  // end). The bar has stopped a playback first, so the shuttle scrubs and
  // leaves playing again to the bar. False when no shuttle could begin.
  bool BeginRecorderBarShuttle(ProjektInfo* project, double speed, int32_t end);
  // The bar's wind goes on at speed, never past end.
  void SetRecorderBarShuttle(double speed, int32_t end);
  bool IsRecorderBarShuttleRunning();
  // Ends the bar's wind, only while it still drives the shuttle: the START
  // marker stays where it got to.
  void EndRecorderBarShuttle();

  int32_t activeControl = SHUTTLE_CONTROL_NONE;
  double savedSpeed = 0;
  double step = 0;
  bool shiftHeld = false;
  double shiftDownTime = 0;
  double keyDownTime = 0;

 private:
  // The recorder closes its movies as it pleases: a bar's wind whose movie
  // is gone is forgotten without touching it.
  void ForgetClosedRecorderBarProject();
  // The bounds the shuttle had before a recorder bar's wind set its own.
  int32_t savedRangeStart = 0;
  int32_t savedRangeEnd = 0;
  bool barRangeSet = false;
};

// The program's one shuttle.
CTransportShuttleButtons& TheTransportShuttle();
// Installs the shuttle's members of the lower libraries' service sets.
void InstallTransportShuttleServices();
