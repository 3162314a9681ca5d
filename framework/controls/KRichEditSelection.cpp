/*
 * Sets and reads the selection of a rich edit window through its extended selection messages,
 * which carry a range of 32-bit positions.
 */
#include "controls/KRichEditSelection.h"

#include "platform/Messages.h"
#include "platform/RichEdit.h"

#include <algorithm>
#include <cstdint>

void KRichEditSelection::set(platform::WindowHandle h, long Start, long End)
{
    if (!h)
        return;
    // Limits each end to 32 bits, since a plain cast could wrap where long is wider; negative
    // values pass through.
    platform::CharRange range { static_cast<int32_t>(std::clamp<long>(Start, INT32_MIN, INT32_MAX)),
        static_cast<int32_t>(std::clamp<long>(End, INT32_MIN, INT32_MAX)) };
    platform::sendMessage(h, platform::EM_EXSETSEL, 0, reinterpret_cast<platform::LParam>(&range));
}

void KRichEditSelection::get(platform::WindowHandle h, long& Start, long& End)
{
    if (!h)
        return;
    platform::CharRange range;
    platform::sendMessage(h, platform::EM_EXGETSEL, 0, reinterpret_cast<platform::LParam>(&range));
    Start = range.cpMin;
    End = range.cpMax;
}
