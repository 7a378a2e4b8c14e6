// CJXPirv_BeautyDialog: the skinned dialog the application's dialogs derive
// from. Loads its skin from a folder under the program folder (with a clear
// message when the file is missing), gives labelled controls a bitmap font
// and keeps the product's caption and diagram colours, which a control
// template file may override.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "gui/dialogs/beauty/CJX_BeautyDialog.h"

class CJXPirv_BeautyDialog : public CJX_BeautyDialog {
  DECLARE_DYNAMIC(CJXPirv_BeautyDialog)
 public:
  CJXPirv_BeautyDialog();
  CJXPirv_BeautyDialog(UINT templateId, CWnd* pParent, DWORD dialogFlags = 0);
  ~CJXPirv_BeautyDialog() override;

  // Loads iniFileName from folder (relative to the program folder, such as
  // "Bitmaps/jxgui.4.0/"); false when the skin could not be loaded.
  bool LoadDialogSkin(const char* iniFileName, bool endDialogOnFailure = false,
                      const char* folder = "Bitmaps/jxgui.4.0/", bool quiet = false);
  // The model's form: the message for a missing file is shown, the dialog
  // stays open.
  bool LoadDialogSkin(const char* iniFileName, const char* folder) {
    return LoadDialogSkin(iniFileName, false, folder, false);
  }
  // The control named controlName becomes the caption control, drawn with
  // the bitmap font fontFileName from the skin's fonts folder.
  bool ApplyControlFont(const char* controlName, const char* fontFileName, bool endDialogOnFailure = false,
                        bool useDialogText = false);
  void ShowSkinMissingMessage(const char* folder, const char* fileName);

  // Designer operations with the product's fall-backs.
  void FireTemplatesLoaded(CJX_Sender* s, CJXIniFileReader* reader, CJXControlTemplateCacheEntry* controls,
                           CJXControlTemplateCacheEntry* dialogControls) override;
  // The designer's id, else the global resource symbol table's when the
  // dialog has an item of that id; -1 otherwise.
  int GetControlId(const char* name) override;
  // The designer's name, else the global control name table's entry for this
  // dialog's template.
  const char* GetControlNameById(int id) override;

  COLORREF m_crDiagramFont = 0x000000;
  COLORREF m_crDiagramGridBackground = 0x321D15;
  COLORREF m_crDiagramGrid = 0x9B6033;
  COLORREF m_crDiagramWave = 0x0913FA;
  COLORREF m_crCaptionFont = 0x75685F;
  COLORREF m_crCaptionFontInactive = 0xBBBBBB;
  int m_nCaptionFontHeight = 17;

 protected:
  void InitProductColors();

 private:
  std::string m_strNameFromTable;  // keeps the text GetControlNameById returns

};

// The global resource symbol table: symbolic control names of the program's
// dialogs and their ids; -1 for an unknown name.
int LookUpResourceSymbol(const char* name);

// The global control name table: for a dialog template id, its controls'
// names and ids. Dialogs built without a skin file register theirs here.
void RegisterControlNames(UINT templateId, const std::vector<std::pair<std::string, int>>& names);
// The name of the first entry with the id in the template's list; false when
// the template has no list or no such entry.
bool LookUpControlName(UINT templateId, int id, std::string* name);
