#include "analysis/ufrmSvodKBK.h"

#include "analysis/uSvodFilters.h"
#include "analysis/uSvodOpening.h"
#include "analysis/uSvods.h"
#include "analysis/ufrmPleaseWait.h"
#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_Export.h"
#include "core/uCommonProcs_GridTools.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "core/uCommonProcs_Records.h"
#include "core/uCommonProcs_System.h"
#include "core/uCommonProcs_Text.h"
#include "core/uDbContext.h"
#include "core/uVetlanApplication.h"
#include "core/ufrmVetlanMain.h"
#include "platform/grid/DataGrid.h"
#include "platform/report/Report.h"
#include "refbooks/uOKATOs.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QVBoxLayout>

#include <exception>

namespace {

const QString kKbkColumn = QStringLiteral("Код дохода по БК");
const QString kDistrictColumn = QStringLiteral("Код МР или ГО по ОКТМО");
const QString kSectionColumn = QStringLiteral("Раздел ОКВЭД");
const QString kClassColumn = QStringLiteral("Класс ОКВЭД");
const QString kSettlementColumns[] = {QStringLiteral("Код поселения по ОКТМО"),
                                      QStringLiteral("Код поселения")};

QString quoted(QString text)
{
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// A lookup combo over a book: the code shown, the key kept, the name for the editor beside it.
void fillCombo(QComboBox* combo, const fb::DataSet& book, const QString& keyField, const QString& codeField)
{
    const QSignalBlocker quiet(combo);
    combo->clear();
    const int key = book.fieldIndex(keyField), code = book.fieldIndex(codeField),
              name = book.fieldIndex(QStringLiteral("NAME"));
    for (int i = 0; i < book.recordCount(); ++i) {
        const int row = book.rowIndex(i);
        combo->addItem(book.rowValue(row, code).toString(), book.rowValue(row, key).toString());
        combo->setItemData(combo->count() - 1, book.rowValue(row, name).toString(), Qt::UserRole + 1);
    }
    combo->setCurrentIndex(-1);
}

void selectKey(QComboBox* combo, const QString& key)
{
    combo->setCurrentIndex(key.isEmpty() ? -1 : combo->findData(key));
}

// The report data set takes its name from the caption at creation.
TGridSetup svodSetup(const QString& caption)
{
    TGridSetup setup;
    setup.formName = QStringLiteral("frmSvodKBK");
    setup.caption = TfrmSvodKBK::ReportUserName(caption);
    setup.readOnly = true;
    return setup;
}

} // namespace

TfrmSvodKBK::TfrmSvodKBK(TDbContext& ctx, QWidget* parent, const QString& resourceId, const QString& kbkId,
                         const QString& oktmoCode, const QString& okvedGroup, const QString& queryName,
                         const QString& caption, int level)
    : TfrmGrid(ctx, svodSetup(caption), parent)
{
    setWindowTitle(caption);
    buildPanel();
    BindDataSet(fibdsSvod);
    grid()->setMinimumTitleHeight(20);
    addDrillDowns();
    OpenNamedDataSet(ctx, fibdsNhiKBK, QStringLiteral("NhiKBK"), {});
    fillCombo(cbbKBK, fibdsNhiKBK, QStringLiteral("ID"), QStringLiteral("CODE"));
    OpenNamedDataSet(ctx, fibdsNhiRajony,
                     level == 1 ? QStringLiteral("NhiOKTMORajony") : QStringLiteral("NhiOKTMO"), {});
    if (fibdsNhiRajony.isActive()) {
        const int active = fibdsNhiRajony.fieldIndex(QStringLiteral("IS_ACTIVE"));
        fibdsNhiRajony.setFilter([active](const fb::DataSet& d, int row) {
            return active < 0 || d.rowValue(row, active).toString() == QLatin1String("1");
        });
    }
    fillCombo(cbbOKTMO, fibdsNhiRajony, QStringLiteral("OKTMO_CODE"), QStringLiteral("OKTMO_CODE"));
    SetUpOKATODataSet(ctx, fibdsOKATO);

    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        ResourceId = resourceId;
        KbkId = kbkId;
        OktmoCode = oktmoCode;
        OkvedGroup = okvedGroup;
        QueryName = queryName;
        SvodCaption = caption;
        Level = level;
        lblSvodName->setText(caption);
        stbPanel0->setText(caption);
        ShowFilterValues();
        StartOpening(true);
    } catch (const std::exception& e) {
        const QString text = QStringLiteral("Во время открытия свода \"") + caption +
                             QStringLiteral("\" произошла ошибка: ") + QString::fromLocal8Bit(e.what());
        WriteLog(text);
        ShowErrorText(text);
    }
    QApplication::restoreOverrideCursor();
}

TfrmSvodKBK::~TfrmSvodKBK()
{
    closeBalloon();
}

QString TfrmSvodKBK::ReportUserName(const QString& caption)
{
    return caption.size() < 38 ? caption : caption.left(17) + QStringLiteral("...") + caption.right(17);
}

void TfrmSvodKBK::buildPanel()
{
    auto* Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* grid = new QGridLayout(Panel1);
    lblSvodName = new QLabel(Panel1);
    QFont bold = lblSvodName->font();
    bold.setBold(true);
    lblSvodName->setFont(bold);
    lblResource = new QLabel(QStringLiteral("Информационный ресурс по состоянию на "), Panel1);
    grid->addWidget(lblSvodName, 0, 0, 1, 3);
    grid->addWidget(lblResource, 1, 0, 1, 3);
    auto addFilter = [&](int row, const QString& label, QComboBox*& combo, QLineEdit*& name, const char* id) {
        grid->addWidget(new QLabel(label, Panel1), row, 0);
        combo = new QComboBox(Panel1);
        combo->setObjectName(QString::fromLatin1(id));
        combo->setMinimumWidth(170);
        combo->view()->setMinimumWidth(500);
        combo->installEventFilter(this);
        name = new QLineEdit(Panel1);
        name->setReadOnly(true);
        grid->addWidget(combo, row, 1);
        grid->addWidget(name, row, 2);
        connect(combo, &QComboBox::currentIndexChanged, this, [this, combo, name] {
            name->setText(combo->currentData(Qt::UserRole + 1).toString());
            name->setCursorPosition(0);
            if (combo->hasFocus())
                balloon(combo);
        });
    };
    addFilter(2, QStringLiteral("КБК:"), cbbKBK, edtKBKName, "cbbKBK");
    addFilter(3, QStringLiteral("Муниципальное образование:"), cbbOKTMO, edtOKTMOName, "cbbOKTMO");
    grid->setColumnStretch(2, 1);
    auto* main = qobject_cast<QVBoxLayout*>(layout());
    main->insertWidget(1, Panel1);
    auto* stbStatus = new QStatusBar(this);
    stbPanel0 = new QLabel(stbStatus);
    stbPanel0->setFixedWidth(500);
    stbPanel1 = new QLabel(stbStatus);
    stbStatus->addWidget(stbPanel0);
    stbStatus->addWidget(stbPanel1, 1);
    main->addWidget(stbStatus);
}

void TfrmSvodKBK::ShowFilterValues()
{
    selectKey(cbbKBK, KbkId);
    cbbKBK->setEnabled(!KbkId.isEmpty());
    selectKey(cbbOKTMO, OktmoCode);
    cbbOKTMO->setEnabled(!OktmoCode.isEmpty());
    if (ResourceId.isEmpty()) {
        lblResource->clear();
        return;
    }
    const fb::Value date =
        GetFieldById(m_ctx, QStringLiteral("RESOURCE_TBL"), QStringLiteral("STATE_DATE"), ResourceId);
    if (!date.isNull())
        lblResource->setText(lblResource->text() + date.toString());
}

void TfrmSvodKBK::StartOpening(bool logSteps)
{
    const TParamValues params = SvodKbkParams(m_ctx, {ResourceId, KbkId, OktmoCode, OkvedGroup});
    if (logSteps)
        WriteLog(QStringLiteral("DS thread created..."));
    const qint64 elapsed = OpenSvodDataSet(m_ctx, this, dsGrid, fibdsSvod, QueryName, params, m_opening);
    if (logSteps)
        WriteLog(QStringLiteral("Form closed..."));
    FormatGrid();
    if (logSteps)
        WriteLog(QStringLiteral("Grid formatted..."));
    if (elapsed >= 0)
        stbPanel1->setText(QStringLiteral("Время подготовки свода: ") + ElapsedClockText(elapsed));
    alGridUpdate();
}

void TfrmSvodKBK::FormatGrid()
{
    QApplication::processEvents();
    // The grid shows every column the summary returns, titled by its alias.
    if (fibdsSvod.isActive())
        grid()->setColumnsFromFields();
    RestoreGridLayout(*grid(), GridFormat, m_ctx.appPath);
    QApplication::processEvents();
    ApplyColumnNames(m_ctx, *grid());
}

void TfrmSvodKBK::readFilters()
{
    // A combo off since creation stays empty, so its filter stays off.
    KbkId = cbbKBK->isEnabled() ? cbbKBK->currentData().toString() : QString();
    OktmoCode = cbbOKTMO->isEnabled() ? cbbOKTMO->currentData().toString() : QString();
}

void TfrmSvodKBK::actRefreshExecute()
{
    closeBalloon();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        grid()->setFooterRowCount(0);
        readFilters();
        StartOpening(false);
    } catch (const std::exception& e) {
        const QString text = QStringLiteral("Во время переоткрытия свода \"") + SvodCaption +
                             QStringLiteral("\" произошла ошибка: ") + QString::fromLocal8Bit(e.what());
        WriteLog(text);
        ShowErrorText(text);
    }
    QApplication::restoreOverrideCursor();
}

std::vector<std::pair<QString, QString>> TfrmSvodKBK::SvodVariables() const
{
    std::vector<std::pair<QString, QString>> v;
    if (!ResourceId.isEmpty()) {
        const auto field = [&](const char* name) {
            return GetFieldById(m_ctx, QStringLiteral("RESOURCE_TBL"), QString::fromLatin1(name), ResourceId);
        };
        const fb::Value month = field("FOR_MONTH");
        if (!month.isNull()) {
            v.emplace_back(QStringLiteral("Отчетный месяц"), quoted(MonthName(int(month.toInt64()))));
            v.emplace_back(QStringLiteral("Отчетный год"), quoted(field("FOR_YEAR").toString()));
            v.emplace_back(QStringLiteral("По состоянию на"), quoted(field("STATE_DATE").toString()));
        }
    }
    v.emplace_back(QStringLiteral("Код дохода по БК"), quoted(cbbKBK->currentText()));
    v.emplace_back(QStringLiteral("Наименование дохода по БК"), quoted(edtKBKName->text()));
    v.emplace_back(QStringLiteral("Код ОКТМО"), quoted(cbbOKTMO->currentText()));
    v.emplace_back(QStringLiteral("Муниципальное образование"), quoted(edtOKTMOName->text()));
    v.emplace_back(QStringLiteral("Наименование свода"), quoted(SvodCaption));
    return v;
}

void TfrmSvodKBK::SetFRVariables()
{
    TfrmGrid::SetFRVariables();
    for (const auto& [name, expression] : SvodVariables())
        frxReport1().setVariable(name, expression);
}

QString TfrmSvodKBK::KbkIdByCode(const QString& code) const
{
    fb::DataSet ds;
    OpenNamedDataSet(m_ctx, ds, QStringLiteral("NhiKBKByCode"), {fb::Value(code)});
    return ds.isActive() && ds.recordCount() == 1 ? ds.value(QStringLiteral("ID")).toString() : QString();
}

QString TfrmSvodKBK::rowText(const QString& column) const
{
    const int field = dsGrid.fieldIndex(column);
    const int position = dsGrid.currentPosition();
    return field < 0 || position < 0 ? QString() : dsGrid.value(position, field).toString();
}

QString TfrmSvodKBK::rowKbk() const
{
    if (!KbkId.isEmpty())
        return KbkId;
    const QString code = rowText(kKbkColumn);
    return code.isEmpty() ? QString() : KbkIdByCode(code);
}

void TfrmSvodKBK::addDrillDowns()
{
    QMenu* popup = gridPopupMenu();
    popup->addSeparator();
    auto add = [&](const char* name, const QString& text, std::function<void()> run) {
        auto* a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setProperty("category", QStringLiteral("SVOD"));
        connect(a, &QAction::triggered, this, [this, run = std::move(run)] {
            closeBalloon();
            try {
                run();
            } catch (const std::exception& e) {
                HandleException(this, e);
            }
        });
        addAction(a);
        return a;
    };
    const QString bk = QStringLiteral("Бюджетная классификация - ");
    auto kbkOkved = [this, bk](const char* query, const char* caption, const QString& column) {
        return [this, bk, query, caption, column] {
            ShowSvodKBK_OKVED(QString::fromLatin1(query), bk + QString::fromUtf8(caption), ResourceId,
                              rowKbk(), OktmoCode, column.isEmpty() ? QString() : rowText(column));
        };
    };
    QAction* a;
    a = add("actSvodChargeEnterKBK", QStringLiteral("Свод по КБК"), [this, bk] {
        ShowSvodKBK(QStringLiteral("SvodChargeEnterKBK"), bk + QStringLiteral("свод по КБК"), ResourceId, {});
    });
    popup->addAction(a);
    a = add("actSvodChargeEnterMRGO_KBK", QStringLiteral("Выборка по КБК в разрезе МР и ГО"), [this, bk] {
        ShowSvodMRGO_KBK(QStringLiteral("SvodChargeEnterMRGO_KBK"),
                         bk + QStringLiteral("выборка по КБК в разрезе МР и ГО"), ResourceId, rowKbk());
    });
    popup->addAction(a);
    a = add("actSvodChargeEnterMRGO_KBK_Ex", QStringLiteral("Выборка по КБК, МР в разрезе поселений"),
            [this, bk] {
                ShowSvodMRGO_KBK_Ex(QStringLiteral("SvodChargeEnterMRGO_KBK_Ex"),
                                    bk + QStringLiteral("выборка по КБК, МР в разрезе поселений"), ResourceId,
                                    rowKbk(), OktmoCode.size() == 10 ? OktmoCode : rowText(kDistrictColumn));
            });
    popup->addAction(a);
    popup->addSeparator();
    popup->addAction(
        add("actSvodChargeEnterKBK_OKVEDField", QStringLiteral("Выборка по КБК в разрезе разделов ОКВЭД"),
            kbkOkved("SvodChargeEnterKBK_R_OKVED", "выборка по КБК в разрезе разделов ОКВЭД", {})));
    popup->addAction(add("actSvodChargeEnterKBK_OKVED_R",
                         QStringLiteral("Выборка по КБК в разрезе ОКВЭД (по разделу ОКВЭД)"),
                         kbkOkved("SvodChargeEnterKBK_OKVED_R",
                                  "выборка по КБК в разрезе ОКВЭД (по разделу ОКВЭД)", kSectionColumn)));
    popup->addAction(add("actSvodChargeEnterKBK_OKVEDSubField",
                         QStringLiteral("Выборка по КБК в разрезе классов раздела ОКВЭД"),
                         kbkOkved("SvodChargeEnterKBK_PR_OKVED",
                                  "выборка по КБК в разрезе классов раздела ОКВЭД", kSectionColumn)));
    popup->addAction(add("actSvodChargeEnterKBK_OKVED_PR",
                         QStringLiteral("Выборка по КБК в разрезе ОКВЭД (по классу ОКВЭД)"),
                         kbkOkved("SvodChargeEnterKBK_OKVED_PR",
                                  "выборка по КБК в разрезе ОКВЭД (по классу ОКВЭД)", kClassColumn)));
    popup->addAction(add("actSvodChargeEnterKBK_OKVED", QStringLiteral("Выборка по КБК в разрезе ОКВЭД"),
                         kbkOkved("SvodChargeEnterKBK_OKVED", "выборка по КБК в разрезе ОКВЭД", {})));
    popup->addAction(add(
        "actSvodChargeEnterKBK_Status",
        QStringLiteral("Выборка по КБК в разрезе статусов налогоплательщиков"),
        kbkOkved("SvodChargeEnterKBK_Status", "выборка по КБК в разрезе статусов налогоплательщиков", {})));
    popup->addAction(add("actSvodChargeEnterKBK_Category",
                         QStringLiteral("Выборка по КБК в разрезе категорий налогоплательщиков"),
                         kbkOkved("SvodChargeEnterKBK_Category",
                                  "выборка по КБК в разрезе категорий налогоплательщиков", {})));
    QAction* separator = popup->addSeparator();
    separator->setObjectName(QStringLiteral("miSeparatorSettlements"));
    a = add("actShowSettlements", QStringLiteral("Населённые пункты поселения"), [this] {
        const QString code = dsGrid.fieldIndex(kSettlementColumns[0]) >= 0 ? rowText(kSettlementColumns[0])
                                                                           : rowText(kSettlementColumns[1]);
        const fb::Value id = code.isEmpty() ? fb::Value()
                                            : GetIdByCode(m_ctx, QStringLiteral("BUDGET_RECIPIENT_TBL"),
                                                          QStringLiteral("ID"), code, true, false);
        ShowTerritoryOKATOs(m_ctx, this, fibdsOKATO, id, 0);
    });
    popup->addAction(a);
}

void TfrmSvodKBK::alGridUpdate()
{
    TfrmGrid::alGridUpdate();
    // The worker has the data set while an opening runs.
    if (m_opening || !findChild<QAction*>(QStringLiteral("actShowSettlements")))
        return;
    const bool kbkSvod = QueryName == QLatin1String("SvodChargeEnterKBK");
    auto set = [this](const char* name, bool visible, bool enabled) {
        QAction* a = action(QString::fromLatin1(name));
        a->setVisible(visible);
        a->setEnabled(enabled);
    };
    const bool section = !rowText(kSectionColumn).isEmpty(), okvedClass = !rowText(kClassColumn).isEmpty();
    set("actSvodChargeEnterKBK", true, !kbkSvod);
    set("actSvodChargeEnterMRGO_KBK", MunicipalityLevel == 0,
        QueryName != QLatin1String("SvodChargeEnterMRGO_KBK"));
    set("actSvodChargeEnterMRGO_KBK_Ex", MunicipalityLevel != 2,
        QueryName != QLatin1String("SvodChargeEnterMRGO_KBK_Ex"));
    for (const char* name : {"actSvodChargeEnterKBK_OKVEDField", "actSvodChargeEnterKBK_OKVED",
                             "actSvodChargeEnterKBK_Status", "actSvodChargeEnterKBK_Category"})
        set(name, kbkSvod, true);
    const bool byR = QueryName == QLatin1String("SvodChargeEnterKBK_R_OKVED");
    set("actSvodChargeEnterKBK_OKVED_R", byR, section);
    set("actSvodChargeEnterKBK_OKVEDSubField", byR, section);
    set("actSvodChargeEnterKBK_OKVED_PR", QueryName == QLatin1String("SvodChargeEnterKBK_PR_OKVED"),
        okvedClass);
    const bool settlements =
        dsGrid.fieldIndex(kSettlementColumns[0]) >= 0 || dsGrid.fieldIndex(kSettlementColumns[1]) >= 0;
    set("actShowSettlements", settlements, true);
    if (QAction* s = gridPopupMenu()->findChild<QAction*>(QStringLiteral("miSeparatorSettlements")))
        s->setVisible(settlements);
}

void TfrmSvodKBK::balloon(QComboBox* combo)
{
    closeBalloon();
    BalloonWnd = ShowBalloonHint(combo, QStringLiteral("Изменено"),
                                 QStringLiteral("Для вступления изменений в силу необходимо обновить список "
                                                "нажатием кнопки \"Обновить\""),
                                 TBalloonIcon::Info);
}

void TfrmSvodKBK::closeBalloon()
{
    delete BalloonWnd.data();
    BalloonWnd = nullptr;
}

bool TfrmSvodKBK::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut ||
        (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape))
        closeBalloon();
    return TfrmGrid::eventFilter(watched, event);
}

QString TfrmSvodKBK::ExportTitle() const
{
    return windowTitle() + QStringLiteral(" - ") + lblResource->text() + QStringLiteral(" - ") +
           QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

QStringList TfrmSvodKBK::ExportFilterLines() const
{
    QStringList lines;
    const auto add = [&lines](const QString& key, const QString& code, const QString& name) {
        const QString value = code + QLatin1Char(' ') + name;
        if (!value.trimmed().isEmpty())
            lines << key + value;
    };
    if (!KbkId.isEmpty())
        add(QStringLiteral("КБК="), cbbKBK->currentText(), edtKBKName->text());
    if (!OktmoCode.isEmpty())
        add(QStringLiteral("ОКТМО="), cbbOKTMO->currentText(), edtOKTMOName->text());
    return lines;
}

void TfrmSvodKBK::Act_ToExcelExecute()
{
    ExportGridToExcel(*grid(), ExportTitle(), ExportFilterLines());
}

void TfrmSvodKBK::Act_ToOpenOfficeCalcExecute()
{
    ExportGridToCalc(*grid(), ExportTitle(), ExportFilterLines());
}
