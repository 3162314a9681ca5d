/*
 * Splits Windows paths into volume, directories, name and extension, joins them again, and keeps a
 * process-wide table of file type texts. The two path readers, parse and ZFile::getPath, clear
 * their target first, then cut views off the front of the text and copy the pieces into strings.
 * They differ on the last part: parse needs a "." to see a file name there, while getPath takes it
 * as the file name either way.
 */
#include "app/legacy/ZPath.h"

#include "app/legacy/ZFile.h"

#include <string_view>

#include <vector>

namespace {

std::vector<std::string>& table()
{
    // Built on the first call, so file types can be added even while other statics are still being
    // initialised.
    static std::vector<std::string> texts;
    return texts;
}

std::string textOf(int32_t Kind, int32_t Field)
{
    const std::vector<std::string>& t = table();
    // Tests the last of the five entries, so a kind counts only when it is complete: with 10
    // texts, kind 1 needs entry 9 and passes, kind 2 needs entry 14 and gives an empty text.
    if (Kind < 0 || static_cast<size_t>(Kind) * 5 + 4 >= t.size())
        return std::string();
    return t[static_cast<size_t>(Kind) * 5 + static_cast<size_t>(Field)];
}

}

int32_t ZPath::addFileType(const char* WindowsExtension, const char* MacExtension, const char* Creator,
    const char* Type, const char* Description)
{
    std::vector<std::string>& t = table();
    for (const char* text : { WindowsExtension, MacExtension, Creator, Type, Description })
        t.emplace_back(text ? text : "");
    // The first kind leaves 5 texts, and 5 / 5 - 1 gives index 0.
    return static_cast<int32_t>(t.size() / 5) - 1;
}

int32_t ZPath::getFileTypeTextCount() { return static_cast<int32_t>(table().size()); }
std::string ZPath::getWindowsExtension(int32_t Kind) { return textOf(Kind, 0); }
std::string ZPath::getMacExtension(int32_t Kind) { return textOf(Kind, 1); }
std::string ZPath::getCreator(int32_t Kind) { return textOf(Kind, 2); }
std::string ZPath::getType(int32_t Kind) { return textOf(Kind, 3); }
std::string ZPath::getDescription(int32_t Kind) { return textOf(Kind, 4); }
// Indices handed out earlier are void after this; the next kind added gets 0 again.
void ZPath::removeAllFileTypes() { table().clear(); }

namespace {

ZString textOf(std::string_view S)
{
    ZString out;
    out.setBytes(S.data(), static_cast<int32_t>(S.size()));
    return out;
}

// The view borrows the bytes of S and holds only until that string changes.
std::string_view viewOf(const ZString& S) { return std::string_view(S.getBytes(), static_cast<size_t>(S.getLength())); }

}

ZPath::ZPath() = default;

ZPath::ZPath(const ZPath& Other)
    : ZThing()
{
    *this = Other;
}

ZPath& ZPath::operator=(const ZPath& Other)
{
    // Without this test removeAll would empty the very list that is about to be copied.
    if (&Other == this)
        return *this;
    volume = Other.volume;
    name = Other.name;
    extension = Other.extension;
    directories.removeAll();
    for (int32_t i = 0; i < Other.getDirectoryCount(); ++i)
        appendDirectory(Other.getDirectory(i));
    // fullPath is not copied, since buildPath makes it afresh.
    return *this;
}

ZPath::~ZPath() = default;

// The bag holds pointers, so each directory becomes a ZString on the heap. getDirectory and
// buildPath cast the entries back to ZString and rely on nothing else being put in.
void ZPath::appendDirectory(const ZString& D)
{
    if (!D.isEmpty())
        directories.append(new ZString(D));
}

ZString ZPath::getDirectory(int32_t Index) const
{
    if (Index < 0 || Index >= directories.getCount()) {
        zAlert("ZPath::getDirectory(long Ix)", "Index out of range!");
        return ZString();
    }
    return *static_cast<const ZString*>(directories.getAt(Index));
}

void ZPath::setFileName(const ZString& Text)
{
    const std::string_view text = viewOf(Text);
    const auto dot = text.rfind('.');
    // Without a dot the extension keeps its earlier value.
    if (dot == std::string_view::npos) {
        name = Text;
        return;
    }
    // Copied first: Text may be this path's own name.
    const ZString before = textOf(text.substr(0, dot));
    extension = textOf(text.substr(dot + 1));
    name = before;
}

void ZPath::clear()
{
    volume.clear();
    directories.removeAll();
    name.clear();
    extension.clear();
    fullPath.clear();
}

void ZPath::setExtensionForKind(int32_t Kind)
{
    extension.clear();
    static const char* const extensions[] = { "BMP", "WAV", "MOV" };
    if (Kind >= 0 && Kind < 3)
        extension = extensions[Kind];
}

void ZPath::set(const ZString& Volume, const ZString& Directory, const ZString&, const ZString& Extension)
{
    directories.removeAll();
    volume = Volume;
    appendDirectory(Directory);
    const ZString stored = name;
    // Splitting the present name again may set the extension, so the one given by the caller has
    // to be stored after it.
    setFileName(stored);
    extension = Extension;
}

void ZPath::parse(const ZString& Text)
{
    // Text must not be a field of this same path, as the fields are emptied before Text is read.
    clear();
    std::string_view rest = viewOf(Text);
    const auto volumeEnd = rest.find(":\\");
    if (volumeEnd != std::string_view::npos) {
        volume = textOf(rest.substr(0, volumeEnd));
        rest.remove_prefix(volumeEnd + 2);
    }
    for (auto slash = rest.find('\\'); slash != std::string_view::npos; slash = rest.find('\\')) {
        appendDirectory(textOf(rest.substr(0, slash)));
        rest.remove_prefix(slash + 1);
    }
    // The first dot splits here: "A.B.C" gives "A" and "B.C", where setFileName would give "A.B"
    // and "C".
    const auto dot = rest.find('.');
    if (dot != std::string_view::npos) {
        name = textOf(rest.substr(0, dot));
        extension = textOf(rest.substr(dot + 1));
    } else {
        appendDirectory(textOf(rest));
    }
}

// Joins the parts in the member fullPath and answers a copy: volume C, directory ART, name TREE
// and extension BMP give "C:\ART\TREE.BMP".
ZString ZPath::buildPath()
{
    fullPath.clear();
    if (!volume.isEmpty()) {
        fullPath.append(volume);
        fullPath.append(":\\");
    }
    for (int32_t i = 0; i < directories.getCount(); ++i) {
        fullPath.append(*static_cast<const ZString*>(directories.getAt(i)));
        fullPath.append('\\');
    }
    fullPath.append(name);
    if (!extension.isEmpty()) {
        fullPath.append('.');
        fullPath.append(extension);
    }
    return fullPath;
}

void ZFile::getPath(ZPath& Out) const
{
    Out.clear();
    std::string_view rest = viewOf(pathName);
    const auto colon = rest.find(':');
    std::vector<std::string_view> parts;
    if (colon != std::string_view::npos) {
        parts.push_back(rest.substr(0, colon));
        rest.remove_prefix(colon + 1);
        // The backslash after the colon is optional, so "C:\A" and "C:A" yield the same parts.
        if (!rest.empty() && rest.front() == '\\')
            rest.remove_prefix(1);
    }
    for (auto slash = rest.find('\\'); slash != std::string_view::npos; slash = rest.find('\\')) {
        parts.push_back(rest.substr(0, slash));
        rest.remove_prefix(slash + 1);
    }
    parts.push_back(rest);
    // A single part means that there was neither a colon nor a backslash, as a colon alone already
    // makes two parts.
    if (parts.size() == 1) {
        Out.setFileName(textOf(parts.front()));
        return;
    }
    // Without a ":" the first part has no volume to be: it is taken as a
    // directory like the others.
    size_t first = 0;
    if (colon != std::string_view::npos) {
        Out.setVolume(textOf(parts.front()));
        first = 1;
    }
    // Stops one short of the end, because the last part goes to setFileName.
    for (size_t i = first; i + 1 < parts.size(); ++i)
        Out.appendDirectory(textOf(parts[i]));
    Out.setFileName(textOf(parts.back()));
}
