/*
 * Shows the register of tax benefits and adds copying, unloading and cancelling an unloading to
 * the base book window. A copy collects the current row's values in m_copied, then runs the
 * ordinary add, and the afterInsert handler writes them into the new row. Adding, editing and both
 * unloading commands end by refreshing the list, so that it shows what the card or the dialogs
 * changed.
 */
#include "analysis/ufrmTaxBenefits.h"

#include "analysis/ufrmCancelTaxBenefitsUnloading.h"
#include "analysis/ufrmTaxBenefit.h"
#include "analysis/ufrmTaxBenefitsUnloadingParams.h"
#include "core/uCommonProcs_GridTools.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "core/uVetlanState.h"

#include <QAction>
#include <QMessageBox>

// Holds IDs such as KBK_ID and not the codes and names shown in the grid, since those are the
// fields the card edits. The order matters: reading and writing the copied values pair up by
// index.
const std::vector<const char*>& TaxBenefitCopiedFields()
{
    static const std::vector<const char*> fields{"REASON_DOC_NAME", "REASON_DOC_NUM",
                                                 "REASON_DOC_DATE", "TAX_TYPE_ID",
                                                 "KBK_ID",          "TAX_BENEFIT_PAYER_CATEGORY_ID",
                                                 "BENEFIT_TYPE"};
    return fields;
}

TfrmTaxBenefits::TfrmTaxBenefits(TVetlanState& state, QWidget* parent)
    : TfrmNhiBook(
          state.ctx, QStringLiteral("frmTaxBenefits"), QStringLiteral("Предоставленные налоговые льготы"),
          {
              {"REASON_DOC_NAME", "Документ-основание для предоставления льготы|Наименование", 40},
              {"REASON_DOC_NUM", "Документ-основание для предоставления льготы|Номер", 10},
              {"REASON_DOC_DATE", "Документ-основание для предоставления льготы|Дата", 10},
              {"TAX_TYPE_CODE", "Вид налога|Код", 6, true},
              {"TAX_TYPE_NAME", "Вид налога|Наименование", 30, true},
              {"KBK_CODE", "Налог (сбор), по которому предоставлена льгота|Код", 22, true},
              {"KBK_NAME", "Налог (сбор), по которому предоставлена льгота|Наименование", 40, true},
              {"TAX_BENEFIT_PAYER_CATEGORY_CODE", "Категория плательщиков, которым предоставлена льгота|Код",
               6, true},
              {"TAX_BENEFIT_PAYER_CATEGORY_NAME",
               "Категория плательщиков, которым предоставлена льгота|Наименование", 30, true},
              {"BENEFIT_TYPE", "Вид предоставленной льготы", 30},
              {"UNLOAD_DATE", "Дата выгрузки", 10, true},
              {"FILE_NAME", "Название файла", 28, true},
          },
          QStringLiteral("TAX_BENEFITS_TBL"),
          [&state](QWidget* list) {
              // The cast holds because this factory is given the list window itself; the card then
              // edits the same data set that the grid shows.
              return new TfrmTaxBenefit(state, list, false, static_cast<TfrmGrid*>(list)->fibdsGrid);
          },
          parent),
      m_state(state)
{
    actCopy = AddBookAction("actCopy", QStringLiteral("Копировать"), [this] { actCopyExecute(); });
    AddBookAction("actUnloadTaxBenefits",
                  QStringLiteral("Выгрузка информации о предоставленных налоговых льготах"),
                  [this] { actUnloadTaxBenefitsExecute(); });
    AddBookAction("actCancelTaxBenefitsUnloading",
                  QStringLiteral("Отмена выгрузки информации о предоставленных налоговых льготах"),
                  [this] { actCancelTaxBenefitsUnloadingExecute(); });
    // A copy's values go in once the base has inserted the row and given it its ID.
    auto ensureId = fibdsGrid.events.afterInsert;
    // The earlier handler is kept by value and called first, as replacing it outright would lose
    // the base's own work on a new row.
    fibdsGrid.events.afterInsert = [this, ensureId](fb::DataSet& d) {
        if (ensureId)
            ensureId(d);
        const auto& fields = TaxBenefitCopiedFields();
        // A copy brings 7 values for the 7 fields. A plain add leaves m_copied empty, so the loop
        // does not run and the row keeps its defaults.
        for (std::size_t i = 0; i < m_copied.size() && i < fields.size(); ++i)
            d.setValue(QString::fromLatin1(fields[i]), m_copied[i]);
    };
    // The table, the key and the insert handler are all set before the query is opened below.
    fibdsGrid.setUpdateTable(QStringLiteral("TAX_BENEFITS_TBL"));
    fibdsGrid.setKeyField(QStringLiteral("ID"));
    OpenNamedDataSet(m_ctx, fibdsGrid, QStringLiteral("TaxBenefits"), {});
    alGridUpdate();
}

// Copying is allowed exactly when editing is, so the base must update the Edit action first.
void TfrmTaxBenefits::alGridUpdate()
{
    TfrmGrid::alGridUpdate();
    // The pointer is null until the constructor has added the action, so an earlier update skips
    // it.
    if (actCopy)
        actCopy->setEnabled(gridAction(TGridAction::Edit)->isEnabled());
}

// Does nothing on a closed data set, so callers need not check.
void TfrmTaxBenefits::refreshKeepingPosition()
{
    if (fibdsGrid.isActive())
        RefreshKeepingPosition(fibdsGrid);
}

void TfrmTaxBenefits::actAddNewExecute()
{
    TfrmGrid::actAddNewExecute();
    refreshKeepingPosition();
}

void TfrmTaxBenefits::actEditExecute()
{
    TfrmGrid::actEditExecute();
    refreshKeepingPosition();
}

// Needs an open data set and a current row; without them it quietly does nothing.
void TfrmTaxBenefits::actCopyExecute()
{
    if (!fibdsGrid.isActive() || !dsGrid.syncDataSetCurrent())
        return;
    // The values are read before the insert, since after it the current row is the new one. They
    // gather in a local vector, so a failed read leaves m_copied untouched.
    std::vector<fb::Value> copied;
    for (const char* field : TaxBenefitCopiedFields())
        copied.push_back(fibdsGrid.value(QString::fromLatin1(field)));
    m_copied = std::move(copied);
    // Empties m_copied on leaving the method, also by an exception; otherwise the next plain add
    // would be filled with this row's values. The insert must therefore happen within the call
    // below.
    struct Clear
    {
        std::vector<fb::Value>& v;
        ~Clear() { v.clear(); }
    } clear{m_copied};
    actAddNewExecute();
}

// The question is asked just when a filter is on, as the unloading does not follow the filter; an
// answer other than Yes stops here.
void TfrmTaxBenefits::actUnloadTaxBenefitsExecute()
{
    if (dsGrid.isFiltered() &&
        QMessageBox::question(
            this, QStringLiteral("Внимание"),
            QStringLiteral("К списку применен фильтр, при экспорте данных фильтр не будет учтён,\r\n"
                           "будут экспортированы все данные, не экспортированные ранее. Продолжить?"),
            QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    {
        // The block destroys the dialog before the list is refreshed. Its result is not looked at,
        // so the refresh follows a cancelled dialog too.
        TfrmTaxBenefitsUnloadingParams dialog(m_state, this);
        dialog.exec();
    }
    refreshKeepingPosition();
}

void TfrmTaxBenefits::actCancelTaxBenefitsUnloadingExecute()
{
    {
        TfrmCancelTaxBenefitsUnloading dialog(m_ctx, this);
        // The current row's stamp is offered as the initial choice. For a row not yet unloaded
        // both values are null and become an empty date and an empty string.
        if (fibdsGrid.isActive() && dsGrid.syncDataSetCurrent()) {
            const fb::Value date = fibdsGrid.value(QStringLiteral("UNLOAD_DATE"));
            const fb::Value file = fibdsGrid.value(QStringLiteral("FILE_NAME"));
            dialog.Preselect(date.isNull() ? QDate() : date.toDate(),
                             file.isNull() ? QString() : file.toString());
        }
        // The query takes the date and file name chosen in the dialog, which may differ from those
        // of the current row.
        if (dialog.exec() == QDialog::Accepted)
            ExecNamedQueryOnce(m_ctx, QStringLiteral("CancelBenefitsUnloading"),
                               {fb::Value(dialog.unloadDate()), dialog.fileName()});
    }
    refreshKeepingPosition();
}
