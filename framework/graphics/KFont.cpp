#include "graphics/KFont.h"

#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KFile.h"
#include "kernel/KNativeOS.h"
#include "kernel/win32/KFontServicesWin32.h"

K_DEFINE_CLASS(KFont)

namespace {

constexpr int32_t kPlatformLinux = 3;

// The face and the Windows size of a standard font, as a font value gives
// them (the kernel's stock-font query answers the native faces instead).
void standardFont(int32_t F, KString& Name, double& Size)
{
    if (F == kStandardFontSystem) {
        Name = "System";
        Size = 11.0;
    } else if (F >= kStandardFontApplication && F <= kStandardFontControl) {
        Name = "Arial";
        Size = 11.0;
    } else {
        Name = "helvetica";
        Size = 12.0;
    }
}

}

KFont::KFont()
    : KFont(kStandardFontApplication)
{
}

KFont::KFont(KStandardFont F)
    : platform(knsGetPlatform())
{
    standardFont(F, name, size);
}

KFont::KFont(KStandardFont F, double Size, int32_t Platform)
    : platform(Platform)
{
    standardFont(F, name, size);
    if (Size != 0.0)
        size = Size;
}

KFont::KFont(const KString& Name, double Size, int32_t Platform)
    : name(Name)
    , size(Size != 0.0 ? Size : 12.0)
    , platform(Platform)
{
}

KFont::KFont(const KFont& other)
    : KThing(other)
    , name(other.name)
    , size(other.size)
    , platform(other.platform)
    , style(other.style)
{
}

KFont& KFont::operator=(const KFont& other)
{
    name = other.name;
    size = other.size;
    platform = other.platform;
    style = other.style;
    return *this;
}

double KFont::getSize(int32_t Platform) const
{
    if (Platform == platform)
        return size;
    switch (Platform) {
    case kPlatformMacintosh:
        return kksConvertToMacFontSize(size, platform);
    case kPlatformWindows:
        return kksConvertToWindowsFontSize(size, platform);
    case kPlatformLinux:
        return kksConvertToLinuxFontSize(size, platform);
    default:
        return size;
    }
}

void KFont::writeToFile(KFile& F, int32_t)
{
    KClassWriter writer;
    writer.begin(F, KFont::getStaticClass());
    writer.newSection(1);
    name.writeToFile(F, 1);
    F.writeDouble(size);
    F.writeShort(static_cast<int16_t>(platform));
    style.writeToFile(F, 1);
    writer.end();
}

void KFont::readFromFile(KFile& F)
{
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, KFont::getStaticClass(), version, sections);
    reader.nextSection(tag);
    if (tag == 1) {
        // Read aside first, so that a damaged block changes nothing.
        KString readName;
        double readSize = 0.0;
        int16_t readPlatform = 0;
        KFlagSet readStyle(style);
        readName.readFromFile(F);
        if (reader.fits(10)) {
            F.readDouble(readSize);
            F.readShort(readPlatform);
            readStyle.readFromFile(F);
            if (F.getError() == 0) {
                name = readName;
                size = readSize;
                platform = readPlatform;
                style = readStyle;
            }
        }
    }
    // Past the rest of the section, also one that is not read or holds
    // more than these fields, so that what follows is read in step.
    reader.skipSection();
    reader.end();
}
