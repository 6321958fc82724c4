/*
 * Lets the user edit the program's stored parameters. The constructor fills the territory list,
 * then puts the stored values into the widgets, and Save writes all of them back in one call. The
 * territory combo's model is the shared piece: loading searches it for the stored territory and
 * saving takes the code and name from its chosen row, so it has to be filled first. Save is
 * available only while a territory and one of the two column name modes are chosen.
 */
#include "core/ufrmOptions.h"

#include "core/uCommonProcs_Settings.h"
#include "core/uDbContext.h"
#include "core/uVetlanApplication.h"
#include "platform/fb/DataSet.h"
#include "ui_ufrmOptions.h"

#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QStandardItemModel>
#include <QTableView>

namespace {

// Column positions in the territory model. The header labels and the item order in fillTerritories
// have to follow them, since loading and saving read the model by these numbers.
enum TerritoryColumn
{
    ColOktmo,
    ColOkato,
    ColName
};

} // namespace

TfrmOptions::TfrmOptions(TDbContext& ctx, fb::DataSet& oktmo, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmOptions>()), m_ctx(ctx)
{
    ui->setupUi(this);
    fillTerritories(oktmo);
    // Runs after fillTerritories because it looks the stored territory up in the combo's model,
    // and before the connections below, so setting the widgets does not call updateEnabled. The
    // constructor calls that once itself at the end.
    LoadSettings();
    connect(ui->edtRegion, &QLineEdit::textChanged, this, &TfrmOptions::updateEnabled);
    connect(ui->cbbOKTMO, &QComboBox::currentIndexChanged, this, &TfrmOptions::updateEnabled);
    connect(ui->rbFullNames, &QRadioButton::clicked, this, &TfrmOptions::updateEnabled);
    connect(ui->rbCodesOnly, &QRadioButton::clicked, this, &TfrmOptions::updateEnabled);
    // Qt emits clicked for the user's clicks but not for setChecked, so neither loading a stored
    // tick nor taking one back raises the warning.
    connect(ui->chkbRepConstr, &QCheckBox::clicked, this, &TfrmOptions::chkbRepConstrClick);
    connect(ui->btnSave, &QPushButton::clicked, this, &TfrmOptions::btnSaveClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    updateEnabled();
}

TfrmOptions::~TfrmOptions() = default;

// The territories with their drop-down columns "ОКТМО", "ОКАТО", "Наименование"; the combo
// shows the name and keeps the code.
void TfrmOptions::fillTerritories(fb::DataSet& oktmo)
{
    // The dialog owns the model. LoadSettings and btnSaveClick cast the combo's model back to this
    // type without a check, so another kind of model here would break both.
    auto* model = new QStandardItemModel(0, 3, this);
    model->setHorizontalHeaderLabels(
        {QStringLiteral("ОКТМО"), QStringLiteral("ОКАТО"), QStringLiteral("Наименование")});
    const int code = oktmo.fieldIndex(QStringLiteral("OKTMO_CODE"));
    const int okato = oktmo.fieldIndex(QStringLiteral("OKATO_CODE"));
    const int name = oktmo.fieldIndex(QStringLiteral("NAME"));
    // The code and the name are required and OKATO is optional: without that field its column
    // stays empty. With a closed data set or a required field lacking, the list has no rows, no
    // territory can be chosen and Save stays off.
    if (oktmo.isActive() && code >= 0 && name >= 0) {
        for (int i = 0; i < oktmo.recordCount(); ++i) {
            // The loop counts positions in the data set, while rowValue takes a row, so each
            // position is translated first.
            const int row = oktmo.rowIndex(i);
            QList<QStandardItem*> items{
                new QStandardItem(oktmo.rowValue(row, code).toString()),
                new QStandardItem(okato >= 0 ? oktmo.rowValue(row, okato).toString() : QString()),
                new QStandardItem(oktmo.rowValue(row, name).toString())};
            model->appendRow(items);
        }
    }
    auto* view = new QTableView(ui->cbbOKTMO);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    view->setMinimumWidth(480);
    ui->cbbOKTMO->setModel(model);
    ui->cbbOKTMO->setModelColumn(ColName);
    ui->cbbOKTMO->setView(view);
    // The view gets its model from the combo in setView; before that there are no columns to
    // measure.
    view->resizeColumnsToContents();
}

void TfrmOptions::LoadSettings()
{
    ui->edtRegion->setText(GetParameter(m_ctx, QStringLiteral("REGION_NAME")).toString());

    // Territory names repeat: the stored code chooses, the name only when no code is stored.
    auto* model = static_cast<QStandardItemModel*>(ui->cbbOKTMO->model());
    const QString code = GetParameter(m_ctx, QStringLiteral("OKTMO_CODE")).toString();
    const QString name = GetParameter(m_ctx, QStringLiteral("OKTMO_NAME")).toString();
    // The first match ends the search. A stored code that is not in the list leaves -1, without
    // falling back to the name, and an empty stored name matches nothing.
    int chosen = -1;
    for (int r = 0; r < model->rowCount() && chosen < 0; ++r) {
        const bool match = code.isEmpty() ? model->item(r, ColName)->text() == name && !name.isEmpty()
                                          : model->item(r, ColOktmo)->text() == code;
        if (match)
            chosen = r;
    }
    // An index of -1 also clears the first row, which the combo selects by itself when it is given
    // a model. Otherwise an unknown territory would look like a deliberate choice and could be
    // saved.
    ui->cbbOKTMO->setCurrentIndex(chosen);

    switch (IntegerSetting(GetParameter(m_ctx, QStringLiteral("LOAD_COLUMN_NAMES")), 0)) {
    case 0:
        ui->rbFullNames->setChecked(true);
        break;
    case 1:
        ui->rbCodesOnly->setChecked(true);
        break;
    default: // no choice shown: the user picks one before saving
        break;
    }
    ui->edtReceiverName->setText(GetParameter(m_ctx, QStringLiteral("RECEIVER_NAME")).toString());
    ui->chkbRepConstr->setChecked(SettingIsTrue(GetParameter(m_ctx, QStringLiteral("OPEN_REP_CONSTR"))));
    ui->cbLoadCliches->setChecked(SettingIsNotFalse(GetParameter(m_ctx, QStringLiteral("LOAD_CLICHES"))));
    const int format = IntegerSetting(GetParameterDef(m_ctx, QStringLiteral("GRID_FORMAT"), 0), 0);
    // A format outside the combo's entries falls back to the first one: with three entries, a
    // stored 3 or -1 selects 0. The next save then writes that 0.
    ui->cbbGridColumns->setCurrentIndex(format >= 0 && format < ui->cbbGridColumns->count() ? format : 0);
    // Checked only when the loader would load the simple way.
    ui->chkbSimpleLoading->setChecked(SettingIsTrue(GetParameter(m_ctx, QStringLiteral("SIMPLE_LOADING"))));
}

void TfrmOptions::updateEnabled()
{
    ui->btnSave->setEnabled(ui->cbbOKTMO->currentIndex() >= 0 &&
                            (ui->rbFullNames->isChecked() || ui->rbCodesOnly->isChecked()));
}

void TfrmOptions::chkbRepConstrClick(bool checked)
{
    // Only switching the mode on needs a confirmation; clearing the box passes without a question.
    if (!checked || !isVisible())
        return;
    const auto answer = QMessageBox::warning(
        this, QStringLiteral("Внимание!"),
        QStringLiteral(
            "Вы уверены, что хотите открывать отчеты в режиме конструктора?\n\n"
            "Открытие отчетов в режиме конструктора может привести,\nвследствие неосторожных действий,\n"
            "к ошибкам в оформлении и содержимом отчетов."),
        QMessageBox::Yes | QMessageBox::No);
    // Any answer but Yes takes the tick back, so the box stays checked only after an explicit
    // consent.
    if (answer != QMessageBox::Yes)
        ui->chkbRepConstr->setChecked(false);
}

void TfrmOptions::btnSaveClick()
{
    auto* model = static_cast<QStandardItemModel*>(ui->cbbOKTMO->model());
    const int row = ui->cbbOKTMO->currentIndex();
    // Save is normally off without a territory; this guard keeps row -1 from reaching model->item,
    // which would return null and be dereferenced below.
    if (row < 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Each entry holds the parameter's name, its description, its type and its value as text.
        // The names and value forms have to agree with what LoadSettings reads: "1" for codes only
        // and "0" for full names match the cases of its switch.
        SetParameters(
            m_ctx,
            {{QStringLiteral("REGION_NAME"), QStringLiteral("Наименование текущего региона"),
              QStringLiteral("string"), ui->edtRegion->text()},
             {QStringLiteral("OKTMO_NAME"), QStringLiteral("Наименование муниципального образования"),
              QStringLiteral("string"), model->item(row, ColName)->text()},
             {QStringLiteral("OKTMO_CODE"), QStringLiteral("Код муниципального образования"),
              QStringLiteral("string"), model->item(row, ColOktmo)->text()},
             {QStringLiteral("LOAD_COLUMN_NAMES"), QStringLiteral("Загрузка названий полей"),
              QStringLiteral("integer"),
              ui->rbCodesOnly->isChecked() ? QStringLiteral("1") : QStringLiteral("0")},
             {QStringLiteral("RECEIVER_NAME"), QStringLiteral("Наименование получателя файлов"),
              QStringLiteral("string"), ui->edtReceiverName->text()},
             {QStringLiteral("OPEN_REP_CONSTR"), QStringLiteral("Открывать отчет в режиме конструктора"),
              QStringLiteral("boolean"), BoolSettingText(ui->chkbRepConstr->isChecked())},
             {QStringLiteral("LOAD_CLICHES"), QStringLiteral("Загружать клише для полей редактирования"),
              QStringLiteral("boolean"), BoolSettingText(ui->cbLoadCliches->isChecked())},
             {QStringLiteral("GRID_FORMAT"), QStringLiteral("Формат списков по умолчанию"),
              QStringLiteral("integer"), QString::number(ui->cbbGridColumns->currentIndex())},
             {QStringLiteral("SIMPLE_LOADING"),
              QStringLiteral("Использовать упрощённую процедуру загрузки файлов"), QStringLiteral("boolean"),
              BoolSettingText(ui->chkbSimpleLoading->isChecked())}});
    } catch (const std::exception& e) {
        // Override cursors stack in Qt, so each way out must restore exactly once. Here it comes
        // before the error is handled, so that a message would not appear under the wait cursor.
        QApplication::restoreOverrideCursor();
        HandleException(this, e);
        // The dialog stays open with the entered values, so the user can try again or cancel.
        return;
    }
    QApplication::restoreOverrideCursor();
    accept();
}
