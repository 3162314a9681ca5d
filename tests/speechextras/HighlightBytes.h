#pragma once

// The stored forms of a highlight medium's parts, built from the layout for
// the tests to hold written SHI bytes against.
#include "core/KFile.h"
#include "core/KFileReference.h"
#include "core/KPath.h"
#include "support/StoredBytes.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace highlightbytes {

using storedbytes::Bytes;

inline Bytes markerBlock(
    int32_t time, int32_t start, int32_t length, const std::string& text, bool selected, int32_t tag = 1)
{
    using namespace storedbytes;
    return block("KSoundHiliteMarker",
        { section(tag,
            cat({ longBE(time), longBE(start), longBE(length), stringBlock(text),
                Bytes { uint8_t(selected) } })) });
}

// A bag filled by appending: the array of its slots, item count, grow 1,
// minimum 0.
inline Bytes markerBag(const std::vector<Bytes>& markers)
{
    using namespace storedbytes;
    std::vector<Bytes> slots;
    for (const Bytes& m : markers)
        slots.push_back(cat({ longBE(idOf("KSoundHiliteMarker")), m }));
    const Bytes array
        = block("KArray", { section(1, cat({ longBE(int32_t(markers.size())), Bytes { 0 }, cat(slots) })) });
    return block(
        "KBag", { section(1, cat({ array, longBE(int32_t(markers.size())), longBE(1), longBE(0) })) });
}

// The core's own block of a file reference, as the medium writes it;
// written through Scratch, which it overwrites.
inline Bytes referenceBytes(const KFileReference& Reference, const std::filesystem::path& Scratch)
{
    {
        KPath path;
        path.setFromNativeString(KString(Scratch.string().c_str()));
        KFile out(path);
        out.create();
        out.open();
        KFileReference(Reference).writeToFile(out, 1);
        out.close();
    }
    std::ifstream in(Scratch, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}
