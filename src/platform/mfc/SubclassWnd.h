// CSubclassWnd: hooks an existing window's procedure without a CWnd of its
// own. The hook sees every message first (WindowProc) and hands what it does
// not take to the procedure the window had (Default), with the message's
// parameters as they stand in the current-message record, which a hook may
// change before calling Default. The hook comes off by itself when the
// window is destroyed.
#pragma once

#include "platform/mfc/Object.h"
#include "platform/ui/User.h"

class CSubclassWnd : public CObject {
  DECLARE_DYNAMIC(CSubclassWnd)

 public:
  CSubclassWnd() = default;
  ~CSubclassWnd() override;

  // False for a null window or one already hooked by another CSubclassWnd.
  BOOL HookWindow(HWND hwnd);
  // Puts the window's old procedure back.
  void Unhook();
  HWND GetHwnd() const { return m_hWnd; }
  bool IsHooked() const { return m_hWnd != nullptr; }

  // The caption bar of a captioned frame in window coordinates (between the
  // frame's borders, SM_CYCAPTION high); empty for a window without one.
  void GetCaptionRect(RECT* rect) const;

 protected:
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The old procedure with the current message, as its record now stands.
  LRESULT Default();
  // The record of the message being handled on this thread.
  MSG* GetCurrentMessage();

  HWND m_hWnd = nullptr;

 private:
  static LRESULT HookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  WNDPROC m_pOldProc = nullptr;
};
