// The base of the control factories: a short-lived object that a window's
// building code points at one section of a style INI file. It loads the
// style's eight bitmaps from the shared bitmap list, reads further style
// values through its identification, and fills the template records of the
// controls it is asked for through its hooks before the controls apply them.
#pragma once

#include "gui/controls/dib/CJX_DIB.h"
#include "gui/dialogs/base/CIJX_ControlIdentification.h"
#include "gui/dialogs/base/CJXGUIAllocer.h"
#include "gui/dialogs/base/GuiAlloc.h"
#include "platform/mfc/Object.h"

#include <string>

class CWnd;
class CJXIniFileReader;
class CJX_Static;
class CJX_PeakMeterCtrl;
struct CJXDialogSkinInfo;
struct CJXColorFrameTemplate;
struct CJXStaticTemplate;
struct CJXUniButtonTemplate;
struct CJXFaderTemplate;
struct CJXEditTemplate;
struct CJXComboBoxTemplate;
struct CJXPeakMeterTemplate;
struct CJXKnobTemplate;
struct CJXSpinButtonTemplate;

class CJX_CreateCtrlBase : public CJXGUIAllocer<CObject, JxGuiTag::kCreateCtrl>, public CIJX_ControlIdentification {
 public:
  // Factory flags.
  static constexpr DWORD kNoControls = 0x01;
  static constexpr DWORD kReadPlacements = 0x02;
  static constexpr DWORD kReportMissing = 0x08;
  static constexpr DWORD kKeepBitmaps = 0x20;
  static constexpr DWORD kProfileReads = 0x40;
  static constexpr DWORD kReadPlacementsToo = 0x80;

  // The bitmaps, in the order of their keys.
  enum Bitmap {
    kDefault,
    kPressed,
    kDisabled,
    kHighlighted,
    kDialogDefault,
    kDialogPressed,
    kDialogDisabled,
    kDialogHighlighted,
    kBitmapCount
  };
  static const char* const kBitmapKeys[kBitmapCount];

  CJX_CreateCtrlBase();
  ~CJX_CreateCtrlBase() override;
  CJX_CreateCtrlBase(const CJX_CreateCtrlBase&) = delete;
  CJX_CreateCtrlBase& operator=(const CJX_CreateCtrlBase&) = delete;

  // The creation hooks, in slot order: each fills the record of its class
  // for a style number and answers 1, or 0 (the record untouched) for a
  // number it does not serve or no record. The base serves none.
  virtual int FillDialogRecord(int type, CJXDialogSkinInfo* record);
  virtual int FillColorFrameRecord(int type, CJXColorFrameTemplate* record);
  virtual int FillStaticRecord(int type, CJXStaticTemplate* record);
  virtual int FillButtonRecord(int type, CJXUniButtonTemplate* record);
  virtual int FillFaderRecord(int type, CJXFaderTemplate* record);
  virtual int FillEditRecord(int type, CJXEditTemplate* record);
  virtual int FillComboBoxRecord(int type, CJXComboBoxTemplate* record);
  virtual int FillPeakMeterRecord(int type, CJXPeakMeterTemplate* record);
  virtual int FillKnobRecord(int type, CJXKnobTemplate* record);
  virtual int FillOtherRecord(int type, void* record);
  virtual int FillSpinRecord(int type, CJXSpinButtonTemplate* record);
  // The section of a name: the name as a text without arguments ("%%" is one
  // percent sign).
  virtual std::string FormatSectionName(const char* name);
  virtual std::string JoinPath(const char* first, const char* second);

  // Loads the eight bitmaps (defaults given in bitmap order, any may be null
  // or empty); true when no required one is missing.
  bool LoadBitmaps(const char* section, CWnd* parent, DWORD flags, const char* fallbackSection, const char* iniFile,
                   const char* folder, const char* const defaults[kBitmapCount]);
  // Gives the cached bitmaps back to the shared list.
  void ReleaseBitmaps();

  // Creates (or, for a given control, skins) a static or a level meter of a
  // style number; null on failure.
  CJX_Static* CreateStatic(const char* name, CJX_Static* control, UINT id, int type, DWORD flags, int reserved,
                           DWORD options, const CJXStaticTemplate* start);
  CJX_PeakMeterCtrl* CreatePeakMeter(const char* name, CJX_PeakMeterCtrl* control, UINT id, int type, DWORD flags,
                                     int reserved, DWORD options, const CJXPeakMeterTemplate* start);
  // The placement step: the section's rectangle under the control's name.
  void ReadStaticPlacement(const char* name, CJXStaticTemplate* record);
  void ReadPeakMeterPlacement(const char* name, CJXPeakMeterTemplate* record);

  // The loaded bitmaps: they show the shared pictures without owning them.
  CJX_DIB& GetBitmap(Bitmap which) { return m_Bitmaps[which]; }
  const CJX_DIB* GetCachedBitmap(Bitmap which) const { return m_pCached[which]; }
  CWnd* GetParentWindow() const { return m_pParent; }
  DWORD GetFlags() const { return m_dwFlags; }
  const std::string& GetSection() const { return m_strSection; }
  const std::string& GetFolder() const { return m_strFolder; }

 protected:
  // The picture a hook puts in a record: the cached bitmap (null when none).
  CJX_DIB* Picture(Bitmap which) const { return m_pCached[which]; }

 private:
  bool ReadPlacement(const char* name, RECT* rect);

  CJX_DIB m_Bitmaps[kBitmapCount];
  CJX_DIB* m_pCached[kBitmapCount] = {};
  CWnd* m_pParent = nullptr;
  DWORD m_dwFlags = 0;
  std::string m_strSection;
  std::string m_strFolder;
  CJXIniFileReader* m_pReader = nullptr;
};
