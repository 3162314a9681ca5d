/*
 * Copies the palette's swatch colours to and from a colour file, leaving the file format to
 * ColorPaletteFile. Both directions walk the control IDs from 1 to SwatchCount and meet the file's
 * data in an array indexed from 0.
 */
#include "app/editor/ColorPaletteFile.h"
#include "app/editor/ToolPalette.h"

#include "kernel/KApplication.h"
#include "kernel/KNativeOS.h"

// The colour palette files of the tool palette.

bool ToolPalette::saveColors(const KFileReference& F)
{
    std::array<KColor, ColorPaletteFile::SwatchCount> colors;
    // The swatch with ID 1 fills slot 0 and the last one slot SwatchCount - 1.
    for (int32_t n = 1; n <= ColorPaletteFile::SwatchCount; ++n)
        colors[size_t(n - 1)] = getSwatchColor(checkedSwatch(n, "Class ERROR", "void ToolPalette::saveColors(KFile& F)"));
    return ColorPaletteFile::write(F, colors);
}

bool ToolPalette::loadColors(const KFileReference& F)
{
    ColorPaletteFile::Colors colors;
    // Both failures return before a swatch is touched; only the wrong format alerts the user.
    switch (ColorPaletteFile::read(F, colors)) {
    case ColorPaletteFile::ReadResult::Missing:
        return false;
    case ColorPaletteFile::ReadResult::NotAPalette:
        knsAlert(KApplication::translate("Error while reading file"), KApplication::translate("This file is not a Tessuma Colors File!"));
        return false;
    case ColorPaletteFile::ReadResult::Read:
        break;
    }
    // In place: the selection stays, a swatch without an entry keeps its
    // colour.
    for (int32_t n = 1; n <= ColorPaletteFile::SwatchCount; ++n) {
        const std::optional<KColor>& color = colors[size_t(n - 1)];
        if (color)
            paintSwatch(checkedSwatch(n, "Class ERROR", "void ToolPalette::loadColors(KFile& F)"), *color);
    }
    return true;
}
