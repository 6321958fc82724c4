/*
 * Prepares, shows and checks the settlement codes of a territory. SetUpOKATODataSet attaches the
 * events that work while rows are edited; ShowTerritoryOKATOs opens the data set for one
 * territory, lends it to a modal window and closes it. OKATOOwnerElsewhere returns the identifier
 * from which OKATOTakenMessage builds its text.
 */
#include "refbooks/uOKATOs.h"

#include "core/uCommonProcs_GridTools.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "core/uCommonProcs_Records.h"
#include "core/uDbContext.h"
#include "platform/fb/DataSet.h"
#include "refbooks/uOKTMORules.h"
#include "refbooks/ufrmNhiOKTMOOKATOs.h"

void SetUpOKATODataSet(TDbContext& ctx, fb::DataSet& dataSet)
{
    dataSet.setAutoParamsToFields(true);
    dataSet.events.afterInsert = [](fb::DataSet& d) {
        EnsureRecordId(d);
    };
    // The handler keeps a reference to ctx, so the context must outlive the data set's use of it.
    dataSet.events.afterPost = [&ctx](fb::DataSet& d) {
        const QString stored = d.value(QStringLiteral("OKATO_CODE")).toString();
        const QString formatted = FormatSettlementCode(stored);
        // A posted "12345678" is rewritten as "12 345 678"; a code already in that form ends here
        // without a second statement.
        if (formatted == stored)
            return;
        ExecNamedQueryOnce(ctx, QStringLiteral("UpdateOKATO_OKTMO"),
                           {formatted, d.value(QStringLiteral("ID"))});
        // The statement changes the table outside the data set, whose row would otherwise keep the
        // text as posted.
        RefreshKeepingPosition(d);
    };
}

void ShowTerritoryOKATOs(TDbContext& ctx, QWidget* owner, fb::DataSet& dataSet, const fb::Value& territoryId,
                         int editMode)
{
    OpenNamedDataSet(ctx, dataSet, QStringLiteral("NhiOktmoOkato"), {territoryId});
    if (!dataSet.isActive())
        return;
    dataSet.setUpdateTable(QStringLiteral("OKATO_OKTMO_TBL"));
    // Declared before the window, so it is destroyed after it: the data set closes once the window
    // is gone, also when an exception leaves the function.
    struct Closer
    {
        fb::DataSet& ds;
        ~Closer() { ds.close(); }
    } closer{dataSet};
    TfrmNhiOKTMOOKATOs window(ctx, owner, editMode);
    window.BindDataSet(dataSet);
    window.exec();
}

fb::Value OKATOOwnerElsewhere(TDbContext& ctx, const QString& okatoCode, const fb::Value& ownId)
{
    if (okatoCode.trimmed().isEmpty())
        return {};
    fb::DataSet owners;
    // The blank after the code keeps a final "%" a character: the query compares without blanks and
    // searches by prefix only for a text ending in "%".
    OpenNamedDataSet(ctx, owners, QStringLiteral("NhiOKTMO_BY_OKATO"), {okatoCode + QLatin1Char(' ')});
    if (!owners.isActive())
        return {};
    const int field = owners.fieldIndex(QStringLiteral("BUDGET_RECIPIENT_ID"));
    // The query may return the territory's own rows as well; they are passed over and the first
    // other owner is returned.
    for (int row = 0; row < owners.totalRowCount(); ++row) {
        const fb::Value owner = owners.rowValue(row, field);
        if (owner.toString().trimmed() != ownId.toString().trimmed())
            return owner;
    }
    return {};
}

QString OKATOTakenMessage(TDbContext& ctx, const fb::Value& ownerId)
{
    const QString table = QStringLiteral("BUDGET_RECIPIENT_TBL");
    // Both places are filled by one call of arg, so a "%2" inside a territory's name is not taken
    // for a place.
    return QStringLiteral("Указанный код ОКАТО уже соответствует муниципальному образованию \"%1\" с кодом "
                          "ОКТМО \"%2\".")
        .arg(GetFieldById(ctx, table, QStringLiteral("NAME"), ownerId).toString(),
             GetFieldById(ctx, table, QStringLiteral("OKTMO_CODE"), ownerId).toString());
}
