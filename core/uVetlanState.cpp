/*
 * Ties the connection, the reference books, the MDI windows and the login into one state. The
 * constructor only installs callbacks; OpenConnection then connects, opens the books and refreshes
 * the actions, and CloseConnection closes the windows, the books and the connection in that order.
 * The mdiArea pointer may be null, and the methods that use it here allow for that.
 */
#include "core/uVetlanState.h"

#include "core/uAdditionalSvods.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "core/uCommonProcs_Records.h"
#include "core/uCommonProcs_Select.h"
#include "core/uStartup.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// The district filter of the questions: municipal and city districts, not their grouping rows.
const QString kDistrictFilter =
    QStringLiteral("(OKTMO_CODE like '__ ___ 000') and (not (OKTMO_CODE like '__ _00 ___'))");

} // namespace

// open() pairs these by position with its two lists of names, so a change of order here needs the
// same change there.
std::array<fb::DataSet*, 9> TReferenceBooks::all()
{
    return {&fibdsNhiKBK,
            &fibdsNhiOKVED,
            &fibdsNhiOKTMO,
            &fibdsNhiTaxPayerCategories,
            &fibdsNhiTaxBenefitPayerCategories,
            &fibdsNhiTaxPayerStatuses,
            &fibdsNhiPercents,
            &fibdsNhiColumns,
            &fibdsNhiTaxTypes};
}

void TReferenceBooks::open(TDbContext& ctx)
{
    // In the order of all().
    static const char* const queries[] = {"NhiKBK",
                                          "NhiOKVED",
                                          "NhiOKTMO",
                                          "NhiTaxPayerCategories",
                                          "NhiTaxBenefitPayerCategories",
                                          "NhiTaxPayerStatuses",
                                          "NhiPercents",
                                          "NhiColumns",
                                          "NhiTaxTypes"};
    static const char* const updateTables[] = {"KBK_TBL",
                                               "OKVED_TBL",
                                               "BUDGET_RECIPIENT_TBL",
                                               "TAXPAYER_CATEGORY_TBL",
                                               "TAX_BENEFIT_PAYER_CATEGORY_TBL",
                                               "TAXPAYER_STATUS_TBL",
                                               "PERCENTS_TBL",
                                               "",
                                               "TAX_TYPE_TBL"};
    // Index 2, for example, opens fibdsNhiOKTMO with the query NhiOKTMO and sets
    // BUDGET_RECIPIENT_TBL as its update table.
    const auto sets = all();
    for (std::size_t i = 0; i < sets.size(); ++i) {
        OpenNamedDataSet(ctx, *sets[i], QString::fromLatin1(queries[i]), {});
        sets[i]->setUpdateTable(QString::fromLatin1(updateTables[i]));
    }
}

void TReferenceBooks::close()
{
    for (fb::DataSet* ds : all())
        ds->close();
}

TVetlanState::TVetlanState()
{
    ctx.fibdbVetlan.afterConnect = [](fb::Database& db) {
        LogConnection(db);
    };
    ctx.fibdbVetlan.afterDisconnect = [](fb::Database&) {
        WriteLog(QStringLiteral("Connection closed"));
    };
    // The books share this handler. One without an IS_ACTIVE column gives a negative index and is
    // left with EnsureRecordId alone; an IS_ACTIVE value already present is kept.
    for (fb::DataSet* ds : books.all())
        ds->events.afterInsert = [](fb::DataSet& d) {
            EnsureRecordId(d);
            // A new book row is in force until the user unticks it, as the tables' triggers make it.
            if (d.fieldIndex(QStringLiteral("IS_ACTIVE")) >= 0 &&
                d.value(QStringLiteral("IS_ACTIVE")).isNull())
                d.setValue(QStringLiteral("IS_ACTIVE"), fb::Value(1));
        };
    // The questions are matched by position. They capture this, so the state must stay at its
    // address and outlive them; ctx and books are read when a question is asked.
    svodQuestions = {[this] { return SelectResource(ctx, QStringLiteral("Информационный ресурс")); },
                     [this] { return SelectKBK(books, QString(), true); },
                     [this] { return SelectOKTMO(books, kDistrictFilter, false); },
                     [this] {
                         return SelectOKVED(ctx, false);
                     },
                     [this](const QString& parameter) { return AskAdditionalParameter(*this, parameter); },
                     [this](const QString& choiceQuery) {
                         return SelectDebtorResource(ctx, choiceQuery, QStringLiteral("Информационный ресурс"));
                     }};
}

TVetlanState::~TVetlanState() = default;

QMdiSubWindow* TVetlanState::ShowMdiChild(QWidget* window)
{
    // Closing the window destroys it, so callers must not use the pointer past that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (!mdiArea) {
        // Only a window of a test runs without the main window.
        WriteLog(QStringLiteral("A window was shown without the main window: ") + window->windowTitle());
        window->show();
        // No sub-window exists in this case, so callers have to expect null.
        return nullptr;
    }
    QMdiSubWindow* sub = mdiArea->addSubWindow(window);
    sub->showMaximized();
    return sub;
}

QWidget* TVetlanState::mainWindow() const
{
    return mdiArea ? mdiArea->window() : nullptr;
}

std::vector<std::int64_t> TVetlanState::ownAttachments() const
{
    std::vector<std::int64_t> ids;
    if (!mdiArea)
        return ids;
    // isConnected() is tested before info(), so a window whose own connection is closed adds no
    // id.
    for (QMdiSubWindow* sub : mdiArea->subWindowList())
        if (auto* own = dynamic_cast<IOwnConnection*>(sub->widget());
            own && own->ownConnection().isConnected())
            ids.push_back(own->ownConnection().info().attachmentId);
    return ids;
}

TAccessFacts TVetlanState::accessFacts() const
{
    const fb::Database& db = ctx.fibdbVetlan;
    TAccessFacts f;
    f.connected = db.isConnected();
    // connected is tested first: without a connection sysdba and local are false, and the user and
    // database names are not read.
    f.sysdba = f.connected && db.userName() == QLatin1String("SYSDBA");
    f.byDialog = login.LoggedInByDialog;
    f.local = f.connected && IsLocalDatabase(db.isRemote(), db.databaseName());
    f.level = login.MunicipalityLevel;
    return f;
}

bool TVetlanState::CloseConnection()
{
    if (mdiArea) {
        mdiArea->closeAllSubWindows();
        // A window that refused to close is still listed. The books and the connection then stay
        // open, though windows that did close are gone.
        if (!mdiArea->subWindowList().isEmpty())
            return false;
    }
    // The data sets are closed while their connection is still open.
    books.close();
    ctx.fibdbVetlan.disconnect();
    return true;
}

void TVetlanState::OpenConnection()
{
    // The connection comes first because the books are read through it. updateActions() runs last,
    // after whatever the earlier steps may have changed.
    ctx.fibdbVetlan.connect(login.params);
    books.open(ctx);
    if (RefreshRegion)
        RefreshRegion();
    updateActions();
}
