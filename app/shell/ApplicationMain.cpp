#include "kernel/KApplication.h"
#include "kernel/KKernel.h"
#include "kernel/KQuitHook.h"
#include "app/dialogs/ControlSamplerDialog.h"
#include "ui/KWindow.h"
#include "widgets/KFrameworkBinding.h"

namespace {

// Stands in for the editor's own application class until the shell has it.
class EditorApplication : public KApplication {
public:
    EditorApplication() { setName("Kelvaro 3"); }
    void startUp() override
    {
        // The main window was made hidden; the start-up shows it.
        if (KWindow* window = hasMainWindow() ? dynamic_cast<KWindow*>(&getMainWindow()) : nullptr) {
            ControlSamplerDialog::installMenu(*window);
            window->show(true);
        }
        startQuitHookFromEnvironment();
    }
};

}

void applicationMain()
{
    bindFrameworkLayers();
    switchCharacter = '/';
    KApplicationPtr application(new EditorApplication());
    application->run("KWindow");
    application.releaseObject();
    KApplication::releaseApplication();
}
