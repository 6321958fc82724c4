#pragma once

class TfrmVetlanMain;

// The main menu's ОКТМО book.
void BindOKTMOActions(TfrmVetlanMain& main);
