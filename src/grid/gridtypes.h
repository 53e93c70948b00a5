#pragma once
// Constants and small value types shared by the table control and its callers.

#include "platform/wintypes.h"

#include <QtGlobal>

using COLORREF = DWORD;
using LPARAM = qintptr;
using UINT = unsigned int;

// A cell colour of this value means "use the grid's colour for this kind of cell".
inline constexpr COLORREF CLR_DEFAULT = 0xFF000000u;

// Item-record mask bits: which fields SetItem/GetItem copy.
inline constexpr UINT GVIF_TEXT = 0x01;
inline constexpr UINT GVIF_IMAGE = 0x02;
inline constexpr UINT GVIF_PARAM = 0x04;
inline constexpr UINT GVIF_STATE = 0x08;
inline constexpr UINT GVIF_BKCLR = 0x10;
inline constexpr UINT GVIF_FGCLR = 0x20;
inline constexpr UINT GVIF_FORMAT = 0x40;
inline constexpr UINT GVIF_FONT = 0x80;

// Cell state bits.
inline constexpr UINT GVIS_FOCUSED = 0x01;
inline constexpr UINT GVIS_SELECTED = 0x02;
inline constexpr UINT GVIS_DROPHILITED = 0x04;
inline constexpr UINT GVIS_READONLY = 0x08;
inline constexpr UINT GVIS_MODIFIED = 0x20;

// Directions of FindNextCell.
inline constexpr UINT GVNI_ABOVE = 0x100;
inline constexpr UINT GVNI_BELOW = 0x200;
inline constexpr UINT GVNI_TOLEFT = 0x400;
inline constexpr UINT GVNI_TORIGHT = 0x800;

// Text-drawing format flags of a cell, with the values of the Windows text-drawing call.
namespace gridfmt {
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_NOCLIP = 0x0100;
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr UINT DT_NOPREFIX = 0x0800;
inline constexpr UINT DT_END_ELLIPSIS = 0x8000;
}  // namespace gridfmt

// Notice codes sent to the owner (list-view codes).
inline constexpr int GVN_ITEMCHANGING = -100;
inline constexpr int GVN_ITEMCHANGED = -101;
inline constexpr int GVN_BEGINDRAG = -109;
inline constexpr int GVN_BEGINLABELEDIT = -175;
inline constexpr int GVN_ENDLABELEDIT = -176;

// Private window messages from a grid to its parent.
inline constexpr UINT WM_GRID_CONTEXTMENU = 2034;
inline constexpr UINT WM_GRID_CELLEDITED = 2045;
inline constexpr UINT WM_GRID_ROWHIGHLIGHT = 2046;

// Scroll-bar request codes.
inline constexpr int SB_LINEUP = 0, SB_LINELEFT = 0;
inline constexpr int SB_LINEDOWN = 1, SB_LINERIGHT = 1;
inline constexpr int SB_PAGEUP = 2, SB_PAGELEFT = 2;
inline constexpr int SB_PAGEDOWN = 3, SB_PAGERIGHT = 3;
inline constexpr int SB_THUMBPOSITION = 4;
inline constexpr int SB_THUMBTRACK = 5;
inline constexpr int SB_TOP = 6, SB_LEFT = 6;
inline constexpr int SB_BOTTOM = 7, SB_RIGHT = 7;
inline constexpr int SB_ENDSCROLL = 8;
inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;

// Virtual-key codes the grid's keyboard handling knows.
namespace gridvk {
inline constexpr UINT VK_LBUTTON = 0x01;
inline constexpr UINT VK_BACK = 0x08;
inline constexpr UINT VK_TAB = 0x09;
inline constexpr UINT VK_RETURN = 0x0D;
inline constexpr UINT VK_ESCAPE = 0x1B;
inline constexpr UINT VK_SPACE = 0x20;
inline constexpr UINT VK_PRIOR = 0x21;
inline constexpr UINT VK_NEXT = 0x22;
inline constexpr UINT VK_END = 0x23;
inline constexpr UINT VK_HOME = 0x24;
inline constexpr UINT VK_LEFT = 0x25;
inline constexpr UINT VK_UP = 0x26;
inline constexpr UINT VK_RIGHT = 0x27;
inline constexpr UINT VK_DOWN = 0x28;
inline constexpr UINT VK_DELETE = 0x2E;
}  // namespace gridvk

// Mouse-key flags of the context-menu request.
inline constexpr UINT MK_LBUTTON = 0x01;
inline constexpr UINT MK_RBUTTON = 0x02;
inline constexpr UINT MK_SHIFT = 0x04;
inline constexpr UINT MK_CONTROL = 0x08;

// Drop effects of a drag over the grid.
inline constexpr int DROPEFFECT_NONE = 0;
inline constexpr int DROPEFFECT_COPY = 1;
inline constexpr int DROPEFFECT_MOVE = 2;
