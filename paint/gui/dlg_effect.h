#pragma once
// TDlgEffect: the paint window's image effects dialog. A list of twenty
// effects, the parameters of the chosen one, and two 128 x 128 previews: a
// crop of the image as it is and the same crop with the effect applied on
// the worker thread. Dragging in the first preview moves the crop. The
// paint window applies the chosen effect to the whole image after OK
// (RunEffect without a window).
#include <cstdint>
#include <memory>
#include <string>

#include <QPoint>

#include "image/image_file_io.h"
#include "paint/effect_params.h"
#include "ui/gui/dlg_ok.h"

class QGroupBox;
class QListWidget;
class QWidget;
class TButton;
class TEffectThread;
class TLabel;
class TMaxCheck;
class TMaxColorPanel;
class TMaxEdit;
class TMaxNumberEdit;
class TPaintPanel;
class TRadioButton;

class TDlgEffect : public TDlgOK {
    Q_OBJECT
public:
    explicit TDlgEffect(QObject* owner);
    ~TDlgEffect() override;

    // Keeps a copy of the image as the source of the previews; the crop
    // starts at its top-left.
    void SetImage(DibStream* image);
    // Runs the chosen effect on image after stopping a running one. With a
    // window (the effect preview) it returns at once and the result is shown
    // there when the run ends; without, it waits and the image takes the
    // result. False without an image, or when the effect could not run.
    bool RunEffect(DibStream* image, QWidget* window);
    // Asks a running thread to stop, waits for it and deletes it.
    void StopThread();
    bool IsThreadRunning() const { return thread != nullptr; }

    int GetEffectIndex() const;
    // The values of the controls, with the cloud's seed and colour.
    EffectSettings GetSettings() const;
    // The number edit of that name among the parameter groups, or null.
    TMaxNumberEdit* FindEdit(const char* name) const;

    void ListEffectClick();
    void RefreshPreview();

    QListWidget* ListEffect;
    QGroupBox* GroupSample;
    TLabel* LabelOriginal;
    TPaintPanel* PaintOriginal;
    TLabel* LabelEffect;
    TPaintPanel* PaintEffect;
    TMaxColorPanel* ColorPanel;
    TMaxCheck* CheckMirrorX;
    TMaxCheck* CheckMirrorY;
    TMaxCheck* CheckWhirlClockwise;
    TMaxEdit* EditComposeFile;
    TButton* BtnComposeFile;
    TRadioButton* RadioComposeTile;
    TRadioButton* RadioComposeResize;

    // The preview's effect result as last shown, or null.
    DibStream* GetPreview() const { return shown.get(); }
    // The cloud's seed, set when the cloud is chosen; tests fix it.
    uint32_t cloudSeed = 1;

signals:
    // From the worker: the preview run of that generation ended.
    void PreviewEnded(unsigned generation, bool succeeded);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void MakeGroups();
    QGroupBox* MakeGroup(const char* name, const wchar_t* caption);
    void ShowPreview(unsigned generation, bool succeeded);
    void PaintOriginalPaint();
    void PaintEffectPaint();
    void PaintOriginalMouse(int x, int y, bool pressed, bool released);
    void BtnComposeFileClick();

    std::unique_ptr<TEffectThread> thread;
    // What the running preview changes and where it is shown.
    DibStream* previewImage = nullptr;
    QWidget* previewWindow = nullptr;
    DibReference source;
    DibReference crop;
    DibReference shown;
    int cropX = 0;
    int cropY = 0;
    QPoint lastMouse;
    bool dragging = false;
    QGroupBox* visibleGroup = nullptr;
    QGroupBox* groups[kEffectCount] = {};
    unsigned generation = 0;
};
