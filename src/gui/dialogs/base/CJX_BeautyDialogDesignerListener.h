// The designer's events: the dialog designer (and the skinned dialog) tell
// their listeners how a skin file is read, how controls are made, and what
// the dialog window receives. A listener overrides the events it wants; the
// accumulator is the designer's base and broadcasts them.
//
// Strings go by value. The creation records of events 10 to 13 are the
// class's own template record (button, static, edit, fader), passed untyped
// because each class defines its own.
#pragma once

#include "gui/dialogs/base/CJX_Listener.h"
#include "gui/dialogs/base/CJX_ListenerAccu.h"
#include "gui/dialogs/base/CJX_Sender.h"
#include "platform/win/WinTypes.h"

#include <cstdint>
#include <string>

class CJXIniFileReader;
class CJXControlTemplateCacheEntry;
class CJX_BeautyDialog;
class CWnd;
struct DesignerControlInfo;

// The events' mask bits, for AddListener's flags.
namespace JxDesignerEvent {
constexpr unsigned kDesignerEvent1 = 0x2;
constexpr unsigned kDesignerEvent2 = 0x1;
constexpr unsigned kDialogSectionRead = 0x4000;
constexpr unsigned kTemplatesLoaded = 0x80;
constexpr unsigned kCreateUnknownControlObject = 0x4;
constexpr unsigned kCreateUnknownControl = 0x8;
constexpr unsigned kReleaseUnknownControl = 0x10;
constexpr unsigned kControlSection = 0x20;
constexpr unsigned kControlSectionAdded = 0x8000;
constexpr unsigned kCreateUniButton = 0x40;
constexpr unsigned kCreateStatic = 0x400;
constexpr unsigned kCreateEdit = 0x1000;
constexpr unsigned kCreateFader = 0x2000;
constexpr unsigned kSkinLoaded = 0x800;
constexpr unsigned kTextChanged = 0x100;
constexpr unsigned kActivate = 0x200;
constexpr unsigned kWindowMessage = 0x10000;
constexpr unsigned kDesignerEvent18 = 0x20000;
}  // namespace JxDesignerEvent

class CJX_BeautyDialogDesignerListener : public CJX_Listener {
 public:
  ~CJX_BeautyDialogDesignerListener() override = default;

  // 1, 2, 18: free for dialogs that define them; the framework never fires them.
  virtual void OnDesignerEvent1(CJX_Sender*, WPARAM, LPARAM) {}
  virtual void OnDesignerEvent2(CJX_Sender*) {}
  // 3: the keys of the dialog section were read.
  virtual void OnDialogSectionRead(CJX_Sender*, std::string /*section*/, CJXIniFileReader*) {}
  // 4: both control template files were looked up (either may be null).
  virtual void OnTemplatesLoaded(CJX_Sender*, CJXIniFileReader*, CJXControlTemplateCacheEntry* /*controls*/,
                                 CJXControlTemplateCacheEntry* /*dialogControls*/) {}
  // 5: a control of type "unknown" has no object; the listener may supply one.
  virtual void OnCreateUnknownControlObject(CJX_Sender*, std::string /*name*/, RECT, bool /*create*/,
                                            CWnd** /*control*/) {}
  // 6: the designer makes a control of type "unknown".
  virtual void OnCreateUnknownControl(CJX_Sender*, std::string /*name*/, std::string /*templateName*/, RECT,
                                      bool /*create*/, CWnd** /*control*/, int* /*id*/,
                                      CJXControlTemplateCacheEntry* /*owner*/) {}
  // 7: a control record of type "unknown" is released.
  virtual void OnReleaseUnknownControl(CJX_Sender*, std::string /*name*/, RECT, bool /*create*/) {}
  // 8: a control section is about to be added; false drops it.
  virtual bool OnControlSection(CJX_Sender*, std::string /*type*/) { return true; }
  // 9: a control record was added.
  virtual void OnControlSectionAdded(CJX_Sender*, DesignerControlInfo*, CJXIniFileReader*) {}
  // 10-13: before the class's control is created; the record and id may be changed.
  virtual void OnCreateUniButton(CJX_Sender*, void* /*record*/, int* /*id*/, std::string /*name*/) {}
  virtual void OnCreateStatic(CJX_Sender*, void* /*record*/, int* /*id*/, std::string /*name*/) {}
  virtual void OnCreateEdit(CJX_Sender*, void* /*record*/, int* /*id*/, std::string /*name*/) {}
  virtual void OnCreateFader(CJX_Sender*, void* /*record*/, int* /*id*/, std::string /*name*/) {}
  // 14: the skin was read and every control built.
  virtual void OnSkinLoaded(CJX_Sender*, CJXIniFileReader*) {}
  // 15: the dialog's text was set.
  virtual void OnTextChanged(CJX_Sender*, CJX_BeautyDialog*) {}
  // 16: the dialog received WM_ACTIVATE.
  virtual void OnActivate(CJX_Sender*, CJX_BeautyDialog*, UINT /*state*/, CWnd* /*other*/, BOOL /*minimized*/) {}
  // 17: a message of the dialog's window procedure; true handles it (the
  // result written is used).
  virtual bool OnWindowMessage(CJX_Sender*, LRESULT* /*result*/, UINT /*message*/, WPARAM, LPARAM) {
    return false;
  }
  virtual std::string OnDesignerEvent18(CJX_Sender*, WPARAM, LPARAM, WPARAM, LPARAM) { return std::string(); }
};

// Broadcasts the designer events. An event is refused while the same event
// is being broadcast; other events may nest.
class CJX_BeautyDialogDesignerListenerAccu : public CJX_ListenerAccu {
 public:
  ~CJX_BeautyDialogDesignerListenerAccu() override = default;

  void FireDesignerEvent1(CJX_Sender* s, WPARAM a, LPARAM b);
  void FireDesignerEvent2(CJX_Sender* s);
  void FireDialogSectionRead(CJX_Sender* s, std::string section, CJXIniFileReader* reader);
  // Virtual: the product-style dialog reads its colours after the broadcast.
  virtual void FireTemplatesLoaded(CJX_Sender* s, CJXIniFileReader* reader, CJXControlTemplateCacheEntry* controls,
                                   CJXControlTemplateCacheEntry* dialogControls);
  void FireCreateUnknownControlObject(CJX_Sender* s, std::string name, RECT rect, bool create, CWnd** control);
  void FireCreateUnknownControl(CJX_Sender* s, std::string name, std::string templateName, RECT rect, bool create,
                                CWnd** control, int* id, CJXControlTemplateCacheEntry* owner);
  void FireReleaseUnknownControl(CJX_Sender* s, std::string name, RECT rect, bool create);
  // True when every listener agrees (also with none).
  bool FireControlSection(CJX_Sender* s, std::string type);
  void FireControlSectionAdded(CJX_Sender* s, DesignerControlInfo* record, CJXIniFileReader* reader);
  void FireCreateUniButton(CJX_Sender* s, void* record, int* id, std::string name);
  void FireCreateStatic(CJX_Sender* s, void* record, int* id, std::string name);
  void FireCreateEdit(CJX_Sender* s, void* record, int* id, std::string name);
  void FireCreateFader(CJX_Sender* s, void* record, int* id, std::string name);
  void FireSkinLoaded(CJX_Sender* s, CJXIniFileReader* reader);
  void FireTextChanged(CJX_Sender* s, CJX_BeautyDialog* dialog);
  void FireActivate(CJX_Sender* s, CJX_BeautyDialog* dialog, UINT state, CWnd* other, BOOL minimized);
  // True when a listener handled the message.
  bool FireWindowMessage(CJX_Sender* s, LRESULT* result, UINT message, WPARAM wParam, LPARAM lParam);
  std::string FireDesignerEvent18(CJX_Sender* s, WPARAM a, LPARAM b, WPARAM c, LPARAM d);

 protected:
  // One bit per event, the event's mask bit, while it is broadcast.
  uint32_t m_dwFiring = 0;
};
