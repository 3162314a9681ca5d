/*
 * Keeps a text style in three overlapping forms, a character-format record, a font and a colour,
 * and moves it to and from the old stream. Reading accepts versions 1 and 2 and leaves the
 * platform it found in shared flags that other old classes consult later; writing produces version
 * 2 with the Windows tag. Whenever a record is taken over or a read completes, the record's text
 * colour is set again from the colour member, so the two agree.
 */
#include "app/legacy/ZStyleInfo.h"

#include "app/legacy/ZClass.h"
#include "app/legacy/ZFile.h"
#include "app/legacy/ZPlatformFlags.h"

#include <cstdlib>

namespace {

constexpr uint32_t kDefaultMask = 0xF800000F;
// Both Windows records take 60 bytes in the stream, so a block of 120 is a character format
// followed by a font, and one of 60 is a font alone.
constexpr int32_t kRecordSize = 60;

}

ZThing* ZStyleInfo::createInstance() { return new ZStyleInfo(); }

ZStyleInfo::ZStyleInfo()
    : charFormat(std::make_unique<platform::CharFormatRecord>())
{
    const platform::LogFontRecord* native = font.getNativeFont();
    charFormat->setSize(kRecordSize);
    charFormat->setMask(kDefaultMask);
    if (native) {
        charFormat->setHeight(native->getHeight());
        charFormat->setCharSet(native->getCharSet());
        charFormat->setPitchAndFamily(native->getPitchAndFamily());
        charFormat->setFaceName(native->getFaceName());
    }
}

// The base is built with ZThing() because its copy constructor raises an alert; the assignment
// then does the copying.
ZStyleInfo::ZStyleInfo(const ZStyleInfo& Other)
    : ZThing()
{
    *this = Other;
}

ZStyleInfo& ZStyleInfo::operator=(const ZStyleInfo& Other)
{
    if (&Other == this)
        return *this;
    // Each style owns its record, so a copy gets a duplicate of it, or null where the other has
    // none.
    charFormat = Other.charFormat ? std::make_unique<platform::CharFormatRecord>(*Other.charFormat) : nullptr;
    font = Other.font;
    color = Other.color;
    return *this;
}

ZStyleInfo::~ZStyleInfo() = default;

ZClass* ZStyleInfo::getClass() const { return ZClass::findClass("ZStyleInfo"); }

void ZStyleInfo::setCharFormat(const platform::CharFormatRecord& Record)
{
    if (!charFormat)
        charFormat = std::make_unique<platform::CharFormatRecord>();
    *charFormat = Record;
    // The colour goes through ZColor and back, so the record holds exactly what the colour member
    // gives.
    color.setFromColorRef(charFormat->getTextColor());
    charFormat->setTextColor(color.getColorRef());
}

void ZStyleInfo::read(ZFile& F)
{
    legacyPlatformMatters = true;
    int32_t version = 0;
    if (!ZClass::readClassInfo(ZClass::findClass("ZStyleInfo"), F, &version))
        return;
    // Version 1 stores no tag, so this starting value sends its block down the Windows path below.
    int32_t tag = kWindowsTag;
    int32_t length = 0;
    if (version == 2) {
        F.readLong(tag);
        F.readLong(length);
        legacyPlatformKnown = true;
        // The flag outlives this read: ZTumbalSound's conversion picks its file extension by it.
        legacyFromMacintosh = tag == kMacintoshTag;
    } else if (version == 1) {
        F.readLong(length);
    } else {
        // No layout is known for it.
        F.setDamaged();
        return;
    }
    if (!F.expect(length))
        return;
    if (tag == kWindowsTag && (length == 2 * kRecordSize || length == kRecordSize)) {
        uint8_t bytes[kRecordSize];
        if (length == 2 * kRecordSize) {
            F.readBytes(bytes, kRecordSize);
            if (!F.isGood())
                return;
            platform::CharFormatRecord record;
            record.setBytes(bytes);
            setCharFormat(record);
        }
        F.readBytes(bytes, kRecordSize);
        if (!F.isGood())
            return;
        auto native = std::make_unique<platform::LogFontRecord>();
        native->setBytes(bytes);
        const int32_t height = native->getHeight();
        const std::string face = native->getFaceName();
        font.setNativeFont(std::move(native));
        // Font heights are in pixels at 96 to the inch and may be negative: -16 gives -12 from
        // mulDiv, then a size of 12 points.
        font.setFontSize(static_cast<int16_t>(std::abs(platform::mulDiv(height, 72, 96))));
        font.setFontName(ZString(face.c_str()));
    } else {
        // Macintosh blocks land here too, since their tag fails the test above; the stream must
        // still end up just behind the block.
        F.skip(length);
    }
    if (version == 2) {
        color.read(F);
        int16_t size = font.getFontSize();
        int16_t style = static_cast<int16_t>(font.getFontStyle());
        ZString name;
        F.readShort(size);
        F.readShort(style);
        F.readString(name);
        // Name, size and style are taken over together or not at all, and in version 2 they
        // replace what the native record gave.
        if (!F.isGood())
            return;
        font.setFontName(name);
        font.setFontSize(size);
        font.setFontStyle(static_cast<ZFontStyleSet>(style));
    }
    if (!charFormat)
        charFormat = std::make_unique<platform::CharFormatRecord>();
    // The colour bit is added to the mask so that the text colour counts, while the other bits
    // stay as they were.
    charFormat->setMask(charFormat->getMask() | platform::CharFormatRecord::kColorMask);
    charFormat->setTextColor(color.getColorRef());
}

void ZStyleInfo::write(ZFile& F)
{
    ZClass* record = ZClass::findClass("ZStyleInfo");
    if (!record)
        return;
    F.writeLong(record->getClassID());
    F.writeLong(2);
    F.writeLong(kWindowsTag);
    // The length must match the records that follow, 120 with a character format and 60 without,
    // because reading picks the layout by it.
    F.writeLong(charFormat ? 2 * kRecordSize : kRecordSize);
    if (charFormat)
        F.writeBytes(charFormat->getBytes().data(), kRecordSize);
    const ZFont copy = font.getNativeFont() ? font : ZFont();
    F.writeBytes(copy.getNativeFont()->getBytes().data(), kRecordSize);
    ZColor written(color);
    written.write(F);
    F.writeShort(font.getFontSize());
    F.writeShort(static_cast<int16_t>(font.getFontStyle()));
    F.writeString(font.getFontName());
}
