/*
 * Runs the card of an ОКВЭД code: the text of the code switches the save button, and the parent
 * lookup leaves out choices that would close a cycle. The lookup has its own list, opened in the
 * constructor and refreshed at each show; OkvedSubtreeIds then works out from it which rows to
 * hide.
 */
#include "refbooks/ufrmNhiOKVED.h"

#include "core/uCommonProcs_GridTools.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "core/uCommonProcs_Text.h"
#include "core/uVetlanApplication.h"
#include "platform/grid/DataView.h"
#include "platform/grid/DbLineEdit.h"
#include "platform/grid/DbLookupCombo.h"

#include <QHash>
#include <QPushButton>
#include <QShowEvent>

// "01.1" passes by the first branch and "0" by the second, while "5" and an empty text match
// neither.
bool IsOkvedCodeAccepted(const QString& code)
{
    return RegexMatch(QStringLiteral("^(\\d{2}(\\.\\d{2})?(\\.\\d{1,2})?)|0$"), code);
}

// One pass groups the rows by parent, then a stack walks down from id. With 2 under 1 and 3 under
// 2, id 1 gives 1, 2 and 3. An empty id or a missing field gives an empty set, which excludes
// nothing.
QSet<QString> OkvedSubtreeIds(const fb::DataSet& dataSet, const QString& id)
{
    QSet<QString> result;
    const int idField = dataSet.fieldIndex(QStringLiteral("ID"));
    const int parentField = dataSet.fieldIndex(QStringLiteral("PARENT_ID"));
    if (id.isEmpty() || idField < 0 || parentField < 0)
        return result;
    QMultiHash<QString, QString> children;
    for (int row = 0; row < dataSet.totalRowCount(); ++row)
        children.insert(dataSet.rowValue(row, parentField).toString(),
                        dataSet.rowValue(row, idField).toString());
    QStringList pending{id};
    result.insert(id);
    while (!pending.isEmpty()) {
        const QString parent = pending.takeLast();
        // Equal keys lie next to each other in a QMultiHash, so the children end where the key
        // changes.
        for (auto it = children.constFind(parent); it != children.cend() && it.key() == parent; ++it)
            if (!result.contains(it.value())) {
                // The result also marks visited rows: if 1 and 2 are each other's parents, the
                // walk from 1 adds 2, meets 1 again and stops.
                result.insert(it.value());
                pending << it.value();
            }
    }
    return result;
}

TfrmNhiOKVED::TfrmNhiOKVED(TDbContext& ctx, QWidget* owner, bool noCliches, fb::DataSet& dataSet)
    : TfrmNhiBookCard(&ctx, owner, noCliches, dataSet, "frmNhiOKVED",
                      QStringLiteral("Вид экономической деятельности")),
      m_ctx(ctx)
{
    edtCode = AddEdit("edtCode", "CODE", QStringLiteral("Код ОКВЭД"));
    AddEdit("edtName", "NAME", QStringLiteral("Наименование вида деятельности"));
    cbbParent = AddLookup("cbbParent", "PARENT_ID", QStringLiteral("Является подразделом по отношению к"));
    AddCheck("chbIsActive", "IS_ACTIVE", QStringLiteral("Действует"));
    btnSave = findChild<QPushButton*>(QStringLiteral("btnSave"));

    OpenNamedDataSet(ctx, fibdsOKVEDs, QStringLiteral("NhiOKVED"), {});
    fibdsOKVEDs.setUpdateTable(QStringLiteral("OKVED_TBL"));
    cbbParent->setKeyField(QStringLiteral("ID"));
    cbbParent->setListFields(QStringLiteral("CODE;NAME"));
    cbbParent->setColumnTitles({QStringLiteral("Код"), QStringLiteral("Наименование вида деятельности")});
    cbbParent->setListDataSet(&fibdsOKVEDs);
    connect(edtCode, &QLineEdit::textChanged, this, &TfrmNhiOKVED::edtCodeChange);
}

TfrmNhiOKVED::~TfrmNhiOKVED()
{
    // The lookup's view lets go of its list before the list goes.
    cbbParent->setListDataSet(nullptr);
}

void TfrmNhiOKVED::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        // A failed refresh is reported, and the card is still shown with the list it has.
        try {
            // Codes added since the card was last shown, by this or another window, are offered too.
            if (fibdsOKVEDs.isActive())
                RefreshKeepingPosition(fibdsOKVEDs);
        } catch (const std::exception& e) {
            HandleException(this, e);
        }
        const QSet<QString> excluded =
            OkvedSubtreeIds(fibdsOKVEDs, dataSet().value(QStringLiteral("ID")).toString());
        // The set is captured by value because the filter is used after this method has returned.
        cbbParent->listView().setRecordFilter([excluded](const fb::DataSet& list, int row) {
            return !excluded.contains(list.rowValue(row, list.fieldIndex(QStringLiteral("ID"))).toString());
        });
    }
    TfrmNhiBookCard::showEvent(event);
    // Showing the card need not change the text, so the button is set here without waiting for
    // textChanged.
    edtCodeChange();
}

void TfrmNhiOKVED::edtCodeChange()
{
    btnSave->setEnabled(IsOkvedCodeAccepted(edtCode->text()));
}
