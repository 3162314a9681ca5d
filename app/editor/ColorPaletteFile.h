#pragma once

#include "core/KFileReference.h"
#include "core/KString.h"
#include "graphics/KColor.h"

#include <array>
#include <cstdint>
#include <optional>

// The stored form of the tool palette's sixteen colours: a document of type
// "TUCP", version 2, with one colour entry per swatch ID, "Color 1" to
// "Color 16". Files of the old editor (the type code and sixteen bare
// colour records, 228 bytes) are read, never written.
class ColorPaletteFile {
public:
    static constexpr int32_t TypeCode = 0x54554350; // "TUCP"
    static constexpr int32_t Version = 2;
    static constexpr int32_t SwatchCount = 16;
    static constexpr int32_t OldRecordSize = 14;
    static constexpr int32_t OldFileSize = 4 + SwatchCount * OldRecordSize;

    // The colour of swatch ID n at index n - 1, opaque; an entry the file
    // lacks is empty and its swatch keeps its colour.
    using Colors = std::array<std::optional<KColor>, SwatchCount>;

    enum class ReadResult {
        Missing, // no such file: nothing to do and nothing to say
        Read, // at least one colour came from the file
        NotAPalette, // neither form, or an old file cut short or damaged
    };

    // "Color " and the swatch ID in decimal.
    static KString entryName(int32_t SwatchID);

    // The colours of the current form, else of the old form. Out changes
    // only when the result is Read.
    static ReadResult read(const KFileReference& F, Colors& Out);
    // Writes the current form; the document's own reporting applies.
    static bool write(const KFileReference& F, const std::array<KColor, SwatchCount>& In);

    // The old form from its bytes: false unless the type code and all
    // sixteen records of the old colour class are there.
    static bool parseOldForm(const uint8_t* Bytes, size_t Size, Colors& Out);
};
