/*
 * Takes a name for an activity code and, optionally, its parent code from the book. The
 * constructor fills the fields, while the parent is preset in showEvent through choose, which
 * turns a code into the ID the lookup is keyed by. The tick box decides whether parentCode reports
 * the chosen row at all.
 */
#include "intake/ufrmAddOKVED.h"

#include "core/uCommonProcs_DialogWindows.h"
#include "intake/uBookCompletion.h"
#include "intake/uCheckResults.h"
#include "platform/fb/DataSet.h"
#include "refbooks/ufrmNhiOKVED.h"
#include "ui_ufrmAddOKVED.h"

#include <QCheckBox>
#include <QPushButton>
#include <QShowEvent>

TfrmAddOKVED::TfrmAddOKVED(TDbContext& ctx, QWidget* owner, fb::DataSet& okvedBook, const QString& code,
                           const QString& parentCode, const QString& name)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmAddOKVED>()), m_ctx(ctx), m_book(okvedBook),
      m_parentCode(parentCode)
{
    ui->setupUi(this);
    setProperty("helpContext", 5);
    ui->edtOKVED->setText(code);
    ui->edtName->setText(name);
    SetUpBookLookup(*ui->cbbOKVED, m_book, QStringLiteral("CODE;NAME"),
                    {QStringLiteral("Код"), QStringLiteral("Наименование вида деятельности")});
    // toggled fires only on a change, so until then the combo's enabled state is the one set in
    // the form.
    connect(ui->cbHasParent, &QCheckBox::toggled, ui->cbbOKVED, &QWidget::setEnabled);
    ConnectNamingButtons(*this, *ui->bbtnAddNew, *ui->btnAdd, *ui->btnCancel, [this] { bbtnAddNewClick(); });
    FitLineEditToText(*ui->edtOKVED);
    FitDialogToTitle(*this, *ui->edtName);
}

TfrmAddOKVED::~TfrmAddOKVED() = default;

void TfrmAddOKVED::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore after minimising;
    // presetting again would overwrite what the user has chosen.
    if (event->spontaneous())
        return;
    ui->cbHasParent->setChecked(!m_parentCode.isEmpty());
    // Without a parent named before, the box stays unticked but the lookup already holds the
    // suggested code, so a tick is enough to take it.
    choose(m_parentCode.isEmpty() ? OkvedParentByLength(ui->edtOKVED->text()) : m_parentCode);
}

void TfrmAddOKVED::choose(const QString& code)
{
    const int codeField = m_book.fieldIndex(QStringLiteral("CODE"));
    const int idField = m_book.fieldIndex(QStringLiteral("ID"));
    if (code.isEmpty() || codeField < 0 || idField < 0)
        return;
    // The first row with this code wins; a code the book lacks leaves the lookup as it was.
    for (int row = 0; row < m_book.totalRowCount(); ++row)
        if (m_book.rowValue(row, codeField).toString() == code) {
            ui->cbbOKVED->setKeyValue(m_book.rowValue(row, idField));
            return;
        }
}

QString TfrmAddOKVED::name() const
{
    return ui->edtName->text();
}

QString TfrmAddOKVED::parentCode() const
{
    // A row preset or chosen in the lookup does not count while the box is unticked.
    return ui->cbHasParent->isChecked() ? ui->cbbOKVED->chosenValue(QStringLiteral("CODE")).toString()
                                        : QString();
}

grid::DbLookupCombo* TfrmAddOKVED::lookup() const
{
    return ui->cbbOKVED;
}

void TfrmAddOKVED::bbtnAddNewClick()
{
    TfrmNhiOKVED card(m_ctx, this, false, m_book);
    const fb::Value id = AddBookRow(m_book, card);
    // Without a new row, both the tick and the choice stay as they were.
    if (id.isNull())
        return;
    // The code added here is the one the user means as the parent.
    ui->cbHasParent->setChecked(true);
    ui->cbbOKVED->setKeyValue(id);
}
