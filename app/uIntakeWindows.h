#pragma once

class TfrmVetlanMain;

// The main menu's commands of the tax data intake windows.
void BindIntakeWindows(TfrmVetlanMain& main);
