/*
 * Supplies the files that the designer tests load and a listener that logs the designer's
 * callbacks. PrepareDialogTemplate has to run before a dialog with kTemplateId is created, since
 * it writes that template and names its folder to the dialog code. The tests put their skin files
 * into the folder from MakeSkinFolder, through WriteText. Each listener method appends one string
 * to the shared event list, so a test can compare both the calls and their order, and some methods
 * then run a hook if the test has set one.
 */
#include "DesignerTestSupport.h"

#include <fstream>
#include <sstream>

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/User.h"
#include "support/TestSupport.h"

namespace designertest {

// The file is named after the template id, here 4711.dlg, which ties it to the id TestDialog
// passes to its base class.
void PrepareDialogTemplate() {
  std::filesystem::path dir = jxtest::ScratchDir("designer-dialogs");
  std::ofstream f(dir / (std::to_string(kTemplateId) + ".dlg"));
  f << "dialog 0 0 200 150 WS_POPUP|WS_CAPTION|WS_SYSMENU|DS_MODALFRAME\n"
       "caption \"Designer test\"\n"
       "item \"Button\" 300 10 10 50 14 WS_VISIBLE|WS_TABSTOP|BS_PUSHBUTTON \"Push\"\n"
       "item \"Button\" 301 10 30 50 10 WS_VISIBLE|WS_TABSTOP|BS_AUTOCHECKBOX \"Mute\"\n"
       "item \"Static\" 302 80 10 10 80 WS_VISIBLE \"\"\n"
       "item \"Static\" 303 100 10 40 10 WS_VISIBLE \"Label\"\n";
  // Closing flushes the text to disk before the folder is handed over; left open, the file could
  // still be incomplete when it is read.
  f.close();
  JxSetDialogTemplateFolder(dir.string());
}

std::string MakeSkinFolder(const std::string& name) {
  std::filesystem::path dir = jxtest::ScratchDir(name);
  // The slash at the end lets callers append a file name directly.
  return dir.string() + "/";
}

void WriteText(const std::string& path, const std::string& text) {
  // Binary mode here and in ReadText keeps line ends as they are, so text read back compares equal
  // byte for byte.
  std::ofstream f(path, std::ios::binary);
  f << text;
}

std::string ReadText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  // An empty file and one that cannot be opened both give an empty string.
  s << f.rdbuf();
  return s.str();
}

std::string ControlTemplateText() {
  return "[Dlg]\n"
         "controlClass = CJX_BeautyDialog\n"
         "options = JXBDLG_OPT_INIT\n"
         // Without the system frame the skin's position is the client size.
         "flags = JXBDLG_FLG_CUSTOMBKGND | JXBDLG_FLG_NO_NONCLIENT\n"
         "backgroundColor = 10, 20, 30\n"
         "\n"
         "[Btn]\n"
         "controlClass = CJX_UniButton\n"
         "flags = JXB_GETTEXT\n"
         "\n"
         "[Fader]\n"
         "controlClass = CJX_Fader\n"
         "options = JXF_OPT_INIT\n"
         "\n"
         "[Tab]\n"
         "controlClass = CJX_TabCtrl\n"
         "\n"
         "[Plain]\n"
         "controlClass = unknown\n";
}

RECT ChildRect(HWND child) {
  RECT rc = {0, 0, 0, 0};
  GetWindowRect(child, &rc);
  POINT corners[2] = {{rc.left, rc.top}, {rc.right, rc.bottom}};
  ScreenToClient(GetParent(child), &corners[0]);
  ScreenToClient(GetParent(child), &corners[1]);
  return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void RecordingListener::OnDialogSectionRead(CJX_Sender*, std::string section, CJXIniFileReader*) {
  events.push_back("dialog:" + section);
}

void RecordingListener::OnTemplatesLoaded(CJX_Sender*, CJXIniFileReader*, CJXControlTemplateCacheEntry* controls,
                                          CJXControlTemplateCacheEntry* dialogControls) {
  // Only the presence of each entry is logged: "templates:10" means control templates without
  // dialog templates.
  events.push_back(std::string("templates:") + (controls ? "1" : "0") + (dialogControls ? "1" : "0"));
}

bool RecordingListener::OnControlSection(CJX_Sender*, std::string type) {
  events.push_back("section:" + type);
  // Without a hook every section is accepted.
  return acceptSection ? acceptSection(type) : true;
}

void RecordingListener::OnControlSectionAdded(CJX_Sender*, DesignerControlInfo* record, CJXIniFileReader*) {
  events.push_back("added:" + record->name);
}

void RecordingListener::OnCreateUniButton(CJX_Sender*, void* record, int* id, std::string name) {
  events.push_back("button:" + name);
  // The hook gets the caller's id pointer itself, so it can change the id.
  if (onCreateButton) onCreateButton(record, id, name);
}

void RecordingListener::OnCreateFader(CJX_Sender*, void* record, int* id, std::string name) {
  events.push_back("fader:" + name);
  if (onCreateFader) onCreateFader(record, id, name);
}

void RecordingListener::OnCreateUnknownControl(CJX_Sender*, std::string name, std::string templateName, RECT,
                                               bool create, CWnd**, int* id, CJXControlTemplateCacheEntry* owner) {
  events.push_back("unknown:" + name + ":" + templateName + ":" + (create ? "create" : "subclass") + ":" +
                   (owner ? "owner" : "none"));
  if (onCreateUnknown) onCreateUnknown(name, id);
}

void RecordingListener::OnReleaseUnknownControl(CJX_Sender*, std::string name, RECT, bool) {
  events.push_back("release:" + name);
}

void RecordingListener::OnSkinLoaded(CJX_Sender*, CJXIniFileReader*) { events.push_back("loaded"); }

}  // namespace designertest
