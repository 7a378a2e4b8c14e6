/*
 * Fills and runs the about box. The constructor ties skin control names to dialog ids;
 * OnInitDialog then subclasses the link statics, loads the skin and caption font, centres the
 * window and sets link targets and texts. Subclassing has to come first, because a target is given
 * only to links that already have a window.
 */
#include "app/application/AboutBundle.h"

#include "app/application/CBex4App.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/MainFrameAccess.h"
#include "core/system/ProgramVersion.h"
#include "platform/ui/User.h"
#include "platform/win/StringTable.h"

#include <cstdio>
#include <cstring>

namespace {

// The maker's addresses are installation data; these are the shipped ones.
constexpr const char* kMakerWebSite = "https://www.korva-reelcraft.example/";
constexpr const char* kSupportMail = "mailto:support@korva-reelcraft.example";
constexpr const char* kSalesMail = "mailto:sales@korva-reelcraft.example";
constexpr const char* kRecordingMakerWebSite = "https://www.recording-components.example/";

// Puts value into the string table's text for id, or into fallback when the table has none. The
// text serves as a printf format, so it may hold one %s and no other conversion. Results are cut
// at 511 characters.
std::string Formatted(long id, const char* fallback, const std::string& value) {
  std::string format;
  if (!JxLoadString(id, format)) format = fallback;
  char text[512];
  std::snprintf(text, sizeof text, format.c_str(), value.c_str());
  return text;
}

}  // namespace

IMPLEMENT_DYNAMIC(CAboutBundle, CJXPirv_BeautyDialog)

CAboutBundle::CAboutBundle(CWnd* parent) : CJXPirv_BeautyDialog(IDD, parent) {
  AddControlEntry("IDC_TITLE_CAPTION", kCaptionId, nullptr, nullptr);
  AddControlEntry("IDC_ABOUT_PRODUCT", kProductId, nullptr, nullptr);
  AddControlEntry("IDC_ABOUT_VERSION", kVersionId, nullptr, nullptr);
  AddControlEntry("IDC_ABOUT_COPYRIGHT", 942, nullptr, nullptr);
  AddControlEntry("IDOK", IDOK, nullptr, nullptr);
}

CAboutBundle::~CAboutBundle() {
  // Members are destroyed after this body, so the window goes while m_Links still exists.
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL CAboutBundle::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  for (int i = 0; i < 9; ++i)
    if (::GetDlgItem(GetSafeHwnd(), kLinkIds[i]) && kLinkIds[i] != 942) m_Links[i].SubclassDlgItem(kLinkIds[i], this);
  // A missing skin or caption font ends the set-up here: the dialog still opens, but link targets
  // and the version and product texts stay unset.
  if (!LoadDialogSkin("CAboutBundle.ini", false, "Bitmaps/jxgui.4.0/", true)) return TRUE;
  if (!ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true)) return TRUE;
  if (CWnd* frame = GetMainFrame())
    CenterWindow(frame);
  else
    CenterWindow();
  // Mail links show their address without the scheme.
  auto link = [this](int id, const char* target) {
    for (int i = 0; i < 9; ++i) {
      if (kLinkIds[i] != id || !m_Links[i].GetSafeHwnd()) continue;
      m_Links[i].SetLink(target);
      // The scheme is 7 characters long, so target + 7 starts just past its colon.
      if (std::strncmp(target, "mailto:", 7) == 0) m_Links[i].SetDisplayText(target + 7);
    }
  };
  link(949, kMakerWebSite);
  link(951, kSupportMail);
  link(950, kSalesMail);
  link(2299, kRecordingMakerWebSite);
  std::string version = GetProductVersion();
  SetDlgItemText(kVersionId, Formatted(3526, "Version %s", version).c_str());
  const std::string product = GetProductName();
  SetDlgItemText(kProductId, product.c_str());
  SetWindowText(Formatted(5533, "About %s", product).c_str());
  return TRUE;
}

void CBex4App::OnAppAbout() {
  CAboutBundle about(nullptr);
  about.DoModal();
}
