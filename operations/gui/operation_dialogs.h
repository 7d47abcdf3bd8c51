#pragma once
// Hands the menu operations that ask for parameters their dialogs on
// screen, owned by owner while each runs; once, at the main window's start.
class QObject;

void InstallOperationDialogs(QObject* owner);
