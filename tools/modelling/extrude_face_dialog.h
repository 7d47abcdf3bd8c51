#pragma once
// The push-out operation's dialog as the core sees it: the extrusion type,
// amount and side selection the user confirmed, or nothing when cancelled.
// The main window installs the desktop's dialog; until then, and in tests
// that install none, every request is cancelled.
#include <functional>
#include <optional>

class MDocument;
struct EditOption;

struct ExtrudeFaceOptions {
    // 0 normal, 1 bevel.
    int type = 0;
    float size = 10.0f;
    bool selectSide = true;
};

// Shown over document, whose views it previews in.
using MExtrudeFaceDialog = std::function<std::optional<ExtrudeFaceOptions>(MDocument* document)>;

// Installs dialog (empty restores the cancelling default); returns the one
// installed before.
MExtrudeFaceDialog SetExtrudeFaceDialog(MExtrudeFaceDialog dialog);
std::optional<ExtrudeFaceOptions> AskExtrudeFaceOptions(MDocument* document);

// The dialog's preview, the temporary object "ExtrudeDlg" drawn edges only:
// every selected face of three or more corners of the visible, unlocked
// objects moved by the type's offset, without sides, mirrors or averaging.
void BuildExtrudeDialogPreview(MDocument* document, const EditOption& option, int type, float size);
