#pragma once
// A source editor for Python: TPyEditor, a plain-text editor whose context
// menu is TPyEditorPopupMenu, coloured by TPythonFountain. Nothing in the
// program's windows shows it yet; it is ready for a script window to host.
#include <QMenu>
#include <QPlainTextEdit>
#include <QSyntaxHighlighter>

#include "ui/python_tokenizer.h"
#include "ui/vcl_colors.h"

// One colour setting of the fountain.
struct TFountainColor {
    TColor Color = clBlack;
    bool Bold = false;
};

class TPythonFountain : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit TPythonFountain(QTextDocument* document);

    // The six colour settings, the reserved-word colour and the colour of
    // the triple-quote brackets. The setters copy and recolour.
    const TFountainColor& GetAnk() const { return colors[kPyColorAnk]; }
    const TFountainColor& GetComment() const { return colors[kPyColorComment]; }
    const TFountainColor& GetDBCS() const { return colors[kPyColorDBCS]; }
    const TFountainColor& GetInt() const { return colors[kPyColorInt]; }
    const TFountainColor& GetStr() const { return colors[kPyColorStr]; }
    const TFountainColor& GetSymbol() const { return colors[kPyColorSymbol]; }
    const TFountainColor& GetReserve() const { return colors[kPyColorReserved]; }
    const TFountainColor& GetBracket() const { return colors[kPyColorBracket]; }
    void SetAnk(const TFountainColor& value) { SetColor(kPyColorAnk, value); }
    void SetComment(const TFountainColor& value) { SetColor(kPyColorComment, value); }
    void SetDBCS(const TFountainColor& value) { SetColor(kPyColorDBCS, value); }
    void SetInt(const TFountainColor& value) { SetColor(kPyColorInt, value); }
    void SetStr(const TFountainColor& value) { SetColor(kPyColorStr, value); }
    void SetSymbol(const TFountainColor& value) { SetColor(kPyColorSymbol, value); }
    void SetReserve(const TFountainColor& value) { SetColor(kPyColorReserved, value); }
    void SetBracket(const TFountainColor& value) { SetColor(kPyColorBracket, value); }

    // The file extensions the colouring is for.
    static const wchar_t* const kFileExtensions[1];

protected:
    void highlightBlock(const QString& text) override;

private:
    void SetColor(MPyTokenColor kind, const TFountainColor& value);

    // Indexed by MPyTokenColor; kPyColorDefault keeps the editor's colour.
    TFountainColor colors[kPyColorBracket + 1];
};

class TPyEditorPopupMenu : public QMenu {
    Q_OBJECT
public:
    // The items act on editor, each enabled as the editor's state allows.
    explicit TPyEditorPopupMenu(QPlainTextEdit* editor);

    QAction* MenuUndo;
    QAction* MenuRedo;
    QAction* MenuCut;
    QAction* MenuCopy;
    QAction* MenuPaste;
    QAction* MenuDelete;
    QAction* MenuSelectAll;
};

class TPyEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TPyEditor(QWidget* parent = nullptr);

    TPythonFountain* Fountain;
    TPyEditorPopupMenu* PopupMenu;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};
