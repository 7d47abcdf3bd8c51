/*
 * Feeds a small Python text to the editor and reads back the colours that highlighting laid over
 * each line. ColourAt finds the format range covering a character, Q turns a palette colour into a
 * QColor for comparison, and the expected colours come from the editor's own Fountain. A second
 * test checks the popup menu's shortcuts.
 */
#include "ui/gui/py_editor.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextLayout>

namespace {

// The foreground at a position of a line of the editor, or an invalid
// colour where the text keeps the editor's own.
QColor ColourAt(const TPyEditor& editor, int line, int position)
{
    // Lines and positions both count from zero.
    const QTextBlock block = editor.document()->findBlockByNumber(line);
    // Ranges are half-open: start 6 with length 5 covers 6 to 10.
    for (const QTextLayout::FormatRange& range : block.layout()->formats())
        if (position >= range.start && position < range.start + range.length)
            return range.format.foreground().color();
    return QColor();
}

QColor Q(TColor color)
{
    // TColor holds red in its low byte, so RGB(1, 2, 3) gives QColor(1, 2, 3).
    return QColor(int(color & 0xFF), int(color >> 8 & 0xFF), int(color >> 16 & 0xFF));
}

} // namespace

TEST(PyEditor, ColoursFollowTheTokensAcrossLines)
{
    TPyEditor editor;
    TFountainColor reserve{RGB(1, 2, 3), true};
    editor.Fountain->SetReserve(reserve);
    editor.setPlainText("print range True # c\nx = '''a\nb''' / y\n");
    const QColor reserved = Q(reserve.Color);
    EXPECT_EQ(ColourAt(editor, 0, 0), reserved);
    EXPECT_EQ(ColourAt(editor, 0, 6), reserved);
    EXPECT_EQ(ColourAt(editor, 0, 12), Q(editor.Fountain->GetAnk().Color));
    EXPECT_EQ(ColourAt(editor, 0, 18), Q(editor.Fountain->GetComment().Color));
    EXPECT_EQ(ColourAt(editor, 1, 6), Q(editor.Fountain->GetBracket().Color));
    // The b follows a triple quote left open on the line before, so it still counts as string
    // text.
    EXPECT_EQ(ColourAt(editor, 2, 0), Q(editor.Fountain->GetBracket().Color));
    EXPECT_EQ(ColourAt(editor, 2, 5), Q(editor.Fountain->GetSymbol().Color));
    EXPECT_EQ(ColourAt(editor, 2, 7), Q(editor.Fountain->GetAnk().Color));

    // Closing the region earlier recolours the following line.
    QTextCursor cursor(editor.document()->findBlockByNumber(1));
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText("'''");
    EXPECT_EQ(ColourAt(editor, 2, 0), Q(editor.Fountain->GetAnk().Color));
}

TEST(PyEditor, PopupMenuCarriesTheUsualShortcuts)
{
    TPyEditor editor;
    EXPECT_EQ(editor.PopupMenu->MenuRedo->shortcut(), QKeySequence("Ctrl+Y"));
    EXPECT_EQ(editor.PopupMenu->MenuUndo->shortcut(), QKeySequence("Ctrl+Z"));
    EXPECT_EQ(editor.PopupMenu->MenuPaste->shortcut(), QKeySequence("Ctrl+V"));
}
