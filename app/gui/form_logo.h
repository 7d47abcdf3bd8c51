#pragma once
// TFormLogo: the splash window that covers the building of the main window:
// borderless, always on top, centred on the screen and exactly the size of
// its picture, Data/zorva.jpg or Data/zorva.png under the program folder.
// Without a picture it never shows.
#include <memory>

#include <QWidget>

#include "ui/gui/vcl_events.h"

class DibStream;

class TFormLogo : public QWidget, public TVclComponent {
    Q_OBJECT
public:
    explicit TFormLogo(QObject* owner);
    ~TFormLogo() override;

    // Shows the window when a picture was loaded; nothing otherwise.
    virtual void ShowIfLoaded();
    bool HasPicture() const { return picture != nullptr; }

protected:
    // The picture is the whole face of the window.
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<DibStream> picture;
};
