#pragma once

// Makes the message boxes and the error box the application's dialogs (SetDialogWindows); called
// once by a program with windows, once its QApplication exists.
void InstallDialogWindows();
