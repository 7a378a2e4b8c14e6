/*
 * Translates between symbolic constant names and their numbers in both directions. The constructor
 * copies the fixed tables into two kinds of list: one merged, name-sorted symbol list for reading,
 * and one list per window class, in written order, for writing. Flag texts such as "WS_CHILD |
 * WS_VISIBLE" are split at the bars, looked up by binary search and ORed into a value. Style
 * values go the other way through one shared writer, which appends the matching names with the
 * same separator. All later calls are const and only read what the constructor built.
 */
#include "gui/layout/CJXStringAndIntTable.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/Gdi.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

namespace string_and_int_table_impl {

// A table row that needs no construction at run time; the names are string literals, so the
// pointers stay valid for the whole run. Append turns the rows into the class's own entries.
struct RawEntry {
  const char* name;
  // Unsigned, because several rows use the top bit, such as 0x80000000 and 0xe8100008. Those do
  // not fit a signed int, and a braced initializer would reject them as narrowing. The conversion
  // to int happens later, in Append.
  unsigned value;
};

// The library's own names, family by family.
const RawEntry kFamilies[] = {
// JXFTC_
    {"JXFTC_OPTION_NONE", 0x0u},
    {"JXFTC_OPTION_CREATE", 0x1u},
    {"JXFTC_OPTION_SUBCLASS", 0x2u},
    {"JXFTC_OPTION_MOVEWINDOW", 0x4u},
    {"JXFTC_OPTION_INIT", 0x8u},
    {"JXFTC_FLAG_NONE", 0x0u},
    {"JXFTC_FLAG_BITMAPSIZE", 0x1u},
// JXDTC_
    {"JXDTC_OPTION_NONE", 0x0u},
    {"JXDTC_OPTION_CREATE", 0x1u},
    {"JXDTC_OPTION_SUBCLASS", 0x2u},
    {"JXDTC_OPTION_MOVEWINDOW", 0x4u},
    {"JXDTC_OPTION_INIT", 0x8u},
    {"JXDTC_OPTION_SETFONT", 0x10u},
    {"JXDTC_OPTION_BACKGROUND", 0x20u},
    {"JXDTC_OPTION_NONCLIENTEDGE", 0x40u},
    {"JXDTC_FLAG_NONE", 0x0u},
    {"JXDTC_FLAG_CUSTOMDROPDOWN", 0x1u},
    {"JXDTC_FLAG_CUSTOMSPIN", 0x2u},
// JXRE_
    {"JXRE_OPT_NONE", 0x0u},
    {"JXRE_OPT_SUBCLASS", 0x1u},
    {"JXRE_OPT_CREATE", 0x2u},
    {"JXRE_OPT_MOVEWINDOW", 0x4u},
    {"JXRE_OPT_BACKGROUNDCOLOR", 0x80u},
    {"JXRE_OPT_INIT", 0x8u},
    {"JXRE_OPT_CREATEJXSCROLLBARS", 0x10u},
    {"JXRE_OPT_JXSCROLLBARH", 0x20u},
    {"JXRE_OPT_JXSCROLLBARV", 0x40u},
    {"JXRE_FLAG_NONE", 0x0u},
    {"JXRE_FLAG_USEJXSCROLLBARS", 0x1u},
// JXSB_
    {"JXSB_OPT_NONE", 0x0u},
    {"JXSB_OPT_SUBCLASS", 0x1u},
    {"JXSB_OPT_CREATE", 0x2u},
    {"JXSB_OPT_MOVEWINDOW", 0x4u},
    {"JXSB_OPT_INIT", 0x8u},
    {"JXSB_OPT_CREATEJXCONTROLS", 0x10u},
    {"JXSB_OPT_BUTTONLESS", 0x20u},
    {"JXSB_OPT_BUTTONMORE", 0x40u},
    {"JXSB_OPT_FADERSCROLL", 0x80u},
    {"JXSB_OPT_STATICLESS", 0x100u},
    {"JXSB_OPT_STATICMORE", 0x100u},
    {"JXSB_FLAG_NONE", 0x0u},
    {"JXSB_FLAG_USEJXCONTROLS", 0x1u},
    {"JXSB_FLAG_DYNAMICHIDE", 0x2u},
    {"JXSB_FLAG_NOINTERNALUPDATE", 0x4u},
    {"JXSB_FLAG_HORIZONTAL", 0x8u},
    {"JXSB_FLAG_VERTICAL", 0x10u},
    {"JXSB_FLAG_NO_MESSAGES", 0x20u},
    {"JXSB_FLAG_NO_JXCONTROL_MESSAGES", 0x40u},
// JXCB_
    {"JXCB_OPT_NONE", 0x0u},
    {"JXCB_OPT_SUBCLASS", 0x1u},
    {"JXCB_OPT_CREATE", 0x2u},
    {"JXCB_OPT_MOVEWINDOW", 0x4u},
    {"JXCB_OPT_GETBUTTONID", 0x8u},
    {"JXCB_OPT_INIT", 0x10u},
    {"JXCB_OPT_MENUCOLOR", 0x20u},
    {"JXCB_OPT_TEXTCOLOR", 0x40u},
    {"JXCB_OPT_DISTEXTCOLOR", 0x80u},
    {"JXCB_OPT_CHANGEFONT", 0x100u},
    {"JXCB_OPT_SETDISABLED", 0x200u},
    {"JXCB_OPT_MOUSEOVERSTATE", 0x400u},
    {"JXCB_OPT_BORDERSTYLE", 0x800u},
    {"JXCB_OPT_MENUALIGN", 0x1000u},
    {"JXCB_OPT_CUSTOMCOMBO", 0x2000u},
    {"JXCB_OPT_BUTTONTEXTCOLOR", 0x4000u},
    {"JXCB_OPT_LEFTPIXELS", 0x8000u},
    {"JXCB_OPT_BUTTONTEXTOFFSET", 0x10000u},
    {"JXCB_OPT_MENUBREAK", 0x20000u},
    {"JXCB_OPT_MENUPROPS", 0x40000u},
    {"JXCB_OPT_MENUPOPUPFLAGS", 0x80000u},
    {"JXCB_STYLE_NONE", 0x0u},
    {"JXCB_STYLE_ENABLE_DISABLE", 0x1u},
    {"JXCB_STYLE_BITMAP", 0x2u},
    {"JXCB_STYLE_OTHER", 0x4u},
    {"JXCB_DISABLE_MESSAGES", 0x8u},
    {"JXCB_LEAVE_SELECTION", 0x10u},
    {"JXCB_CHANGE_BUTTONNOTIFYID", 0x20u},
    {"JXCB_FIXED_TEXT", 0x40u},
    {"JXCB_DATA_ENABLE", 0x10000000u},
    {"JXCB_DEFAULT_BUTTONFLAGS", 0xe8100008u},
    {"JXCB_DEFAULT_BUTTONXFLAGS", 0x1u},
    {"JXCB_INTERPRET_MENUBREAK", 0x100u},
    {"JXCB_INTERPRET_SEPARATOR", 0x200u},
    {"JXCB_NO_UNIBUTTON_KEYNAVI", 0x800u},
    {"JXCB_MENUALIGN_BUTTONTOPLEFT", 0x0u},
    {"JXCB_MENUALIGN_BUTTONBOTTOMRIGHT", 0x1u},
    {"JXCB_MENUALIGN_BOTTOMLEFT", 0x2u},
// JXCOLF_
    {"JXCOLF_OPT_NONE", 0x0u},
    {"JXCOLF_OPT_SUBCLASS", 0x1u},
    {"JXCOLF_OPT_CREATE", 0x2u},
    {"JXCOLF_OPT_MOVEWINDOW", 0x4u},
    {"JXCOLF_OPT_SETFLAGS", 0x8u},
    {"JXCOLF_OPT_GRAPHIC", 0x10u},
    {"JXCOLF_OPT_GRAPHICS", 0x20u},
    {"JXCOLF_OPT_FRAMECOLOR", 0x40u},
    {"JXCOLF_OPT_BKGCOLOR", 0x80u},
    {"JXCOLF_OPT_TRANSPARENCY", 0x100u},
    {"JXCOLF_OPT_CAPTIONWIDTH", 0x200u},
    {"JXCOLF_OPT_SETFONT", 0x400u},
    {"JXCOLF_OPT_SETTEXT", 0x800u},
    {"JXCOLF_OPT_GENERICOPTIONS", 0x1000u},
    {"JXCOLF_OPT_FRAMEMARGINS", 0x2000u},
    {"JXCOLF_OPT_TEXTOFFSET", 0x4000u},
    {"JXCOLF_OPT_DRAWTEXTFORMAT", 0x8000u},
    {"JXCOLF_FLG_NONE", 0x0u},
    {"JXCOLF_FLG_NORMAL", 0x1u},
    {"JXCOLF_FLG_AS_LINE", 0x2u},
    {"JXCOLF_FLG_MODELESS", 0x4u},
    {"JXCOLF_FLG_EDIT", 0x8u},
    {"JXCOLF_FLG_GRAPHIC", 0x10u},
    {"JXCOLF_FLG_SOLID", 0x20u},
    {"JXCOLF_FLG_NOCAPTION", 0x40u},
    {"JXCOLF_FLG_GENERIC", 0x80u},
    {"JXCOLF_FLG_DRAWTRANSPARENT", 0x100u},
    {"JXCOLF_FLG_PROTECTCONTROLS", 0x200u},
    {"JXCOLF_FLG_SIMPLE", 0x400u},
    {"JXCOLF_FLG_NOTIFY_CAPTIONCLICKED", 0x800u},
    {"JXCOLF_FLG_RESIZE", 0x1000u},
    {"JXCOLF_FLG_GENERICDRAWING", 0x2000u},
    {"JXCOLF_FLG_CLIPPING", 0x4000u},
    {"JXCOLF_FLG_CLIPSIBLINGS", 0x8000u},
    {"JXCOLF_DEFAULT_FLAGS", 0x1u},
// JXE_
    {"JXE_OPT_NONE", 0x0u},
    {"JXE_OPT_SUBCLASS", 0x1u},
    {"JXE_OPT_CREATE", 0x2u},
    {"JXE_OPT_MOVEWINDOW", 0x4u},
    {"JXE_OPT_INIT", 0x8u},
    {"JXE_OPT_INITFLAGS", 0x10u},
    {"JXE_OPT_CUSTOMCOLORS", 0x20u},
    {"JXE_OPT_COLORFRAME", 0x40u},
    {"JXE_OPT_COLORFRAME_GRAPHICS", 0x2000u},
    {"JXE_OPT_COLORFRAME_FLAGS", 0x1000u},
    {"JXE_OPT_BORDERINDENT", 0x80u},
    {"JXE_OPT_ACTIVEBORDER", 0x100u},
    {"JXE_OPT_LEVELDISPLAY", 0x200u},
    {"JXE_OPT_FORMATSTRING", 0x400u},
    {"JXE_OPT_FONTINDIRECT", 0x800u},
    {"JXE_OPT_SET_DEFAULT_GUI_FONT", 0x4000u},
    {"JXE_OPT_HIDESCROLLBARS", 0x8000u},
    {"JXE_OPT_SCROLLBARSIZE", 0x10000u},
    {"JXE_OPT_CREATEJXSCROLLBARS", 0x20000u},
    {"JXE_OPT_JXSCROLLBARH", 0x40000u},
    {"JXE_OPT_JXSCROLLBARV", 0x80000u},
    {"JXE_OPT_NONCLIENTEDGE", 0x100000u},
    {"JXE_OPT_BACKGROUND", 0x200000u},
    {"JXE_RUNTIME_MOUSE_ON_EDIT", 0x1u},
    {"JXE_RUNTIME_MOUSE_SELECT", 0x2u},
    {"JXE_RUNTIME_MOUSE_CONTROL", 0x4u},
    {"JXE_RUNTIME_FOCUSED", 0x8u},
    {"JXE_RUNTIME_HAS_EDITFRAME", 0x10u},
    {"JXE_RUNTIME_HAS_ACTIVEFRAME", 0x20u},
    {"JXE_FLG_NONE", 0x0u},
    {"JXE_DONT_SHOW_UNIT_BITMAP", 0x1u},
    {"JXE_RADIX_MS", 0x2u},
    {"JXE_RADIX_HZ", 0x4u},
    {"JXE_FLG_TEMPEDIT", 0x8u},
    {"JXE_NOTIFY_ENTER", 0x20u},
    {"JXE_USE_TIMER_FOR_UPDATES", 0x40u},
    {"JXE_SEND_KILLFOCUS_ON_CHANGE", 0x80u},
    {"JXE_SEND_KILLFOCUS_ON_CHANGE", 0x80u},
    {"JXE_LIKE_STATIC", 0x100u},
    {"JXE_DONT_HANDLE_SHIFT", 0x200u},
    {"JXE_FLOAT_EDIT", 0x400u},
    {"JXE_BORDER_OWNERDRAWN", 0x800u},
    {"JXE_NOTIFY_ENTER", 0x20u},
    {"JXE_LEVELDISPLAY", 0x2000u},
    {"JXE_STANDARD_EDIT", 0x4000u},
    {"JXE_DISABLE_MESSAGES", 0x8000u},
    {"JXE_ENTER_PRESSED", 0x10000u},
    {"JXE_BITMAPSIZE", 0x80000u},
    {"JXE_ERASE_BKGND", 0x100000u},
    {"JXE_LOSE_FOCUS_ON_ENTER", 0x200000u},
    {"JXE_DONT_HANDLE_UP_DOWN", 0x400000u},
    {"JXE_NO_NOTIFY_UP_DOWN", 0x800000u},
    {"JXE_HIGH_PRECISION", 0x1000000u},
    {"JXE_NOTIFY_LBUTTONUP", 0x2000000u},
    {"JXE_BEXBASIS_FLAGS", 0x400u},
    {"JXE_BEXDEFAULT_FLAGS", 0x4c0u},
    {"JXE_QUIVRBASIS_FLAGS", 0x8u},
    {"JXE_XFLG_NOBORDERRESIZE", 0x4u},
    {"JXE_XFLG_FORMATSETTEXT", 0x8u},
    {"JXE_XFLG_USEJXSCROLLBARH", 0x10u},
    {"JXE_XFLG_USEJXSCROLLBARV", 0x20u},
    {"JXE_XFLG_USEJXSCROLLBARS", 0x30u},
    {"JXE_XFLG_FIXSMEAREDCHARS", 0x40u},
    {"JXE_XFLG_SELECTALLONFOCUS", 0x80u},
// JXF_
    {"JXF_OPT_NONE", 0x0u},
    {"JXF_OPT_SUBCLASS", 0x1u},
    {"JXF_OPT_CREATE", 0x2u},
    {"JXF_OPT_STYLEEX", 0x4u},
    {"JXF_OPT_MOVEWINDOW", 0x8u},
    {"JXF_OPT_PREGENERIC", 0x10u},
    {"JXF_OPT_PREGENERICSTRUCT", 0x20u},
    {"JXF_OPT_INIT", 0x40u},
    {"JXF_OPT_SETRANGE", 0x80u},
    {"JXF_OPT_BKGDIB", 0x100u},
    {"JXF_OPT_BKGDEF", 0x200u},
    {"JXF_OPT_THUMBDIB", 0x400u},
    {"JXF_OPT_THUMBDEF", 0x800u},
    {"JXF_OPT_THUMBDIS", 0x1000u},
    {"JXF_OPT_THUMBMARGINS", 0x2000u},
    {"JXF_OPT_PREGENERICSTRUCT_THUMB", 0x4000u},
    {"JXF_HORIZONTAL", 0x1u},
    {"JXF_SCAN_BACKGRND", 0x2u},
    {"JXF_BACKBITMAPSIZE", 0x4u},
    {"JXF_GADGETFADER", 0x8u},
    {"JXF_DISABLE_USERINPUT", 0x10u},
    {"JXF_SYNCHRONDRAWING", 0x20u},
    {"JXF_WINDOWSBKG", 0x40u},
    {"JXF_SMALLCONTROL", 0x80u},
    {"JXF_HILITE_ZERO", 0x100u},
    {"JXF_ALWAYS_VSCROLL", 0x200u},
    {"JXF_SIZEFROMBITMAP", 0x4u},
    {"JXF_SHIFTACCURACY", 0x800u},
    {"JXF_SMART_CONTROL", 0x1000u},
    {"JXF_INPUT_NOTIFICATION", 0x2000u},
    {"JXF_DISABLE_MESSAGES", 0x4000u},
    {"JXF_GENERIC_GRAPHICS", 0x8000u},
    {"JXF_SEND_MESSAGES", 0x10000u},
    {"JXF_TALVIK_FADER", 0x20000u},
    {"JXF_ACCEPT_TBMESSAGES", 0x40000u},
    {"JXF_ENABLE_RESIZE", 0x80000u},
    {"JXF_TRANSPARENT_THUMB", 0x100000u},
    {"JXF_INERT_FADER", 0x200000u},
    {"JXF_GENERIC_DRAWING", 0x400000u},
    {"JXF_NO_DEFAULT_VALUE_VIA_DBL_CLICK", 0x800000u},
    {"JXF_PIRVDEFAULT_FLAGS", 0x24u},
    {"JXF_DEFAULT_FLAGS", 0x1u},
    {"JXF_XFLG_NONE", 0x0u},
    {"JXCF_XFLG_NOUPDATE", 0x10000u},
    {"JXCF_XFLG_UPDATEMESSAGE", 0x20000u},
    {"JXF_DEFAULT_XFLAGS", 0x0u},
    {"JXF_GENERIC_NONE", 0x0u},
    {"JXF_GENERIC_VERTICAL", 0x1u},
    {"JXF_GENERIC_VDEFAULT", 0x2u},
    {"JXF_GENERIC_HORIZONTAL", 0x3u},
    {"JXF_GENERIC_GENERATE", 0x4u},
    {"JXF_GENERIC_GENERATETILED", 0x5u},
    {"JXF_BEXDEFAULT_FLAGS", 0x24u},
    // The fader names its jog bit by this name; skins may use either.
    {"JXF_VAVEZE_FADER", 0x20000u},
// JXK_
    {"JXK_OPT_NONE", 0x0u},
    {"JXK_OPT_SUBCLASS", 0x1u},
    {"JXK_OPT_CREATE", 0x2u},
    {"JXK_OPT_MOVEWINDOW", 0x4u},
    {"JXK_OPT_INIT", 0x8u},
    {"JXK_OPT_KNOBCOLOR", 0x10u},
    {"JXK_OPT_NEEDLEREDUCTION", 0x20u},
    {"JXK_FLG_NONE", 0x0u},
    {"JXK_TRANSPARENT", 0x1u},
    {"JXK_360DEGREES", 0x2u},
    {"JXK_MOUSEROTATE", 0x10u},
    {"JXK_BITMAPSIZE", 0x20u},
    {"JXK_BEXDEFAULT_FLAGS", 0x10u},
    {"JXK_DEFAULT_FLAGS", 0x0u},
// JXPM_
    {"JXPM_OPT_NONE", 0x0u},
    {"JXPM_OPT_SUBCLASS", 0x1u},
    {"JXPM_OPT_CREATE", 0x2u},
    {"JXPM_OPT_MOVEWINDOW", 0x4u},
    {"JXPM_OPT_PREGENERIC", 0x8u},
    {"JXPM_OPT_PREGENERICSTRUCT", 0x10u},
    {"JXPM_OPT_INIT", 0x20u},
    {"JXPM_OPT_MAXCOLOR", 0x40u},
    {"JXPM_OPT_MAXCOLORS", 0x80u},
    {"JXPM_OPT_SETBARS", 0x200u},
    {"JXPM_OPT_HIGHLOWPOS", 0x400u},
// JXP_
    {"JXP_FLG_NONE", 0x0u},
    {"JXP_HORIZONTAL", 0x1u},
    {"JXP_TIMED_RECOIL", 0x2u},
    {"JXP_LOGARITHMIC", 0x4u},
    {"JXP_REVERSE", 0x8u},
    {"JXP_VOLTMETER", 0x10u},
    {"JXP_BEXPEAK", 0x20u},
    {"JXP_NEGATIVE", 0x40u},
    {"JXP_DRAWPEAKMAX", 0x80u},
    {"JXP_BITMAP_SIZE", 0x100u},
    {"JXP_DRAWSEPARATION", 0x200u},
    {"JXP_REDUCTION", 0x400u},
    {"JXP_ANALOGFADING", 0x800u},
    {"JXP_USE_ALPHABLENDING", 0x1000u},
    {"JXP_GENERIC_GRAPHICS", 0x2000u},
    {"JXP_NO_PROGRESS_FRAME", 0x4000u},
    {"JXP_GENERIC_DEFAULT", 0x1u},
// JXPF_
    {"JXPF_OPT_NONE", 0x0u},
    {"JXPF_OPT_SUBCLASS", 0x1u},
    {"JXPF_OPT_CREATE", 0x2u},
    {"JXPF_OPT_MOVEWINDOW", 0x4u},
    {"JXPF_OPT_INIT", 0x8u},
    {"JXPF_OPT_BKGDIB", 0x10u},
    {"JXPF_OPT_CLIPPING", 0x20u},
    {"JXPF_OPT_INITPICTURES", 0x40u},
    {"JXPF_OPT_DRAGGABLERGN", 0x80u},
    {"JXPF_POINT_DRAWNUMBER", 0x1u},
    {"JXPF_INFO_NOINFO", 0x2u},
    {"JXPF_INFO_LINES1", 0x4u},
    {"JXPF_INFO_LINES2", 0x8u},
    {"JXPF_INFO_LINES3", 0x10u},
    {"JXPF_ENABLE_RIGHTCLICK", 0x20u},
    {"JXPF_ENABLE_LEFTDBCLICK", 0x40u},
    {"JXPF_ENABLE_LOCK_MOVE_X", 0x80u},
    {"JXPF_ENABLE_LOCK_MOVE_Y", 0x100u},
    {"JXPF_NO_BACKGROUND", 0x200u},
    {"JXPF_ENABLE_JOYSTICK", 0x400u},
    {"JXPF_DISABLE_MESSAGES", 0x800u},
    {"JXPF_USE_MULTI_LAYER_MODEL", 0x1000u},
    {"JXPF_DISABLE_MESSAGES", 0x800u},
// JXSP_
    {"JXSP_OPT_NONE", 0x0u},
    {"JXSP_OPT_SUBCLASS", 0x1u},
    {"JXSP_OPT_CREATE", 0x2u},
    {"JXSP_OPT_MOVEWINDOW", 0x4u},
    {"JXSP_OPT_INIT", 0x10u},
    {"JXSP_OPT_SETDIBS", 0x20u},
    {"JXSP_FLAG_NONE", 0x0u},
    {"JXSP_FLAG_OWNERDRAWN", 0x1u},
    {"JXSP_FLAG_NOOVERLAP", 0x2u},
// JXS_
    {"JXS_OPT_NONE", 0x0u},
    {"JXS_OPT_SUBCLASS", 0x1u},
    {"JXS_OPT_CREATE", 0x2u},
    {"JXS_OPT_MOVEWINDOW", 0x8u},
    {"JXS_OPT_PREGENERIC", 0x10u},
    {"JXS_OPT_PREGENERICSTRUCT", 0x20u},
    {"JXS_OPT_INIT", 0x40u},
    {"JXS_OPT_BKGCOLOR", 0x80u},
    {"JXS_OPT_SETFONT", 0x100u},
    {"JXS_OPT_SETTEXTOFFSET", 0x200u},
    {"JXS_OPT_DISABLEDCOLOR", 0x400u},
    {"JXS_OPT_ACTIVECOLOR", 0x800u},
    {"JXS_OPT_SETACTIVE", 0x1000u},
    {"JXS_OPT_MINTEXTEXT", 0x2000u},
    {"JXS_OPT_MAXTEXTEXT", 0x4000u},
    {"JXS_OPT_CENTERTOMINEXT", 0x8000u},
    {"JXS_OPT_SETICONDIB", 0x10000u},
    {"JXS_OPT_SETICONOFFSET", 0x20000u},
    {"JXS_OPT_SETDRAWTEXTFLAGS", 0x40000u},
    {"JXS_OPT_SETICONINDEX", 0x80000u},
    {"JXS_OPT_SETICONANIMATION", 0x100000u},
    {"JXS_OPT_STARTICONANIMATION", 0x200000u},
    {"JXS_GETTEXT", 0x1u},
    {"JXS_3DTEXT", 0x2u},
    {"JXS_SCAN_BACKGRND", 0x4u},
    {"JXS_BLACK_BACKGRND", 0x8u},
    {"JXS_USER_BACKGRND", 0x10u},
    {"JXS_TRUNCATE_STRING", 0x20u},
    {"JXS_SCROLL_STRING", 0x40u},
    {"JXS_TEXTALIGN_LEFT", 0x80u},
    {"JXS_TEXTALIGN_CENTER", 0x100u},
    {"JXS_TEXTALIGN_RIGHT", 0x200u},
    {"JXS_DRAW_PATH_TEXT", 0x400u},
    {"JXS_MULTILINE", 0x800u},
    {"JXS_BITMAP_SIZE", 0x1000u},
    {"JXS_NO_BACKGRND", 0x2000u},
    {"JXS_GENERIC_GRAPHICS", 0x4000u},
    {"JXS_UPDATE_WINDOW", 0x8000u},
    {"JXS_BITMAP_SIZE_CENTERED", 0x10000u},
    {"JXS_NO_PREFIX", 0x20000u},
    {"JXS_CAPTIONSTATIC", 0x40000u},
    {"JXS_DONT_SET_HWND_TEXT", 0x80000u},
    {"JXS_TRANSPARENT_BACKGRND", 0x100000u},
    {"JXS_SET_HWND_TEXT", 0x2000000u},
    {"JXS_GENERIC_HORIZONTAL", 0x1u},
    {"JXS_GENERIC_NONE", 0x0u},
    {"JXS_GENERIC_VERTICAL", 0x2u},
    {"JXS_ICONANIMATION_DEFAULT", 0x0u},
// JXB_
    {"JXB_OPT_NONE", 0x0u},
    {"JXB_OPT_SUBCLASS", 0x1u},
    {"JXB_OPT_CREATE", 0x2u},
    {"JXB_OPT_STYLEEX", 0x4u},
    {"JXB_OPT_MOVEWINDOW", 0x8u},
    {"JXB_OPT_PREGENERIC", 0x10u},
    {"JXB_OPT_PREGENERICSTRUCT", 0x20u},
    {"JXB_OPT_SETFONT", 0x40u},
    {"JXB_OPT_TEXTOFFSET", 0x80u},
    {"JXB_OPT_MINTEXTEXT", 0x100u},
    {"JXB_OPT_MAXTEXTEXT", 0x200u},
    {"JXB_OPT_INIT", 0x400u},
    {"JXB_OPT_TEXTCOLOR", 0x800u},
    {"JXB_OPT_MOUSEOVERSTATE", 0x1000u},
    {"JXB_OPT_SETDISABLED", 0x2000u},
    {"JXB_OPT_SECONDDIB", 0x4000u},
    {"JXB_OPT_THIRDDIB", 0x8000u},
    {"JXB_OPT_MARKERDIB", 0x10000u},
    {"JXB_OPT_BORDERSTYLE", 0x20000u},
    {"JXB_OPT_BORDERSTYLESTRUCT", 0x40000u},
    {"JXB_OPT_SETMARKER", 0x80000u},
    {"JXB_OPT_DISABLEDDIBS", 0x100000u},
    {"JXB_OPT_ANIMATIONDIBS", 0x200000u},
    {"JXB_OPT_HANDLEKEYS", 0x400000u},
    {"JXB_OPT_TEXTFORMAT", 0x800000u},
    {"JXB_OPT_SETANIMATION", 0x1000000u},
    {"JXB_OPT_MULTIPLETEXTFORMATCONTROL", 0x2000000u},
    {"JXB_OPT_SETICONDIB", 0x4000000u},
    {"JXB_OPT_SETICONOFFSET", 0x8000000u},
    {"JXB_OPT_SETICONINDEX", 0x10000000u},
    {"JXB_OPT_SETICONANIMATION", 0x20000000u},
    {"JXB_OPT_STARTICONANIMATION", 0x40000000u},
    {"JXB_FLG_NONE", 0x0u},
    {"JXB_STATUS", 0x1u},
    {"JXB_GETTEXT", 0x2u},
    {"JXB_3DTEXT", 0x4u},
    {"JXB_BITMAP_SIZE", 0x8u},
    {"JXB_RADIO", 0x10u},
    {"JXB_COLORBUTTON", 0x20u},
    {"JXB_MULTILINE", 0x40u},
    {"JXB_ORIGIN_BOTTOM", 0x1000u},
    {"JXB_ORIGIN_RIGHT", 0x2000u},
    {"JXB_PRESS_BUTTON", 0x4000u},
    {"JXB_TRANSPARENT", 0x8000u},
    {"JXB_NO_LBUTTONDOWN", 0x10000u},
    {"JXB_MASKED_BUTTON", 0x20000u},
    {"JXB_ANIMATION_CTRL", 0x40000u},
    {"JXB_POSTMESSAGE_CTRL", 0x80000u},
    {"JXB_TEXT_LEFT", 0x100000u},
    {"JXB_TEXT_RIGHT", 0x200000u},
    {"JXB_TEXT_TOP", 0x400000u},
    {"JXB_TEXT_BOTTOM", 0x800000u},
    {"JXB_HILITE_PRESSED_TXT", 0x1000000u},
    {"JXB_INTERPRET_AMPERSAND", 0x2000000u},
    {"JXB_GENERIC_GRAPHICS", 0x4000000u},
    {"JXB_MULTIPLE_FONTS", 0x8000000u},
    {"JXB_NO_FOCUSFRAME", 0x10000000u},
    {"JXB_FOCUSONLBUTTON", 0x20000000u},
    {"JXB_HANDLE_KEYPRESSED", 0x40000000u},
    {"JXB_HANDLE_SHORTCUTS", 0x80000000u},
    {"JXB_HANDLE_KEYS", 0xc0000000u},
    {"JXB_XFLG_NONE", 0x0u},
    {"JXB_XFLG_OWNERDRAWSTYLE", 0x1u},
    {"JXB_XFLG_NCBORDER", 0x2u},
    {"JXB_XFLG_UPDATEWINDOW", 0x4u},
    {"JXB_XFLG_ENABLEWINDOW", 0x8u},
    {"JXB_XFLG_MINEXTENDSIZE", 0x10u},
    {"JXB_XFLG_NOTABSTOP", 0x20u},
    {"JXB_XFLG_GENERICDRAWING", 0x40u},
    {"JXB_XFLG_NOERASEBKGND", 0x80u},
    {"JXB_XFLG_DYNAMICHRESIZE", 0x100u},
    {"JXB_XFLG_DYNAMICVRESIZE", 0x200u},
    {"JXB_XFLG_CLOSEBUTTON", 0x400u},
    {"JXB_XFLG_USESTATEDIBS", 0x800u},
    {"JXB_XFLG_HANDLEKEYDOWN", 0x1000u},
    {"JXB_XFLG_MULTIPLETEXTFORMATCONTROL", 0x2000u},
    {"JXB_XFLG_MOUSEOVERFOCUS", 0x4000u},
    {"JXB_XFLG_NOTABSTOPREMOVE", 0x8000u},
    {"JXB_BST_COMPLETE", 0x1u},
    {"JXB_BST_RELATIVE", 0x2u},
    {"JXB_BST_ABSOLUTE", 0x4u},
    {"JXB_BST_FILLSOLID", 0x8u},
    {"JXB_BST_DOTTED", 0x10u},
    {"JXB_BST_DEFAULT", 0xau},
    {"JXB_GENERIC_NONE", 0x0u},
    {"JXB_GENERIC_HORIZONTAL", 0x1u},
    {"JXB_GENERIC_GENERATE", 0x2u},
    {"JXB_DIB_INVALID", 0xffffffffu},
    {"JXB_DIB_STANDARD", 0x0u},
    {"JXB_DIB_SECOND", 0x1u},
    {"JXB_DIB_THIRD", 0x2u},
    {"JXB_DIB_FOURTH", 0x3u},
    {"JXB_DIB_FIFTH", 0x4u},
    {"JXB_DIB_PRESSED", 0x5u},
    {"JXB_DIB_DISABLED", 0x6u},
    {"JXB_DIB_MOUSEOVER", 0x7u},
    {"JXB_DIB_MARKER", 0x8u},
    {"JXB_COUNT_DIBS", 0x9u},
    {"JXB_MST_NONE", 0x0u},
    {"JXB_MST_MARGINS", 0x1u},
    {"JXB_MST_CENTERED", 0x2u},
    {"JXB_MST_BORDER", 0x4u},
    {"JXB_HANDLE_NONE", 0x0u},
    {"JXB_HANDLE_RETURN", 0x1u},
    {"JXB_HANDLE_PRIOR", 0x2u},
    {"JXB_HANDLE_NEXT", 0x4u},
    {"JXB_HANDLE_SPACE", 0x8u},
    {"JXB_HANDLE_DEFAULT", 0x7u},
    {"JXB_HANDLE_COMPATIBLE", 0x0u},
// JXBDLG_
    {"JXBDLG_OPT_NONE", 0x0u},
    {"JXBDLG_OPT_MOVEWINDOW", 0x1u},
    {"JXBDLG_OPT_PREINITGENERIC", 0x2u},
    {"JXBDLG_OPT_INIT", 0x4u},
    {"JXBDLG_OPT_BACKGROUNDDIB", 0x8u},
    {"JXBDLG_OPT_CAPTIONFONT", 0x10u},
    {"JXBDLG_OPT_CAPTIONBARHEIGHT", 0x20u},
    {"JXBDLG_OPT_REGIONDIB", 0x40u},
    {"JXBDLG_OPT_REGIONCORNERS", 0x80u},
    {"JXBDLG_OPT_REGIONPOINTS", 0x100u},
    {"JXBDLG_CFM_USECONTROLTEXT", 0x0u},
    {"JXBDLG_CFM_USEDIALOGTEXT", 0x1u},
    {"JXBDLG_CFM_ERASECTRLBKGND", 0x2u},
    {"JXBDLG_CFM_SETBACKGROUND", 0x4u},
    {"JXBDLG_CFM_NONE", 0x0u},
    {"JXBDLG_FLG_NONE", 0x0u},
    {"JXBDLG_FLG_CUSTOMBKGND", 0x2u},
    {"JXBDLG_FLG_HANDLE_KEYS", 0x8u},
    {"JXBDLG_FLG_HANDLE_FOCUS", 0x10u},
    {"JXBDLG_FLG_MOUSE_REFLECT", 0x20u},
    {"JXBDLG_FLG_NO_NONCLIENT", 0x40u},
    {"JXBDLG_FLG_CLOSE_BUTTON", 0x80u},
    {"JXBDLG_FLG_MAXIMIZE_BUTTON", 0x100u},
    {"JXBDLG_FLG_RESTORE_BUTTON", 0x200u},
    {"JXBDLG_FLG_MINIMIZE_BUTTON", 0x400u},
    {"JXBDLG_FLG_NO_DRAGNDROP", 0x800u},
    {"JXBDLG_FLG_SOLIDERASEBKGND", 0x1000u},
    {"JXBDLG_FLG_GENERICDRAWING", 0x2000u},
    {"JXBDLG_FLG_NO_DLGFRAME", 0x8000u},
    {"JXBDLG_FLG_IMITATE_CAPTION", 0x10000u},
    {"JXBDLG_FLG_CACHE_BACKGROUND", 0x20000u},
    {"JXBDLG_FLG_DONOTSWALLOWKEYS", 0x80000u},
    {"JXBDLG_FLG_BACKBUFFERERASEBKGND", 0x100000u},
    {"JXBDLG_FLG_DRAGNDROP", 0x200000u},
    {"JXBDLG_FLG_MEASUREPOPUPITEMS", 0x400000u},
    {"JXBDLG_FLG_USE_CONTROL_BLITTING", 0x800000u},
    {"JXBDLG_FLG_ALL_MENU_BUTTONS", 0x780u},
    {"JXBDLG_BEXDEFAULT_FLAGS", 0x3au},
    {"JXBDLG_PIRVDEFAULT_FLAGS", 0x2au},
    {"JXBDLG_DEFAULT_FLAGS", 0x0u},
// JXBDD_
    {"JXBDD_FLAG_NONE", 0x0u},
    {"JXBDD_FLAG_USE_INI_Z_ORDER", 0x1u},
// JXL_
    {"JXL_OPT_NONE", 0x0u},
    {"JXL_OPT_SUBCLASS", 0x1u},
    {"JXL_OPT_CREATE", 0x2u},
    {"JXL_OPT_MOVEWINDOW", 0x4u},
    {"JXL_OPT_INIT", 0x8u},
    {"JXL_OPT_SETCOLOR", 0x10u},
    {"JXL_OPT_SETFONT", 0x20u},
    {"JXL_OPT_JXSCROLLBARS", 0x40u},
    {"JXL_OPT_HIDE_SCROLLBARS", 0x80u},
    {"JXL_OPT_SETITEMHEIGHT", 0x100u},
    {"JXL_FLG_NONE", 0x0u},
    {"JXL_FLG_JX_VSCROLLBAR", 0x1u},
    {"JXL_FLG_JX_HSCROLLBAR", 0x2u},
    {"JXL_FLG_REFLECT_TO_PARENT", 0x4u},
// JXTV_
    {"JXTV_MULTIPLE_SELECTION", 0x1u},
    {"JXTV_OWNERDRAW_BG", 0x2u},
    {"JXTV_OWNERDRAW_FG", 0x4u},
    {"JXTV_TVS_HASBUTTONS", 0x8u},
    {"JXTV_TVS_HASLINES", 0x10u},
    {"JXTV_TVS_LINESATROOT", 0x20u},
    {"JXTV_TVS_DISABLEDRAGDROP", 0x40u},
    {"JXTV_CHECKBOXES", 0x80u},
    {"JXTV_VFADER", 0x100u},
    {"JXTV_HFADER", 0x200u},
    {"JXTV_HEADERCTRL", 0x400u},
    {"JXTV_DYNAMIC_EXPAND", 0x800u},
    {"JXTV_ENABLEKEYBOARD", 0x1000u},
    {"JXTV_DISABLEHEADERCTRLMOUSE", 0x2000u},
    {"JXTV_EXTRABUTTONS", 0x4000u},
    {"JXTV_KEYBOARDNOTIFICATION", 0x8000u},
    {"JXTV_VARIABLEITEMHEIGHT", 0x10000u},
    {"JXTV_NOREFRESHDBVIEW", 0x20000u},
    {"JXTV_MULTISELECT_MOUSE", 0x40000u},
    {"JXTV_PASTECURSOR", 0x80000u},
    {"JXTV_DYNAMIC_WINCONTROLS", 0x100000u},
    {"JXTV_OVERRIDE_DRAGCURSOR", 0x200000u},
    {"JXTV_NO_MOUSE_SEL", 0x400000u},
    {"JXTV_DYNAMIC_FADER", 0x800000u},
    {"JXTV_SELECTWHOLEITEM", 0x1000000u},
    {"JXTV_VERTICALDRAGCURSOR", 0x2000000u},
    {"JXTV_MULTIPLEORDERDRAG", 0x4000000u},
    {"JXTV_USE_CACHED_BG_LAYER", 0x8000000u},
    {"JXTV_SCROLL_LINE_BY_LINE", 0x10000000u},
    {"JXTV_USE_SMOOTH_SCROLLING", 0x20000000u},
    {"JXTV_ALTERNATE_SELECTION", 0x40000000u},
    {"JXTV_DESIGN_MARVEX", 0x80000000u},
// JXTVX_
    {"JXTVX_DISABLE_WINDOWS_MESSAGES", 0x1u},
    {"JXTVX_USE_LISTENER_CALLBACKS", 0x2u},
    {"JXTVX_CUSTOM_WINCONTROLS", 0x4u},
    {"JXTVX_SCROLL_VERT_PIXEL_LINE", 0x8u},
    {"JXTVX_CUSTOM_PASTE_CURSOR", 0x10u},
    {"JXTVX_NO_KEYBOARD_DELETE", 0x20u},
    {"JXTVX_USE_FOREGROUND_CLIPPING", 0x40u},
    {"JXTVX_CUSTOM_FOREGROUND_CLIPPING", 0x80u},
    {"JXTVX_ALTERNATING_ITEMBACKGROUND", 0x100u},
    {"JXTVX_SET_SMOOTH_SCROLLING_MANUALLY", 0x200u},
    {"JXTVX_NO_SMOOTH_SCROLLING", 0x200u},
    {"JXTVX_INERT_DRAG", 0x400u},
    {"JXTVX_HITTEST_MARGINS", 0x800u},
    {"JXTVX_HITTEST_NOTIFY", 0x1000u},
    {"JXTVX_USE_BACKGROUNDCOLOR", 0x2000u},
    {"JXTVX_DYNAMIC_GRAPHICAL_FADERS", 0x4000u},
    {"JXTVX_NOTIFY_POSTPAINT", 0x20000u},
    {"JXTVX_CHECK_MOUSEWHEEL_WINDOW", 0x40000u},
    {"JXTVX_CUT_LOWER_RIGHT_CORNER", 0x80000u},
    {"JXTVX_SCROLL_HORZ_PIXEL_LINE", 0x100000u},
// JXM_
    {"JXM_OPT_NONE", 0x0u},
    {"JXM_OPT_TEXTHEIGHT", 0x8u},
    {"JXM_OPT_TEXTCOLOR", 0x1u},
    {"JXM_OPT_TEXTFONT", 0x4u},
    {"JXM_OPT_HEADLINEITEM", 0x10u},
    {"JXM_OPT_DEFAULTITEM", 0x20u},
    {"JXM_FLG_NONE", 0x0u},
    {"JXM_FLG_OWNERDRAW", 0x1u},
    {"JXM_FLG_WINDOWSSTYLE", 0x8u},
    {"JXM_FLG_CUSTOMBKGND", 0x10u},
    {"JXM_DEFAULT_FLAGS", 0x11u},
// JXGUI_
    {"JXGUI_LEFT", 0x1u},
    {"JXGUI_RIGHT", 0x2u},
    {"JXGUI_TOP", 0x4u},
    {"JXGUI_BOTTOM", 0x8u},
    {"JXGUI_SIZEX", 0x80u},
    {"JXGUI_SIZEY", 0x100u},
    {"JXGUI_CENTERX", 0x200u},
    {"JXGUI_CENTERY", 0x400u},
    {"JXGUI_CENTER", 0x600u},
    {"JXGUI_NONE", 0x0u},
    {"JXGUI_PERCENT_WIDTH", 0x10u},
    {"JXGUI_PERCENT_HEIGHT", 0x20u},
// JXDIB_
    {"JXDIB_IMG_TILEY", 0x4u},
    {"JXDIB_IMG_TILEX", 0x2u},
    {"JXDIB_IMG_STRETCH", 0x1u},
    {"JXDIB_IMG_NOSTRETCH", 0x0u},
    {"JXDIB_IMG_SPARE", 0x8u},
    {"JXDIB_IMG_FLAG_NONE", 0x0u},
    {"JXDIB_IMG_FLAG_TRANSPARENT", 0x1u},
// JXTFM_
    {"JXTFM_SCANBACKGROUND", 0x1u},
};

// Style names the platform layer does not declare (it has no use for them);
// the values are the platform's.
constexpr unsigned kSsEnhMetaFile = 0x000F;
// Outside the five type bits (0x1F), so it stands in the bit part of the static list and can be
// written next to a type such as SS_BITMAP.
constexpr unsigned kSsRealSizeImage = 0x0800;
// Single bits above the combo box type mask of 3, so the writer tests them independently of the
// type.
constexpr unsigned kCbsUpperCase = 0x2000;
constexpr unsigned kCbsLowerCase = 0x4000;
// Zero is the default alignment: the name is accepted in a flag list but changes no bit. It has to
// be in the symbol list all the same, or the parser would treat it as unknown.
constexpr unsigned kTpmLeftAlign = 0x0000;
// The TPM_ constants here are used only in the symbol list for reading. No class list holds them,
// so no writer puts out these names.
constexpr unsigned kTpmCenterAlign = 0x0004;
constexpr unsigned kTpmRightAlign = 0x0008;
// Zero like the left alignment, so "TPM_LEFTBUTTON | TPM_RETURNCMD" reads as 0x0100.
constexpr unsigned kTpmLeftButton = 0x0000;
constexpr unsigned kTpmNoNotify = 0x0080;
constexpr unsigned kTpmReturnCmd = 0x0100;
// Zero matches every style in the writer's bit test, so SBS_HORZ is written for each scroll bar,
// also beside SBS_VERT. Reading the text back is not affected, since ORing zero changes nothing.
constexpr unsigned kSbsHorz = 0x0000;
constexpr unsigned kSbsVert = 0x0001;
// The top and left alignments share the value 2, as do the size box's top-left alignment below.
// The platform tells them apart by the bar's direction or kind, but the writer sees only the bit
// and puts out all three names.
constexpr unsigned kSbsTopAlign = 0x0002;
constexpr unsigned kSbsLeftAlign = 0x0002;
// The same sharing as for 2: bottom, right and the size box's bottom-right alignment are all 4 and
// are written together.
constexpr unsigned kSbsBottomAlign = 0x0004;
constexpr unsigned kSbsRightAlign = 0x0004;
constexpr unsigned kSbsSizeBoxTopLeftAlign = 0x0002;
constexpr unsigned kSbsSizeBoxBottomRightAlign = 0x0004;
constexpr unsigned kSbsSizeBox = 0x0008;

// "0" so that a list or an alignment field may name zero, and the platform's
// names for raster, font, text-drawing, menu and extended window constants.
const RawEntry kPlatformNames[] = {
    {"0", 0u},
    {"SRCCOPY", SRCCOPY},
    {"ANTIALIASED_QUALITY", ANTIALIASED_QUALITY},
    {"DEFAULT_QUALITY", DEFAULT_QUALITY},
    {"DRAFT_QUALITY", DRAFT_QUALITY},
    {"NONANTIALIASED_QUALITY", NONANTIALIASED_QUALITY},
    {"PROOF_QUALITY", PROOF_QUALITY},
    {"CLEARTYPE_QUALITY", CLEARTYPE_QUALITY},
    {"CLEARTYPE_NATURAL_QUALITY", CLEARTYPE_NATURAL_QUALITY},
    {"DEFAULT_PITCH", DEFAULT_PITCH},
    {"FIXED_PITCH", FIXED_PITCH},
    {"VARIABLE_PITCH", VARIABLE_PITCH},
    {"FF_DECORATIVE", FF_DECORATIVE},
    {"FF_DONTCARE", FF_DONTCARE},
    {"FF_MODERN", FF_MODERN},
    {"FF_ROMAN", FF_ROMAN},
    {"FF_SCRIPT", FF_SCRIPT},
    {"FF_SWISS", FF_SWISS},
    {"DT_BOTTOM", DT_BOTTOM},
    {"DT_CENTER", DT_CENTER},
    {"DT_END_ELLIPSIS", DT_END_ELLIPSIS},
    {"DT_PATH_ELLIPSIS", DT_PATH_ELLIPSIS},
    {"DT_EXPANDTABS", DT_EXPANDTABS},
    {"DT_LEFT", DT_LEFT},
    {"DT_NOCLIP", DT_NOCLIP},
    {"DT_NOPREFIX", DT_NOPREFIX},
    {"DT_RIGHT", DT_RIGHT},
    {"DT_SINGLELINE", DT_SINGLELINE},
    {"DT_TOP", DT_TOP},
    {"DT_VCENTER", DT_VCENTER},
    {"DT_WORDBREAK", DT_WORDBREAK},
    {"TPM_LEFTALIGN", kTpmLeftAlign},
    {"TPM_RIGHTALIGN", kTpmRightAlign},
    {"TPM_CENTERALIGN", kTpmCenterAlign},
    {"TPM_LEFTBUTTON", kTpmLeftButton},
    {"TPM_NONOTIFY", kTpmNoNotify},
    {"TPM_RETURNCMD", kTpmReturnCmd},
    {"WS_EX_ACCEPTFILES", WS_EX_ACCEPTFILES},
    {"WS_EX_APPWINDOW", WS_EX_APPWINDOW},
    {"WS_EX_CLIENTEDGE", WS_EX_CLIENTEDGE},
    {"WS_EX_CONTEXTHELP", WS_EX_CONTEXTHELP},
    {"WS_EX_CONTROLPARENT", WS_EX_CONTROLPARENT},
    {"WS_EX_DLGMODALFRAME", WS_EX_DLGMODALFRAME},
    {"WS_EX_LEFT", WS_EX_LEFT},
    {"WS_EX_LEFTSCROLLBAR", WS_EX_LEFTSCROLLBAR},
    {"WS_EX_LTRREADING", WS_EX_LTRREADING},
    {"WS_EX_LEFTSCROLLBAR", WS_EX_LEFTSCROLLBAR},
    {"WS_EX_MDICHILD", WS_EX_MDICHILD},
    {"WS_EX_OVERLAPPEDWINDOW", WS_EX_OVERLAPPEDWINDOW},
    {"WS_EX_PALETTEWINDOW", WS_EX_PALETTEWINDOW},
    {"WS_EX_RIGHT", WS_EX_RIGHT},
    {"WS_EX_RIGHTSCROLLBAR", WS_EX_RIGHTSCROLLBAR},
    {"WS_EX_RTLREADING", WS_EX_RTLREADING},
    {"WS_EX_STATICEDGE", WS_EX_STATICEDGE},
    {"WS_EX_TOOLWINDOW", WS_EX_TOOLWINDOW},
    {"WS_EX_TOPMOST", WS_EX_TOPMOST},
    {"WS_EX_TRANSPARENT", WS_EX_TRANSPARENT},
    {"WS_EX_WINDOWEDGE", WS_EX_WINDOWEDGE},
    {"WS_EX_STATICEDGE", WS_EX_STATICEDGE},
    {"WS_EX_NOPARENTNOTIFY", WS_EX_NOPARENTNOTIFY},
};

// The class lists keep a fixed order: the writers depend on it (type values
// first, then bits). A name that stands twice in a list is written twice;
// the repeats are kept so that written style texts stay as they are.
const RawEntry kWindowStyles[] = {
    {"WS_POPUP", WS_POPUP},           {"WS_CHILD", WS_CHILD},         {"WS_MINIMIZE", WS_MINIMIZE},
    {"WS_VISIBLE", WS_VISIBLE},       {"WS_DISABLED", WS_DISABLED},   {"WS_CLIPSIBLINGS", WS_CLIPSIBLINGS},
    {"WS_CLIPCHILDREN", WS_CLIPCHILDREN}, {"WS_MAXIMIZE", WS_MAXIMIZE}, {"WS_BORDER", WS_BORDER},
    {"WS_DLGFRAME", WS_DLGFRAME},     {"WS_VSCROLL", WS_VSCROLL},     {"WS_HSCROLL", WS_HSCROLL},
    {"WS_SYSMENU", WS_SYSMENU},       {"WS_THICKFRAME", WS_THICKFRAME}, {"WS_GROUP", WS_GROUP},
    {"WS_TABSTOP", WS_TABSTOP},
};

// The number of leading entries in the button list that are types, from BS_DEFPUSHBUTTON to
// BS_OWNERDRAW. It must change together with the table: a type placed behind this border would be
// tested as a set of bits and could match other types that contain it.
constexpr int kButtonTypeCount = 10;
// Types come first, then bits. The types need an exact comparison because they overlap as bits:
// BS_AUTORADIOBUTTON is 9, which contains both BS_DEFPUSHBUTTON (1) and BS_USERBUTTON (8).
// BS_PUSHBUTTON is zero and not listed, so a plain push button gets no type name. In the bit part
// BS_CENTER is BS_LEFT and BS_RIGHT together, so a centred button is written with all three names,
// and BS_VCENTER likewise brings BS_TOP and BS_BOTTOM.
const RawEntry kButtonStyles[] = {
    {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON}, {"BS_CHECKBOX", BS_CHECKBOX},
    {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX},   {"BS_RADIOBUTTON", BS_RADIOBUTTON},
    {"BS_3STATE", BS_3STATE},               {"BS_AUTO3STATE", BS_AUTO3STATE},
    {"BS_GROUPBOX", BS_GROUPBOX},           {"BS_USERBUTTON", BS_USERBUTTON},
    {"BS_AUTORADIOBUTTON", BS_AUTORADIOBUTTON}, {"BS_OWNERDRAW", BS_OWNERDRAW},
    {"BS_LEFTTEXT", BS_LEFTTEXT},           {"BS_ICON", BS_ICON},
    {"BS_BITMAP", BS_BITMAP},               {"BS_LEFT", BS_LEFT},
    {"BS_RIGHT", BS_RIGHT},                 {"BS_CENTER", BS_CENTER},
    {"BS_TOP", BS_TOP},                     {"BS_BOTTOM", BS_BOTTOM},
    {"BS_VCENTER", BS_VCENTER},             {"BS_PUSHLIKE", BS_PUSHLIKE},
    {"BS_MULTILINE", BS_MULTILINE},         {"BS_NOTIFY", BS_NOTIFY},
    {"BS_FLAT", BS_FLAT},
};

// Covers SS_CENTER up to and including SS_TYPEMASK. The mask itself counts as a type here, so it
// is written only when all five type bits are set, not as an extra name beside another type.
constexpr int kStaticTypeCount = 19;
// SS_LEFT is zero and has no entry, so a plain left-aligned static gets no type name. Among the
// bits, SS_WORDELLIPSIS and SS_ELLIPSISMASK have the same value, 0xC000, which is also
// SS_ENDELLIPSIS plus SS_PATHELLIPSIS. A style with word ellipsis is therefore written with all
// four names, which OR back to the same 0xC000.
const RawEntry kStaticStyles[] = {
    {"SS_CENTER", SS_CENTER},         {"SS_RIGHT", SS_RIGHT},
    {"SS_ICON", SS_ICON},             {"SS_BLACKRECT", SS_BLACKRECT},
    {"SS_GRAYRECT", SS_GRAYRECT},     {"SS_WHITERECT", SS_WHITERECT},
    {"SS_BLACKFRAME", SS_BLACKFRAME}, {"SS_GRAYFRAME", SS_GRAYFRAME},
    {"SS_WHITEFRAME", SS_WHITEFRAME}, {"SS_USERITEM", SS_USERITEM},
    {"SS_SIMPLE", SS_SIMPLE},         {"SS_LEFTNOWORDWRAP", SS_LEFTNOWORDWRAP},
    {"SS_OWNERDRAW", SS_OWNERDRAW},   {"SS_BITMAP", SS_BITMAP},
    {"SS_ENHMETAFILE", kSsEnhMetaFile}, {"SS_ETCHEDHORZ", SS_ETCHEDHORZ},
    {"SS_ETCHEDVERT", SS_ETCHEDVERT}, {"SS_ETCHEDFRAME", SS_ETCHEDFRAME},
    {"SS_TYPEMASK", SS_TYPEMASK},     {"SS_NOPREFIX", SS_NOPREFIX},
    {"SS_NOTIFY", SS_NOTIFY},         {"SS_CENTERIMAGE", SS_CENTERIMAGE},
    {"SS_RIGHTJUST", SS_RIGHTJUST},   {"SS_REALSIZEIMAGE", kSsRealSizeImage},
    {"SS_SUNKEN", SS_SUNKEN},         {"SS_ENDELLIPSIS", SS_ENDELLIPSIS},
    {"SS_PATHELLIPSIS", SS_PATHELLIPSIS}, {"SS_WORDELLIPSIS", SS_WORDELLIPSIS},
    {"SS_ELLIPSISMASK", SS_ELLIPSISMASK},
};

// Tested as bits throughout, with no type part. Left alignment is zero in the platform's numbering
// and is not listed, so an edit style without ES_CENTER or ES_RIGHT simply names no alignment. A
// lower-case edit gets ES_LOWERCASE twice because the entry stands twice.
const RawEntry kEditStyles[] = {
    {"ES_CENTER", ES_CENTER},       {"ES_RIGHT", ES_RIGHT},         {"ES_MULTILINE", ES_MULTILINE},
    {"ES_UPPERCASE", ES_UPPERCASE}, {"ES_LOWERCASE", ES_LOWERCASE}, {"ES_LOWERCASE", ES_LOWERCASE},
    {"ES_PASSWORD", ES_PASSWORD},   {"ES_AUTOVSCROLL", ES_AUTOVSCROLL}, {"ES_AUTOHSCROLL", ES_AUTOHSCROLL},
    {"ES_NOHIDESEL", ES_NOHIDESEL}, {"ES_OEMCONVERT", ES_OEMCONVERT}, {"ES_READONLY", ES_READONLY},
    {"ES_WANTRETURN", ES_WANTRETURN}, {"ES_NUMBER", ES_NUMBER},
};

// The three box kinds at the head of the list. They fill the two lowest bits, which is why the
// writer is given 3 as the mask for this class.
constexpr int kComboBoxTypeCount = 3;
// CBS_DROPDOWNLIST is 3, that is CBS_SIMPLE (1) and CBS_DROPDOWN (2) together. Kept among the
// types, it is written alone; moved to the bit part, it would bring the other two names with it.
const RawEntry kComboBoxStyles[] = {
    {"CBS_SIMPLE", CBS_SIMPLE},
    {"CBS_DROPDOWN", CBS_DROPDOWN},
    {"CBS_DROPDOWNLIST", CBS_DROPDOWNLIST},
    {"CBS_OWNERDRAWFIXED", CBS_OWNERDRAWFIXED},
    {"CBS_OWNERDRAWVARIABLE", CBS_OWNERDRAWVARIABLE},
    {"CBS_AUTOHSCROLL", CBS_AUTOHSCROLL},
    {"CBS_AUTOHSCROLL", CBS_AUTOHSCROLL},
    {"CBS_OEMCONVERT", CBS_OEMCONVERT},
    {"CBS_SORT", CBS_SORT},
    {"CBS_HASSTRINGS", CBS_HASSTRINGS},
    {"CBS_NOINTEGRALHEIGHT", CBS_NOINTEGRALHEIGHT},
    {"CBS_DISABLENOSCROLL", CBS_DISABLENOSCROLL},
    {"CBS_UPPERCASE", kCbsUpperCase},
    {"CBS_LOWERCASE", kCbsLowerCase},
};

// Each value is a bit of its own, so this list has no type part and the names can be combined
// freely. LBS_MULTICOLUMN stands twice and is therefore written twice.
const RawEntry kListBoxStyles[] = {
    {"LBS_NOTIFY", LBS_NOTIFY},
    {"LBS_SORT", LBS_SORT},
    {"LBS_NOREDRAW", LBS_NOREDRAW},
    {"LBS_MULTIPLESEL", LBS_MULTIPLESEL},
    {"LBS_OWNERDRAWFIXED", LBS_OWNERDRAWFIXED},
    {"LBS_OWNERDRAWVARIABLE", LBS_OWNERDRAWVARIABLE},
    {"LBS_HASSTRINGS", LBS_HASSTRINGS},
    {"LBS_USETABSTOPS", LBS_USETABSTOPS},
    {"LBS_NOINTEGRALHEIGHT", LBS_NOINTEGRALHEIGHT},
    {"LBS_MULTICOLUMN", LBS_MULTICOLUMN},
    {"LBS_MULTICOLUMN", LBS_MULTICOLUMN},
    {"LBS_WANTKEYBOARDINPUT", LBS_WANTKEYBOARDINPUT},
    {"LBS_EXTENDEDSEL", LBS_EXTENDEDSEL},
    {"LBS_DISABLENOSCROLL", LBS_DISABLENOSCROLL},
    {"LBS_NODATA", LBS_NODATA},
};

// No type part, though the entries are not distinct bits: one is zero and the alignments share
// values. A style of 3, for example, gives SBS_HORZ, SBS_VERT, SBS_TOPALIGN, SBS_LEFTALIGN and
// SBS_SIZEBOXTOPLEFTALIGN, in this order. ORing them again yields 3.
const RawEntry kScrollBarStyles[] = {
    {"SBS_HORZ", kSbsHorz},
    {"SBS_VERT", kSbsVert},
    {"SBS_TOPALIGN", kSbsTopAlign},
    {"SBS_LEFTALIGN", kSbsLeftAlign},
    {"SBS_BOTTOMALIGN", kSbsBottomAlign},
    {"SBS_RIGHTALIGN", kSbsRightAlign},
    {"SBS_SIZEBOXTOPLEFTALIGN", kSbsSizeBoxTopLeftAlign},
    {"SBS_SIZEBOXBOTTOMRIGHTALIGN", kSbsSizeBoxBottomRightAlign},
    {"SBS_SIZEBOX", kSbsSizeBox},
};

// The extended style writer's own list; combined names are written together
// with their parts when all their bits are set.
const RawEntry kExtendedStyles[] = {
    {"WS_EX_ACCEPTFILES", WS_EX_ACCEPTFILES},
    {"WS_EX_CLIENTEDGE", WS_EX_CLIENTEDGE},
    {"WS_EX_CONTEXTHELP", WS_EX_CONTEXTHELP},
    {"WS_EX_CONTROLPARENT", WS_EX_CONTROLPARENT},
    {"WS_EX_DLGMODALFRAME", WS_EX_DLGMODALFRAME},
    {"WS_EX_LEFTSCROLLBAR", WS_EX_LEFTSCROLLBAR},
    {"WS_EX_MDICHILD", WS_EX_MDICHILD},
    {"WS_EX_NOPARENTNOTIFY", WS_EX_NOPARENTNOTIFY},
    {"WS_EX_OVERLAPPEDWINDOW", WS_EX_OVERLAPPEDWINDOW},
    {"WS_EX_PALETTEWINDOW", WS_EX_PALETTEWINDOW},
    {"WS_EX_RIGHT", WS_EX_RIGHT},
    {"WS_EX_RTLREADING", WS_EX_RTLREADING},
    {"WS_EX_STATICEDGE", WS_EX_STATICEDGE},
    {"WS_EX_TOOLWINDOW", WS_EX_TOOLWINDOW},
    {"WS_EX_TOPMOST", WS_EX_TOPMOST},
    {"WS_EX_TRANSPARENT", WS_EX_TRANSPARENT},
    {"WS_EX_WINDOWEDGE", WS_EX_WINDOWEDGE},
};

// The most characters of a flag list that are read, counting spaces and bars. Names beyond it have
// no effect, so a long list is better kept free of padding.
constexpr size_t kMaxFlagListChars = 512;
// The limit handed to GetClassName; the buffer there is one character longer, which leaves room
// for the terminator.
constexpr int kMaxClassNameChars = 512;
// Three characters long. WriteStyle cuts exactly three characters from the end of its text, so the
// two must change together. The parser splits at the bar and skips the spaces, so written texts
// can be read back.
const char* const kSeparator = " | ";

// Copies a whole table to the end of a list. The array is taken by reference so that its length N
// comes from the type; no count has to be kept beside the tables. Nothing is sorted or checked for
// repeats here, so the list keeps the table's order and its double entries.
template <size_t N>
void Append(std::vector<CJXStringAndIntTable::Entry>& list, const RawEntry (&raw)[N]) {
  // The conversion to int keeps the bit pattern: WS_POPUP, 0x80000000, becomes a negative number.
  // Writers convert it back to DWORD before they compare.
  for (const RawEntry& e : raw) list.push_back({e.name, static_cast<int>(e.value)});
}

// Appends "name | " for every matching entry; the first typeCount entries are
// type values (at most one, compared with style AND typeMask), the rest bits.
// The trailing separator is cut at the end. False only for a null text.
bool WriteStyle(const std::vector<CJXStringAndIntTable::Entry>& list, DWORD style, size_t typeCount,
                DWORD typeMask, std::string* out) {
  // The only failure. A style in which nothing matches is a success that appends nothing.
  if (!out) return false;
  // The names are collected apart from the caller's text, so that the cut at the end can touch
  // only separators written here. No separator is put between text already in out and the first
  // new name; a caller that continues a text has to supply one.
  std::string part;
  size_t i = 0;
  // With a typeCount of 0 this loop does not run, and every entry is treated as bits. The size
  // check keeps the index inside a list shorter than the count.
  for (; i < typeCount && i < list.size(); ++i) {
    // The whole type field must be equal, because type numbers are not independent bits. For a
    // static with style 0x20E the field is 0x0E, which is SS_BITMAP; the remaining 0x200 is left
    // to the next loop and gives SS_CENTERIMAGE.
    if (static_cast<DWORD>(list[i].value) == (style & typeMask)) {
      part += list[i].name;
      part += kSeparator;
      // A style holds one type value, so the search ends at the first match, and of two types with
      // equal values only the earlier would be written.
      break;
    }
  }
  // Starts behind the types so that they are not tested a second time as bits.
  for (i = typeCount; i < list.size(); ++i) {
    DWORD v = static_cast<DWORD>(list[i].value);
    // All bits of the entry must be set, not just one; a combined name is not written for a style
    // that has only a part of it. An entry of value 0 passes for every style, so a zero name added
    // to a list shows up in each text written from it. Bits of the style that no entry covers
    // leave no trace in the text.
    if ((v & style) == v) {
      part += list[i].name;
      part += kSeparator;
    }
  }
  // Drops the last " | ". The check for empty is needed because size() is unsigned: 0 - 3 would
  // wrap to a huge length and resize would throw.
  if (!part.empty()) part.resize(part.size() - 3);
  *out += part;
  return true;
}

// Runs a writer of std::string text on a CString, whose text is kept and
// appended to.
template <class Write>
bool WriteToCString(CString* text, Write write) {
  // Checked before the text is touched, so the writers called through here always receive a valid
  // string, and their own result need not be passed on.
  if (!text) return false;
  // Works on a copy that starts with the existing text. The writer appends to it, and the whole
  // string then replaces the CString's content.
  std::string s(text->GetString());
  write(&s);
  *text = s.c_str();
  return true;
}

}  // namespace string_and_int_table_impl

// Fills the lists in two steps: first the tables are copied, then the symbol list is completed and
// sorted. Sorting must come last, since Lookup's binary search is only valid on a fully sorted
// list. The class lists themselves are left unsorted, because the number of leading types passed
// to WriteStyle refers to their original order.
CJXStringAndIntTable::CJXStringAndIntTable() {
  namespace impl = string_and_int_table_impl;
  // Only saves reallocations while the list fills; it is no upper limit, and tables may grow past
  // it.
  m_symbols.reserve(800);
  m_windowStyles.reserve(20);
  // Family names go in before the platform's. With the stable sort below, this decides which entry
  // Lookup finds if one name were given two values: the one appended first.
  impl::Append(m_symbols, impl::kFamilies);
  impl::Append(m_symbols, impl::kPlatformNames);
  impl::Append(m_windowStyles, impl::kWindowStyles);
  impl::Append(m_buttonStyles, impl::kButtonStyles);
  impl::Append(m_staticStyles, impl::kStaticStyles);
  impl::Append(m_editStyles, impl::kEditStyles);
  impl::Append(m_comboBoxStyles, impl::kComboBoxStyles);
  impl::Append(m_listBoxStyles, impl::kListBoxStyles);
  impl::Append(m_scrollBarStyles, impl::kScrollBarStyles);
  // Makes the class style names readable too, so one flag list may mix WS_ names with BS_ or ES_
  // names. The extended styles are not in this loop: their writer uses its own table, and each of
  // its names also stands among the platform names. A name added to that table must be added there
  // as well before the parser knows it.
  for (const auto* list : {&m_windowStyles, &m_buttonStyles, &m_staticStyles, &m_editStyles, &m_comboBoxStyles,
                           &m_listBoxStyles, &m_scrollBarStyles}) {
    // Copies the entries from a different vector than the one that grows, so a reallocation of the
    // symbol list does not disturb the source iterators.
    m_symbols.insert(m_symbols.end(), list->begin(), list->end());
  }
  // Orders by strcmp, the same comparison Lookup uses; changing one without the other would make
  // names impossible to find. The sort is stable so that repeated names, such as JXE_NOTIFY_ENTER,
  // keep the order in which they were appended.
  std::stable_sort(m_symbols.begin(), m_symbols.end(),
                   [](const Entry& a, const Entry& b) { return std::strcmp(a.name.c_str(), b.name.c_str()) < 0; });
}

CJXStringAndIntTable::~CJXStringAndIntTable() = default;

// Finds a name by binary search in the sorted symbol list. The match is exact and case-sensitive.
// Returns -1 for a null or unknown name. Other negative results are real values with the top bit
// set, such as WS_POPUP, so callers have to compare with -1 and not test the sign. A table value
// of 0xffffffff also comes back as -1.
int CJXStringAndIntTable::Lookup(const char* name) const {
  if (!name) return -1;
  auto it = std::lower_bound(m_symbols.begin(), m_symbols.end(), name,
                             [](const Entry& e, const char* n) { return std::strcmp(e.name.c_str(), n) < 0; });
  // lower_bound gives the first entry that is not smaller than the name, which may be the end or
  // merely the next name in order. Only the second comparison proves a hit. Among repeated names
  // it lands on the first.
  if (it == m_symbols.end() || std::strcmp(it->name.c_str(), name) != 0) return -1;
  return it->value;
}

// Reads names separated by bars and ORs their values into value, on top of the bits already there,
// so the caller sets the starting value. Starting from 0, "WS_CHILD | WS_FOO | WS_VISIBLE" gives
// 0x40000000 | 0x10000000 = 0x50000000, the unknown middle name being passed over. True means that
// there was text to read, not that a name was recognised. Numbers are not evaluated; only "0"
// works, because it is a name in the table.
bool CJXStringAndIntTable::ParseFlagList(const char* text, int* value) const {
  // An empty text counts as no list at all: the result is false and the value stays as it was, so
  // a caller can keep its default.
  if (!text || !*text || !value) return false;
  std::string name;
  // Closes the current name at a bar and at the end of the text. An empty name, as from "||" or a
  // bar at either end, is skipped without a lookup.
  auto flush = [&]() {
    if (!name.empty()) {
      // Kept as a signed int to tell the not-found -1 from valid names with the top bit set. If -1
      // were ORed in, it would set every bit of the value.
      int v = Lookup(name.c_str());
      // An unknown name is dropped on its own; a typo must not swallow the
      // names after it (such as WS_VISIBLE).
      if (v != -1) *value |= v;
    }
    // Also needed after an unknown name; otherwise the next name would be glued to it and be lost
    // as well.
    name.clear();
  };
  // The limit is tested before the character is read. A text longer than 512 characters is cut
  // there without an error, and a name that crosses the border is looked up with the part read so
  // far.
  for (size_t i = 0; i < string_and_int_table_impl::kMaxFlagListChars && text[i]; ++i) {
    char c = text[i];
    // Spaces are dropped wherever they stand, even inside a name, so "WS_ CHILD" reads as
    // WS_CHILD. Tabs and line breaks are not skipped; they become part of the name, which then
    // matches no entry.
    if (c == '|') {
      flush();
    } else if (c != ' ') {
      name += c;
    }
  }
  // The last name has no bar behind it, so it is still pending when the loop ends.
  flush();
  return true;
}

// The same for unsigned fields. It passes the bits through an int, which selects the overload
// above rather than calling itself, and keeps bits already set in value.
bool CJXStringAndIntTable::ParseFlagList(const char* text, DWORD* value) const {
  // The int overload checks only its own pointer, which here is the address of a local, so a null
  // value has to be caught before the line below reads it.
  if (!value) return false;
  int v = static_cast<int>(*value);
  bool ok = ParseFlagList(text, &v);
  // Written back only on success, so a null or empty text leaves the caller's value alone.
  if (ok) *value = static_cast<DWORD>(v);
  return ok;
}

// Appends the general WS_ names and, given a window, the names of its class's own styles. The
// window is used only to find the class; the style comes from the parameter, not from the window.
// For a Button with style 0x50010003 the text becomes "WS_CHILD | WS_VISIBLE | WS_TABSTOP |
// BS_AUTOCHECKBOX". Without a window the low bits stay unnamed, because their meaning differs from
// class to class: 3 is an automatic check box for a button but an icon for a static.
bool CJXStringAndIntTable::FormatWindowStyle(DWORD style, std::string* text, HWND hwnd) const {
  namespace impl = string_and_int_table_impl;
  if (!text) return false;
  // Needs no type part. The names for the upper half of the style are the same for all window
  // classes.
  impl::WriteStyle(m_windowStyles, style, 0, 0, text);
  // No window is a normal case and not an error; the text then holds the general names only.
  if (!hwnd) return true;
  // Filled with zeros and one character longer than the limit, so that the comparisons below
  // always find a terminator.
  char className[impl::kMaxClassNameChars + 1] = {};
  // If the class cannot be read, the general names already appended stay and the call still
  // succeeds.
  if (GetClassName(hwnd, className, impl::kMaxClassNameChars) <= 0) return true;
  // The class names are collected separately, because a separator is wanted only if there are
  // some. A plain push button, for instance, has type 0 and may yield none; the text then ends
  // with its last WS_ name and not with a bar.
  std::string part;
  // The comparison is exact, including case. A window of any other class, also one derived under
  // its own name, gets no class part.
  if (std::strcmp(className, "Button") == 0) {
    FormatButtonStyle(style, &part);
  } else if (std::strcmp(className, "Static") == 0) {
    FormatStaticStyle(style, &part);
  } else if (std::strcmp(className, "Edit") == 0) {
    FormatEditStyle(style, &part);
  } else if (std::strcmp(className, "ComboBox") == 0) {
    FormatComboBoxStyle(style, &part);
  } else if (std::strcmp(className, "ListBox") == 0) {
    FormatListBoxStyle(style, &part);
  } else if (std::strcmp(className, "ScrollBar") == 0) {
    FormatScrollBarStyle(style, &part);
  }
  if (part.empty()) return true;
  // Judged by the whole text, including what the caller had in it before. If the general part
  // added nothing to an empty text, the class names start it without a leading bar.
  if (!text->empty()) *text += impl::kSeparator;
  *text += part;
  return true;
}

// False only for a null text; a class that is unknown or cannot be read is no failure here either.
bool CJXStringAndIntTable::FormatWindowStyle(DWORD style, CString* text, HWND hwnd) const {
  return string_and_int_table_impl::WriteToCString(text, [&](std::string* s) { FormatWindowStyle(style, s, hwnd); });
}

// Builds its list anew on each call, so no member holds it and the result depends only on the
// style and the fixed table. A style of 0x188 is written as "WS_EX_PALETTEWINDOW |
// WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_WINDOWEDGE". Zero-valued names such as WS_EX_LEFT are
// known to the parser but absent from this table, where they would match every style.
bool CJXStringAndIntTable::FormatExtendedStyle(DWORD exStyle, std::string* text) const {
  namespace impl = string_and_int_table_impl;
  std::vector<Entry> list;
  impl::Append(list, impl::kExtendedStyles);
  return impl::WriteStyle(list, exStyle, 0, 0, text);
}

bool CJXStringAndIntTable::FormatExtendedStyle(DWORD exStyle, CString* text) const {
  return string_and_int_table_impl::WriteToCString(text, [&](std::string* s) { FormatExtendedStyle(exStyle, s); });
}

// The mask 0xF covers the types 0 to 15. The full window style may be passed in: WS_ bits lie
// above the low 16 and match neither the types nor the button bits.
bool CJXStringAndIntTable::FormatButtonStyle(DWORD style, std::string* text) const {
  namespace impl = string_and_int_table_impl;
  return impl::WriteStyle(m_buttonStyles, style, impl::kButtonTypeCount, 0xF, text);
}

// Statics need a mask of five bits, because their types run past 15: SS_ETCHEDHORZ is 0x10. With
// 0xF it would be taken for type 0 and lose its name.
bool CJXStringAndIntTable::FormatStaticStyle(DWORD style, std::string* text) const {
  namespace impl = string_and_int_table_impl;
  return impl::WriteStyle(m_staticStyles, style, impl::kStaticTypeCount, 0x1F, text);
}

// With no types and a mask of 0, only the bit test runs. A style of 0x82 becomes "ES_RIGHT |
// ES_AUTOHSCROLL".
bool CJXStringAndIntTable::FormatEditStyle(DWORD style, std::string* text) const {
  return string_and_int_table_impl::WriteStyle(m_editStyles, style, 0, 0, text);
}

// The mask 3 isolates the box kind. A style of 0x0103 has kind 3 and the bit 0x100, so the text is
// "CBS_DROPDOWNLIST | CBS_SORT".
bool CJXStringAndIntTable::FormatComboBoxStyle(DWORD style, std::string* text) const {
  namespace impl = string_and_int_table_impl;
  return impl::WriteStyle(m_comboBoxStyles, style, impl::kComboBoxTypeCount, 3, text);
}

// A style of 3 is written as "LBS_NOTIFY | LBS_SORT": here the lowest bits are separate flags and
// not a number as in the combo box.
bool CJXStringAndIntTable::FormatListBoxStyle(DWORD style, std::string* text) const {
  return string_and_int_table_impl::WriteStyle(m_listBoxStyles, style, 0, 0, text);
}

// Appends at least SBS_HORZ for any style, so the class part that FormatWindowStyle adds for a
// scroll bar is not empty.
bool CJXStringAndIntTable::FormatScrollBarStyle(DWORD style, std::string* text) const {
  return string_and_int_table_impl::WriteStyle(m_scrollBarStyles, style, 0, 0, text);
}
