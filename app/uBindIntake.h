#pragma once

class TfrmVetlanMain;

// The main menu's check of tax-service files.
void BindIntakeActions(TfrmVetlanMain& main);
