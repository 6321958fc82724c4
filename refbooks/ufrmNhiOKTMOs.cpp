/*
 * Shows the ОКТМО book in the general grid window, set up by oktmoSetup, and adds three actions to
 * it: the settlements of the current territory, the deactivation of territories outside the own
 * one, and the activation of all. The two mass actions ask first, run a named query and then
 * refresh the list. The constructor hands each action to a common wrapper that reports exceptions
 * and calls alGridUpdate afterwards.
 */
#include "refbooks/ufrmNhiOKTMOs.h"

#include "core/uCommonProcs_NamedQuery.h"
#include "core/uCommonProcs_Settings.h"
#include "core/uVetlanApplication.h"
#include "core/uVetlanState.h"
#include "platform/grid/DataGrid.h"
#include "refbooks/uOKATOs.h"
#include "refbooks/uOKTMORules.h"
#include "refbooks/ufrmNhiOKTMO.h"

#include <QAction>
#include <QMessageBox>

#include <tuple>

namespace {

const QString kCaution = QStringLiteral("Внимание");

// Only an explicit Yes counts; closing the box or pressing Esc gives No.
bool askWarning(QWidget* parent, const QString& question)
{
    return QMessageBox::warning(parent, kCaution, question, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

} // namespace

namespace {

// The setup keeps a pointer to the shared book and a lambda holding state by reference, so state
// must outlive the window that uses it.
TGridSetup oktmoSetup(TVetlanState& state)
{
    const std::tuple<const char*, const char*, int> columns[] = {
        {"OKTMO_CODE", "Код по ОКТМО", 13},
        {"KTMOV_CODE", "Код по КТМОВ", 13},
        {"OKATO_CODE", "Код по ОКАТО", 13},
        {"NAME", "Наименование МО", 50},
        {"ADM_INN", "ИНН администрации", 15},
        {"ADM_KPP", "КПП администрации", 15},
        {"ADM_ADDRESS", "Адрес администрации", 46},
        {"ADM_OGRN", "ОГРН администрации", 18},
        {"FIN_OKATO_CODE", "ОКТМО финоргана", 15},
        {"EMAIL", "Связь с администрацией", 28},
        {"IS_ACTIVE", "Действует", 10},
    };
    TGridSetup setup;
    setup.formName = QStringLiteral("frmNhiOKTMOs");
    setup.caption =
        QStringLiteral("Общероссийский классификатор территорий муниципальных образований (ОКТМО)");
    setup.dataSet = &state.books.fibdsNhiOKTMO;
    for (const auto& [field, caption, chars] : columns) {
        TGridColumnSetup column;
        // Field names are plain ASCII, but the captions are Cyrillic: read as Latin-1, each letter
        // of two UTF-8 bytes would turn into two wrong characters.
        column.column.fieldName = QString::fromLatin1(field);
        column.column.caption = QString::fromUtf8(caption);
        column.chars = chars;
        setup.columns.push_back(column);
    }
    setup.tableName = QStringLiteral("BUDGET_RECIPIENT_TBL");
    // The card gets the same data set that the list shows, so both work on the same rows.
    setup.editor = [&state](QWidget* list) {
        return new TfrmNhiOKTMO(state.ctx, list, false, state.books.fibdsNhiOKTMO);
    };
    return setup;
}

} // namespace

TfrmNhiOKTMOs::TfrmNhiOKTMOs(TVetlanState& state, QWidget* parent)
    : TfrmGrid(state.ctx, oktmoSetup(state), parent), m_login(state.login)
{
    // The column belongs to the setup but starts hidden.
    grid()->setColumnVisible(grid()->columnOfField(QStringLiteral("FIN_OKATO_CODE")), false);
    SetUpOKATODataSet(state.ctx, fibdsOKATO);

    const auto add = [this](const char* name, const QString& text, void (TfrmNhiOKTMOs::*step)()) {
        auto* a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [this, step] {
            try {
                (this->*step)();
            } catch (const std::exception& e) {
                HandleException(this, e);
            }
            alGridUpdate();
        });
        return a;
    };
    actOKATOs = add("actOKATOs", QStringLiteral("Список НП, входящих в данное  МО"),
                    &TfrmNhiOKTMOs::actOKATOsExecute);
    actDeactivateExcessive = add("actDeactivateExcessive", QStringLiteral("Деактивировать избыточные"),
                                 &TfrmNhiOKTMOs::actDeactivateExcessiveExecute);
    actActivateExcessive = add("actActivateExcessive", QStringLiteral("Восстановить все"),
                               &TfrmNhiOKTMOs::actActivateExcessiveExecute);
    // All three actions exist before the first is handed to the base, so an alGridUpdate set off
    // by this finds none of them null.
    for (QAction* a : {actOKATOs, actDeactivateExcessive, actActivateExcessive})
        addRecordAction(a);
    // Calls made before the actions existed left them untouched, so their first state is set here.
    alGridUpdate();
}

TfrmNhiOKTMOs::~TfrmNhiOKTMOs() = default;

void TfrmNhiOKTMOs::alGridUpdate()
{
    TfrmGrid::alGridUpdate();
    if (!actOKATOs)
        return; // the base's rules run while it is made
    const bool active = dsGrid.isActive();
    // The settlements need a current territory; the mass actions work on the whole book and need
    // only an open data set.
    actOKATOs->setEnabled(active && dsGrid.currentPosition() >= 0);
    actDeactivateExcessive->setEnabled(active);
    actActivateExcessive->setEnabled(active);
}

void TfrmNhiOKTMOs::actOKATOsExecute()
{
    const int id = dsGrid.fieldIndex(QStringLiteral("ID"));
    // Without a current row or an ID field there is no territory to pass on, and value() must not
    // be asked for a negative index.
    if (dsGrid.currentPosition() < 0 || id < 0)
        return;
    ShowTerritoryOKATOs(m_ctx, this, fibdsOKATO, dsGrid.value(dsGrid.currentPosition(), id), 1);
}

void TfrmNhiOKTMOs::actDeactivateExcessiveExecute()
{
    // Trimming makes a code of blanks count as empty, so it is stopped by the check below as well.
    const QString code = GetParameter(m_ctx, QStringLiteral("OKTMO_CODE")).toString().trimmed();
    // An empty code would make a pattern that no territory matches.
    if (code.isEmpty()) {
        QMessageBox::warning(
            this, kCaution,
            QStringLiteral("Не задан код ОКТМО вашего МО (Сервис - Параметры). Деактивация не "
                           "выполнена."));
        return;
    }
    if (!askWarning(this,
                    QStringLiteral("Сейчас будут деактивированы все ОКТМО, не входящие в состав вашего МО "
                                   "'%1'. Продолжить?")
                        .arg(code)))
        return;
    // The query has one parameter, the pattern built from the login's municipality level and the
    // own code. If it throws, the wrapper reports the error and the refresh is not reached.
    ExecNamedQueryOnce(m_ctx, QStringLiteral("DeactivateExcessiveOKTMO"),
                       {DeactivationPattern(m_login.MunicipalityLevel, code)});
    // The query changes the table without going through the book's data set, so the list must be
    // read again to show the result.
    gridAction(TGridAction::Refresh)->trigger();
}

void TfrmNhiOKTMOs::actActivateExcessiveExecute()
{
    if (!askWarning(this, QStringLiteral("Сейчас будут активированы все ОКТМО. Продолжить?")))
        return;
    // No pattern is passed: as the question says, all territories are activated, not just those
    // the deactivation switched off.
    ExecNamedQueryOnce(m_ctx, QStringLiteral("ActivateExcessiveOKTMO"), {});
    gridAction(TGridAction::Refresh)->trigger();
}
