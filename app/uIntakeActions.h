#pragma once

class TfrmVetlanMain;

// The main menu's commands of the monthly intake.
void BindIntakeActions(TfrmVetlanMain& main);
