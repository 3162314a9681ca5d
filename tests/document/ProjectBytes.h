/*
 * Builds the bytes of a whole project document in memory, so that a test can feed them to a load
 * or compare them with what a save wrote. projectDocument puts a signature and a version number
 * before a named bag, which holds the tape and, if wanted, the page's width and height as two
 * variables.
 */
#pragma once

// The project document's stored form, built from its layout.

#include "tape/TapeTestSupport.h"

#include <string>
#include <utility>
#include <vector>

namespace tapebytes {

inline Bytes variableLong(int32_t v)
{
    return block("KVariable", { section(1, cat({ shortBE(3), longBE(v) })) });
}

inline Bytes pauseBlock(int32_t duration)
{
    return block("TumbalPause", { section(1, cat({ tapeObjectBlock(5, true, ""), longBE(duration) })) });
}

inline Bytes waitBlock()
{
    return block("WaitObject",
        { section(1, cat({ tapeObjectBlock(1, true, ""), Bytes { 0, 0, 1, 1, 1, 1 } })) });
}

// Names and objects as two bags of the same count.
inline Bytes namedBag(const std::vector<std::pair<std::string, Element>>& entries)
{
    // The two lists grow in step: the name at an index belongs to the object at the same index.
    std::vector<Element> names, objects;
    for (const auto& [name, element] : entries) {
        names.push_back({ "KString", stringBlock(name) });
        objects.push_back(element);
    }
    return block("KNamedBag", { section(1, cat({ bagBlock(names), bagBlock(objects) })) });
}

inline Bytes projectDocument(const Bytes& tape, int32_t version = 3, bool withSize = true, int16_t w = 800, int16_t h = 600)
{
    std::vector<std::pair<std::string, Element>> entries = { { "Tape", { "Tape", tape } } };
    // Left out, these two entries make a load fall back on a page size of its own.
    if (withSize) {
        entries.push_back({ "DocumentW", { "KVariable", variableLong(w) } });
        entries.push_back({ "DocumentH", { "KVariable", variableLong(h) } });
    }
    return cat({ text("TUDF"), longBE(version), namedBag(entries) });
}

// With Settings, as the tape writes it: its play settings' flag bits.
inline Bytes storyTape(int32_t position = 1, int32_t settings = -1)
{
    return tapeBlock(
        { { "WaitObject", waitBlock() }, { "TumbalPause", pauseBlock(1500) } }, position, 20, -1, settings);
}

}
