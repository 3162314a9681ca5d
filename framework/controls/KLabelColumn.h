#pragma once

#include <cstdint>

// A compound control whose label stands in a column before the rest of it.
// Compounds stacked at one left edge with one label width keep their
// columns alike when one of them widens its label for its text.
class KLabelColumn {
public:
    virtual ~KLabelColumn() = default;

    virtual uint16_t getLabelWidth() const = 0;
    // The label column widens by By pixels, the compound by as much.
    virtual void widenLabel(int32_t By) = 0;
};
