#pragma once

#include "analysis/uTaxUnloading.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class TVetlanState;

// What the two unloading dialogs share: the sender's details, the period and the file's number, read
// from the settings and checked before the unloading of the descendant runs. A refused check or a failed
// unloading keeps the dialog open with what was typed.
class TfrmUnloadingParams : public QDialog
{
    Q_OBJECT
public:
    TUnloadingParams params() const;

    // Seams for the tests: the folder question, the moment and the program's version.
    std::function<QString()> askFolder;
    TUnloadingHost host;

protected:
    TfrmUnloadingParams(TVetlanState& state, const char* name, const QString& caption,
                        const QString& yearLabel, QWidget* parent);

    // Runs the unloading; false when it stopped at a question (nothing to close for).
    virtual bool Unload(const TUnloadingParams& params, const QString& folder) = 0;
    TVetlanState& m_state;

private:
    void FormCreate();
    void btnSaveClick();
    QLineEdit* edit(const char* objectName, int maxLength);

    QLineEdit *edtName, *edtINN, *edtKPP, *edtPhone, *edtSONO, *edtYear, *edtNum, *edtFIO, *edtJobtitle;
    QComboBox* cbbMonth;
    QPushButton* btnSave;
};
