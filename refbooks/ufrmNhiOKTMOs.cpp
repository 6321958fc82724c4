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
#include <QToolBar>

namespace {

const QString kCaution = QStringLiteral("Внимание");

bool askWarning(QWidget* parent, const QString& question)
{
    return QMessageBox::warning(parent, kCaution, question, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

} // namespace

TfrmNhiOKTMOs::TfrmNhiOKTMOs(TVetlanState& state, QWidget* parent)
    : TfrmGrid(state.ctx, parent, TDeferCreate{}), m_login(state.login)
{
    setObjectName(QStringLiteral("frmNhiOKTMOs"));
    setWindowTitle(
        QStringLiteral("Общероссийский классификатор территорий муниципальных образований (ОКТМО)"));
    BindDataSet(state.books.fibdsNhiOKTMO);
    const std::pair<const char*, const char*> columns[] = {
        {"OKTMO_CODE", "Код по ОКТМО"},
        {"KTMOV_CODE", "Код по КТМОВ"},
        {"OKATO_CODE", "Код по ОКАТО"},
        {"NAME", "Наименование МО"},
        {"ADM_INN", "ИНН администрации"},
        {"ADM_KPP", "КПП администрации"},
        {"ADM_ADDRESS", "Адрес администрации"},
        {"ADM_OGRN", "ОГРН администрации"},
        {"FIN_OKATO_CODE", "ОКТМО финоргана"},
        {"EMAIL", "Связь с администрацией"},
        {"IS_ACTIVE", "Действует"},
    };
    std::vector<grid::GridColumn> list;
    for (const auto& [field, caption] : columns) {
        grid::GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        column.caption = QString::fromUtf8(caption);
        list.push_back(column);
    }
    grid()->setColumns(std::move(list));
    const int widths[] = {90, 90, 90, 320, 100, 100, 300, 120, 100, 180, 70};
    for (int i = 0; i < static_cast<int>(std::size(widths)); ++i)
        grid()->setShownColumnWidth(i, widths[i]);
    grid()->setColumnVisible(grid()->columnOfField(QStringLiteral("FIN_OKATO_CODE")), false);
    SetUpOKATODataSet(state.ctx, fibdsOKATO);

    EditForm = new TfrmNhiOKTMO(state.ctx, this, false, state.books.fibdsNhiOKTMO);
    TableName = QStringLiteral("BUDGET_RECIPIENT_TBL");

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
    if (auto* bar = findChild<QToolBar*>(QStringLiteral("tbbRec"))) {
        bar->addSeparator();
        bar->addActions({actOKATOs, actDeactivateExcessive, actActivateExcessive});
    }
    FormCreate();
}

TfrmNhiOKTMOs::~TfrmNhiOKTMOs() = default;

void TfrmNhiOKTMOs::alGridUpdate()
{
    TfrmGrid::alGridUpdate();
    if (!actOKATOs)
        return; // the base's rules run while it is made
    const bool active = dsGrid.isActive();
    actOKATOs->setEnabled(active && dsGrid.currentPosition() >= 0);
    actDeactivateExcessive->setEnabled(active);
    actActivateExcessive->setEnabled(active);
}

void TfrmNhiOKTMOs::actOKATOsExecute()
{
    const int id = dsGrid.fieldIndex(QStringLiteral("ID"));
    if (dsGrid.currentPosition() < 0 || id < 0)
        return;
    ShowTerritoryOKATOs(m_ctx, this, fibdsOKATO, dsGrid.value(dsGrid.currentPosition(), id), 1);
}

void TfrmNhiOKTMOs::actDeactivateExcessiveExecute()
{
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
    ExecNamedQueryOnce(m_ctx, QStringLiteral("DeactivateExcessiveOKTMO"),
                       {DeactivationPattern(m_login.MunicipalityLevel, code)});
    action(QStringLiteral("actRefresh"))->trigger();
}

void TfrmNhiOKTMOs::actActivateExcessiveExecute()
{
    if (!askWarning(this, QStringLiteral("Сейчас будут активированы все ОКТМО. Продолжить?")))
        return;
    ExecNamedQueryOnce(m_ctx, QStringLiteral("ActivateExcessiveOKTMO"), {});
    action(QStringLiteral("actRefresh"))->trigger();
}
