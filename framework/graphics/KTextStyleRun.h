#pragma once

#include "graphics/KTextStyle.h"

#include <cstdint>

// A text style that covers a number of consecutive characters of a line.
// The length is stored as given; lines say what zero and negative lengths
// mean to them.
class KTextStyleRun : public KTextStyle {
    K_DECLARE_CLASS(KTextStyleRun)
public:
    KTextStyleRun() = default;
    KTextStyleRun(const KTextStyle& Style, int32_t Length);
    KTextStyleRun(const KTextStyleRun& other);
    ~KTextStyleRun() override = default;

    KTextStyleRun& operator=(const KTextStyleRun& other);
    using KTextStyle::operator=;

    // One class block whose section 1 holds a whole style block and then
    // the length (32-bit). A first section of another tag leaves the run as
    // it was.
    void writeToFile(KFile& F, int32_t Ver) override;
    void readFromFile(KFile& F) override;

    int32_t getLength() const { return length; }
    void setLength(int32_t Length) { length = Length; }

private:
    int32_t length = 0;
};

K_DECLARE_PTR(KTextStyleRun, KTextStylePtr);
