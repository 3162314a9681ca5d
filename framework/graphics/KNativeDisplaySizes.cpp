// The display-mode queries that answer sizes: the kernel lists the modes,
// the size type belongs to this layer.
#include "graphics/KGraphicSize.h"
#include "kernel/KNativeDisplay.h"
#include "kernel/win32/KDisplayModesWin32.h"

namespace {

// The bag's slots carry plain numbers in place of pointers, so they must be read as raw data,
// never as objects.
int32_t valueAt(const KBag& modes, int32_t i)
{
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(modes.getDirectDataAt(i)));
}

}

KBag knsGetScreenSizes(int32_t minWidth, int32_t minHeight, int32_t minDepth)
{
    KBag sizes;
    const KBag modes = getDisplayModesWin32(minWidth, minHeight, minDepth);
    // The modes lie flat in groups of three: width, height, depth. Testing i + 2 keeps an
    // incomplete last group from being read.
    for (int32_t i = 0; i + 2 < modes.getSize(); i += 3) {
        const KGraphicSize size(
            static_cast<int16_t>(valueAt(modes, i)), static_cast<int16_t>(valueAt(modes, i + 1)));
        bool seen = false;
        // Modes that differ only in depth share a size: 800 by 600 at 16 and at 32 bits gives one
        // entry, at the place of the first.
        for (int32_t j = 0; j < sizes.getSize() && !seen; ++j)
            seen = static_cast<const KGraphicSize&>(sizes[j]) == size;
        if (!seen)
            sizes.append(*new KGraphicSize(size));
    }
    return sizes;
}

KGraphicSize knsFindDisplayMode(int32_t width, int32_t height, int32_t depth)
{
    const KBag modes = getDisplayModesWin32(width, height, depth);
    for (int32_t i = 0; i + 2 < modes.getSize(); i += 3) {
        // Depth 0 accepts the first mode listed; another depth must match exactly.
        if (depth == 0 || valueAt(modes, i + 2) == depth)
            return KGraphicSize(
                static_cast<int16_t>(valueAt(modes, i)), static_cast<int16_t>(valueAt(modes, i + 1)));
    }
    return KGraphicSize(0, 0);
}

KGraphicSize knsGetLargestDisplaySize(int32_t depth)
{
    const KBag modes = getDisplayModesWin32(0, 0, depth);
    // Starting from zero makes an empty mode list answer 0 by 0.
    int32_t width = 0;
    int32_t height = 0;
    for (int32_t i = 0; i + 2 < modes.getSize(); i += 3) {
        if (valueAt(modes, i) > width && valueAt(modes, i + 1) > height) {
            width = valueAt(modes, i);
            height = valueAt(modes, i + 1);
        }
    }
    return KGraphicSize(static_cast<int16_t>(width), static_cast<int16_t>(height));
}
