/*
 * Reads the unloading stamps of the register once into memory and offers their dates and file
 * names in two lists that narrow each other. A choice in one list refills the other from the
 * stored rows, keeping what was selected there if it still fits. The button to continue is enabled
 * only while both lists stand on a real item. The dialog changes no data itself: the chosen pair
 * is read through unloadDate and fileName.
 */
#include "analysis/ufrmCancelTaxBenefitsUnloading.h"

#include "core/uCommonProcs_NamedQuery.h"
#include "platform/fb/DataSet.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Used both to write the list items and to parse the chosen one back; the two directions must
// share one format or unloadDate would return a null date.
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

void addOnce(QStringList& items, const QString& value)
{
    if (!items.contains(value))
        items << value;
}

// Replaces the items but keeps the selected text where the new list still has it. Otherwise the
// selection falls to index 0, which in both lists is the empty item, meaning no choice.
void refill(QComboBox& combo, const QStringList& items)
{
    const QString remembered = combo.currentText();
    combo.clear();
    combo.addItems(items);
    const int again = combo.findText(remembered);
    combo.setCurrentIndex(again >= 0 ? again : 0);
}

} // namespace

// With rows (01.02.2024, A), (01.02.2024, B) and (05.02.2024, A), file A gives "", "01.02.2024",
// "05.02.2024". Rows without a valid date add nothing.
QStringList UnloadDateItems(const std::vector<TUnloadingStamp>& rows, const QString& fileName)
{
    QStringList items{QString()};
    for (const TUnloadingStamp& r : rows)
        if (r.date.isValid() && (fileName.isEmpty() || r.fileName == fileName))
            addOnce(items, r.date.toString(kDateFormat));
    return items;
}

QStringList UnloadFileNameItems(const std::vector<TUnloadingStamp>& rows, const QDate& date)
{
    QStringList items{QString()};
    for (const TUnloadingStamp& r : rows)
        if (!r.fileName.isEmpty() && (!date.isValid() || r.date == date))
            addOnce(items, r.fileName);
    return items;
}

TfrmCancelTaxBenefitsUnloading::TfrmCancelTaxBenefitsUnloading(TDbContext& ctx, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCancelTaxBenefitsUnloading"));
    setWindowTitle(QStringLiteral("Отмена выгрузки информации о налоговых льготах"));
    setMinimumWidth(420);
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    cbbUnloadDate = new QComboBox(this);
    cbbUnloadDate->setObjectName(QStringLiteral("cbbUnloadDate"));
    form->addRow(QStringLiteral("Дата выгрузки"), cbbUnloadDate);
    cbbFileName = new QComboBox(this);
    cbbFileName->setObjectName(QStringLiteral("cbbFileName"));
    form->addRow(QStringLiteral("Название файла"), cbbFileName);
    column->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(QStringLiteral("Продолжить"), QDialogButtonBox::AcceptRole);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnOK->setEnabled(false);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);

    fb::DataSet ds;
    OpenNamedDataSet(ctx, ds, QStringLiteral("TaxBenefits"), {});
    const int date = ds.fieldIndex(QStringLiteral("UNLOAD_DATE"));
    const int file = ds.fieldIndex(QStringLiteral("FILE_NAME"));
    // If either column is absent from the query the loop does not run, and both lists hold just
    // their empty item, so the dialog cannot be accepted with its button.
    for (int row = 0; ds.isActive() && date >= 0 && file >= 0 && row < ds.totalRowCount(); ++row) {
        const fb::Value& d = ds.rowValue(row, date);
        const fb::Value& f = ds.rowValue(row, file);
        m_rows.push_back({d.isNull() ? QDate() : d.toDate(), f.isNull() ? QString() : f.toString()});
    }
    FillUnloadDates(true);
    FillUnloadFileNames(true);
    connect(cbbUnloadDate, &QComboBox::currentIndexChanged, this,
            &TfrmCancelTaxBenefitsUnloading::cbbUnloadDateChange);
    connect(cbbFileName, &QComboBox::currentIndexChanged, this,
            &TfrmCancelTaxBenefitsUnloading::cbbFileNameChange);
}

void TfrmCancelTaxBenefitsUnloading::FillUnloadDates(bool all)
{
    // Both lists are silenced because refilling moves the current index; its signal would start
    // the other list's refill in the middle of this one.
    const QSignalBlocker dates(cbbUnloadDate), files(cbbFileName);
    refill(*cbbUnloadDate, UnloadDateItems(m_rows, all ? QString() : cbbFileName->currentText()));
}

void TfrmCancelTaxBenefitsUnloading::FillUnloadFileNames(bool all)
{
    const QSignalBlocker dates(cbbUnloadDate), files(cbbFileName);
    refill(*cbbFileName, UnloadFileNameItems(m_rows, all ? QDate() : unloadDate()));
}

void TfrmCancelTaxBenefitsUnloading::cbbUnloadDateChange()
{
    FillUnloadFileNames(false);
    updateOk();
}

void TfrmCancelTaxBenefitsUnloading::cbbFileNameChange()
{
    FillUnloadDates(false);
    updateOk();
}

void TfrmCancelTaxBenefitsUnloading::updateOk()
{
    btnOK->setEnabled(cbbUnloadDate->currentIndex() > 0 && cbbFileName->currentIndex() > 0);
}

void TfrmCancelTaxBenefitsUnloading::Preselect(const QDate& date, const QString& fileName)
{
    // The date goes first: selecting it narrows the files through the change handler, and the name
    // is then looked up among those left. Index above 0 rules out both a missing text (-1) and the
    // empty item (0).
    if (const int i = cbbUnloadDate->findText(date.isValid() ? date.toString(kDateFormat) : QString()); i > 0)
        cbbUnloadDate->setCurrentIndex(i);
    if (const int i = cbbFileName->findText(fileName); i > 0 && !fileName.isEmpty())
        cbbFileName->setCurrentIndex(i);
    updateOk();
}

QDate TfrmCancelTaxBenefitsUnloading::unloadDate() const
{
    // The empty item parses to an invalid date, which UnloadFileNameItems takes as every date, so
    // clearing the date brings all the files back.
    return QDate::fromString(cbbUnloadDate->currentText(), kDateFormat);
}

QString TfrmCancelTaxBenefitsUnloading::fileName() const
{
    return cbbFileName->currentText();
}
