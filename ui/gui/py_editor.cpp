/*
 * Colours Python source as it is edited and gives the editor its own context menu. Qt calls
 * highlightBlock for a changed line; the tokenizer splits it, and the state at its end is stored
 * with the block, so a construct left open carries on into the next line. The menu sends its
 * commands to the editor and works out which of them apply each time it opens.
 */
#include "ui/gui/py_editor.h"

#include <QContextMenuEvent>
#include <QTextCharFormat>

#include <vector>

const wchar_t* const TPythonFountain::kFileExtensions[1] = {L".py"};

namespace {

// The lowest byte is red, then green, then blue, so 0x800000 becomes a blue of 128. Bits above the
// third byte are dropped.
QColor ToQColor(TColor color)
{
    return QColor(int(color & 0xFF), int(color >> 8 & 0xFF), int(color >> 16 & 0xFF));
}

} // namespace

TPythonFountain::TPythonFountain(QTextDocument* document) : QSyntaxHighlighter(document)
{
    // Written straight into the array, since SetColor would rehighlight the document for each of
    // them. kPyColorDefault needs no entry because highlightBlock skips such tokens.
    colors[kPyColorReserved] = {RGB(0, 0, 128), true};
    colors[kPyColorAnk] = {clBlack, false};
    colors[kPyColorComment] = {RGB(0, 128, 0), false};
    colors[kPyColorDBCS] = {RGB(128, 0, 128), false};
    colors[kPyColorInt] = {RGB(0, 0, 255), false};
    colors[kPyColorStr] = {RGB(128, 0, 0), false};
    colors[kPyColorSymbol] = {RGB(64, 64, 64), false};
    colors[kPyColorBracket] = {RGB(0, 128, 128), false};
}

void TPythonFountain::SetColor(MPyTokenColor kind, const TFountainColor& value)
{
    colors[kind] = value;
    // Formats already given to the text hold the old colour, so the whole document has to be
    // coloured again.
    rehighlight();
}

void TPythonFountain::highlightBlock(const QString& text)
{
    // Qt reports -1 when there is no earlier block or it has no state yet, and that counts as the
    // normal state. Real states therefore must not be negative.
    const int previous = previousBlockState();
    const MPyLineState start = previous < 0 ? kPyStateNormal : static_cast<MPyLineState>(previous);
    std::vector<MPyToken> tokens;
    const MPyLineState end = TokenizePythonLine(text.toStdWString(), start, tokens);
    for (const MPyToken& token : tokens) {
        // Qt drops a block's old formats before this call, so a skipped token also loses any
        // colour it had earlier.
        if (token.color == kPyColorDefault)
            continue;
        QTextCharFormat format;
        format.setForeground(ToQColor(colors[token.color].Color));
        if (colors[token.color].Bold)
            format.setFontWeight(QFont::Bold);
        setFormat(token.start, token.length, format);
    }
    // When this value differs from the one stored before, Qt goes on to the next block. That is
    // how a change on one line recolours the lines after it.
    setCurrentBlockState(end);
}

TPyEditorPopupMenu::TPyEditorPopupMenu(QPlainTextEdit* editor) : QMenu(editor)
{
    // Builds one item whose trigger calls a slot of the editor; a null shortcut leaves the item
    // without one.
    const auto add = [this](const wchar_t* text, const char* shortcut, auto slot, QPlainTextEdit* target) {
        QAction* action = addAction(QString::fromWCharArray(text));
        if (shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
        connect(action, &QAction::triggered, target, slot);
        return action;
    };
    MenuUndo = add(L"元に戻す(&U)", "Ctrl+Z", &QPlainTextEdit::undo, editor);
    MenuRedo = add(L"やり直し(&R)", "Ctrl+Y", &QPlainTextEdit::redo, editor);
    addSeparator();
    MenuCut = add(L"切り取り(&T)", "Ctrl+X", &QPlainTextEdit::cut, editor);
    MenuCopy = add(L"コピー(&C)", "Ctrl+C", &QPlainTextEdit::copy, editor);
    MenuPaste = add(L"貼り付け(&P)", "Ctrl+V", &QPlainTextEdit::paste, editor);
    MenuDelete = addAction(QString::fromWCharArray(L"削除(&D)"));
    // QPlainTextEdit has no slot for deleting the selection. textCursor returns a copy, but
    // removing text through it edits the document itself.
    connect(MenuDelete, &QAction::triggered, editor, [editor] { editor->textCursor().removeSelectedText(); });
    addSeparator();
    MenuSelectAll = add(L"すべて選択(&A)", nullptr, &QPlainTextEdit::selectAll, editor);
    // State is read at each opening, so nothing has to follow the editor's changes in between.
    // Copy needs only a selection and stays available in a read-only editor, unlike the items that
    // change the text.
    connect(this, &QMenu::aboutToShow, this, [this, editor] {
        const bool selected = editor->textCursor().hasSelection();
        const bool writable = !editor->isReadOnly();
        MenuUndo->setEnabled(writable && editor->document()->isUndoAvailable());
        MenuRedo->setEnabled(writable && editor->document()->isRedoAvailable());
        MenuCut->setEnabled(writable && selected);
        MenuCopy->setEnabled(selected);
        MenuPaste->setEnabled(writable && editor->canPaste());
        MenuDelete->setEnabled(writable && selected);
    });
}

// The document owns the fountain and the editor owns the menu, so neither pointer is deleted here.
// The fountain stays tied to this first document and would not follow a later setDocument.
TPyEditor::TPyEditor(QWidget* parent)
    : QPlainTextEdit(parent), Fountain(new TPythonFountain(document())),
      PopupMenu(new TPyEditorPopupMenu(this))
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tabs are four spaces wide, measured in the font of this moment: a space of 8 pixels gives
    // 32. A later font change needs this set again.
    setTabStopDistance(fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 4);
}

void TPyEditor::contextMenuEvent(QContextMenuEvent* event)
{
    // Replaces the standard menu of QPlainTextEdit; exec wants screen coordinates, hence
    // globalPos.
    PopupMenu->exec(event->globalPos());
}
