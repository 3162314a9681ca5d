#include "core/KComparable.h"

K_DEFINE_CLASS(KComparable)

// A bare comparable has no order of its own: every operator reports that it
// should not have been called and answers true.
bool KComparable::operator==(const KComparable&) const
{
    reportError(11, "KComparable::operator==");
    return true;
}

bool KComparable::operator!=(const KComparable&) const
{
    reportError(11, "KComparable::operator!=");
    return true;
}

bool KComparable::operator>(const KComparable&) const
{
    reportError(11, "KComparable::operator>");
    return true;
}

bool KComparable::operator<(const KComparable&) const
{
    reportError(11, "KComparable::operator<");
    return true;
}

bool KComparable::operator>=(const KComparable&) const
{
    reportError(11, "KComparable::operator>=");
    return true;
}

bool KComparable::operator<=(const KComparable&) const
{
    reportError(11, "KComparable::operator<=");
    return true;
}
