#include "core/ufrmVetlanMain.h"

#include "core/EVetlan.h"
#include "core/uCommonProcs_Crypt.h"
#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_Files.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "core/uCommonProcs_Records.h"
#include "core/uCommonProcs_Reports.h"
#include "core/uCommonProcs_Scripts.h"
#include "core/uCommonProcs_Settings.h"
#include "core/uCommonProcs_System.h"
#include "core/uInstallation.h"
#include "core/uVetlanApplication.h"
#include "core/ufrmErrorBox.h"
#include "core/ufrmLogin.h"
#include "core/ufrmOptions.h"
#include "core/ufrmSplashScreen.h"
#include "platform/fb/Error.h"
#include "platform/report/Report.h"
#include "platform/text/IniFile.h"
#include "ui_ufrmVetlanMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

bool LoggedInByDialog = false;
int MunicipalityLevel = 0;
QStringList SavedFormatSettings;
TfrmVetlanMain* frmVetlanMain = nullptr;

namespace {

const QString kSysdba = QStringLiteral("SYSDBA");

QString chars(const QString& text, int from, int count) // positions from 1
{
    return text.mid(from - 1, count);
}

QString kbytes(std::uint64_t bytes)
{
    return QLocale::system().toString(static_cast<qulonglong>(bytes / 1024)) + QStringLiteral(" Kbytes");
}

// "100 − available div (total div 100)", with a zero divisor giving 0 %.
std::uint64_t loadPercent(std::uint64_t available, std::uint64_t total)
{
    const std::uint64_t hundredth = total / 100;
    if (hundredth == 0)
        return 0;
    const std::uint64_t free = available / hundredth;
    return free >= 100 ? 0 : 100 - free;
}

std::uint64_t sharePercent(std::uint64_t part, std::uint64_t total)
{
    const std::uint64_t hundredth = total / 100;
    return hundredth == 0 ? 0 : part / hundredth;
}

QString throwAwayPassword()
{
    QString pwd;
    for (int i = 0; i < 3; ++i)
        pwd += QString::number(QRandomGenerator::global()->bounded(1000));
    return pwd;
}

} // namespace

// The first status panel: it asks for the width it is given and shrinks to nothing, so its text
// never makes the status bar, and so the window, wider.
class TStatusPanel : public QLabel
{
public:
    using QLabel::QLabel;

    void setWantedWidth(int width)
    {
        m_wanted = width;
        updateGeometry();
    }
    QSize sizeHint() const override { return {m_wanted, QLabel::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

private:
    int m_wanted = 0;
};

QString ResolveDatabasePath(const QString& path)
{
    static const QRegularExpression server(QStringLiteral("^[^/\\\\:]{2,}(/\\d+)?:"));
    if (server.match(path).hasMatch())
        return path;
    QString local = path;
    local.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QFileInfo(local).absoluteFilePath();
}

int TerritoryLevel(const QString& code)
{
    if (code.size() == 2)
        return 0;
    if (code.right(3) != QLatin1String("000"))
        return 2;
    const QString c4 = chars(code, 4, 1), c45 = chars(code, 4, 2);
    if (c4 == QLatin1String("5") || c4 == QLatin1String("7"))
        return 2;
    if (QStringLiteral("83 84 85 86 87 88 89").contains(c45) ||
        QStringLiteral("93 94 95 96 97 98 99").contains(c45))
        return 2;
    if (c4 == QLatin1String("6") || QStringLiteral("81 82").contains(c45) ||
        QStringLiteral("91 92").contains(c45))
        return 1;
    return 0;
}

qint64 GetFileSizeSafe(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.size();
}

void TrimLogFile(const QString& fileName)
{
    const qint64 size = GetFileSizeSafe(fileName);
    if (size <= 1048576)
        return;
    QFile log(fileName);
    const QString tmpName = QFileInfo(fileName).absolutePath() + QStringLiteral("/tmp.log");
    QFile tmp(tmpName);
    if (!log.open(QIODevice::ReadOnly) || !tmp.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    log.seek(qRound64(size * 0.5));
    while (!log.atEnd()) {
        const QByteArray block = log.read(65536);
        if (tmp.write(block) != block.size())
            return; // the log stays whole when its copy cannot be written
    }
    tmp.close();
    log.close();
    QFile::remove(fileName);
    QFile::rename(tmpName, fileName);
}

QStringList CurrentFormatSettings()
{
    const QLocale locale = QLocale::system();
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    QString dateSeparator;
    for (QChar c : shortFormat) {
        if (!c.isLetter()) {
            dateSeparator = c;
            break;
        }
    }
    return {QStringLiteral("DecimalSeparator=") + locale.decimalPoint(),
            QStringLiteral("DateSeparator=") + dateSeparator,
            QStringLiteral("ShortDateFormat=") + shortFormat,
            QStringLiteral("LongDateFormat=") + locale.dateFormat(QLocale::LongFormat),
            QStringLiteral("ThousandSeparator=") + locale.groupSeparator()};
}

bool ExceptionIsShown(const QString& senderClass, const QString& message)
{
    // Only the Latin letters are upper-cased, as the rules are written.
    QString upper = message;
    for (QChar& c : upper)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    if (senderClass.toUpper() == QLatin1String("TDBGRIDEH") &&
        (upper.contains(QLatin1String("CANVAS DOES NOT ALLOW DRAWING")) ||
         upper.contains(QLatin1String("GRID INDEX OUT OF RANGE")) ||
         upper.contains(QLatin1String("ACCESS VIOLATION AT ADDRESS"))))
        return false;
    return !upper.contains(QLatin1String("LIST INDEX OUT OF BOUNDS"));
}

QStringList ConnectionLogEntries(const TConnectionFacts& f)
{
    const os::MemoryStatus& m = f.memory;
    const std::uint64_t usedVirtual =
        m.totalVirtual > m.availableVirtual ? m.totalVirtual - m.availableVirtual : 0;
    const std::pair<const char*, QString> items[] = {
        {"Physical memory: ", kbytes(m.totalPhysical)},
        {"Free physical memory: ", kbytes(m.availablePhysical)},
        {"RAM load: ", QString::number(loadPercent(m.availablePhysical, m.totalPhysical)) + QLatin1Char('%')},
        {"Maximum size of paging file: ", kbytes(m.totalPaging)},
        {"Available in paging file: ", kbytes(m.availablePaging)},
        {"Paging file load: ",
         QString::number(loadPercent(m.availablePaging, m.totalPaging)) + QLatin1Char('%')},
        {"Virtual address space: ", kbytes(m.totalVirtual)},
        {"Free in address space: ", kbytes(m.availableVirtual)},
        {"Used address space: ", kbytes(usedVirtual)},
        {"Available address space: ", kbytes(m.heapReserved)},
        {"Uncommitted portion: ", kbytes(m.heapUncommitted)},
        {"Committed portion: ", kbytes(m.heapCommitted)},
        {"Free portion: ", kbytes(m.heapFree)},
        {"Allocated portion: ", kbytes(m.heapAllocated)},
        {"Address space load: ",
         QString::number(sharePercent(m.heapAllocated, m.heapReserved)) + QLatin1Char('%')},
        {"Total small free blocks: ", kbytes(m.heapSmallFree)},
        {"Total big free blocks: ", kbytes(m.heapBigFree)},
        {"Other unused blocks: ", kbytes(m.heapUnused)},
        {"Total overhead: ", kbytes(m.heapOverhead)},
    };
    QString memory = QStringLiteral("\tMemory load: ") +
                     QString::number(loadPercent(m.availablePhysical, m.totalPhysical)) + QLatin1Char('%');
    for (const auto& [label, value] : items)
        memory += QStringLiteral("\r\n\t\t\t") + QString::fromLatin1(label) + value;
    const fb::DatabaseInfo& d = f.database;
    return {QStringLiteral("Connection opened. Username: ") + f.userName + QStringLiteral(". Version: ") +
                f.version,
            QStringLiteral("DB: ") + f.databasePath,
            QStringLiteral("Firebird Version: %1  ODS: %2.%3  PageSize: %4  IsRemoteConnect: %5")
                .arg(d.serverVersion)
                .arg(d.odsMajor)
                .arg(d.odsMinor)
                .arg(d.pageSize)
                .arg(d.remote ? QStringLiteral("YES") : QStringLiteral("NO")),
            QStringLiteral("Windows version: ") + f.osName + QStringLiteral(". File system: ") +
                f.fileSystem + QLatin1Char('.'),
            memory};
}

TCleanupResult FirstRunCleanup(TDbContext& ctx, text::IniFile& ini)
{
    if (ini.readInteger(u"DB", u"Cleared", 1) != 0)
        return TCleanupResult::NotNeeded;
    const QString region = ini.readString(u"DB", u"Region");
    const QString code = region.left(2);
    if (code.size() != 2 || !code.at(0).isDigit() || !code.at(1).isDigit() || code.at(0).unicode() > 127 ||
        code.at(1).unicode() > 127) {
        // A pattern from anything but a region code would wipe the territory books.
        WriteLog(
            QStringLiteral("First-run clean-up skipped: [DB] Region \"%1\" does not begin with a two-digit "
                           "region code")
                .arg(region));
        return TCleanupResult::BadRegion;
    }
    SetParameter(ctx, QStringLiteral("REGION_NAME"), QStringLiteral("Наименование текущего региона"),
                 QStringLiteral("string"), region);
    SetParameter(ctx, QStringLiteral("REGION_CODE"), QStringLiteral("Код текущего региона"),
                 QStringLiteral("string"), code);
    const TParamValues pattern{code + QLatin1Char('%')};
    ExecNamedQueryOnce(ctx, QStringLiteral("ClearOKATO_OKTMO"), pattern);
    ExecNamedQueryOnce(ctx, QStringLiteral("ClearOKTMO"), pattern);
    if (ctx.fibdbVetlan.userName() == kSysdba) {
        ExecNamedQueryOnce(ctx, QStringLiteral("AlterOkatoIndexInactive"), {});
        ExecNamedQueryOnce(ctx, QStringLiteral("AlterOkatoIndexActive"), {});
    }
    if (!ini.writeString(u"DB", u"Region", code) || !ini.writeInteger(u"DB", u"Cleared", 1))
        throw EVetlan(QStringLiteral("Не удалось записать файл ") + ini.fileName());
    return TCleanupResult::Done;
}

TfrmVetlanMain::TfrmVetlanMain() : ui(std::make_unique<Ui::TfrmVetlanMain>())
{
    ui->setupUi(this);
    frmVetlanMain = this;
    m_panel0 = new TStatusPanel(this);
    m_panel0->setObjectName(QStringLiteral("stbPanel0"));
    m_panel1 = new QLabel(TInstallation::get().statusText, this);
    m_panel1->setObjectName(QStringLiteral("stbPanel1"));
    // The fixed text takes what the first panel leaves (which leaves it the room it needs); it never makes
    // the window wider.
    m_panel1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ui->stb->addWidget(m_panel0);
    ui->stb->addWidget(m_panel1, 1);

    ctx.fibdbVetlan.afterConnect = [this](fb::Database& db) {
        fibdbVetlanAfterConnect(db);
    };
    ctx.fibdbVetlan.afterDisconnect = [](fb::Database&) {
        WriteLog(QStringLiteral("Connection closed"));
    };

    for (fb::DataSet* ds : referenceDataSets())
        ds->events.afterInsert = [](fb::DataSet& d) {
            EnsureRecordId(d);
            // A new book row is in force until the user unticks it, as the tables' triggers make it.
            if (d.fieldIndex(QStringLiteral("IS_ACTIVE")) >= 0 && d.value(QStringLiteral("IS_ACTIVE")).isNull())
                d.setValue(QStringLiteral("IS_ACTIVE"), fb::Value(1));
        };

    connect(ui->actPrmParameters, &QAction::triggered, this, &TfrmVetlanMain::actPrmParametersExecute);
    connect(ui->actExit, &QAction::triggered, this, &QWidget::close);
    connect(ui->actOpenSavedReport, &QAction::triggered, this, &TfrmVetlanMain::actOpenSavedReportExecute);
    connect(ui->miWindows, &QMenu::aboutToShow, this, &TfrmVetlanMain::rebuildWindowMenu);
    rebuildWindowMenu();
    updateActions();
}

TfrmVetlanMain::~TfrmVetlanMain()
{
    if (frmVetlanMain == this)
        frmVetlanMain = nullptr;
}

TMainWindowSeams& TfrmVetlanMain::seams()
{
    static TMainWindowSeams s;
    return s;
}

QMdiArea* TfrmVetlanMain::mdiArea() const
{
    return ui->mdiArea;
}

QAction* TfrmVetlanMain::menuAction(const QString& name) const
{
    return findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

QMdiSubWindow* TfrmVetlanMain::ShowMdiChild(QWidget* window)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sub = ui->mdiArea->addSubWindow(window);
    sub->showMaximized();
    return sub;
}

QString TfrmVetlanMain::statusText(int panel) const
{
    return panel == 0 ? m_panel0->text() : m_panel1->text();
}

QString TfrmVetlanMain::dbIniPath() const
{
    return ctx.appPath + QStringLiteral("DB.ini");
}

bool TfrmVetlanMain::FormCreate()
{
    setWindowState(Qt::WindowMaximized);
    SavedFormatSettings = CurrentFormatSettings();
    try {
        if (!InstallSqlDecryptor(ctx))
            WriteLog(QStringLiteral("No query key (SqlKey.ini): enciphered queries cannot run"));
    } catch (const std::exception& e) {
        // Only the enciphered queries need the key: the start goes on without it.
        aeEventsException(QString::fromLatin1(metaObject()->className()), ErrorMessage(e));
    }

    text::IniFile ini(dbIniPath());
    // The path is made absolute once: a later change of the current folder must not switch
    // databases.
    const QString path =
        ResolveDatabasePath(ini.readString(u"DB", u"Path", QStringLiteral("DB\\Vetlan.fdb")));
    m_connectParams = {path, kSysdba, throwAwayPassword(), {}};
    try {
        ctx.fibdbVetlan.connect(m_connectParams);
        LoggedInByDialog = false;
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("Automatic connection failed: ") + ErrorMessage(e));
        LoggedInByDialog = true;
        TfrmLogin login(ctx, path, this);
        if (login.exec() != QDialog::Accepted)
            return false;
        m_connectParams = {ctx.fibdbVetlan.databaseName(), ctx.fibdbVetlan.userName(),
                           ctx.fibdbVetlan.password(), ctx.fibdbVetlan.role()};
    }
    SetErrorReportUserName(ctx.fibdbVetlan.userName());

    m_splash = new TfrmSplashScreen(this);
    m_splash->show();
    QElapsedTimer splashTime;
    splashTime.start();
    QCoreApplication::processEvents();

    try {
        const bool ddl = UpdateDatabaseDdl(ctx);
        const bool dml = UpdateDatabaseDml(ctx);
        if (ddl || dml)
            reconnect();

        if (ini.readInteger(u"DB", u"Cleared", 1) == 0) {
            m_splash->showFirstLoadNote();
            FirstRunCleanup(ctx, ini);
        }
        ExecNamedQueryOnce(ctx, QStringLiteral("InsertAbsentOKATO"), {});
        OpenReferenceDataSets();
        QCoreApplication::processEvents();
        RefreshRegion();
        QCoreApplication::processEvents();
        TrimLogFile(LogFileName());

        while (m_splash && m_splash->isVisible() && splashTime.elapsed() < splashMilliseconds &&
               !SystemCloseRequested()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(10);
        }
        delete m_splash;
        if (TerminateRequested() || SystemCloseRequested())
            return false;
        show();
        if (seams().buildAdditionalSvodsMenu)
            seams().buildAdditionalSvodsMenu(*this);
        UnpackReports(ctx);
    } catch (const std::exception& e) {
        aeEventsException(QString::fromLatin1(metaObject()->className()), ErrorMessage(e));
        if (TerminateRequested() || SystemCloseRequested())
            return false;
        show();
    }
    updateActions();
    m_started = true;
    return true;
}

void TfrmVetlanMain::CloseForSystem()
{
    RequestSystemClose();
    if (!m_systemClose) {
        m_systemClose = new QTimer(this);
        m_systemClose->setInterval(50);
        connect(m_systemClose, &QTimer::timeout, this, &TfrmVetlanMain::systemCloseStep);
        m_systemClose->start();
    }
    systemCloseStep();
}

void TfrmVetlanMain::systemCloseStep()
{
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        return;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->close();
        return;
    }
    // A dialog closed a moment ago may still be leaving its own event loop; the start-up watches the
    // request itself.
    if (!m_started || QThread::currentThread()->loopLevel() != 1)
        return;
    close();
}

void TfrmVetlanMain::reconnect()
{
    ctx.fibdbVetlan.disconnect();
    ctx.fibdbVetlan.connect(m_connectParams);
}

bool TfrmVetlanMain::CloseConnection()
{
    ui->mdiArea->closeAllSubWindows();
    if (!ui->mdiArea->subWindowList().isEmpty())
        return false;
    for (fb::DataSet* ds : referenceDataSets())
        ds->close();
    ctx.fibdbVetlan.disconnect();
    return true;
}

void TfrmVetlanMain::OpenConnection()
{
    ctx.fibdbVetlan.connect(m_connectParams);
    OpenReferenceDataSets();
    RefreshRegion();
}

std::array<fb::DataSet*, 9> TfrmVetlanMain::referenceDataSets()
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

void TfrmVetlanMain::OpenReferenceDataSets()
{
    // In the order of referenceDataSets(); the column descriptions are read-only.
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
    const auto sets = referenceDataSets();
    for (std::size_t i = 0; i < sets.size(); ++i) {
        OpenNamedDataSet(ctx, *sets[i], QString::fromLatin1(queries[i]), {});
        sets[i]->setUpdateTable(QString::fromLatin1(updateTables[i]));
    }
}

void TfrmVetlanMain::RefreshRegion()
{
    const QString code = GetParameter(ctx, QStringLiteral("OKTMO_CODE")).toString();
    QString status =
        code + QStringLiteral(" - ") + GetParameter(ctx, QStringLiteral("OKTMO_NAME")).toString();
    if (status == QLatin1String(" - "))
        status = text::IniFile(dbIniPath()).readString(u"DB", u"Region");
    if (!status.isEmpty())
        m_panel0->setText(status);

    QString name = GetParameter(ctx, QStringLiteral("OKTMO_NAME")).toString();
    if (name.isEmpty()) {
        actPrmParametersExecute();
        name = GetParameter(ctx, QStringLiteral("OKTMO_NAME")).toString();
        if (name.isEmpty()) {
            WriteLog(QStringLiteral("The territory (OKTMO_NAME) is not set: the program ends"));
            RequestTerminate();
            return;
        }
    }
    m_panel0->setText(GetParameter(ctx, QStringLiteral("OKTMO_CODE")).toString() + QStringLiteral(" - ") +
                      name);
    MunicipalityLevel = TerritoryLevel(GetParameter(ctx, QStringLiteral("OKTMO_CODE")).toString());
}

void TfrmVetlanMain::actPrmParametersExecute()
{
    TfrmOptions options(ctx, fibdsNhiOKTMO, this);
    if (options.exec() == QDialog::Accepted)
        RefreshRegion();
}

void TfrmVetlanMain::actOpenSavedReportExecute()
{
    const QString file =
        QFileDialog::getOpenFileName(this, QStringLiteral("Выберите ранее сформированный отчет..."), {},
                                     QStringLiteral("Сохраненные отчеты (*.fp3)"));
    if (file.isEmpty())
        return;
    try {
        report::Report::showPrepared(file, this);
    } catch (const std::exception& e) {
        aeEventsException(QString::fromLatin1(metaObject()->className()), ErrorMessage(e));
    }
}

void TfrmVetlanMain::aeEventsException(const QString& senderClass, const QString& message)
{
    WriteLog(QStringLiteral("Sender: ") + senderClass + QStringLiteral("; Error: ") + message);
    if (m_splash && m_splash->isVisible())
        delete m_splash;
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (ExceptionIsShown(senderClass, message))
        ShowErrorText(message);
}

void TfrmVetlanMain::fibdbVetlanAfterConnect(fb::Database& db)
{
    TConnectionFacts facts;
    facts.userName = db.userName();
    facts.version = GetAppVersion();
    facts.databasePath = db.isRemote() ? db.databaseName() : QFileInfo(db.databaseName()).absoluteFilePath();
    facts.database = db.info();
    facts.osName = GetWindowsVersionName();
    facts.fileSystem = GetFileSystemName(AppPath());
    facts.memory = os::readMemoryStatus();
    for (const QString& entry : ConnectionLogEntries(facts))
        WriteLog(entry);
}

void TfrmVetlanMain::rebuildWindowMenu()
{
    QMenu* menu = ui->miWindows;
    menu->clear();
    QMdiArea* area = ui->mdiArea;
    const QList<QMdiSubWindow*> windows = area->subWindowList();
    const bool any = !windows.isEmpty();
    auto add = [&](const QString& text, auto slot) {
        QAction* a = menu->addAction(text);
        a->setEnabled(any);
        connect(a, &QAction::triggered, area, slot);
    };
    add(QStringLiteral("Упорядочить"), &QMdiArea::tileSubWindows);
    add(QStringLiteral("Каскадом"), &QMdiArea::cascadeSubWindows);
    QAction* horizontal = menu->addAction(QStringLiteral("Горизонтально"));
    QAction* vertical = menu->addAction(QStringLiteral("Вертикально"));
    QAction* minimize = menu->addAction(QStringLiteral("Минимизировать все"));
    for (QAction* a : {horizontal, vertical, minimize})
        a->setEnabled(any);
    // Side by side in one direction: each window gets an equal strip of the area.
    auto tile = [area](bool horizontally) {
        const QList<QMdiSubWindow*> list = area->subWindowList();
        if (list.isEmpty())
            return;
        const QRect r = area->viewport()->rect();
        for (int i = 0; i < list.size(); ++i) {
            list[i]->showNormal();
            if (horizontally)
                list[i]->setGeometry(0, i * r.height() / list.size(), r.width(), r.height() / list.size());
            else
                list[i]->setGeometry(i * r.width() / list.size(), 0, r.width() / list.size(), r.height());
        }
    };
    connect(horizontal, &QAction::triggered, this, [tile] { tile(true); });
    connect(vertical, &QAction::triggered, this, [tile] { tile(false); });
    connect(minimize, &QAction::triggered, this, [area] {
        for (QMdiSubWindow* w : area->subWindowList())
            w->showMinimized();
    });
    menu->addSeparator();
    add(QStringLiteral("Закрыть"), &QMdiArea::closeActiveSubWindow);
    if (any)
        menu->addSeparator();
    for (QMdiSubWindow* w : windows) {
        QAction* a = menu->addAction(w->windowTitle());
        a->setCheckable(true);
        a->setChecked(w == area->activeSubWindow());
        connect(a, &QAction::triggered, area, [area, w] { area->setActiveSubWindow(w); });
    }
}

void TfrmVetlanMain::updateActions()
{
    const fb::Database& db = ctx.fibdbVetlan;
    const bool sysdba = db.isConnected() && db.userName() == kSysdba;
    // A user of the login dialog other than SYSDBA does not see the options.
    ui->miService->menuAction()->setVisible(!(LoggedInByDialog && !sysdba));
    ui->miAdmin->menuAction()->setVisible(sysdba);
    // The server's accounts exist only behind the login dialog; the entry's separator goes with it.
    const QList<QAction*> admin = ui->miAdmin->actions();
    for (int i = 0; i < admin.size() && i < 2; ++i)
        admin[i]->setVisible(sysdba && LoggedInByDialog);
}

void TfrmVetlanMain::closeEvent(QCloseEvent* event)
{
    ui->mdiArea->closeAllSubWindows();
    if (!ui->mdiArea->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    if (ctx.fibdbVetlan.isConnected()) {
        for (fb::DataSet* ds : referenceDataSets())
            ds->close();
        try {
            ctx.fibdbVetlan.disconnect();
        } catch (const fb::Error& e) {
            WriteLog(e.text());
        }
    }
    event->accept();
}

void TfrmVetlanMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The fixed text gets at least 200 pixels, and as many as it needs with the size grip and the gaps.
    constexpr int kGripAndGaps = 40;
    const int second = std::max(200, m_panel1->sizeHint().width() + kGripAndGaps);
    m_panel0->setWantedWidth(std::max(0, width() - second));
}
