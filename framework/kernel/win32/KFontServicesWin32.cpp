/*
 * Answers standard font names and sizes from the platform's stock fonts, with fixed fallbacks when
 * a stock font has no face, and converts sizes by the ratio of 72 to 96 units per inch. The size
 * conversions return their input unchanged when source and target platform agree.
 */
#include "kernel/win32/KFontServicesWin32.h"

#include "core/KError.h"
#include "core/KString.h"
#include "kernel/KNativeOS.h"
#include "platform/FontServices.h"

#include <cstdlib>

namespace {

// a * b / c rounded to the nearest integer, halves away from zero.
int32_t mulDiv(int32_t a, int32_t b, int32_t c)
{
    // The product is formed in 64 bits so that it cannot overflow before the division. Half the
    // divisor is added away from zero because integer division truncates: -13 * 72 / 76 gives
    // (-936 - 38) / 76 = -12.
    const int64_t p = int64_t(a) * b;
    const int64_t half = c / 2;
    return static_cast<int32_t>(p >= 0 ? (p + half) / c : (p - half) / c);
}

// The stock font's description; a font without a face counts as a failed query.
bool queryStockFont(const platform::Font& Font, KString& Name, double& Size)
{
    // Name and Size are written once the face is known, so a failed query leaves both to the
    // caller's fallback.
    const platform::LogFont& d = Font.description();
    if (d.faceName.empty())
        return false;
    Name = d.faceName.c_str();
    // The height may be negative, so the sign is dropped after rounding: -13 gives size 12.
    Size = std::abs(mulDiv(d.height, 72, 76));
    return true;
}

}

void kksGetStandardFont(int32_t F, KString& Name, double* Size)
{
    if (!Size) {
        reportError(18, "void kksGetStandardFont(KStandardFont F, KString& Name, double* Size)");
        return;
    }
    Name = "";
    if (F == 0) {
        if (!queryStockFont(platform::Font::stockSystem(), Name, *Size)) {
            Name = "System";
            *Size = 11.0;
        }
    } else if (F >= 1 && F <= 3) {
        if (!queryStockFont(platform::Font::stockDefaultGui(), Name, *Size)) {
            Name = "Arial";
            *Size = 11.0;
        }
    } else {
        Name = "helvetica";
        *Size = 12.0;
    }
}

double kksConvertToMacFontSize(double Size, int32_t Platform)
{
    if (Platform == 0 || Platform == kPlatformMacintosh)
        return Size;
    if (Platform != kPlatformWindows)
        knsNotYetImplemented("double kksConvertToMacFontSize(double, Platform P)");
    // 12.0 becomes 16.0; the Windows conversion turns it back into 12.0.
    return Size * 96.0 / 72.0;
}

double kksConvertToWindowsFontSize(double Size, int32_t Platform)
{
    if (Platform == kPlatformWindows)
        return Size;
    if (Platform != kPlatformMacintosh)
        knsNotYetImplemented("double kksConvertToMacFontSize(double, Platform P)");
    return Size * 72.0 / 96.0;
}

double kksConvertToLinuxFontSize(double Size, int32_t)
{
    knsNotYetImplemented("double kksConvertToLinuxFontSize(double Size, KPlatform P)");
    return Size;
}

bool kksIsBreakCharacter(char C) { return C == ' ' || C == '-' || C == ';'; }
