// Opens the framework's dialogs and windows for looking at them in a real
// window:
//
//   widget_dialogs FOLDER [serial] [batch] [longbatch] [document] [text]
//       serial: the serial-port dialog; the settings chosen are printed.
//       batch: a conversion copying the text files of a tree it writes
//           into FOLDER/in to FOLDER/out.
//       longbatch: the same over 3,000 more files in 30 folders, long
//           enough to press Escape or Abort during the run.
//       document: a document window scrolling a picture larger than itself.
//       text: a text document window under a menu bar holding the Edit menu.
// Without a name, serial then batch. The dialogs run modally one after the
// other; the windows stay open until closed.
#include "core/KFileReference.h"
#include "core/KFileType.h"
#include "core/KVariable.h"
#include "graphics/KColor.h"
#include "graphics/KGraphicDevice.h"
#include "graphics/KImage.h"
#include "kernel/KApplication.h"
#include "kernel/KKernel.h"
#include "ui/KDialogHandler.h"
#include "ui/KMenuBar.h"
#include "ui/KMenuManager.h"
#include "widgets/KBatchProcessingDialog.h"
#include "widgets/KDocumentWindow.h"
#include "widgets/KEditMenu.h"
#include "widgets/KFrameworkBinding.h"
#include "widgets/KSerialPortDialog.h"
#include "widgets/KTextDocumentWindow.h"
#include "widgets/KToolsLibrary.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path folder;
std::set<std::string> shown;
int openWindows = 0;

// The run ends when the last of the tool's windows closes.
template <class Window> class ClosingEnds : public Window {
public:
    void open(OpenMode Mode) override
    {
        Window::open(Mode);
        ++openWindows;
    }
    void close() override
    {
        const bool wasOpen = this->isOpen();
        Window::close();
        if (wasOpen && --openWindows == 0)
            KApplication::getApplication()->requestQuit();
    }
};

class CopyingBatch : public KBatchProcessingDialog {
public:
    void processFile(const KFileReference& File, const KDirectory& Target) override
    {
        KFileReference(File).copyEntry(Target);
        getLog().appendLine(KString("Copied ") + File.getPath().getName());
    }
    void endProcessing(bool Aborted) override { getLog().appendLine(KString(Aborted ? "Aborted." : "Done.")); }
};

class Viewer : public KApplication {
public:
    void startUp() override;
    void quit() override;
};

// 1600 x 1200: four coloured quarters under a grid of 100 pixels, each
// crossing labelled with its point, so the part shown tells the origin.
KImagePtr largePicture()
{
    KImagePtr P(new KImage());
    P->create(KGraphicSize(1600, 1200));
    KGraphicDevice& D = P->getGraphicDevice();
    D.paintRectangle(
        KGraphicRectangle(0, 0, 800, 600), KColor(uint16_t(0xFFFF), uint16_t(0xE000), uint16_t(0xE000)));
    D.paintRectangle(
        KGraphicRectangle(800, 0, 800, 600), KColor(uint16_t(0xE000), uint16_t(0xFFFF), uint16_t(0xE000)));
    D.paintRectangle(
        KGraphicRectangle(0, 600, 800, 600), KColor(uint16_t(0xE000), uint16_t(0xE000), uint16_t(0xFFFF)));
    D.paintRectangle(
        KGraphicRectangle(800, 600, 800, 600), KColor(uint16_t(0xFFFF), uint16_t(0xFFFF), uint16_t(0xC000)));
    D.setForeColor(KColor(kColorBlack));
    for (int16_t x = 0; x < 1600; x += 100)
        D.drawVerticalLine(x, 0, 1200);
    for (int16_t y = 0; y < 1200; y += 100)
        D.drawHorizontalLine(0, y, 1600);
    for (int16_t y = 0; y < 1200; y += 100)
        for (int16_t x = 0; x < 1600; x += 100)
            D.drawText(
                KString((std::to_string(x) + "," + std::to_string(y)).c_str()), KGraphicPoint(x + 4, y + 16));
    D.setForeColor(KColor(kColorRed));
    D.setPenSize(4);
    D.frameOval(KGraphicRectangle(650, 450, 300, 300));
    D.frameRectangle(KGraphicRectangle(2, 2, 1596, 1196));
    return P;
}

void openDocumentWindow()
{
    KDocumentWindowPtr W(new ClosingEnds<KDocumentWindow>());
    W->setTitle(KString("Document: a 1600 by 1200 picture"));
    KImagePtr content = largePicture();
    W->getScrollViewControl().getView().setGraphicObject(*content);
    W->setFrame(KGraphicRectangle(80, 80, 480, 360));
    // The window list holds it while it is open.
    W->open(OpenAndShow);
}

void openTextWindow()
{
    KMenuBarPtr bar(new KMenuBar());
    KEditMenuPtr edit(new KEditMenu());
    bar->append(*edit);
    KMenuManager::getMenuManager().installMenuBar(*bar);
    KMenuManager::getMenuManager().showMenuBar(true);

    KTextDocumentWindowPtr W(new ClosingEnds<KTextDocumentWindow>());
    W->setTitle(KString("Text document"));
    W->showMenuBar(true);
    W->setFrame(KGraphicRectangle(600, 80, 440, 300));
    W->open(OpenAndShow);
    W->getEditField().setText(KString("The quick brown fox jumps over the lazy dog."));
}

void runSerialDialog()
{
    KSerialPortDialogPtr serial(new KSerialPortDialog());
    const char* names[] = { "BaudRate", "Parity", "StopBits", "SerialFlow" };
    const int32_t values[] = { 10, 2, 0, 1 };
    KVariablePtr port(new KVariable());
    port->setString(KString("COM3:"));
    serial->setVariable(KString("PortName"), *port);
    for (int i = 0; i < 4; ++i) {
        KVariablePtr v(new KVariable());
        v->setLong(values[i]);
        serial->setVariable(KString(names[i]), *v);
    }
    const int32_t result = serial->runModal(OpenAndShow);
    KVariablePtr out;
    serial->getVariable(KString("PortName"), out);
    std::printf("serial dialog: result %d, port %s", int(result), out->getString().getBytes().c_str());
    for (const char* name : names) {
        serial->getVariable(KString(name), out);
        std::printf(", %s %d", name, int(out->getLong()));
    }
    std::printf("\n");
    std::fflush(stdout);
}

void runBatch(bool Long)
{
    std::vector<std::string> files = { "a.txt", "notes/b.txt", "notes/old/c.txt", "pictures/d.png", "z.txt" };
    for (int i = 0; Long && i < 3000; ++i)
        files.push_back("many/" + std::to_string(i / 100) + "/f" + std::to_string(i % 100) + ".txt");
    for (const std::string& f : files) {
        fs::create_directories((folder / "in" / f).parent_path());
        std::ofstream((folder / "in" / f).string()) << f;
    }
    if (!KFileTypeHandler::hasAssociation(KString("txt")))
        KFileTypeHandler::makeAssociation(KString("txt"), KString("ttxt"), KString("TEXT"), KString("Text"));
    KBatchProcessingDialogPtr batch(new CopyingBatch());
    batch->getAcceptedFileTypes().append(KFileTypeHandler::getAssociation(KString("txt")));
    batch->getInputFolderEditor().getEditControl().setText(KString((folder / "in").string().c_str()));
    batch->getOutputFolderEditor().getEditControl().setText(KString((folder / "out").string().c_str()));
    batch->runModal(OpenAndShow);
}

void Viewer::startUp()
{
    KToolsLibrary::createToolsLibrary();
    KDialogHandler::createDialogHandler();
    if (shown.count("serial"))
        runSerialDialog();
    if (shown.count("batch") || shown.count("longbatch"))
        runBatch(shown.count("longbatch") != 0);
    if (shown.count("document"))
        openDocumentWindow();
    if (shown.count("text"))
        openTextWindow();
    if (openWindows == 0)
        requestQuit();
}

void Viewer::quit()
{
    KDialogHandler::destroyDialogHandler();
    KToolsLibrary::destroyToolsLibrary();
}

}

int main(int argc, char** argv)
{
    const std::set<std::string> known = { "serial", "batch", "longbatch", "document", "text" };
    for (int i = 2; i < argc; ++i)
        shown.insert(argv[i]);
    bool bad = argc < 2;
    for (const std::string& name : shown)
        bad = bad || !known.count(name);
    if (bad) {
        std::fprintf(stderr, "usage: widget_dialogs FOLDER [serial] [batch] [longbatch] [document] [text]\n");
        return 2;
    }
    if (shown.empty())
        shown = { "serial", "batch" };
    folder = fs::absolute(argv[1]);
    knsEnterKernel();
    bindFrameworkLayers();
    auto* application = new Viewer();
    application->run("KWindow");
    KApplication::releaseApplication();
    knsExitKernel();
    return 0;
}
