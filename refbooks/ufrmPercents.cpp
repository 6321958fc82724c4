/*
 * Edits one row of the percents through two lookups, twelve share fields built from kPercentShares
 * and an active flag. A text change in any share field reaches neVGT_GOZChange, which reads the
 * shares from the row, computes "other" and writes it to both the row and its field. Saving checks
 * the КБК, then the territory, then the sign of "other"; the first failure stops it, and only a
 * row that passes goes on to the base card.
 */
#include "refbooks/ufrmPercents.h"

#include "platform/fb/DataSet.h"
#include "platform/grid/DbLookupCombo.h"
#include "platform/grid/DbNumberEdit.h"
#include "refbooks/uPercents.h"

#include <QMessageBox>

namespace {

// A field of the book's row with that ID, looked up over all its rows: neither a lookup's filter nor the
// current row of a window over the same book decides it. Null when no row has the key.
fb::Value fieldOfKey(const fb::DataSet& book, const fb::Value& id, const char* field)
{
    const int key = book.fieldIndex(QStringLiteral("ID"));
    const int f = book.fieldIndex(QString::fromLatin1(field));
    if (id.isNull() || key < 0 || f < 0)
        return {};
    // Both sides are compared as trimmed text, so the padding of a fixed-length key cannot hide a
    // match. The first matching row wins.
    const QString wanted = id.toString().trimmed();
    for (int row = 0; row < book.totalRowCount(); ++row)
        if (book.rowValue(row, key).toString().trimmed() == wanted)
            return book.rowValue(row, f);
    return {};
}

// Only these two states accept a value written into the row, so the recomputing of "other" is
// limited to them.
bool isEditing(const fb::DataSet& ds)
{
    return ds.state() == fb::DataSet::State::Insert || ds.state() == fb::DataSet::State::Edit;
}

} // namespace

TfrmPercents::TfrmPercents(TDbContext* ctx, QWidget* owner, bool noCliches, fb::DataSet& dataSet,
                           fb::DataSet& kbk, fb::DataSet& oktmo)
    : TfrmNhiBookCard(ctx, owner, noCliches, dataSet, "frmPercents",
                      QStringLiteral("Проценты отчислений в бюджеты")),
      m_kbk(kbk), m_oktmo(oktmo)
{
    cbbKBK = AddLookup("cbbKBK", "KBK_ID", QStringLiteral("КБК"));
    cbbKBK->setListFields(QStringLiteral("CODE;NAME"));
    cbbKBK->setColumnTitles({QStringLiteral("Код"), QStringLiteral("Наименование дохода")});
    cbbKBK->setListDataSet(&kbk);
    cbbOKTMO = AddLookup("cbbOKTMO", "BUDGET_RECIPIENT_ID", QStringLiteral("Муниципальное образование"));
    cbbOKTMO->setListFields(QStringLiteral("OKTMO_CODE;NAME"));
    cbbOKTMO->setColumnTitles({QStringLiteral("Код по ОКТМО"), QStringLiteral("Наименование МО")});
    cbbOKTMO->setShownField(QStringLiteral("NAME"));
    // A null BUDGET_RECIPIENT_ID is a real choice and is shown with this text.
    cbbOKTMO->setNullItemText(AllTerritoriesText());
    cbbOKTMO->setListDataSet(&oktmo);
    // An edit has the same index in m_shareEdits as its share in kPercentShares, so kOtherShare
    // finds both the field and its editor.
    for (std::size_t i = 0; i < kPercentShares.size(); ++i) {
        const TPercentShare& share = kPercentShares[i];
        grid::DbNumberEdit* edit = AddNumber(QStringLiteral("ne") + QString::fromLatin1(share.name),
                                             share.field, QString::fromUtf8(share.label));
        edit->setBounds(0, 100);
        // One handler serves all twelve shares; its isVisible check keeps it quiet while the card
        // is still being built.
        connect(edit, &QLineEdit::textChanged, this, &TfrmPercents::neVGT_GOZChange);
        m_shareEdits[i] = edit;
    }
    AddCheck("chbIsActive", "IS_ACTIVE", QStringLiteral("Действует"));
}

TfrmPercents::~TfrmPercents()
{
    // The lookups' views let go of the shared books before the card goes.
    cbbKBK->setListDataSet(nullptr);
    cbbOKTMO->setListDataSet(nullptr);
}

// An empty field stays nullopt and is not read as 0, so that a share not given yet can be told
// from a share of zero.
std::array<std::optional<std::int64_t>, 12> TfrmPercents::shares() const
{
    std::array<std::optional<std::int64_t>, 12> result;
    for (std::size_t i = 0; i < kPercentShares.size(); ++i) {
        const fb::Value v = dataSet().value(QString::fromLatin1(kPercentShares[i].field));
        if (!v.isNull())
            result[i] = v.toAmount();
    }
    return result;
}

// Does nothing while it is writing "other" itself, before the card is shown, or when the row is
// not being edited. If a summed share is missing there is no result, and "other" keeps its value.
void TfrmPercents::neVGT_GOZChange()
{
    if (m_settingOther || !isVisible() || !isEditing(dataSet()))
        return;
    // When the eight summed shares make 85.5 %, that is 855000, "other" becomes 1000000 - 855000 =
    // 145000, or 14.5 %.
    const auto other = OtherPercent(shares());
    if (!other)
        return;
    // Showing the new value changes the text of the "other" field, which calls this handler again;
    // the flag stops that second pass.
    m_settingOther = true;
    dataSet().setValue(QString::fromLatin1(kPercentShares[kOtherShare].field), fb::Value::amount(*other));
    m_shareEdits[kOtherShare]->readField();
    m_settingOther = false;
}

void TfrmPercents::actSaveExecute()
{
    // Shows the reason and puts the focus on the field to correct. It returns nothing, so a check
    // can leave the method with it in one statement.
    const auto refuse = [this](const QString& text, QWidget* focus) {
        QMessageBox::critical(this, QStringLiteral("Внимание"), text);
        focus->setFocus();
    };
    // The code is empty when no КБК is chosen or its key is not in the book, and both are refused
    // in the same way as a group code.
    const QString kbkCode = fieldOfKey(m_kbk, dataSet().value(QStringLiteral("KBK_ID")), "CODE").toString();
    if (kbkCode.isEmpty() || IsGroupKbk(kbkCode))
        return refuse(QStringLiteral("Недопустимый КБК!"), cbbKBK);
    // No territory is all territories, as the null of the row means.
    const fb::Value territory = dataSet().value(QStringLiteral("BUDGET_RECIPIENT_ID"));
    // A key missing from the ОКТМО book gives an empty code and not nullopt, so it is not mistaken
    // for all territories.
    const std::optional<QString> oktmoCode =
        territory.isNull() ? std::nullopt
                           : std::optional<QString>(fieldOfKey(m_oktmo, territory, "OKTMO_CODE").toString());
    if (!IsPercentTerritoryAccepted(oktmoCode))
        return refuse(QStringLiteral("Недопустимый ОКТМО!"), cbbOKTMO);
    // A computed "other" below 0 is shown as it is, and refused here with its reason.
    if (const auto other = OtherPercent(shares()); other && *other < 0)
        return refuse(NegativeOtherMessage(), m_shareEdits[kOtherShare]);
    TfrmNhiBookCard::actSaveExecute();
}
