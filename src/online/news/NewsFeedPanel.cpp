#include "online/news/NewsFeedPanel.h"

#include "core/text/ResString.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "gui/dialogs/beauty/CJX_BeautyDialog.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/User.h"

namespace {

// The names the panel's skin gives its controls.
struct NpControlName {
  const char* name;
  int id;
};
constexpr NpControlName kNpControlNames[] = {
    {"IDC_BUTTON_SALE_ITEMS", kNewsPanelOffers},      {"IDC_BUTTON_UPDATE_ITEMS", kNewsPanelSupport},
    {"IDC_BUTTON_WORKSHOP_ITEMS", kNewsPanelTips},    {"IDC_TITLE_CAPTION", kNewsPanelCaption},
    {"IDC_BUTTON_NFC_HELP", kNewsPanelHelp},          {"IDC_NFC_DESCRIPTION_CAPTION", kNewsPanelDescription},
    {"IDC_NFC_BUTTON_UPDATE", kNewsPanelUpdate},
};

std::string NpString(int id, const char* fallback) {
  std::string text;
  return LoadResString(id, text) ? text : std::string(fallback);
}

}  // namespace

CJX_NewsFeedPanel::CJX_NewsFeedPanel() = default;

CJX_NewsFeedPanel::~CJX_NewsFeedPanel() {
  if (!m_pContainer) return;
  m_pContainer->RemoveListener(this);
  // A button that is still there no longer tells the container of its presses.
  if (m_hButton && ::IsWindow(m_hButton) && CWnd::FromHandlePermanent(m_hButton) == m_pButton)
    m_pButton->RemoveListener(static_cast<CJX_UniButtonListener*>(m_pContainer.get()));
}

bool CJX_NewsFeedPanel::Create(CWnd* owner, CJX_UniButton* button, const std::string& skinFolder,
                               const std::string& skinFile, UINT templateId, std::function<void(int)> onEvent) {
  if (!owner || !owner->GetSafeHwnd() || !button || !button->GetSafeHwnd()) return false;
  auto container = std::make_unique<CJX_DropDownContainer>();
  if (!container->Attach(owner, 0, true) || !container->GetPopup()) return false;
  auto* content = new CJX_BeautyDialog();
  for (const NpControlName& control : kNpControlNames) content->AddControlEntry(control.name, control.id, nullptr, nullptr);
  container->GetPopup()->SetContentDialog(content);
  container->CreateContent(skinFolder.c_str(), skinFile.c_str(), templateId);
  // Without its skin the panel would be the bare template: no panel then.
  HWND panel = content->GetSafeHwnd();
  if (!panel || !::GetDlgItem(panel, kNewsPanelOffers) || content->GetControlCount() == 0) return false;
  // The categories' pictures are the skin's choice: without them the buttons
  // keep their own. The buttons stretch true-colour pictures only.
  auto states = std::make_unique<CJX_DIB>();
  if (states->LoadFile((skinFolder + kNewsStatePicturesFile).c_str()) && !states->IsEmpty() &&
      states->GetBitCount() >= 24) {
    m_pStates = std::move(states);
    m_Producer.SetStatePictures(m_pStates.get());
  }
  container->SetPlacement(kPlacement, 0);
  container->SetFlags(kOpenFlags);
  const struct {
    int id, event;
  } kCommands[] = {{kNewsPanelOffers, kEventOffers}, {kNewsPanelSupport, kEventSupport}, {kNewsPanelTips, kEventTips},
                   {kNewsPanelHelp, kEventHelp},     {kNewsPanelUpdate, kEventUpdate}};
  for (const auto& c : kCommands) container->AddCommand({c.event, BN_CLICKED}, c.id);
  container->AttachButton(button);
  m_pButton = button;
  m_hButton = button->GetSafeHwnd();
  container->AddListener(this, 0);
  m_pContainer = std::move(container);
  m_OnEvent = std::move(onEvent);
  m_bCreated = true;
  return true;
}

int CJX_NewsFeedPanel::Produce(const INewsFeedItemsCollection* collection) {
  HWND panel = GetPanelWindow();
  if (!panel) return m_nFirstShown = kNewsCategoryNone;
  m_Producer.FillPanel(collection, panel);
  m_nFirstShown = m_Producer.LayoutPanel(panel);
  // The pop-up takes the panel's new size, and keeps its place under the button.
  RECT r{};
  ::GetWindowRect(panel, &r);
  if (HWND popup = GetPopupWindow()) {
    ::SetWindowPos(popup, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (::IsWindowVisible(popup)) {
      m_pContainer->Show(true);
      ::InvalidateRect(popup, nullptr, TRUE);
      ::InvalidateRect(panel, nullptr, TRUE);
    }
  }
  return m_nFirstShown;
}

void CJX_NewsFeedPanel::Show(bool show) {
  if (m_pContainer) m_pContainer->Show(show);
}

bool CJX_NewsFeedPanel::IsShown() const {
  HWND popup = GetPopupWindow();
  return popup && ::IsWindowVisible(popup);
}

HWND CJX_NewsFeedPanel::GetPopupWindow() const {
  return m_pContainer && m_pContainer->GetPopup() ? m_pContainer->GetPopup()->GetSafeHwnd() : nullptr;
}

HWND CJX_NewsFeedPanel::GetPanelWindow() const {
  CJX_BeautyDialog* content = m_pContainer ? m_pContainer->GetContentDialog() : nullptr;
  return content ? content->GetSafeHwnd() : nullptr;
}

void CJX_NewsFeedPanel::OnCommand(CJX_Sender*, int32_t value) {
  if (m_OnEvent) m_OnEvent(value);
}

void CJX_NewsFeedPanel::SetButtonText(int category, bool hasContent, const std::string& newsLabel) {
  if (!m_hButton || !::IsWindow(m_hButton) || CWnd::FromHandlePermanent(m_hButton) != m_pButton) return;
  SetNewsButtonText(m_pButton, category, hasContent, newsLabel, m_pStates.get());
}

void SetNewsButtonText(CJX_UniButton* button, int category, bool hasContent, const std::string& newsLabel,
                       const CJX_DIB* statePictures) {
  if (!button || !button->GetSafeHwnd()) return;
  std::string text;
  switch (category) {
    case kNewsKindOffers: text = NpString(7059, "Offers"); break;
    case kNewsKindTips: text = NpString(7058, "Tips"); break;
    case kNewsKindSupport: text = NpString(7057, "Support"); break;
    default: text = hasContent ? newsLabel : std::string(); break;
  }
  button->SetText(text.c_str());
  SetNewsStatePictures(button, statePictures, category);
  ::InvalidateRect(button->GetSafeHwnd(), nullptr, FALSE);
}
