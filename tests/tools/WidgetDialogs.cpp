// Opens the serial-port dialog and a batch conversion that copies the text
// files of a tree it writes, for looking at them in a real window:
//
//   widget_dialogs FOLDER
//       FOLDER/in holds the tree; the conversion writes into FOLDER/out.
// Each dialog runs modally; the serial settings chosen are printed.
#include "core/KFileReference.h"
#include "core/KFileType.h"
#include "core/KVariable.h"
#include "kernel/KApplication.h"
#include "kernel/KKernel.h"
#include "ui/KDialogHandler.h"
#include "widgets/KBatchProcessingDialog.h"
#include "widgets/KFrameworkBinding.h"
#include "widgets/KSerialPortDialog.h"
#include "widgets/KToolsLibrary.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

fs::path folder;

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
};

void Viewer::startUp()
{
    KToolsLibrary::createToolsLibrary();
    KDialogHandler::createDialogHandler();
    for (const char* f : { "a.txt", "notes/b.txt", "notes/old/c.txt", "pictures/d.png", "z.txt" }) {
        fs::create_directories((folder / "in" / f).parent_path());
        std::ofstream((folder / "in" / f).string()) << f;
    }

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

    if (!KFileTypeHandler::hasAssociation(KString("txt")))
        KFileTypeHandler::makeAssociation(KString("txt"), KString("ttxt"), KString("TEXT"), KString("Text"));
    KBatchProcessingDialogPtr batch(new CopyingBatch());
    batch->getAcceptedFileTypes().append(KFileTypeHandler::getAssociation(KString("txt")));
    batch->getInputFolderEditor().getEditControl().setText(KString((folder / "in").string().c_str()));
    batch->getOutputFolderEditor().getEditControl().setText(KString((folder / "out").string().c_str()));
    batch->runModal(OpenAndShow);
    KDialogHandler::destroyDialogHandler();
    KToolsLibrary::destroyToolsLibrary();
    requestQuit();
}

}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: widget_dialogs FOLDER\n");
        return 2;
    }
    folder = fs::absolute(argv[1]);
    knsEnterKernel();
    bindFrameworkLayers();
    auto* application = new Viewer();
    application->run("KWindow");
    KApplication::releaseApplication();
    knsExitKernel();
    return 0;
}
