#pragma once

class TfrmVetlanMain;

// The main menu's commands of the classifier books: each opens its list over the main window's shared
// data set.
void BindClassifierBooks(TfrmVetlanMain& main);
