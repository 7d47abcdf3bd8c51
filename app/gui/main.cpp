// The program's entry: the application object, where the settings live and
// which language is used, the splash while the main window is built, the
// message loop, and a clean end.
#include <clocale>
#include <memory>
#include <thread>

#include <QGuiApplication>
#include <QScreen>

#include "app/application.h"
#include "app/gui/close_signals.h"
#include "app/gui/form_logo.h"
#include "app/gui/form_main.h"
#include "app/gui/zorva_application.h"
#include "app/program_start.h"
#include "image/image_library_adapter.h"
#include "model/application_hooks.h"
#include "platform/ticks.h"
#include "settings/primary_screen.h"
#include "settings/settings_paths.h"
#include "ui/gui/qt_ui_services.h"

namespace {

class TSystemClock : public MStartClock {
public:
    uint32_t GetTickCount() override { return ::GetTickCount(); }
    void Sleep(uint32_t milliseconds) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

class TProgramWindows : public MProgramWindows {
public:
    void ShowSplash() override
    {
        splash = std::make_unique<TFormLogo>(qApp);
        splash->ShowIfLoaded();
    }
    void UpdateSplash() override
    {
        if (splash && splash->isVisible()) {
            splash->repaint();
            QCoreApplication::processEvents();
        }
        QGuiApplication::setApplicationDisplayName("Zorvane");
    }
    void CreateMainWindow() override { mainWindow = std::make_unique<TFormMain>(qApp); }
    void CloseSplash() override { splash.reset(); }
    void Run() override
    {
        InstallCloseSignals(mainWindow.get(), [this] {
            // A box the window is waiting on is answered as its close box
            // would, so that the window can close.
            while (QWidget* modal = QApplication::activeModalWidget())
                if (!modal->close())
                    break;
            mainWindow->close();
        });
        mainWindow->OnClosed = [](QObject*) { QCoreApplication::quit(); };
        mainWindow->show();
        QApplication::exec();
    }
    void ShowException(const std::exception& error) override { TZorvaApplication::ShowException(error); }

    // The window is destroyed before the bridge that reaches it.
    void DestroyMainWindow() { mainWindow.reset(); }

private:
    std::unique_ptr<TFormLogo> splash;
    std::unique_ptr<TFormMain> mainWindow;
};

} // namespace

int main(int argc, char** argv)
{
    TZorvaApplication application(argc, argv);
    QGuiApplication::setApplicationDisplayName("Zorvane");
    // Numbers in files never follow the locale.
    std::setlocale(LC_NUMERIC, "C");

    SetPrimaryScreenHeightSource([] {
        QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->geometry().height() : 0;
    });
    InstallImageLibrary();
    TQtUiServices uiServices;
    SetUiServices(&uiServices);

    InitPathsAndLanguage();

    TProgramWindows windows;
    TSystemClock clock;
    const int exitCode = RunProgram(windows, clock);
    windows.DestroyMainWindow();
    MApplication::ReleaseInstance();
    SetUiServices(nullptr);
    return exitCode;
}
