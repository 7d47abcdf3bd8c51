/*
 * Runs the face extrusion dialog against a fake main window and checks its remembered options, its
 * live preview and the hook through which the core opens it. FakePanes is the application's main
 * window for as long as it lives and turns each repaint into a call of the installed per-draw
 * callback. The repaint count and the temporary object ExtrudeDlg then show what the preview did.
 * Options accepted with OK outlive the dialog, so a test that changes them has to put them back.
 */
#include "tools/modelling/gui/dlg_extrude_face.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "app/application.h"
#include "model/document.h"
#include "model/object.h"
#include "tools/edit_option.h"
#include "ui/gui/max_edit.h"
#include "ui/gui/max_number_edit.h"
#include "ui/gui/vcl_button.h"

namespace {

// Four visible panes whose repaint runs the installed per-draw callback.
class FakePanes : public MMainWindowAccess {
public:
    explicit FakePanes(MDocument* document) : document(document)
    {
        MApplication::GetInstance()->SetMainWindow(this);
        option.axisX = option.axisY = option.axisZ = 1;
    }
    // Takes the pointer out of the application, which would otherwise keep one to a destroyed
    // window.
    ~FakePanes() override { MApplication::GetInstance()->SetMainWindow(nullptr); }
    MDocument* GetDocument() override { return document; }
    void* GetMainWindowHandle() override { return this; }
    // Gives each of the four panes a distinct, non-null address; the bytes themselves carry no
    // data.
    void* GetClientPanelHandle(int pane) override { return handles + pane; }
    bool IsClientPanelVisible(int) override { return true; }
    void RepaintClientPanel(int) override
    {
        // Counted before the callback is looked at, so repaints without an installed callback show
        // up too.
        ++repaints;
        int flags = 0;
        if (callback)
            callback(&option, &flags, data);
    }
    void SetPerDrawCallback(MPerDrawCallback value, void* userData) override
    {
        callback = value;
        data = userData;
    }
    int GetPaneRendererKind(int) override { return 2; }

    MDocument* document;
    EditOption option;
    MPerDrawCallback callback = nullptr;
    void* data = nullptr;
    int repaints = 0;
    char handles[4] = {};
};

// A quad facing +z, selected.
void AddSelectedQuad(MDocument* document)
{
    MObject* o = document->getObject(0);
    for (MPoint p : {MPoint{0, 0, 0}, MPoint{0, 10, 0}, MPoint{10, 10, 0}, MPoint{10, 0, 0}})
        o->AddVertex(p);
    o->AddFace4(4, 0, 1, 2, 3);
    document->addSelectFace(MSelectFace{0, 0}, false);
}

// Runs one modal session: act on the open dialog, then press button.
void RunModal(MDocument* document, const std::function<void(TDlgExtrudeFace&)>& act, bool ok)
{
    // Capturing by reference works because the modal call below does not return until the dialog
    // has closed, so the arguments are still alive when the timer fires.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<TDlgExtrudeFace*>(w); dialog && dialog->isVisible()) {
                act(*dialog);
                (ok ? dialog->OkBtn : dialog->BtnCancel)->click();
            }
    });
    ShowExtrudeFaceDialog(nullptr, document);
}

TEST(DlgExtrudeFace, OpensWithTheLastOkAndCancelKeepsIt)
{
    MDocument document;
    FakePanes panes(&document);
    {
        // The inner block destroys this dialog before the modal session looks for a visible one.
        TDlgExtrudeFace dialog(nullptr);
        EXPECT_EQ(dialog.size(), QSize(209, 189));
        EXPECT_EQ(dialog.RadioType->GetItemIndex(), 0);
        EXPECT_EQ(dialog.EditSize->GetPosition(), 10.0);
        EXPECT_EQ(dialog.EditSize->GetEdit()->text(), "10.00");
        EXPECT_TRUE(dialog.CheckSelectSide->isChecked());
    }
    RunModal(&document,
             [](TDlgExtrudeFace& d) {
                 d.RadioType->SetItemIndex(1);
                 d.EditSize->FSetPosition(-2.5);
                 d.CheckSelectSide->setChecked(false);
             },
             true);
    EXPECT_EQ(TDlgExtrudeFace::RememberedOptions().type, 1);
    EXPECT_FLOAT_EQ(TDlgExtrudeFace::RememberedOptions().size, -2.5f);
    EXPECT_FALSE(TDlgExtrudeFace::RememberedOptions().selectSide);
    RunModal(&document, [](TDlgExtrudeFace& d) { d.EditSize->FSetPosition(7); }, false);
    // The 7 typed before Cancel is dropped and the -2.5 of the last OK stays.
    EXPECT_FLOAT_EQ(TDlgExtrudeFace::RememberedOptions().size, -2.5f);
    TDlgExtrudeFace again(nullptr);
    EXPECT_EQ(again.RadioType->GetItemIndex(), 1);
    EXPECT_EQ(again.EditSize->GetPosition(), -2.5);
    EXPECT_FALSE(again.CheckSelectSide->isChecked());
    // Back to the first values for the tests after this one.
    again.RadioType->SetItemIndex(0);
    again.EditSize->SetPosition(10);
    again.CheckSelectSide->setChecked(true);
    // This dialog was never shown, so its OK handler is called directly to store the values.
    again.OkBtnClick();
}

TEST(DlgExtrudeFace, EveryChangeRedrawsThePreviewAndClosingRemovesIt)
{
    MDocument document;
    AddSelectedQuad(&document);
    FakePanes panes(&document);
    auto dialog = std::make_unique<TDlgExtrudeFace>(nullptr);
    dialog->SetDocument(&document);
    dialog->EditSize->FSetPosition(3);
    EXPECT_EQ(panes.repaints, 0);  // not shown yet
    dialog->show();
    // One repaint for each of the four visible panes; every later change adds four more, giving 8
    // and then 12.
    EXPECT_EQ(panes.repaints, 4);
    MObject* preview = document.findTemp("ExtrudeDlg");
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->visible, 2);
    // The four corners of the quad and four moved copies. Vertex 4 is the copy of the corner at
    // the origin, so it lies 3 units along the face normal.
    ASSERT_EQ(preview->vertexSlots, 8);
    EXPECT_EQ(preview->CountFace(8), 1);
    MPoint n;
    document.getObject(0)->GetFaceNormal(&n, 0);
    EXPECT_EQ(preview->vertices[4].pos, (MPoint{0, 0, 0} + n * 3.0f));

    dialog->EditSize->FSetPosition(4);
    EXPECT_EQ(panes.repaints, 8);
    // The second radio button is type 1, which shifts the copies within the plane of the face, so
    // the x of vertex 4 is no longer 0.
    QTest::mouseClick(dialog->RadioType->findChildren<QRadioButton*>()[1], Qt::LeftButton);
    EXPECT_EQ(panes.repaints, 12);
    EXPECT_EQ(document.findTemp("ExtrudeDlg")->vertexSlots, 8);
    EXPECT_NE(document.findTemp("ExtrudeDlg")->vertices[4].pos.x, 0.0f);  // inset
    // Destroying the dialog is enough to remove the preview object from the document.
    dialog.reset();
    EXPECT_EQ(document.findTemp("ExtrudeDlg"), nullptr);
}

TEST(DlgExtrudeFace, TheCoreAsksThroughTheInstalledDialog)
{
    MDocument document;
    // With no dialog installed the question has no answer, and the caller gets an empty optional.
    EXPECT_FALSE(AskExtrudeFaceOptions(&document).has_value());
    SetExtrudeFaceDialog([](MDocument* d) { return ShowExtrudeFaceDialog(nullptr, d); });
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<TDlgExtrudeFace*>(w); dialog && dialog->isVisible())
                dialog->OkBtn->click();
    });
    const std::optional<ExtrudeFaceOptions> values = AskExtrudeFaceOptions(&document);
    // The hook is global; taken out again, it cannot open a modal dialog in a later test.
    SetExtrudeFaceDialog(nullptr);
    ASSERT_TRUE(values.has_value());
    // These are the first values, which hold here because the earlier test stored them again at
    // its end.
    EXPECT_EQ(values->type, 0);
    EXPECT_FLOAT_EQ(values->size, 10.0f);
    EXPECT_TRUE(values->selectSide);
}

} // namespace
