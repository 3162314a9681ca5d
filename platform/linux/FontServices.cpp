/*
 * Turns a font description into pixel metrics and tables of glyphs and advances per cp1252 byte,
 * so that measuring text is a plain sum. A Font asks cachedFont for its data, which calls makeFont
 * on a miss. That loads a raw font at 100 pixels, reads its design metrics in font units, derives
 * the real pixel size from the requested height and scales the rest by it. The finished data is
 * shared and constant, and the static cache has no lock of its own. fontFamilies stands apart and
 * lists the names that can be asked for.
 */
#include "platform/Text.h"
#include "platform/linux/FontImpl.h"
#include "platform/linux/QtApplication.h"

#include <QFont>
#include <QFontDatabase>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace platform {

namespace {

    // Font tables are big-endian: the bytes 0x07 0x3E give 1854. A read past the end gives 0, and
    // callers cast to int16_t where the field is signed.
    uint16_t be16(const QByteArray& t, int at)
    {
        if (at + 2 > t.size())
            return 0;
        return uint16_t((uint8_t(t[at]) << 8) | uint8_t(t[at + 1]));
    }

    struct DesignMetrics {
        double unitsPerEm = 2048;
        double ascent = 0; // the cell's ascent and descent in font units
        double descent = 0;
        double lineGap = 0;
        double avgWidth = 0;
        // The underline's top (negative below the baseline) and thickness;
        // a thickness of 0 when the font gives none.
        double underlinePosition = 0;
        double underlineThickness = 0;
    };

    DesignMetrics designMetricsOf(const QRawFont& raw)
    {
        DesignMetrics m;
        // An invalid raw font may report no em size; the fallback keeps later divisions by
        // unitsPerEm away from zero.
        m.unitsPerEm = raw.unitsPerEm() > 0 ? raw.unitsPerEm() : 2048;
        QByteArray os2 = raw.fontTable("OS/2");
        QByteArray hhea = raw.fontTable("hhea");
        QByteArray post = raw.fontTable("post");
        if (post.size() >= 12) {
            m.underlinePosition = int16_t(be16(post, 8));
            m.underlineThickness = int16_t(be16(post, 10));
        }
        // usWinDescent, the last field read, ends at byte 78, so shorter tables are left alone.
        if (os2.size() >= 78) {
            // The cell the classic text functions use: usWinAscent, usWinDescent.
            m.ascent = be16(os2, 74);
            m.descent = be16(os2, 76);
            m.avgWidth = int16_t(be16(os2, 2));
        }
        if (hhea.size() >= 10) {
            double hAscent = int16_t(be16(hhea, 4));
            // hhea stores the descender as negative below the baseline, while descent here is
            // positive.
            double hDescent = -double(int16_t(be16(hhea, 6)));
            double gap = int16_t(be16(hhea, 8));
            if (m.ascent <= 0 && m.descent <= 0) {
                m.ascent = hAscent;
                m.descent = hDescent;
            }
            // The gap is what the hhea line spacing adds beyond the cell. With 1854 + 434 + 67 and
            // a cell of 2288 it is 67; with a cell of 2355 or more it is 0.
            m.lineGap = std::max(0.0, hAscent + hDescent + gap - (m.ascent + m.descent));
        }
        if (m.ascent <= 0 && m.descent <= 0) {
            // The raw font answers in pixels at its own size, so they are converted back to font
            // units: 90 pixels at size 100 and 2048 units per em become 1843.2.
            double scale = m.unitsPerEm / std::max(1.0, raw.pixelSize());
            m.ascent = raw.ascent() * scale;
            m.descent = raw.descent() * scale;
        }
        return m;
    }

    QRawFont rawFontFor(const LogFont& d, int pixelSize)
    {
        QFont f(QString::fromStdString(cp1252ToUtf8(d.faceName)));
        f.setPixelSize(std::max(1, pixelSize));
        // A weight of 0 means normal; the clamp keeps other values within the range QFont accepts.
        f.setWeight(QFont::Weight(std::clamp<int>(d.weight == 0 ? 400 : d.weight, 1, 1000)));
        f.setItalic(d.italic);
        f.setKerning(false);
        f.setStyleHint(QFont::SansSerif);
        QRawFont raw = QRawFont::fromFont(f);
        // The fallback takes over the size but not weight or italic, and it may be invalid too, so
        // callers still check.
        if (!raw.isValid()) {
            QFont fallback(QStringLiteral("Liberation Sans"));
            fallback.setPixelSize(std::max(1, pixelSize));
            raw = QRawFont::fromFont(fallback);
        }
        return raw;
    }

    std::shared_ptr<const Font::Impl> makeFont(const LogFont& d)
    {
        ensureQtApplication();
        auto impl = std::make_shared<Font::Impl>();
        impl->description = d;
        QRawFont probe = rawFontFor(d, 100);
        DesignMetrics dm = designMetricsOf(probe);
        int32_t ppem;
        // A negative height is the em size itself, a positive one the whole cell, and 0 means 16.
        // For height 16, 2048 units per em and a cell of 1854 + 434 units, 16 * 2048 / 2288 rounds
        // to 14. At that size the ascent rounds to 13 and the descent to 3, which gives back the
        // 16 asked for.
        if (d.height < 0)
            ppem = -d.height;
        else if (d.height > 0)
            ppem = std::max<int32_t>(
                1, int32_t(std::lround(d.height * dm.unitsPerEm / std::max(1.0, dm.ascent + dm.descent))));
        else
            ppem = 16;
        ppem = std::min<int32_t>(ppem, 4096);
        impl->pixelSize = ppem;
        impl->raw = probe;
        if (impl->raw.isValid())
            impl->raw.setPixelSize(ppem);

        const double scale = ppem / dm.unitsPerEm;
        TextMetrics& tm = impl->metrics;
        tm.ascent = int32_t(std::lround(dm.ascent * scale));
        tm.descent = int32_t(std::lround(dm.descent * scale));
        // Summing the rounded parts, not rounding the sum, keeps height equal to ascent plus
        // descent.
        tm.height = tm.ascent + tm.descent;
        tm.internalLeading = std::max(0, tm.height - ppem);
        tm.externalLeading = int32_t(std::lround(dm.lineGap * scale));
        tm.weight = d.weight == 0 ? 400 : d.weight;
        tm.italic = d.italic;
        tm.underlined = d.underline;
        tm.struckOut = d.strikeOut;
        tm.overhang = 0;

        // Without a valid font the tables stay zero, so text measures as zero wide but still has a
        // height.
        if (impl->raw.isValid()) {
            QString all;
            for (int c = 0; c < 256; ++c)
                all.append(QChar(char16_t(cp1252ToCodePoint(uint8_t(c)))));
            QList<quint32> glyphs = impl->raw.glyphIndexesForString(all);
            // Glyphs are matched to bytes by index, which holds only if the lookup gave exactly
            // one glyph per character.
            if (glyphs.size() == 256) {
                QList<QPointF> adv = impl->raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
                int32_t widest = 0;
                for (int c = 0; c < 256; ++c) {
                    impl->glyphs[c] = glyphs[c];
                    // Control bytes keep their glyph but take no room. Each advance is rounded on
                    // its own, so a text's width is the exact sum of its bytes' widths.
                    impl->advances[c] = c < 0x20 ? 0 : int32_t(std::lround(adv.value(c).x()));
                    widest = std::max(widest, impl->advances[c]);
                }
                tm.maxCharWidth = widest;
            }
            tm.aveCharWidth
                = dm.avgWidth > 0 ? int32_t(std::lround(dm.avgWidth * scale)) : impl->advances['x'];
            // The font's own underline, as the classic text functions draw
            // it; what the raw font guesses only when the font names none.
            if (dm.underlineThickness > 0) {
                // The font's position is negative below the baseline, hence the sign change. At 14
                // pixels and 2048 units per em, -217 becomes 1; the lower bound keeps the line off
                // the baseline at small sizes.
                impl->underlinePosition = std::max(1, int32_t(std::lround(-dm.underlinePosition * scale)));
                impl->lineThickness = std::max(1, int32_t(std::lround(dm.underlineThickness * scale)));
            } else {
                impl->underlinePosition = std::max(1, int32_t(std::lround(impl->raw.underlinePosition())));
                impl->lineThickness = std::max(1, int32_t(std::lround(impl->raw.lineThickness())));
            }
        }
        return impl;
    }

    // Fonts are made per measuring call by the text functions, so made fonts
    // are kept by their description (GUI thread only).
    std::shared_ptr<const Font::Impl> cachedFont(const LogFont& d)
    {
        using Key
            = std::tuple<std::string, int32_t, int32_t, int32_t, int32_t, int32_t, bool, bool, bool, uint8_t>;
        static std::map<Key, std::shared_ptr<const Font::Impl>> cache;
        // A description field that affects the made font has to be part of this key, or two
        // different descriptions would share one font.
        Key key { d.faceName, d.height, d.width, d.escapement, d.orientation, d.weight, d.italic, d.underline,
            d.strikeOut, d.charSet };
        auto it = cache.find(key);
        if (it != cache.end())
            return it->second;
        // Dropping the whole cache is harmless to fonts in use, since they hold their data by
        // shared pointer.
        if (cache.size() >= 256)
            cache.clear();
        auto made = makeFont(d);
        cache.emplace(std::move(key), made);
        return made;
    }

    LogFont stockSystemDescription()
    {
        LogFont d;
        d.faceName = "Arial";
        d.height = 16;
        d.weight = 700;
        return d;
    }

    LogFont stockGuiDescription()
    {
        LogFont d;
        d.faceName = "Arial";
        d.height = -11;
        return d;
    }

}

Font::Font()
    : Font(stockSystem())
{
}

Font::Font(const LogFont& description)
    : d(cachedFont(description))
{
}

Font::~Font() = default;
Font::Font(const Font&) = default;
Font& Font::operator=(const Font&) = default;

Font Font::stockSystem()
{
    static const Font font(stockSystemDescription());
    return font;
}

Font Font::stockDefaultGui()
{
    static const Font font(stockGuiDescription());
    return font;
}

LogFont Font::stockDefaultGuiDescription() { return stockGuiDescription(); }

const LogFont& Font::description() const { return d->description; }
TextMetrics Font::metrics() const { return d->metrics; }

Size Font::extent(std::string_view text) const
{
    int32_t w = 0;
    // The unsigned type matters: bytes from 0x80 up would otherwise give negative indexes where
    // char is signed.
    for (unsigned char c : text)
        w += d->advances[c];
    return { w, d->metrics.height };
}

std::vector<std::string> fontFamilies()
{
    ensureQtApplication();
    std::vector<std::string> names;
    // Documents name the classic faces; their metric-compatible stand-ins
    // answer to those names, so the names are offered too.
    static const std::pair<const char*, const char*> standIns[] = { { "Liberation Sans", "Arial" },
        { "Liberation Serif", "Times New Roman" }, { "Liberation Mono", "Courier New" } };
    for (const QString& family : QFontDatabase::families()) {
        names.push_back(utf8ToCp1252(family.toStdString()));
        for (const auto& [installed, classic] : standIns)
            if (names.back() == installed)
                names.push_back(classic);
    }
    // unique drops only adjacent duplicates, so sorting comes first; a really installed Arial
    // would otherwise be listed twice.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}
