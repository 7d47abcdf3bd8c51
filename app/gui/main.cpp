// The program's entry: the application object, where the settings live and
// which language is used, the splash while the main window is built, the
// message loop, and a clean end.
#include <clocale>
#include <memory>
#include <thread>

#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWindow>

#include "app/application.h"
#include "app/gui/close_signals.h"
#include "app/gui/core_hooks.h"
#include "app/gui/form_logo.h"
#include "app/gui/form_main.h"
#include "app/gui/zorva_application.h"
#include "app/program_start.h"
#include "model/application_hooks.h"
#include "operations/gui/dlg_primitive.h"
#include "platform/progress.h"
#include "platform/ticks.h"
#include "settings/settings_paths.h"
#include "ui/gui/form_progress.h"
#include "ui/gui/qt_ui_services.h"
#include "tools/modelling/command_sculpt_process.h"
#include "ui/gui/ui_font.h"

namespace {

// A close signal arrived.
bool closeRequested = false;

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
            // The display maps a new window asynchronously and drops paints
            // before that; the wait for the main window runs no events, so
            // the splash is painted once it is on the screen.
            QElapsedTimer waited;
            waited.start();
            while (splash->windowHandle() && !splash->windowHandle()->isExposed() && waited.elapsed() < 1000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            splash->repaint();
            QCoreApplication::processEvents();
        }
    }
    void CreateMainWindow() override
    {
        std::vector<std::wstring> arguments;
        for (const QString& argument : QCoreApplication::arguments())
            arguments.push_back(argument.toStdWString());
        mainWindow = std::make_unique<TFormMain>(qApp, arguments);
    }
    void CloseSplash() override { splash.reset(); }
    void Run() override
    {
        // A signal that came during the start closes the window at once.
        if (closeRequested) {
            mainWindow->close();
            return;
        }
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
    // The program's name for the desktop. Not the display name, which Qt
    // would append to every window title after the name they begin with.
    QCoreApplication::setApplicationName("Zorvane");
    // Numbers in files never follow the locale.
    std::setlocale(LC_NUMERIC, "C");

    InstallCoreHooks();
    TQtUiServices uiServices;
    SetUiServices(&uiServices);
    SetProgressFactory([]() -> std::unique_ptr<MProgress> {
        auto form = std::make_unique<TFormProgress>(qApp);
        SetFormFont(form.get());
        form->show();
        return form;
    });

    // A signal closes the window once it exists; before, it answers the
    // question being asked (the first start's language) and ends the start.
    InstallCloseSignals(&application, [] {
        closeRequested = true;
        while (QWidget* modal = QApplication::activeModalWidget()) {
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->done(QDialog::Rejected);
            else
                modal->close();
            if (QApplication::activeModalWidget() == modal)
                break;
        }
        if (FormMain)
            FormMain->close();
    });

    InitPathsAndLanguage();

    TProgramWindows windows;
    TSystemClock clock;
    const int exitCode = RunProgram(windows, clock);
    windows.DestroyMainWindow();
    // Its worker thread ends before the statics go.
    ReleaseCommandSculptProcess();
    ReleaseDlgPrimitive();
    MApplication::ReleaseInstance();
    SetProgressFactory({});
    SetUiServices(nullptr);
    return exitCode;
}
