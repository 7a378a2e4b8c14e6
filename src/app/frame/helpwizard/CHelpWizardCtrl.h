// The help wizard: a small window of the frame, opened by the "Wizard" menu
// button, that lists what a user may want to do next as headings and links.
// Its texts come from a skin file ("Bitmaps/Default/helpwizard.ini"): a
// title, then the rows in order, each with its link number, its text and a
// tip. Numbers of 10 or less are headings. The mouse over a link asks the
// frame to show the link's tip (message 1179); a click hands the link's
// number to the frame (message 1178), which carries the link out, and the
// window closes.
#pragma once

#include <string>
#include <vector>

#include "platform/mfc/DialogWnd.h"

constexpr UINT kHelpWizardTemplate = 3750;

class CHelpWizardCtrl : public CDialog {
 public:
  struct Link {
    int number = 0;
    std::string text;
    std::string tip;
    bool IsHeading() const { return number <= 10; }
  };

  // The skin file's path is taken relative to the program's folder.
  CHelpWizardCtrl(const char* iniPath, int option);
  ~CHelpWizardCtrl() override;

  // Made as a hidden child of the parent from the template, sized to its rows.
  BOOL Create(UINT nIDTemplate, CWnd* pParentWnd) override;

  const std::string& Title() const { return m_title; }
  const std::vector<Link>& Links() const { return m_links; }
  // The row of link i in client coordinates.
  RECT LinkRect(size_t i) const;
  // The row under a client point; -1 over none.
  int LinkAt(POINT client) const;

 protected:
  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void LoadLinks();
  void Paint();
  void Hover(int row, POINT screen);

  std::string m_iniPath;
  int m_option = 0;
  std::string m_title;
  std::vector<Link> m_links;
  int m_width = 280;
  int m_hot = -1;
};
