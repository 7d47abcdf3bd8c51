/*
 * Loads the splash picture once at construction, sizes and centres the window by it, and paints it
 * unscaled from the top left corner.
 */
#include "app/gui/form_logo.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "image/dib_stream.h"
#include "image/jpeg_file.h"
#include "image/png_file.h"
#include "settings/settings_paths.h"
#include "ui/gui/canvas.h"
#include "ui/gui/dib_draw.h"

TFormLogo::TFormLogo(QObject* owner)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      TVclComponent(this, owner), picture(std::make_unique<DibStream>())
{
    setObjectName("FormLogo");
    resize(312, 213);
    const std::wstring data = gProgramFolder + L"/Data/";
    // The PNG is tried only when the JPEG fails; if both fail, picture becomes null, which
    // ShowIfLoaded and HasPicture test.
    if (LoadJpegFileW((data + L"zorva.jpg").c_str(), picture.get(), nullptr, 0) ||
        LoadPngFileW((data + L"zorva.png").c_str(), picture.get(), nullptr, 0))
        resize(picture->GetWidth(), picture->GetHeight());
    else
        picture.reset();
    // Centred only now, as the size is final.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

// Defined here because unique_ptr needs the complete DibStream, which the header only declares.
TFormLogo::~TFormLogo() = default;

void TFormLogo::ShowIfLoaded()
{
    if (picture)
        show();
}

void TFormLogo::paintEvent(QPaintEvent*)
{
    if (!picture || !picture->GetBits())
        return;
    QPainter painter(this);
    TCanvas canvas(painter);
    DrawDibStream(canvas, 0, 0, *picture);
}
