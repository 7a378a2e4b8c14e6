// The album account's login (e-mail address and password) and the dialog of
// the user's own album website. The e-mail address is kept in memory while
// the album's session lasts and wiped when it closes; the password lives only
// for the login it serves and is wiped afterwards. Neither is stored or logged.
#pragma once

#include <string>

#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "online/album/AlbumEngine.h"

class CJxZIRSyncLoginDlg : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(CJxZIRSyncLoginDlg)

 public:
  static constexpr UINT IDD = 6082;
  static constexpr int kLoginId = 34961;
  static constexpr int kEmailId = 6085;
  static constexpr int kPasswordId = 186;
  static constexpr int kInfoId = 34967;
  static constexpr int kForgotId = 34968;
  // DoModal's results.
  static constexpr int kResultLogin = 0;
  static constexpr int kResultCancel = 1;

  explicit CJxZIRSyncLoginDlg(CWnd* parent);
  ~CJxZIRSyncLoginDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override { OnLogin(); }
  void OnCancel() override { EndDialog(kResultCancel); }
  void OnLogin();
  void OnInfo();
  void OnForgotPassword();

  const std::string& Email() const { return m_email; }
  const std::string& Password() const { return m_password; }
  // Wipes the password from memory (after the login it served).
  void ClearPassword();

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  std::string m_email;
  std::string m_password;
};

class CJxZIRMyWebpageDlg : public CJXPirv_BeautyDialog, public IJxOFACB_SyncInfo {
  DECLARE_DYNAMIC(CJxZIRMyWebpageDlg)

 public:
  static constexpr UINT IDD = 6375;
  static constexpr int kTextId = 6377;
  static constexpr int kAddressId = 6376;
  static constexpr int kResultOk = 0;
  static constexpr int kResultCancel = 1;

  explicit CJxZIRMyWebpageDlg(CWnd* parent);
  ~CJxZIRMyWebpageDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override { EndDialog(kResultCancel); }
  const std::string& Address() const { return m_address; }

  // IJxOFACB_SyncInfo: the dialog lives on its caller's stack.
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 0; }
  HRESULT Reserved3(intptr_t, intptr_t, intptr_t) override { return E_NOTIMPL; }
  HRESULT Reserved4(intptr_t, intptr_t, intptr_t) override { return E_NOTIMPL; }
  HRESULT GetMandant(char* buffer, int size) override;
  HRESULT GetUserInterface(void**) override { return E_NOTIMPL; }
  HRESULT OnProgress(int, int) override { return E_NOTIMPL; }
  HRESULT ContinueCheck(intptr_t, intptr_t) override { return E_NOTIMPL; }

 private:
  void AskServiceForAddress();
  std::string m_address;
};

// The mandator of the redirect values for a login ("web" "zir_mandant"):
// E_INVALIDARG without buffer, E_FAIL when empty, kTypeBufferTooSmall when
// it does not fit.
HRESULT CopyAlbumMandant(char* buffer, int size);
// The album service's synchronisation address: "WEB" "SyncURL" of the
// installation's defaults (install.cfg), never of a layer the redirect
// script writes; empty unless it is an https address (no login is sent then).
std::string GetAlbumSyncAddress();
// The user name of the album session, in memory only: it fills the login
// dialog while the session lasts and is wiped when it closes.
std::string& AlbumSessionUserName();
void ForgetAlbumSessionUserName();
// Logs in to the album service: the login dialog asks while the credentials
// are empty or refused, until a login succeeds or the user cancels. False
// when cancelled or failed; the password never outlives the call.
bool LoginToAlbumService(IZirAlbumService* service, IJxOFACB_SyncInfo* info, CWnd* parent);
