// Feeds arbitrary bytes to the tooltip as the text of its tool, written in the
// mark-up: the tags read the shipped style file, make links, statics and
// fonts; the tip is then shown, laid out, wrapped and painted. The plain parser
// also runs over the whole input on its own.
#include "gui/controls/tooltip/CJX_ToolTip.h"
#include "gui/controls/tooltip/ToolTipMarkup.h"

#include "platform/mfc/Dc.h"
#include "platform/mfc/GdiObjects.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

#include <cstdint>
#include <string>

namespace {

class Discard : public JXToolTipMarkupSink {
 public:
  void OnStyleTag(const std::string&) override {}
  void OnStaticTag(const std::string&) override {}
  bool OnTextLinkTag(const std::string&, const std::string&) override { return true; }
  bool OnGraphicLinkTag(const std::string&, const std::string&) override { return true; }
};

// A small screen: the tip keeps to it, and what it captures and paints
// stays small.
constexpr LONG kScreenWidth = 480, kScreenHeight = 320;

CJX_ToolTip* Tip() {
  static CJX_ToolTip* tip = [] {
    JxUsePresenter(JxPresenterKind::Null);
    JxSetScreens({RECT{0, 0, kScreenWidth, kScreenHeight}});
    auto* t = new CJX_ToolTip();
    t->Create(nullptr, CS_VREDRAW | CS_HREDRAW | CS_BYTEALIGNCLIENT, "TT_DEFAULT_STYLE");
    return t;
  }();
  return tip;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Discard discard;
  JXParseToolTipMarkup(reinterpret_cast<const char*>(data), size, discard);
  // Painting is the slow part; a tip's text is short.
  if (size > 1024) return 0;
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.c_str();  // up to the first NUL, as a C string
  CJX_ToolTip* tip = Tip();
  const POINT at{static_cast<LONG>(size % (kScreenWidth + 20)), static_cast<LONG>((size * 7) % (kScreenHeight + 6))};
  if (tip->ShowText(text.c_str(), &at, static_cast<DWORD>(size & 0x38))) JxReadWindowPixels(tip->m_hWnd);
  tip->Hide();
  // What the application's idle time frees: the wrappers made for handles.
  CWnd::DeleteTempMap();
  CDC::DeleteTempMap();
  CGdiObject::DeleteTempMap();
  return 0;
}
