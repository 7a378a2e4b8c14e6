// The about box: the program's name and version, its maker's links and the
// legal notices, in the skinned dialog of resource 1456.
#pragma once

#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "gui/legacy/QUIVR/CStaticUrl.h"

class CAboutBundle : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(CAboutBundle)
 public:
  static constexpr UINT IDD = 1456;
  // The link statics, each bound only when the dialog has the control.
  static constexpr int kLinkIds[9] = {950, 951, 949, 942, 2299, 5948, 824, 822, 823};
  static constexpr int kVersionId = 2183;
  static constexpr int kProductId = 2285;
  static constexpr int kCaptionId = 5831;

  explicit CAboutBundle(CWnd* parent = nullptr);
  ~CAboutBundle() override;
  BOOL OnInitDialog() override;

  CStaticUrl m_Links[9];
};
