#pragma once
// The real main window over a program folder of its own, shown and active,
// for the end-to-end tests that work in the perspective pane.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include <QApplication>
#include <QPoint>
#include <QSize>

#include "app/gui/form_main.h"
#include "model/document.h"
#include "model/scene.h"
#include "settings/language.h"
#include "settings/settings_record.h"
#include "tests/app/gui/program_folder.h"
#include "tests/platform/fake_ui_services.h"
#include "ui/gui/vcl_panel.h"

class MainWindowFixture : public ::testing::Test {
protected:
    explicit MainWindowFixture(std::string tag, QSize size = QSize(900, 700), std::string ini = "")
        : tag(std::move(tag)), size(size), ini(std::move(ini))
    {
    }

    void SetUp() override
    {
        folder = MakeProgramFolder(tag, ini);
        window = std::make_unique<TFormMain>(nullptr);
        window->resize(size);
        window->show();
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
    }
    void TearDown() override
    {
        window.reset();
        std::filesystem::remove_all(folder);
        // The language tables outlive the window: the next test starts
        // with the built-in texts, as a fresh program does.
        gIniInfo.Language[0] = 0;
        GetLanguageTable().SetLanguage(L"");
    }

    MDocument* Document() const { return window->GetCurrentDocument(); }
    QWidget* Pane() const { return window->panes[0].clientPanel; }
    // The client pixel of a world point in pane 0, the one pane shown.
    QPoint PixelOf(const MPoint& world) const
    {
        const MScene* scene = Document()->scenes[0];
        MPoint s;
        scene->WorldToScreen(world, nullptr, &s);
        return QPoint(scene->centerX + int(std::lround(s.x)), scene->centerY - int(std::lround(s.y)));
    }

    std::filesystem::path folder;
    FakeUiServices ui;
    std::unique_ptr<TFormMain> window;

private:
    std::string tag;
    QSize size;
    std::string ini;
};
