#pragma once

#include <cstdint>
#include <string>

#include "platform/Window.h"

// The styled text control, class "RichEdit20A", driven by its messages.
// registerNativeControlClasses (NativeControls.h) registers it.
//
// Character indices: one per character, one per paragraph end and one per
// soft line break. Text goes out as cp1252 with a paragraph end as CR and a
// soft break as VT (11); it comes in with CR, LF or CRLF as a paragraph end
// and VT as a soft break, and ends at its first NUL. A range {0, -1} is the
// whole text, {-1, -1} no selection (the caret stays at the selection's
// end); indices beyond the text are taken as its end, other negative ones as
// 0. Structures carry their size first and a wrong size is refused.
//
// Keys and characters reach the window's procedure as WM_KEYDOWN and
// WM_CHAR before the control edits; a character the procedure keeps from
// default processing is never inserted, and neither is a typed character
// without a cp1252 byte. Pasting inserts the clipboard's plain text, as
// cp1252, in the caret's format; a clipboard with rich text (HTML) and no
// plain text gives the rich text's words. Without ES_MULTILINE the control
// holds one line: what comes before the first line break of any text given
// to it.
//
// What the user types, pastes or drops stops at the text limit (32767
// characters until EM_EXLIMITTEXT sets another; 0 sets 65536): a paste
// takes as much as fits, a typed character beyond it is dropped. Text given
// by WM_SETTEXT or EM_REPLACESEL is not limited.
namespace platform {

// Edit styles.
constexpr uint32_t ES_LEFT = 0x0000;
constexpr uint32_t ES_MULTILINE = 0x0004;
constexpr uint32_t ES_AUTOVSCROLL = 0x0040;
constexpr uint32_t ES_AUTOHSCROLL = 0x0080;
constexpr uint32_t ES_READONLY = 0x0800;

// Messages.
constexpr uint32_t EM_GETSEL = 0x00B0;
constexpr uint32_t EM_SETSEL = 0x00B1;
constexpr uint32_t EM_SCROLLCARET = 0x00B7;
constexpr uint32_t EM_GETLINECOUNT = 0x00BA;
constexpr uint32_t EM_LINEINDEX = 0x00BB;
constexpr uint32_t EM_LINELENGTH = 0x00C1;
constexpr uint32_t EM_REPLACESEL = 0x00C2;
constexpr uint32_t EM_CANUNDO = 0x00C6;
constexpr uint32_t EM_UNDO = 0x00C7;
constexpr uint32_t EM_LINEFROMCHAR = 0x00C9;
constexpr uint32_t EM_GETFIRSTVISIBLELINE = 0x00CE;
constexpr uint32_t EM_LINESCROLL = 0x00B6;
constexpr uint32_t EM_SETMARGINS = 0x00D3;
constexpr uint32_t EM_GETMARGINS = 0x00D4;
constexpr uint32_t EM_CHARFROMPOS = 0x00D7;
constexpr uint32_t EM_GETLIMITTEXT = 0x00D5;
constexpr uint32_t EM_EXLIMITTEXT = 0x0435;
constexpr uint32_t EM_EXGETSEL = 0x0434;
constexpr uint32_t EM_EXSETSEL = 0x0437;
constexpr uint32_t EM_GETCHARFORMAT = 0x043A;
constexpr uint32_t EM_GETPARAFORMAT = 0x043D;
constexpr uint32_t EM_GETSELTEXT = 0x043E;
constexpr uint32_t EM_HIDESELECTION = 0x043F;
constexpr uint32_t EM_SETBKGNDCOLOR = 0x0443;
constexpr uint32_t EM_SETCHARFORMAT = 0x0444;
constexpr uint32_t EM_SETPARAFORMAT = 0x0447;
constexpr uint32_t EM_EXLINEFROMCHAR = 0x0436;
constexpr uint32_t EM_REDO = 0x0454;
constexpr uint32_t EM_CANREDO = 0x0455;
constexpr uint32_t EM_SETTEXTMODE = 0x0459;
constexpr uint32_t EM_GETTEXTMODE = 0x045A;
constexpr uint32_t EM_GETTEXTEX = 0x045E;
constexpr uint32_t EM_GETTEXTLENGTHEX = 0x045F;

// EM_SETMARGINS: wParam which, lParam left in the low and right in the high
// word. EM_GETMARGINS answers the same packing.
constexpr uint32_t EC_LEFTMARGIN = 0x0001;
constexpr uint32_t EC_RIGHTMARGIN = 0x0002;

// EM_SETTEXTMODE: plain text (one format for the whole text) and one level
// of undo (undo toggles between the last change and the text before it).
constexpr uint32_t TM_PLAINTEXT = 1;
constexpr uint32_t TM_RICHTEXT = 2;
constexpr uint32_t TM_SINGLELEVELUNDO = 4;
constexpr uint32_t TM_MULTILEVELUNDO = 8;

// EM_SETCHARFORMAT's wParam: 0 the default format (what text given by
// WM_SETTEXT takes), SCF_SELECTION the selection (at a caret: the format
// typing takes), SCF_ALL the whole text. EM_GETCHARFORMAT: 0 the default
// format, SCF_SELECTION the selection's first character (at a caret: the
// typing format), answering the mask of the attributes uniform over it.
constexpr uint32_t SCF_DEFAULT = 0x0000;
constexpr uint32_t SCF_SELECTION = 0x0001;
constexpr uint32_t SCF_ALL = 0x0004;

constexpr uint32_t CFM_BOLD = 0x00000001;
constexpr uint32_t CFM_ITALIC = 0x00000002;
constexpr uint32_t CFM_UNDERLINE = 0x00000004;
constexpr uint32_t CFM_FACE = 0x20000000;
constexpr uint32_t CFM_COLOR = 0x40000000;
constexpr uint32_t CFM_SIZE = 0x80000000;
constexpr uint32_t CFE_BOLD = 0x0001;
constexpr uint32_t CFE_ITALIC = 0x0002;
constexpr uint32_t CFE_UNDERLINE = 0x0004;
constexpr uint32_t CFE_AUTOCOLOR = 0x40000000;

// 60 bytes. Sizes in twips; the face at most 31 characters.
struct CharFormat {
    uint32_t cbSize = 60;
    uint32_t dwMask = 0;
    uint32_t dwEffects = 0;
    int32_t yHeight = 0;
    int32_t yOffset = 0;
    uint32_t crTextColor = 0;  // 0x00BBGGRR
    uint8_t bCharSet = 0;
    uint8_t bPitchAndFamily = 0;
    char szFaceName[32] = {};
};
static_assert(sizeof(CharFormat) == 60);

constexpr uint32_t PFM_ALIGNMENT = 0x00000008;
constexpr uint16_t PFA_LEFT = 1;
constexpr uint16_t PFA_RIGHT = 2;
constexpr uint16_t PFA_CENTER = 3;
constexpr uint16_t PFA_JUSTIFY = 4;

// 188 bytes; only the alignment is used. EM_SETPARAFORMAT sets the
// paragraphs of the selection, EM_GETPARAFORMAT reads the first of them.
struct ParaFormat2 {
    uint32_t cbSize = 188;
    uint32_t dwMask = 0;
    uint16_t wNumbering = 0;
    uint16_t wEffects = 0;
    int32_t dxStartIndent = 0;
    int32_t dxRightIndent = 0;
    int32_t dxOffset = 0;
    uint16_t wAlignment = 0;
    int16_t cTabCount = 0;
    int32_t rgxTabs[32] = {};
    int32_t dySpaceBefore = 0;
    int32_t dySpaceAfter = 0;
    int32_t dyLineSpacing = 0;
    int16_t sStyle = 0;
    uint8_t bLineSpacingRule = 0;
    uint8_t bOutlineLevel = 0;
    uint16_t wShadingWeight = 0;
    uint16_t wShadingStyle = 0;
    uint16_t wNumberingStart = 0;
    uint16_t wNumberingStyle = 0;
    uint16_t wNumberingTab = 0;
    uint16_t wBorderSpace = 0;
    uint16_t wBorderWidth = 0;
    uint16_t wBorders = 0;
};
static_assert(sizeof(ParaFormat2) == 188);

// EM_EXSETSEL / EM_EXGETSEL: lParam a CharRange*. EM_EXSETSEL answers the
// selection's end.
struct CharRange {
    int32_t cpMin = 0;
    int32_t cpMax = 0;
};

// EM_GETTEXTLENGTHEX: wParam a GetTextLengthEx*; EM_GETTEXTEX: wParam a
// GetTextEx*, lParam the buffer of cb bytes (the text is cut to cb - 1 and
// ends with a NUL); both answer the length in bytes.
constexpr uint32_t GTL_DEFAULT = 0;
constexpr uint32_t GT_DEFAULT = 0;
struct GetTextLengthEx {
    uint32_t flags = 0;
    uint32_t codepage = 0;
};
struct GetTextEx {
    uint32_t cb = 0;
    uint32_t flags = 0;
    uint32_t codepage = 0;
    const char* lpDefaultChar = nullptr;
    int32_t* lpUsedDefChar = nullptr;
};

// EM_CHARFROMPOS: lParam a NativePoint* in the client area.
// EM_GETSELTEXT: lParam a buffer long enough for the selection and a NUL.
// EM_SETBKGNDCOLOR: wParam 0 takes lParam (0x00BBGGRR), else the system
// window colour; answers the old colour.
// EM_HIDESELECTION: wParam 0 keeps the selection shown while the focus is
// elsewhere (by default it is hidden then).
// EM_LINESCROLL: lParam the lines to scroll by.

// For tests: the control's shown text (cp1252, as WM_GETTEXT gives it),
// whether it shows a frame, and the margins its text keeps.
std::string richEditShownText(WindowHandle window);
bool richEditShowsFrame(WindowHandle window);

}
