#pragma once

class TfrmVetlanMain;

// The main menu's commands of the tax data intake: the check, the load and the resources viewer.
void BindIntakeActions(TfrmVetlanMain& main);
