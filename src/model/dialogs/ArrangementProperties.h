// The properties of a movie as the user sets them: its name and folder, its
// video format (a row of the format table or typed as width, height, aspect
// ratio and frame rate), its sample rate and whether it plays in a loop; the
// time display settings reached from it; and the checks made before one
// movie is appended to another.
#pragma once

#include <cstdint>

#include "core/system/ServiceSlot.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/DialogWnd.h"
#include "platform/mfc/ScrollBar.h"
#include "platform/mfc/String.h"

struct ProjektInfo;
struct VideoFormatRow;

// What the page asks of higher libraries; without them the program settings
// buttons are disabled, "Reset modifications" changes nothing and a changed
// movie that is appended is not saved first.
struct MoviePropertiesServices {
  void (*showProgramSettings)(ProjektInfo* projekt, uint32_t pageFlags) = nullptr;
  // The movie's render resolution (with its aspect ratio and frame rate kept).
  void (*setRenderResolution)(ProjektInfo* movie, int32_t width, int32_t height) = nullptr;
  bool (*saveProjektOrSaveAs)(ProjektInfo* projekt, int32_t mode) = nullptr;
};
ServiceSlot<MoviePropertiesServices>& MoviePropertiesServiceSlot();

class CArrangementProperties : public CDialog {
  DECLARE_DYNAMIC(CArrangementProperties)
 public:
  static constexpr UINT IDD = 865;
  CArrangementProperties(CWnd* parent, const char* name, const char* folder, UINT templateId = IDD);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL DestroyWindow() override;

  CComboBox m_FormatList;
  int m_nRadio876 = -1;
  int m_nRadio882 = -1;
  CString m_strName;
  CString m_strFolder;
  int m_bCheck889 = 0;
  int m_bCheck995 = 0;
  CString m_strFrameRate, m_strHeight, m_strWidth, m_strAspect;
  ProjektInfo* m_pProjekt = nullptr;
  UINT_PTR m_nTimer = 0;
  bool m_bIdleUpdate = false;
  int m_bUse16To9 = 0;
  CScrollBar m_SampleRateBar;
  // The page shows an existing movie: its name and folder are not edited here.
  bool m_bExistingMovie = false;

  // The format typed into the page (after an exchange that saved).
  bool TypedFormat(int32_t* width, int32_t* height, double* aspect, double* frameRate) const;

 protected:
  void FillFormatList();
  void ApplyFormatRow(const VideoFormatRow* row);
  void UpdateControls();
  int32_t FieldRate() const;
  void SetRate(int32_t rate);

  void OnChooseFolder();
  void OnTypedFormat();
  void OnTimeDisplay();
  void OnProgramSettings();
  void OnProgramSettingsPage();
  void OnProgramSettingsOfView();
  void OnPreset(UINT id);
  void OnResetModifications();
  void OnFormatChosen();
  void OnRateFieldLeft();
  void OnNothing() {}
  void OnTimer(UINT_PTR id);
  void OnVScroll(UINT code, UINT position, CScrollBar* bar);
  LRESULT OnKickIdle(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()
};

class CGridSettings : public CDialog {
  DECLARE_DYNAMIC(CGridSettings)
 public:
  static constexpr UINT IDD = 867;
  explicit CGridSettings(CWnd* parent);
  void DoDataExchange(CDataExchange* pDX) override;

  int m_bGrid = 0;
  int m_nFrameRate = -1;   // 0 24, 1 25, 2 29.97, 3 30 drop frame, 4 30 frames per second
  int m_nTimeFormat = -1;  // samples, ms, time code, time code (9), bars, CD, feet 40, feet 16
};

// The time display settings of the project (or the program's defaults
// without one); true when the user ended them with OK.
bool RunGridSettings(CWnd* parent, ProjektInfo* projekt);

// A row of the video format table matching every criterion given (null or
// a zero flags word: not tested); aspect and frame rate within 0.01.
bool FindVideoFormatRow(const int32_t size[2], const double* aspect, const double* frameRate, int32_t flags);

// Objects with a video source are drawn anew; the movie's tracks redrawn.
void MarkVideoObjectsChanged(ProjektInfo* projekt);
void MarkAllVideoObjectsChanged();

// Whether the second movie may be appended to the first: another sample
// rate refuses (7325); other format differences ask (7326).
bool CheckMovieFormatsForAppend(ProjektInfo* target, ProjektInfo* appended);
// The appended movie's objects and markers go behind the target's last
// object (the appended one is saved first when the user wants), it closes,
// and the target gets one undo step.
void AppendMovieToMovie(ProjektInfo* target, ProjektInfo* appended);

// The movie's properties page; what the user changed (format, sample rate,
// loop, time display) is written into the movie as one undo step. True
// when anything changed.
bool ShowMovieProperties(ProjektInfo* movie, CWnd* parent);
