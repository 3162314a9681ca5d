// Styled text of 10,000 characters in 1,000 runs between a text block and
// the styled text control, through the control's messages, beside the same
// per-character format reads and per-run format writes done on a text
// document directly with text cursors. Then one paragraph without line
// breaks, of 10 KB and of 1 MB, wrapped by the line breaker and laid out by
// the control: both should grow with the length, not its square.
#include "controls/win32/KRichEditTextWin32.h"
#include "graphics/KColor.h"
#include "graphics/KFont.h"
#include "graphics/KGraphicsClassBinding.h"
#include "graphics/KTextBlock.h"
#include "graphics/KTextLine.h"
#include "graphics/KTextLineObject.h"
#include "kernel/KNativeOS.h"
#include "platform/NativeControls.h"
#include "platform/RichEdit.h"
#include "platform/Window.h"

#include <QFont>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

constexpr int kLines = 10;
constexpr int kRunsPerLine = 100;
constexpr int kRunLength = 10;

// Builds 10 lines of 100 runs with 10 characters each. Neighbouring runs in a line always differ
// in font family, so no two of them have the same format and could count as one.
KTextBlock makeBlock()
{
    KTextBlock block;
    // Emptied first, as each new line is below, so that the block holds only the lines and runs
    // added here.
    block.removeAllLines();
    for (int l = 0; l < kLines; ++l) {
        auto* line = new KTextLine();
        line->removeAllStyleRuns();
        line->setText("");
        for (int r = 0; r < kRunsPerLine; ++r) {
            KFont font(KString(r % 2 ? "Serif" : "Sans"), 10.0 + (r % 3), kPlatformWindows);
            // r % 8 goes through every combination of the three lowest style bits.
            font.setStyle(KFlagSet(static_cast<uint32_t>(r % 8)));
            const std::string text(kRunLength, static_cast<char>('a' + r % 26));
            // The highest red is 99 * 600 = 59,400, which still fits 16 bits.
            line->appendText(KString(text.c_str()), font, KColor(static_cast<uint16_t>(r * 600), 0, 0));
        }
        block.appendLine(*line);
    }
    return block;
}

struct Control {
    platform::WindowHandle parent = nullptr;
    platform::WindowHandle edit = nullptr;
    Control()
    {
        // The classes must be registered before createWindow is called, since it is given them by
        // name. The parent is made before the edit window, which needs its handle.
        platform::registerNativeControlClasses();
        platform::WindowClassInfo info;
        info.name = "BenchParent";
        info.proc = platform::defaultWindowProc;
        platform::registerWindowClass(info);
        platform::WindowCreation c;
        c.className = "BenchParent";
        c.style = platform::WS_POPUP;
        c.width = 800;
        c.height = 600;
        parent = platform::createWindow(c);
        platform::WindowCreation e;
        e.className = "RichEdit20A";
        e.style = platform::WS_CHILD | platform::WS_VISIBLE | platform::ES_MULTILINE;
        e.width = 780;
        e.height = 580;
        e.parent = parent;
        edit = platform::createWindow(e);
        // Shown, so that the control lays its text out in lines.
        platform::showWindow(parent, platform::SW_SHOW);
    }
    ~Control() { platform::destroyWindow(parent); }
};

// Made at the first call and kept until the program ends. The benchmarks share this one window, so
// a set replaces whatever text the call before it left there.
Control& control()
{
    static Control c;
    return c;
}

// The block is built outside the loop, so only the transfer into the control is timed. One item is
// a run, 1,000 in each pass, as in BM_SetFormatsByCursor.
void BM_SetStyledTextByMessages(benchmark::State& state)
{
    bindGraphicsClasses();
    const KTextBlock block = makeBlock();
    for (auto _ : state)
        setRichEditTextBlockWin32(block, control().edit);
    state.SetItemsProcessed(state.iterations() * kLines * kRunsPerLine);
}

// Fills the control once, then reads it back into a fresh block in each pass. One item is a
// character here, 10,000 in each pass, to match the reads by cursor.
void BM_GetStyledTextByMessages(benchmark::State& state)
{
    bindGraphicsClasses();
    setRichEditTextBlockWin32(makeBlock(), control().edit);
    for (auto _ : state) {
        KTextBlock back;
        getRichEditTextBlockWin32(back, control().edit);
        benchmark::DoNotOptimize(back.getLines().getSize());
    }
    state.SetItemsProcessed(state.iterations() * kLines * kRunsPerLine * kRunLength);
}

// The same work straight on a document: one format write per run, one
// format read per character.
QTextDocument& document()
{
    // The control is made first, so the window layer is up before the first QTextDocument. The
    // document is never deleted, so no destructor of it runs while the program is shutting down.
    static QTextDocument* d = [] {
        control();
        return new QTextDocument();
    }();
    return *d;
}

void BM_SetFormatsByCursor(benchmark::State& state)
{
    QTextDocument& doc = document();
    const QString line(kRunsPerLine * kRunLength, QChar('a'));
    for (auto _ : state) {
        doc.clear();
        QTextCursor c(&doc);
        for (int l = 0; l < kLines; ++l) {
            if (l)
                c.insertBlock();
            c.insertText(line);
        }
        for (int l = 0; l < kLines; ++l) {
            for (int r = 0; r < kRunsPerLine; ++r) {
                const int at = l * (kRunsPerLine * kRunLength + 1) + r * kRunLength;
                c.setPosition(at);
                c.setPosition(at + kRunLength + 1, QTextCursor::KeepAnchor);
                QTextCharFormat f;
                f.setFontFamilies({ r % 2 ? QString("Serif") : QString("Sans") });
                f.setFontPointSize(10.0 + (r % 3));
                // The three low bits of r choose bold, italic and underline, so eight runs in a
                // row show every combination.
                f.setFontWeight(r % 2 ? QFont::Bold : QFont::Normal);
                f.setFontItalic(r & 2);
                f.setFontUnderline(r & 4);
                // QColor takes channels of 8 bits, so the high byte of the 16-bit red is used: r =
                // 99 gives 59,400 >> 8 = 232.
                f.setForeground(QColor((r * 600) >> 8, 0, 0));
                c.mergeCharFormat(f);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kLines * kRunsPerLine);
}

// Reads the document that BM_SetFormatsByCursor filled, so that one has to run first; in an empty
// document n is 0 and nothing is read.
void BM_GetFormatsByCursor(benchmark::State& state)
{
    QTextDocument& doc = document();
    // characterCount includes the closing paragraph separator. Ten lines count 10,010, which
    // leaves 10,009 positions, nine of them the breaks between lines.
    const int n = doc.characterCount() - 1;
    for (auto _ : state) {
        int64_t sum = 0;
        QTextCursor c(&doc);
        for (int p = 0; p < n; ++p) {
            c.setPosition(p);
            // charFormat gives the format of the character before the cursor, so the cursor must
            // stand at p + 1 to read character p.
            c.setPosition(p + 1, QTextCursor::KeepAnchor);
            const QTextCharFormat f = c.charFormat();
            // Every attribute goes into the sum, so none of the reads can be dropped as unused.
            sum += static_cast<int64_t>(f.fontPointSize() * 20) + f.fontWeight() + f.fontItalic()
                   + f.foreground().color().red() + f.fontFamilies().toStringList().value(0).size();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kLines * kRunsPerLine * kRunLength);
}

// Words of 1 to 9 letters in a few styles, as a pasted paragraph has.
KTextLinePtr longParagraph(int64_t bytes)
{
    KTextLinePtr line(new KTextLine());
    line->removeAllStyleRuns();
    std::string run;
    int64_t made = 0;
    for (int r = 0; made < bytes; ++r) {
        run.clear();
        // A run has up to 20 words, whose lengths shift with r: run 0 has words of 1, 4 and 7
        // letters in turn, run 1 of 8, 2 and 5. Filling stops early once the wanted size is
        // reached.
        for (int w = 0; w < 20 && made + int64_t(run.size()) < bytes; ++w) {
            run.append(size_t(1 + (r * 7 + w * 3) % 9), static_cast<char>('a' + (r + w) % 26));
            run += ' ';
        }
        // The last word and its blank can go past the end. With 3 bytes still to make, a run of 5
        // is cut to 3, so the paragraph has exactly the size asked for.
        if (made + int64_t(run.size()) > bytes)
            run.resize(size_t(bytes - made));
        made += int64_t(run.size());
        KFont font(KString(r % 2 ? "DejaVu Serif" : "DejaVu Sans"), 10.0 + (r % 3), kPlatformWindows);
        // The cast wraps from r = 110 on, where 66,000 becomes 464, so a long paragraph with
        // thousands of runs still gets valid colours.
        line->appendText(KString(run.c_str()), font, KColor(0, 0, static_cast<uint16_t>(r * 600)));
    }
    return line;
}

void BM_WrapLongParagraph(benchmark::State& state)
{
    bindGraphicsClasses();
    // The returned window is not used; the call makes sure that it exists before any text is
    // measured.
    control();
    KTextLinePtr line = longParagraph(state.range(0));
    KTextLineObjectPtr object(new KTextLineObject());
    object->setTextLine(*line);
    object->setWrapWidth(400);
    object->setWrapEnabled(true);
    for (auto _ : state) {
        object->computeLayout();
        benchmark::DoNotOptimize(object->getSize());
    }
    // The rate shows the growth: with linear cost it is about the same for both sizes, with cost
    // by the square it falls about a hundredfold from 10 KB to 1 MB.
    state.SetBytesProcessed(state.iterations() * state.range(0));
    state.counters["lines"] = double(object->getWrappedLines()->getSize());
}

void BM_LayOutLongParagraphInTheControl(benchmark::State& state)
{
    bindGraphicsClasses();
    KTextBlock block;
    block.removeAllLines();
    block.appendLine(*longParagraph(state.range(0)));
    platform::LResult lines = 0;
    for (auto _ : state) {
        setRichEditTextBlockWin32(block, control().edit);
        // Asked inside the timed loop, so that layout the control had put off until someone needs
        // it would still be counted.
        lines = platform::sendMessage(control().edit, platform::EM_GETLINECOUNT, 0, 0);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
    state.counters["lines"] = double(lines);
}

void BM_ReadLongParagraphFromTheControl(benchmark::State& state)
{
    bindGraphicsClasses();
    KTextBlock block;
    block.removeAllLines();
    block.appendLine(*longParagraph(state.range(0)));
    // Set once before the loop, so only the way back out of the control is timed.
    setRichEditTextBlockWin32(block, control().edit);
    for (auto _ : state) {
        KTextBlock back;
        getRichEditTextBlockWin32(back, control().edit);
        benchmark::DoNotOptimize(back.getLines().getSize());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

}

BENCHMARK(BM_WrapLongParagraph)->Arg(10 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayOutLongParagraphInTheControl)->Arg(10 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLongParagraphFromTheControl)->Arg(10 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetStyledTextByMessages)->Unit(benchmark::kMillisecond);
// Must stay ahead of BM_GetFormatsByCursor, as benchmarks run in the order of registration and
// that one reads the text and formats left by this one.
BENCHMARK(BM_SetFormatsByCursor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetStyledTextByMessages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetFormatsByCursor)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
