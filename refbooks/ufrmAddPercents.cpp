/*
 * Collects a list of КБК codes and a list of territories and writes one set of shares for every
 * pair of them. Both lists are fed from lookup combos over books opened in the constructor; a
 * territory item carries its code in Qt::UserRole, and the item without one stands for all
 * territories. The commands are actions made by makeAction, which catches what they throw and then
 * has alPercentsUpdate set what is enabled. A change of a share makes ceChange recompute the
 * remaining one, and saving checks the sum and the signs before it goes through the pairs.
 */
#include "refbooks/ufrmAddPercents.h"

#include "core/uCommonProcs_DialogWindows.h"
#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "core/uVetlanApplication.h"
#include "platform/grid/CalcEdit.h"
#include "platform/grid/DbLookupCombo.h"
#include "refbooks/uPercents.h"
#include "ui_ufrmAddPercents.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>

namespace {

const QString kCaution = QStringLiteral("Внимание");

// Deletes the selected item and selects the one now at its place, or the new last one.
void deleteSelected(QListWidget& list)
{
    // A row can be current without being selected, so both are tested, and without a selection
    // nothing is deleted.
    const int row = list.currentRow();
    if (row < 0 || list.selectedItems().isEmpty())
        return;
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete list.takeItem(row);
    // With three items and row 2 deleted, two are left and min(2, 1) selects row 1; with row 0
    // deleted, row 0 is selected again.
    if (list.count() > 0)
        list.setCurrentRow(std::min(row, list.count() - 1));
}

// Compares codes, not texts. A null code finds the item of all territories, which is added without
// Qt::UserRole data and so returns an invalid QVariant.
bool hasCode(const QListWidget& list, const QVariant& code)
{
    for (int i = 0; i < list.count(); ++i)
        if (list.item(i)->data(Qt::UserRole) == code)
            return true;
    return false;
}

} // namespace

TfrmAddPercents::TfrmAddPercents(TDbContext& ctx, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmAddPercents>()), m_ctx(ctx)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmAddPercents"));
    OpenNamedDataSet(ctx, fibdsKBK, QStringLiteral("NhiKBK"), {});
    OpenNamedDataSet(ctx, fibdsMO, QStringLiteral("NhiOKTMO"), {});
    ui->cbbKBK->setListFields(QStringLiteral("CODE;NAME"));
    ui->cbbKBK->setColumnTitles({QStringLiteral("Код"), QStringLiteral("Наименование дохода")});
    ui->cbbKBK->setListDataSet(&fibdsKBK);
    ui->cbbMO->setListFields(QStringLiteral("OKTMO_CODE;NAME"));
    ui->cbbMO->setColumnTitles({QStringLiteral("Код по ОКТМО"), QStringLiteral("Наименование МО")});
    ui->cbbMO->setNullItemText(AllTerritoriesText());
    ui->cbbMO->setListDataSet(&fibdsMO);
    if (fibdsMO.isActive())
        ui->cbbMO->setListFilter(QStringLiteral("IS_ACTIVE = 1"));

    actAddKBK =
        makeAction("actAddKBK", QStringLiteral("Добавить в список"), &TfrmAddPercents::actAddKBKExecute);
    actDeleteKBK = makeAction("actDeleteKBK", QStringLiteral("Удалить из списка"),
                              &TfrmAddPercents::actDeleteKBKExecute);
    actAddMO = makeAction("actAddMO", QStringLiteral("Добавить в список"), &TfrmAddPercents::actAddMOExecute);
    actDeleteMO =
        makeAction("actDeleteMO", QStringLiteral("Удалить из списка"), &TfrmAddPercents::actDeleteMOExecute);
    actClearSpisok = makeAction("actClearSpisok", QStringLiteral("Очистисть список"),
                                &TfrmAddPercents::actClearSpisokExecute);
    // Made last, because alPercentsUpdate takes a non-null actSave to mean that the other actions
    // exist too.
    actSave = makeAction("actSave", QStringLiteral("Сохранить"), &TfrmAddPercents::actSaveExecute);
    ui->btnAddKBK->setDefaultAction(actAddKBK);
    ui->btnDeleteKBK->setDefaultAction(actDeleteKBK);
    ui->btnAddMO->setDefaultAction(actAddMO);
    ui->btnDeleteMO->setDefaultAction(actDeleteMO);
    ui->btnClearSpisok->setDefaultAction(actClearSpisok);
    connect(ui->btnSave, &QPushButton::clicked, actSave, &QAction::trigger);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The place in kPercentShares is also the index in m_shareEdits and in the shares that are
    // saved, so their orders must agree. For each entry the form must hold a label and an edit
    // named "lbl" and "ce" plus the entry's name.
    for (std::size_t i = 0; i < kPercentShares.size(); ++i) {
        const QString name = QString::fromLatin1(kPercentShares[i].name);
        findChild<QLabel*>(QStringLiteral("lbl") + name)->setText(QString::fromUtf8(kPercentShares[i].label));
        grid::CalcEdit* edit = findChild<grid::CalcEdit*>(QStringLiteral("ce") + name);
        m_shareEdits[i] = edit;
        edit->setDecimals(4);
        edit->setBounds(0, 100);
        edit->setDisplayFormat(QStringLiteral(",0.####"));
        // The first share starts with the whole and the rest with 0. The value is set before the
        // connection below, so ceChange does not run while later places of m_shareEdits are still
        // null.
        edit->setValue(i == 0 ? kWholePercent : 0);
        // The remaining share is left out: ceChange sets it, and a connection would call ceChange
        // again from within itself.
        if (static_cast<int>(i) != kOtherShare)
            connect(edit, &grid::CalcEdit::valueChanged, this, &TfrmAddPercents::ceChange);
    }

    // The selection signal alone is not enough: an added item need not change the selection, yet
    // it can make saving possible.
    for (QListWidget* list : {ui->lbKBK, ui->lbMO}) {
        connect(list, &QListWidget::itemSelectionChanged, this, &TfrmAddPercents::alPercentsUpdate);
        connect(list->model(), &QAbstractItemModel::rowsInserted, this, &TfrmAddPercents::alPercentsUpdate);
        connect(list->model(), &QAbstractItemModel::rowsRemoved, this, &TfrmAddPercents::alPercentsUpdate);
    }
    for (grid::DbLookupCombo* lookup : {ui->cbbKBK, ui->cbbMO})
        connect(lookup, &QComboBox::currentIndexChanged, this, &TfrmAddPercents::alPercentsUpdate);
    alPercentsUpdate();
}

// The combos are child widgets, deleted by the QWidget base only after the members of this class,
// the two books among them, are gone.
TfrmAddPercents::~TfrmAddPercents()
{
    // The lookups' views let go of their books before the books go.
    ui->cbbKBK->setListDataSet(nullptr);
    ui->cbbMO->setListDataSet(nullptr);
}

QAction* TfrmAddPercents::makeAction(const char* name, const QString& text,
                                     void (TfrmAddPercents::*execute)())
{
    auto* a = new QAction(text, this);
    a->setObjectName(QString::fromLatin1(name));
    // An exception must not pass through Qt's signal delivery, so it ends here in the error box.
    // The refresh after it runs on failure as well.
    connect(a, &QAction::triggered, this, [this, execute] {
        try {
            (this->*execute)();
        } catch (const std::exception& e) {
            HandleException(this, e);
        }
        alPercentsUpdate();
    });
    return a;
}

void TfrmAddPercents::alPercentsUpdate()
{
    if (!actSave)
        return; // the actions are being made
    // Saving needs at least one pair, so neither list may be empty.
    actSave->setEnabled(ui->lbKBK->count() > 0 && ui->lbMO->count() > 0);
    ui->btnSave->setEnabled(actSave->isEnabled());
    actAddKBK->setEnabled(ui->cbbKBK->currentIndex() >= 0);
    actAddMO->setEnabled(ui->cbbMO->currentIndex() >= 0);
    actDeleteKBK->setEnabled(!ui->lbKBK->selectedItems().isEmpty());
    actDeleteMO->setEnabled(!ui->lbMO->selectedItems().isEmpty());
    actClearSpisok->setEnabled(ui->lbMO->count() > 0);
}

void TfrmAddPercents::actAddKBKExecute()
{
    const QString code = ui->cbbKBK->currentText().trimmed();
    if (code.isEmpty())
        return;
    if (IsGroupKbk(code)) {
        QMessageBox::critical(this, kCaution, QStringLiteral("Выбор невозможен!"));
        return;
    }
    if (!ui->lbKBK->findItems(code, Qt::MatchExactly).isEmpty()) {
        QMessageBox::critical(this, kCaution, QStringLiteral("Указанный КБК уже есть в списке!"));
        return;
    }
    // The list keeps the bare code as its text, and actSaveExecute passes that text on as the КБК
    // of each pair.
    ui->lbKBK->addItem(code);
}

void TfrmAddPercents::actAddMOExecute()
{
    if (ui->cbbMO->currentIndex() < 0)
        return;
    // A valid index that belongs to no row of the book is the null item set up in the constructor.
    if (ui->cbbMO->chosenRow() < 0) {
        // The entry of all territories: a null code.
        if (!hasCode(*ui->lbMO, QVariant()))
            ui->lbMO->addItem(AllTerritoriesText());
        return;
    }
    const auto prefix = TerritoryPrefix(ui->cbbMO->chosenValue(QStringLiteral("OKTMO_CODE")).toString());
    if (!prefix)
        return;
    // The book as it stands now: a territory added meanwhile by another window is found too.
    fb::DataSet book;
    OpenNamedDataSet(m_ctx, book, QStringLiteral("NhiOKTMO"), {});
    // Codes already listed are skipped, so a district added after one of its territories brings
    // only the rest, and no pair is saved twice.
    for (const TTerritoryItem& t : TerritoriesUnder(book, *prefix)) {
        if (hasCode(*ui->lbMO, t.code))
            continue;
        // Constructing the item with the list appends it and makes the list its owner.
        auto* item = new QListWidgetItem(t.text, ui->lbMO);
        item->setData(Qt::UserRole, t.code);
    }
}

void TfrmAddPercents::actDeleteKBKExecute()
{
    deleteSelected(*ui->lbKBK);
}

void TfrmAddPercents::actDeleteMOExecute()
{
    deleteSelected(*ui->lbMO);
}

void TfrmAddPercents::actClearSpisokExecute()
{
    // QListWidget::clear resets the model instead of removing rows, so rowsRemoved is not sent;
    // the buttons are brought up to date by the refresh in makeAction.
    ui->lbMO->clear();
}

void TfrmAddPercents::ceChange()
{
    std::array<std::optional<std::int64_t>, 12> shares;
    // An empty edit counts as 0. When OtherPercent gives no result, the remaining share keeps its
    // value.
    for (std::size_t i = 0; i < m_shareEdits.size(); ++i)
        shares[i] = m_shareEdits[i]->value().value_or(0);
    if (const auto other = OtherPercent(shares))
        m_shareEdits[kOtherShare]->setValue(*other);
}

void TfrmAddPercents::actSaveExecute()
{
    if (!actSave->isEnabled())
        return;
    TPercentValues values;
    for (std::size_t i = 0; i < m_shareEdits.size(); ++i)
        values.shares[i] = m_shareEdits[i]->value().value_or(0);
    values.isActive = ui->cbIsActive->isChecked();
    // The shares and the whole are integers in the same unit, so the comparison is exact and needs
    // no tolerance.
    if (SummedPercent(values.shares) != kWholePercent) {
        ShowErrorText(QStringLiteral("Сумма всех процентов должна быть равной 100"));
        return;
    }
    // The right sum does not rule this out: 60, 50 and -10 also make 100.
    for (std::int64_t share : values.shares)
        if (share < 0) {
            ShowErrorText(NegativeOtherMessage());
            return;
        }
    // pairs counts the attempts and left the failed ones: two КБК and three territories make 6
    // attempts, and one failure is reported as 1 of 6.
    int pairs = 0, left = 0;
    {
        TWaitCursor wait;
        for (int k = 0; k < ui->lbKBK->count(); ++k) {
            const QString kbk = ui->lbKBK->item(k)->text();
            for (int t = 0; t < ui->lbMO->count(); ++t) {
                const QListWidgetItem* territory = ui->lbMO->item(t);
                const QVariant code = territory->data(Qt::UserRole);
                ++pairs;
                // Each pair has its own try, so a failure is logged and shown and the loop goes on
                // with the next pair.
                try {
                    SavePercentPair(m_ctx, kbk,
                                    code.isNull() ? std::nullopt : std::optional<QString>(code.toString()),
                                    values);
                } catch (const std::exception& e) {
                    ++left;
                    const QString text = ErrorMessage(e);
                    WriteLog(text);
                    // The box gets the plain cursor.
                    QApplication::restoreOverrideCursor();
                    ShowErrorText(QStringLiteral("Произошла ошибка: ") + text + QStringLiteral("\r\n") +
                                  QStringLiteral("Пара (KBK, OKTMO)=(%1, %2) не добавлена в базу.")
                                      .arg(kbk, territory->text()));
                    // Puts back the entry taken off the cursor stack above, for the remaining
                    // pairs and for the end of the wait object.
                    QApplication::setOverrideCursor(Qt::WaitCursor);
                }
            }
        }
    }
    if (left == 0)
        ShowInformationBox(QStringLiteral("Проценты сохранены."), QStringLiteral("Сообщение"));
    else
        ShowMessageBox(QStringLiteral("Проценты сохранены не для всех пар: %1 из %2 не добавлены в базу.")
                           .arg(left)
                           .arg(pairs),
                       kCaution);
}
