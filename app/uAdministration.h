#pragma once

class TfrmVetlanMain;

// The menu "Администрирование": backup and restore of the database.
void BindAdministration(TfrmVetlanMain& main);
