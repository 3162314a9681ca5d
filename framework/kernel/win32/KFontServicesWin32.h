#pragma once

// The kernel's platform-dependent font services: the standard fonts, the
// conversion of font sizes between platforms, and the break characters of
// text wrapping. Measuring and drawing text need a graphic device and live
// with it (graphics/KTextServicesWin32.h).
#include <cstdint>

class KString;

// Face name and size in Windows units of a standard font: 0 the system
// font, 1 to 3 the interface font, as the platform describes its stock
// fonts (sizes are their heights times 72 / 76); any other number
// "helvetica" 12.0 without asking. A null Size is reported (error 18).
void kksGetStandardFont(int32_t F, KString& Name, double* Size);

// Font sizes between platforms (1 Macintosh at 72 per inch, 2 Windows at 96
// per inch; the Macintosh conversion takes 0 as 1). An unknown source
// platform shows the not-yet-implemented notice and converts as from the
// other platform; Linux units are not known and are also only noticed.
double kksConvertToMacFontSize(double Size, int32_t Platform);
double kksConvertToWindowsFontSize(double Size, int32_t Platform);
double kksConvertToLinuxFontSize(double Size, int32_t Platform);

// Space, hyphen and semicolon.
bool kksIsBreakCharacter(char C);
