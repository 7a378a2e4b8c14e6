/*
 * Asks for the album account, logs in to the service with it, and runs the dialog that shows,
 * saves and opens the address of the user's website. The login loop shows the dialog, passes the
 * typed name and password to the service and wipes the password before it judges the answer.
 * Between logins only the user name survives, in one string for the whole process that the login
 * dialog reads at its start and writes when the user confirms. The website dialog goes through the
 * same loop when no address is saved yet.
 */
#include "online/album/ZirLoginDlg.h"

#include <cstring>
#include <string>

#include "core/settings/ConfigFiles.h"
#include "core/settings/ProgramProfile.h"
#include "core/text/ResString.h"
#include "online/album/KorvaZir.h"
#include "online/http/Redirect.h"
#include "platform/mfc/MessageMap.h"
#include "platform/ui/User.h"

namespace {

std::string LdTrim(const std::string& text) {
  const char* blanks = " \t\r\n";
  size_t start = text.find_first_not_of(blanks);
  if (start == std::string::npos) return {};
  size_t end = text.find_last_not_of(blanks);
  return text.substr(start, end - start + 1);
}

std::string LdItemText(HWND dialog, int id) {
  HWND item = ::GetDlgItem(dialog, id);
  if (!item) return {};
  char text[2048] = {};
  ::GetWindowText(item, text, sizeof text);
  std::string value = text;
  // The writes go through a volatile pointer so that the compiler cannot drop them as dead stores.
  // The returned copy is the caller's to wipe.
  volatile char* wipe = text;
  for (size_t i = 0; i < sizeof text; ++i) wipe[i] = 0;
  return value;
}

void LdWipe(std::string& secret) {
  // The characters are overwritten before clear, because clear only resets the length and leaves
  // the bytes in memory.
  volatile char* p = secret.data();
  for (size_t i = 0; i < secret.size(); ++i) p[i] = 0;
  secret.clear();
  secret.shrink_to_fit();
}

void LdOpenConfiguredAddress(const char* key) {
  std::string address = ReadConfigFileString(kConfigInstallOverridden, "WEB", key, "");
  // An overlong value is cut rather than refused; an empty one opens nothing.
  if (address.size() > 2048) address.resize(2048);
  if (!address.empty()) OpenWebPage(address.c_str());
}

}  // namespace

HRESULT CopyAlbumMandant(char* buffer, int size) {
  if (!buffer) return E_INVALIDARG;
  std::string mandant;
  GetRedirectedSetting(&mandant, "web", "zir_mandant", "", kRedirectDefaultsOnly);
  if (mandant.empty()) return E_FAIL;
  // The ending zero needs room as well: a mandator of 5 characters wants a size of 6. The test
  // comes before the copy, so a buffer that is too small stays as it was.
  if (static_cast<int>(mandant.size()) + 1 > size) return kTypeBufferTooSmall;
  std::memcpy(buffer, mandant.c_str(), mandant.size() + 1);
  return S_OK;
}

std::string GetAlbumSyncAddress() {
  // The user's name and password go to this address: it comes from the
  // installation's own defaults, which the redirect script cannot rewrite,
  // and only as an https address.
  const std::string address =
      ReadConfigFileString(kConfigInstallCfg, "WEB", "SyncURL", "https://album.korva.invalid/sync.xml");
  // rfind with position 0 looks only at the start of the text, and the case of the letters counts.
  // The prefix alone has 8 characters and gives an empty string, as any other scheme does.
  return address.rfind("https://", 0) == 0 && address.size() > 8 ? address : std::string();
}

std::string& AlbumSessionUserName() {
  // Made at the first call. Callers get a reference, so the login dialog stores the name by
  // assigning through it.
  static std::string name;
  return name;
}

void ForgetAlbumSessionUserName() { LdWipe(AlbumSessionUserName()); }

bool LoginToAlbumService(IZirAlbumService* service, IJxOFACB_SyncInfo* info, CWnd* parent) {
  if (!service) return false;
  const std::string address = GetAlbumSyncAddress();
  if (address.empty()) return false;
  // One dialog object serves all tries. Its name field is filled from the session name each time,
  // so after a refusal only the password has to be typed again.
  CJxZIRSyncLoginDlg dialog(parent);
  for (;;) {
    if (dialog.DoModal() != CJxZIRSyncLoginDlg::kResultLogin) return false;
    const HRESULT r = service->Login(info, address.c_str(), dialog.Email().c_str(), dialog.Password().c_str());
    dialog.ClearPassword();
    // Only S_OK ends the loop with success; every other result brings the dialog up again.
    if (r == S_OK) return true;
  }
}

// --- the login dialog ---

IMPLEMENT_DYNAMIC(CJxZIRSyncLoginDlg, CJXPirv_BeautyDialog)

BEGIN_MESSAGE_MAP(CJxZIRSyncLoginDlg, CJXPirv_BeautyDialog)
ON_BN_CLICKED(CJxZIRSyncLoginDlg::kLoginId, OnLogin)
ON_BN_CLICKED(CJxZIRSyncLoginDlg::kInfoId, OnInfo)
ON_BN_CLICKED(CJxZIRSyncLoginDlg::kForgotId, OnForgotPassword)
END_MESSAGE_MAP()

CJxZIRSyncLoginDlg::CJxZIRSyncLoginDlg(CWnd* parent) : CJXPirv_BeautyDialog(IDD, parent) {
  // The names given here are the ones by which later calls address a control, as ApplyControlFont
  // does with the caption.
  AddControlEntry("IDC_TITLE_CAPTION", 5831, nullptr, nullptr);
  AddControlEntry("IDC_LOGIN", kLoginId, nullptr, nullptr);
  AddControlEntry("IDCANCEL", IDCANCEL, nullptr, nullptr);
  AddControlEntry("IDC_INFO", kInfoId, nullptr, nullptr);
  AddControlEntry("IDC_FORGOT", kForgotId, nullptr, nullptr);
}

CJxZIRSyncLoginDlg::~CJxZIRSyncLoginDlg() { ClearPassword(); }

void CJxZIRSyncLoginDlg::ClearPassword() { LdWipe(m_password); }

BOOL CJxZIRSyncLoginDlg::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  // DoModal can run several times on the same object, so the password of the round before is
  // cleared first.
  ClearPassword();
  m_email = AlbumSessionUserName();
  if (HWND email = ::GetDlgItem(GetSafeHwnd(), kEmailId)) ::SetWindowText(email, m_email.c_str());
  if (HWND password = ::GetDlgItem(GetSafeHwnd(), kPasswordId)) ::SetWindowText(password, "");
  // Without the skin the dialog still runs; only the caption's font is left as it is.
  if (!LoadDialogSkin("CJxZIRSyncLoginDlg.ini", false, "Bitmaps/jxgui.4.0/", false)) return TRUE;
  ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
  return TRUE;
}

void CJxZIRSyncLoginDlg::OnLogin() {
  std::string password = LdItemText(GetSafeHwnd(), kPasswordId);
  m_password = LdTrim(password);
  // The untrimmed copy is wiped and the input field emptied at once, which leaves m_password as
  // the copy the dialog keeps until ClearPassword.
  LdWipe(password);
  if (HWND field = ::GetDlgItem(GetSafeHwnd(), kPasswordId)) ::SetWindowText(field, "");
  m_email = LdTrim(LdItemText(GetSafeHwnd(), kEmailId));
  // Neither reaches a file: the name is kept in memory while the session
  // lasts, the password only for the login it serves.
  AlbumSessionUserName() = m_email;
  EndDialog(kResultLogin);
}

void CJxZIRSyncLoginDlg::OnInfo() { LdOpenConfiguredAddress("ZIRInfoURL"); }

void CJxZIRSyncLoginDlg::OnForgotPassword() { LdOpenConfiguredAddress("ZIRRegisterURL"); }

// --- the website dialog ---

IMPLEMENT_DYNAMIC(CJxZIRMyWebpageDlg, CJXPirv_BeautyDialog)

CJxZIRMyWebpageDlg::CJxZIRMyWebpageDlg(CWnd* parent) : CJXPirv_BeautyDialog(IDD, parent) {
  AddControlEntry("IDC_TITLE_CAPTION", 5831, nullptr, nullptr);
  AddControlEntry("IDOK", IDOK, nullptr, nullptr);
  AddControlEntry("IDCANCEL", IDCANCEL, nullptr, nullptr);
}

CJxZIRMyWebpageDlg::~CJxZIRMyWebpageDlg() = default;

// Gives out the one callback interface and sets the output to null for any other. No reference is
// counted, so the pointer is good only while the dialog lives.
HRESULT CJxZIRMyWebpageDlg::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_FAIL;
  *object = nullptr;
  if (!IsEqualIID(iid, IID_IJxOFACB_SyncInfo)) return E_FAIL;
  *object = static_cast<IJxOFACB_SyncInfo*>(this);
  return S_OK;
}

HRESULT CJxZIRMyWebpageDlg::GetMandant(char* buffer, int size) { return CopyAlbumMandant(buffer, size); }

BOOL CJxZIRMyWebpageDlg::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  if (HWND text = ::GetDlgItem(GetSafeHwnd(), kTextId)) ::SetWindowText(text, GetResString(6379));
  if (LoadDialogSkin("CJxZIRMyWebpageDlg.ini", false, "Bitmaps/jxgui.4.0/", false))
    ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
  HWND edit = ::GetDlgItem(GetSafeHwnd(), kAddressId);
  if (!edit) return TRUE;
  m_address = ReadProgramIniString("ofva", "my_webpage", "").GetString();
  // A saved address wins. Only without one is the service asked, which can put the login dialog on
  // top of this one while it is still being set up.
  if (m_address.empty()) AskServiceForAddress();
  ::SetWindowText(edit, m_address.c_str());
  return TRUE;
}

void CJxZIRMyWebpageDlg::AskServiceForAddress() {
  CKorvaZir zir(kZirModeAlbum);
  if (!zir.IsAvailable()) return;
  IZirAlbumService* service = nullptr;
  if (zir.Engine()->QueryInterface(IID_IZirAlbumService, reinterpret_cast<void**>(&service)) < 0 || !service) return;
  // Logged in or not, the service is asked for the address.
  LoginToAlbumService(service, this, this);
  // The address is taken over only when the call succeeds, so after a refusal m_address stays
  // empty and the user can type one.
  char address[1024] = {};
  if (service->GetWebsiteAddress(address, sizeof address) >= 0) m_address = address;
  // Runs after a cancelled login too, and before Release, while the pointer is still ours.
  service->Logout();
  service->Release();
}

void CJxZIRMyWebpageDlg::OnOK() {
  const std::string address = LdTrim(LdItemText(GetSafeHwnd(), kAddressId));
  // An empty field keeps the dialog open and saves nothing. Any other text is stored under the key
  // that OnInitDialog reads, so the service is not asked next time.
  if (address.empty()) return;
  m_address = address;
  WriteProgramIniString("ofva", "my_webpage", m_address.c_str());
  OpenWebPage(m_address.c_str());
  EndDialog(kResultOk);
}
