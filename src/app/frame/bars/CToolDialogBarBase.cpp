/*
 * Supplies the runtime class data and do-nothing defaults, whose FALSE and 0 results a derived bar
 * replaces by overriding.
 */
#include "app/frame/bars/CToolDialogBarBase.h"

IMPLEMENT_DYNAMIC(CToolDialogBarBase, CDialogBar)

CToolDialogBarBase::CToolDialogBarBase() = default;
CToolDialogBarBase::~CToolDialogBarBase() = default;

BOOL CToolDialogBarBase::CreateBar(const char*, CWnd*, DWORD, DWORD, UINT) { return FALSE; }

int CToolDialogBarBase::ChangeSkin(const char*) { return 0; }
