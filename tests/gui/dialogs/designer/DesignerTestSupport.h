// Shared helpers of the dialog designer tests: a skinned test dialog made
// from its own dialog template, a skin folder written by the test, and a
// designer listener that records what it is told.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gui/dialogs/beauty/CJX_BeautyDialog.h"
#include "gui/dialogs/designer/CJX_BeautyDialogDesigner.h"

namespace designertest {

// Template 4711: a 200 x 150 dialog with a push button 300, a check box 301,
// a scroll bar 302 and a static 303.
constexpr UINT kTemplateId = 4711;

class TestDialog : public CJX_BeautyDialog {
 public:
  TestDialog() : CJX_BeautyDialog(kTemplateId, nullptr) {}
};

// Writes the dialog template and points the dialog manager at it; makes a
// fresh skin folder (ending with "/") for the test's files.
void PrepareDialogTemplate();
std::string MakeSkinFolder(const std::string& name);
void WriteText(const std::string& path, const std::string& text);
std::string ReadText(const std::string& path);

// A control template file with a dialog template "Dlg" (position and text
// take effect), a button template "Btn", a fader template "Fader" (options
// JXF_OPT_INIT), a template "Tab" of a class that gets no window and an
// "unknown" template "Plain".
std::string ControlTemplateText();

// The window rectangle of a window in its parent's client coordinates.
RECT ChildRect(HWND child);

class RecordingListener : public CJX_BeautyDialogDesignerListener {
 public:
  std::vector<std::string> events;
  std::function<bool(const std::string& type)> acceptSection;
  std::function<void(void* record, int* id, const std::string& name)> onCreateButton;
  std::function<void(void* record, int* id, const std::string& name)> onCreateFader;
  std::function<void(const std::string& name, int* id)> onCreateUnknown;

  void OnDialogSectionRead(CJX_Sender*, std::string section, CJXIniFileReader*) override;
  void OnTemplatesLoaded(CJX_Sender*, CJXIniFileReader*, CJXControlTemplateCacheEntry*,
                         CJXControlTemplateCacheEntry*) override;
  bool OnControlSection(CJX_Sender*, std::string type) override;
  void OnControlSectionAdded(CJX_Sender*, DesignerControlInfo* record, CJXIniFileReader*) override;
  void OnCreateUniButton(CJX_Sender*, void* record, int* id, std::string name) override;
  void OnCreateFader(CJX_Sender*, void* record, int* id, std::string name) override;
  void OnCreateUnknownControl(CJX_Sender*, std::string name, std::string templateName, RECT, bool create,
                              CWnd** control, int* id, CJXControlTemplateCacheEntry* owner) override;
  void OnReleaseUnknownControl(CJX_Sender*, std::string name, RECT, bool create) override;
  void OnSkinLoaded(CJX_Sender*, CJXIniFileReader*) override;
};

}  // namespace designertest
