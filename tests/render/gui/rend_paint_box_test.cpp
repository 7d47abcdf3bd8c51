#include "render/gui/rend_paint_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QOpenGLFunctions>
#include <QTest>
#include <QWidget>

namespace {

// A box of the tests' own: counts what reaches its device hooks.
class CountingBox : public TRendPaintBox {
public:
    using TRendPaintBox::TRendPaintBox;
    bool CheckDevice(int) override { return true; }
    void WMSize(int width, int height) override { sizes.emplace_back(width, height); }
    void DestroyWindowHandle() override
    {
        ++destroyed;
        hadContext = QOpenGLContext::currentContext() == context();
    }
    std::vector<std::pair<int, int>> sizes;
    int destroyed = 0;
    bool hadContext = false;
};

TEST(RendPaintBox, PaintFiresOnPaintAndResizeReachesWMSize)
{
    QWidget panel;
    panel.resize(120, 80);
    auto* box = new CountingBox(&panel);
    box->setGeometry(0, 0, 100, 60);
    int paints = 0;
    QObject* sender = nullptr;
    int resizes = 0;
    box->OnPaint = [&](QObject* s) {
        ++paints;
        sender = s;
        // The pane painting draws with the box's context current.
        QOpenGLContext::currentContext()->functions()->glClearColor(0, 1, 0, 1);
        QOpenGLContext::currentContext()->functions()->glClear(GL_COLOR_BUFFER_BIT);
    };
    box->OnResize = [&](QObject*) { ++resizes; };
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    const QImage picture = box->grabFramebuffer();
    EXPECT_GE(paints, 1);
    EXPECT_EQ(sender, box);
    EXPECT_EQ(picture.pixelColor(50, 30), QColor(0, 255, 0));
    ASSERT_FALSE(box->sizes.empty());
    EXPECT_EQ(box->sizes.back(), std::make_pair(100, 60));

    box->resize(90, 50);
    box->grabFramebuffer();
    EXPECT_EQ(box->sizes.back(), std::make_pair(90, 50));
    EXPECT_EQ(resizes, 0) << "OnResize is stored, never fired";
}

TEST(RendPaintBox, NoHandlerPaintsNothingAndANewTopLevelReleasesTheContextFirst)
{
    QWidget first, second;
    first.resize(60, 40);
    second.resize(60, 40);
    auto* box = new CountingBox(&first);
    box->resize(40, 30);
    first.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
    box->grabFramebuffer(); // OnPaint unset: nothing is drawn and nothing fails
    EXPECT_EQ(box->destroyed, 0);

    // Another top-level window means another context: the box hears of the
    // old one's end while it is still current.
    box->setParent(&second);
    box->show();
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    box->grabFramebuffer();
    EXPECT_EQ(box->destroyed, 1);
    EXPECT_TRUE(box->hadContext);
    EXPECT_TRUE(box->CheckDevice(0));
    // Deleting the box is its own destructor's business: no hook runs on a
    // half-destroyed box.
    delete box;
}

} // namespace
