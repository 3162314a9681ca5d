// Figures of the image dialog's preview of a 4000 x 3000 JPEG: one update
// of it as it is, with white let through by the hard and the soft mask, and
// flipped, against one plain decode of the same file by the image kit in
// the same run (target: within 3 decodes). Prints them; not a test.
#include "EditorBenchApplication.h"
#include "app/dialogs/ImageDialog.h"
#include "app/editor/TumbalApplication.h"
#include "app/editor/TumbalWindow.h"
#include "app/setup/ProgramClasses.h"
#include "core/KFileReference.h"
#include "core/KPath.h"
#include "graphics/KImage.h"

#include <jpeglib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
// Odd, so that the median is one measured run: the fourth of seven.
constexpr int kRuns = 7;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Takes a copy, so the caller's order survives the sort. The list must not be empty.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A photograph-like picture: smooth gradients with a white sky above, so
// that the masks have edges to find.
void writeJpeg(const std::string& File)
{
    FILE* f = std::fopen(File.c_str(), "wb");
    if (!f)
        std::abort();
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    // The error handler is set before the compressor is created, because creating it can already
    // report an error.
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, f);
    info.image_width = kWidth;
    info.image_height = kHeight;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; the quality comes
    // after, or the defaults would replace it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(kWidth) * 3);
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (info.next_scanline < info.image_height) {
        const int y = int(info.next_scanline);
        for (int x = 0; x < kWidth; ++x) {
            // The lower edge of the sky is a sawtooth: it falls from row 1000 to row 1099 over 500
            // columns and then jumps back, eight times across the picture.
            const bool sky = y < kHeight / 3 + (x % 500) / 5;
            // Below the sky, red and green stay under 255 (column 3999 gives 254), so before
            // compression only the sky is pure white.
            row[size_t(x) * 3] = sky ? 255 : uint8_t(x * 255 / kWidth);
            row[size_t(x) * 3 + 1] = sky ? 255 : uint8_t(y * 255 / kHeight);
            row[size_t(x) * 3 + 2] = sky ? 255 : uint8_t((x + y) % 256);
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    // Finishing writes the buffered rest to the file, so the file is closed last.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(f);
}

// Decodes kRuns times into a new image and answers the median. The size check and the release of
// the image fall outside the timed stretch.
double decodeOnce(const KFileReference& File)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        const Clock::time_point start = Clock::now();
        KImagePtr image(new KImage());
        image->createFromFile(File);
        times.push_back(ms(Clock::now() - start));
        if (image->getSize() != KGraphicSize(kWidth, kHeight))
            std::abort();
    }
    return median(times);
}

// Updates the same dialog kRuns times with its boxes unchanged and answers the median. A preview
// without an image aborts, so that a failed update cannot pass as a fast one.
double previewOnce(ImageDialog& Dialog)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        const Clock::time_point start = Clock::now();
        Dialog.updatePreview();
        times.push_back(ms(Clock::now() - start));
        if (!Dialog.getPreview().hasImage())
            std::abort();
    }
    return median(times);
}

void run()
{
    // The process id in the name keeps two runs at the same time out of each other's folder.
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("kelvaro-bench-preview-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "photo.jpg").string();
    writeJpeg(file);
    KPath path;
    path.setFromNativeString(KString(file.c_str()));
    const KFileReference ref(path);

    // An element already placed on that picture, edited.
    TumbalImagePtr element(new TumbalImage());
    element->setFileReference(ref);
    element->setBounds(KGraphicRectangle(0, 0, 320, 240));
    ImageDialogPtr dialog(new ImageDialog());
    dialog->openForEdit(*element);

    // Measured once; every setting below is compared with this figure.
    const double decode = decodeOnce(ref);
    struct Setting {
        const char* what;
        bool transparent, blur, flip;
    } settings[] = {
        { "as it is", false, false, false },
        { "white let through, hard mask", true, false, false },
        { "white let through, soft mask", true, true, false },
        { "soft mask, flipped both ways", true, true, true },
    };
    std::printf("one plain decode of a %d x %d JPEG by the image kit: %.1f ms (median of %d)\n", kWidth, kHeight,
        decode, kRuns);
    for (const Setting& s : settings) {
        // All four boxes are set for every row, because the dialog is reused and would keep the
        // state of the row before.
        dialog->getTransparentBox().select(s.transparent);
        dialog->getBlurBox().select(s.blur);
        dialog->getFlipHorizontalBox().select(s.flip);
        dialog->getFlipVerticalBox().select(s.flip);
        const double preview = previewOnce(*dialog);
        // A preview of 300 ms against a decode of 100 ms prints 3.00 decodes, just at the target.
        std::printf("one preview update, %s: %.1f ms (%.2f decodes); target within 3 decodes\n", s.what, preview,
            preview / decode);
    }
    // The dialog is closed before its picture is deleted; a failed removal is ignored rather than
    // thrown.
    dialog->close();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}

int main()
{
    // The final 0 keeps a platform or driver chosen in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    bindProgramClasses();
    auto* application = new EditorBenchApplication();
    // The class is registered under the same name that run is given below.
    TumbalWindow::registerClass("TumbalWindow", KWindow::getStaticClass(), 1);
    // The measuring is handed over before the application runs, since the dialog needs a running
    // application.
    application->onStartUp = [] { run(); };
    application->run("TumbalWindow");
    TumbalWindow::releaseTumbalWindow();
    KApplication::releaseApplication();
    return 0;
}
