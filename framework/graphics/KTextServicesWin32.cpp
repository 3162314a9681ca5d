/*
 * Measures and draws a text in one font on a Win32 device context. Both routines build the native
 * font for the context's vertical resolution, select it, do their work and select the previous
 * font again. Measuring can fall back to a temporary display context, while drawing does nothing
 * without a context of its own.
 */
#include "graphics/KTextServicesWin32.h"

#include "core/KString.h"
#include "graphics/KColor.h"
#include "graphics/KFont.h"
#include "graphics/KGraphicDevice.h"
#include "graphics/NativeDeviceWin32.h"
#include "kernel/KNativeOS.h"
#include "platform/GraphicDevice.h"

#include <memory>
#include <string_view>

namespace {

// Has to stay equal to kTextAlignJustified, the value that line drawing passes in as the
// alignment.
constexpr int32_t kJustified = 3;

// a * b / 72 rounded to the nearest integer, halves away from zero.
int32_t mulDiv72(int32_t a, int32_t b)
{
    // The product is taken in 64 bits so that it cannot overflow before the division. 10 * 96 is
    // 960, plus 36 is 996, and 996 / 72 gives 13.
    const int64_t p = int64_t(a) * b;
    return static_cast<int32_t>(p >= 0 ? (p + 36) / 72 : (p - 36) / 72);
}

std::string_view bytesOf(const KString& Text)
{
    const char* t = Text.getText();
    return t ? std::string_view(t, static_cast<size_t>(Text.getLength())) : std::string_view();
}

}

platform::LogFont makeNativeFontWin32(const KFont& Font, int32_t PixelsPerInchY)
{
    platform::LogFont f;
    const int32_t size = static_cast<int32_t>(Font.getSize(knsGetPlatform()));
    // A negative height asks Win32 for the character height instead of the cell height: size 12 at
    // 96 pixels per inch gives -16.
    f.height = -mulDiv72(size, PixelsPerInchY);
    f.weight = Font.getStyle().isSet(kFontStyleBold) ? 700 : 400;
    f.italic = Font.getStyle().isSet(kFontStyleItalic);
    f.underline = Font.getStyle().isSet(kFontStyleUnderline);
    const char* name = Font.getName().getText();
    f.faceName = name ? name : "";
    return f;
}

void kksMeasureText(
    const KString& Text, const KFont& Font, double* Width, double* Height, double* Ascent, KGraphicDevice* GD)
{
    for (double* out : { Width, Height, Ascent })
        if (out)
            *out = 0.0;
    platform::DeviceContext* dc = GD ? getHDCWin32(*GD) : nullptr;
    // Declared before the fonts, so a temporary context is destroyed after them.
    std::unique_ptr<platform::DeviceContext> display;
    if (!dc) {
        display = platform::DeviceContext::createDisplay();
        dc = display.get();
    }
    const platform::Font font(makeNativeFontWin32(Font, dc->getDeviceCaps(platform::DeviceCap::LogPixelsY)));
    const platform::Font old = dc->selectFont(font);
    const std::string_view text = bytesOf(Text);
    // A space stands in for an empty text to get a real line height; its width is then set back to
    // 0.
    platform::Size extent = dc->getTextExtent(text.empty() ? std::string_view(" ") : text);
    if (text.empty())
        extent.cx = 0;
    const platform::TextMetrics metrics = dc->getTextMetrics();
    if (Width)
        *Width = extent.cx - (text.empty() ? 0 : metrics.overhang);
    if (Height)
        *Height = extent.cy;
    if (Ascent)
        *Ascent = extent.cy - metrics.descent;
    dc->selectFont(old);
}

void kksDrawText(const KString& Text, const KFont& Font, const KColor& Color, KGraphicDevice& GD,
    KGraphicRectangle R, int32_t Alignment)
{
    platform::DeviceContext* dc = getHDCWin32(GD);
    if (!dc)
        return;
    dc->setMapMode(1);
    const platform::Font font(makeNativeFontWin32(Font, dc->getDeviceCaps(platform::DeviceCap::LogPixelsY)));
    const platform::Font oldFont = dc->selectFont(font);
    const platform::BkMode oldMode = dc->setBkMode(platform::BkMode::Transparent);
    const std::string_view text = bytesOf(Text);
    bool spread = false;
    if (Alignment == kJustified) {
        int32_t spaces = 0;
        for (char c : text)
            spaces += c == ' ';
        if (spaces > 0) {
            // A rectangle 120 wide and a text of 100 with 4 spaces leave 20 pixels for the context
            // to share among the spaces.
            dc->setTextJustification(R.getWidth() - dc->getTextExtent(text).cx, spaces);
            spread = true;
        }
    }
    // In this mode textOut starts at the current position and ignores its own coordinates, which
    // is why moveTo comes first.
    const uint32_t oldAlign = dc->setTextAlign(platform::kTaUpdateCp);
    const platform::ColorRef oldColor = dc->setTextColor(Color.getNativeColor());
    dc->moveTo(R.getX(), R.getY());
    dc->textOut(R.getX(), R.getY(), text);
    // The extra space stays set in the context and would widen later texts if it were not cleared.
    if (spread)
        dc->setTextJustification(0, 0);
    dc->setTextColor(oldColor);
    dc->setTextAlign(oldAlign);
    dc->setBkMode(oldMode);
    dc->selectFont(oldFont);
}
