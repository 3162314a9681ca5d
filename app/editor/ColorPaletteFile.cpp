#include "app/editor/ColorPaletteFile.h"

#include "core/KFile.h"
#include "core/KThingPtr.h"
#include "kernel/KDocument.h"

#include <string>
#include <vector>

namespace {

// The old reader's class IDs: the name's bytes as signed 8-bit values
// multiplied together, wrapping in 32 bits.
constexpr int32_t oldClassID(const char* Name)
{
    uint32_t product = 1;
    for (const char* p = Name; *p; ++p)
        product *= static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
    return static_cast<int32_t>(product);
}

constexpr int32_t kOldColorClassID = oldClassID("ZColor");

int32_t longAt(const uint8_t* B)
{
    return static_cast<int32_t>((uint32_t(B[0]) << 24) | (uint32_t(B[1]) << 16) | (uint32_t(B[2]) << 8) | uint32_t(B[3]));
}

uint16_t shortAt(const uint8_t* B) { return static_cast<uint16_t>((B[0] << 8) | B[1]); }

}

KString ColorPaletteFile::entryName(int32_t SwatchID)
{
    return KString(("Color " + std::to_string(SwatchID)).c_str());
}

bool ColorPaletteFile::write(const KFileReference& F, const std::array<KColor, SwatchCount>& In)
{
    KDocument document;
    document.setFileReference(*new KFileReference(F));
    document.setTypeCode(TypeCode);
    document.setVersion(Version);
    for (int32_t n = 1; n <= SwatchCount; ++n) {
        KColorPtr color(new KColor(In[size_t(n - 1)]));
        document.putNamedObject(entryName(n), *color, true);
    }
    return document.save();
}

bool ColorPaletteFile::parseOldForm(const uint8_t* Bytes, size_t Size, Colors& Out)
{
    if (!Bytes || Size < 4 || longAt(Bytes) != TypeCode)
        return false;
    if (Size < size_t(OldFileSize))
        return false;
    Colors read;
    for (int32_t n = 0; n < SwatchCount; ++n) {
        const uint8_t* record = Bytes + 4 + n * OldRecordSize;
        // The second header number is the stored version, which the old
        // reader never compared.
        if (longAt(record) != kOldColorClassID)
            return false;
        read[size_t(n)] = KColor(shortAt(record + 8), shortAt(record + 10), shortAt(record + 12));
    }
    Out = read;
    return true;
}

ColorPaletteFile::ReadResult ColorPaletteFile::read(const KFileReference& F, Colors& Out)
{
    if (!F.doesExist())
        return ReadResult::Missing;

    KDocument document;
    document.setFileReference(*new KFileReference(F));
    document.setTypeCode(TypeCode);
    document.setVersion(Version);
    if (document.load()) {
        Colors read;
        bool any = false;
        for (int32_t n = 1; n <= SwatchCount; ++n) {
            // An entry stored empty, or of another class, counts as missing.
            int32_t position = 0;
            if (!document.hasName(entryName(n), &position) || !document.getObjects().hasObjectAt(position))
                continue;
            const auto* color = dynamic_cast<const KColor*>(&document.getObjects().getAt(position));
            if (!color)
                continue;
            // Swatches are opaque: only the components are taken, so a
            // stored transparency (any double, NaN included) plays no part.
            uint16_t r = 0, g = 0, b = 0;
            color->getRGB(r, g, b);
            read[size_t(n - 1)] = KColor(r, g, b);
            any = true;
        }
        if (any) {
            Out = read;
            return ReadResult::Read;
        }
    }

    // The old form: no container, so it is read as bytes. Only the first
    // 228 bytes can matter.
    KFile file(F);
    file.setMode(kFileModeDirect);
    file.open();
    if (!file.isOpen())
        return ReadResult::NotAPalette;
    std::vector<uint8_t> bytes(static_cast<size_t>(OldFileSize));
    const int32_t got = file.read(bytes.data(), OldFileSize);
    file.close();
    if (got <= 0)
        return ReadResult::NotAPalette;
    Colors read;
    if (!parseOldForm(bytes.data(), size_t(got), read))
        return ReadResult::NotAPalette;
    Out = read;
    return ReadResult::Read;
}
