// Reads arbitrary bytes as a colour palette file, the current document
// form and the old editor's bare records alike. A damaged file must give a
// clean "not a palette" or a read of real colours: no crash, hang, leak,
// huge allocation or fatal stop. Whatever was read is written and read back
// with the same colours.
#include "app/editor/ColorPaletteFile.h"
#include "app/setup/ProgramClasses.h"
#include "core/KFileReference.h"
#include "core/KPath.h"
#include "core/KString.h"
#include "kernel/KFrameworkRegistration.h"

#include "FuzzScratch.h"
#include "FuzzStartup.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string inputPath;
std::string outputPath;

KFileReferencePtr referenceTo(const std::string& path)
{
    KPath p;
    p.setFromNativeString(KString(path.c_str()));
    return KFileReferencePtr(new KFileReference(p));
}

int32_t longAt(const uint8_t* B)
{
    return static_cast<int32_t>((uint32_t(B[0]) << 24) | (uint32_t(B[1]) << 16) | (uint32_t(B[2]) << 8) | uint32_t(B[3]));
}

// The old form by its own rule: the type code and sixteen records whose
// class is the old colour class.
bool isOldForm(const uint8_t* data, size_t size)
{
    if (size < size_t(ColorPaletteFile::OldFileSize) || longAt(data) != ColorPaletteFile::TypeCode)
        return false;
    int32_t colorClass = 1;
    for (const char* p = "ZColor"; *p; ++p)
        colorClass = static_cast<int32_t>(static_cast<uint32_t>(colorClass) * static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p))));
    for (int32_t n = 0; n < ColorPaletteFile::SwatchCount; ++n)
        if (longAt(data + 4 + n * ColorPaletteFile::OldRecordSize) != colorClass)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzstartup::enterAsTheProgram();
    bindProgramClasses();
    registerProgramClasses();
    registerFrameworkFileTypes();
    const std::string folder = fuzzscratch::makeFolder("kelvaro-fuzz-palette-");
    inputPath = folder + "/input.TUC";
    outputPath = folder + "/output.TUC";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The bare records, straight from the bytes.
    ColorPaletteFile::Colors fromBytes;
    if (ColorPaletteFile::parseOldForm(data, size, fromBytes) != isOldForm(data, size))
        std::abort();

    fuzzscratch::writeInput(inputPath, data, size);
    ColorPaletteFile::Colors read;
    const ColorPaletteFile::ReadResult result = ColorPaletteFile::read(*referenceTo(inputPath), read);
    if (result == ColorPaletteFile::ReadResult::Missing)
        std::abort();
    if (result != ColorPaletteFile::ReadResult::Read)
        return 0;
    bool any = false;
    for (const auto& c : read)
        any = any || c.has_value();
    if (!any)
        std::abort();

    // Written whole and read back, every colour read is there again.
    std::array<KColor, ColorPaletteFile::SwatchCount> colors;
    for (size_t i = 0; i < colors.size(); ++i)
        colors[i] = read[i].value_or(KColor(0, 0, 0));
    if (!ColorPaletteFile::write(*referenceTo(outputPath), colors))
        std::abort();
    ColorPaletteFile::Colors again;
    if (ColorPaletteFile::read(*referenceTo(outputPath), again) != ColorPaletteFile::ReadResult::Read)
        std::abort();
    for (size_t i = 0; i < colors.size(); ++i)
        if (!again[i] || *again[i] != colors[i])
            std::abort();
    return 0;
}
