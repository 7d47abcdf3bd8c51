#pragma once
// Installs the desktop's forms as the menu operations' dialogs: each opens
// modally, owned by owner, with the UI font, and gives back its values on OK.
class QObject;

void InstallOperationDialogs(QObject* owner);
