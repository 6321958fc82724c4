/*
 * Runs the load of a folder of tax files, from choosing the folder to offering the protocol.
 * selectDirectory works out the period from the folder and enables the load button. btnLoadClick
 * then checks that the folder has files, that they passed the format check and are not loaded yet,
 * and that the period is free, before it gives a TLoadOrder to one of two load dialogs. After an
 * accepted run of the progress dialog, the resource id is kept for the protocol button and a timer
 * brings up a balloon pointing to it.
 */
#include "intake/ufrmLoadData.h"

#include "core/EVetlan.h"
#include "core/uCommonProcs_Crc.h"
#include "core/uCommonProcs_DialogWindows.h"
#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_Files.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "core/uCommonProcs_Settings.h"
#include "core/uCommonProcs_System.h"
#include "core/uDbContext.h"
#include "core/uStartup.h"
#include "intake/uCommonProcs_Resources.h"
#include "intake/uCommonProcs_TaxFiles.h"
#include "intake/uLoadPipeline.h"
#include "intake/uReceiverSettings.h"
#include "intake/udmLoadResourceProtocol.h"
#include "intake/ufrmLoadProgress.h"
#include "intake/ufrmSimpleLoading.h"
#include "platform/text/IniFile.h"
#include "ui_ufrmLoadData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPalette>

namespace {

const QString kAttention = QStringLiteral("Внимание");

// Items of the detail list; the first two are the key itself and stay.
enum TDetail
{
    // The values are row numbers in lvAgregateColumns, so they must follow the order of the
    // captions the constructor adds.
    kKbk,
    kOktmo,
    kOkved,
    kCategory,
    kStatus
};

} // namespace

// The files report the month before their own date. "15.03.2024" gives state date 01.03.2024 and
// period 2024, month 2; "15.01.2024" gives 2023, month 12. Text that is not such a date returns
// the period unfilled, and selectDirectory refuses the folder by its state date.
TLoadPeriod LoadPeriodOf(const QString& filesStateDate)
{
    const QDate files = QDate::fromString(filesStateDate, QStringLiteral("dd.MM.yyyy"));
    TLoadPeriod period;
    if (!files.isValid())
        return period;
    period.stateDate = QDate(files.year(), files.month(), 1);
    // January's files report December of the year before.
    period.year = files.month() < 2 ? files.year() - 1 : files.year();
    period.month = files.month() < 2 ? 12 : files.month() - 1;
    return period;
}

// Letter case does not matter, so "True" counts. Other text, such as "1" or an empty setting,
// means the ordinary load.
bool SimpleLoadingChosen(const QString& setting)
{
    return setting.toLower() == QLatin1String("true");
}

TfrmLoadData::TfrmLoadData(TDbContext& ctx, IOktmoRecoding& recoding, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmLoadData>()), m_ctx(ctx), m_recoding(recoding)
{
    ui->setupUi(this);
    ui->dtStateDate->setDate(QDate::currentDate());
    TFileVersion version;
    // The program's minor version supplies the first year: 24 gives 2024. Choosing a folder
    // replaces it with the year of the files.
    if (GetFileVersion(QCoreApplication::applicationFilePath(), version))
        ui->edtYear->setText(QString::number(2000 + version.minor));

    const QStringList details = {QStringLiteral("КБК"), QStringLiteral("Муниципальное образование"),
                                 QStringLiteral("ОКВЭД"), QStringLiteral("Категория налогоплательщика"),
                                 QStringLiteral("Статус налогоплательщика")};
    for (int i = 0; i < details.size(); ++i) {
        auto* item = new QListWidgetItem(details[i], ui->lvAgregateColumns);
        item->setCheckState(Qt::Checked);
        // КБК and ОКТМО stay ticked and grey because they form the key; loadOrder does not read
        // their state.
        if (i <= kOktmo) {
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
            item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
        }
    }
    // Connected after the items are filled, so that ticking them above does not call
    // detailChanged.
    connect(ui->lvAgregateColumns, &QListWidget::itemChanged, this, &TfrmLoadData::detailChanged);

    QLineEdit* const receiverBoxes[] = {ui->edtReceiverName, ui->edtFIO, ui->edtJobtitle, ui->edtPhone,
                                        ui->edtEmail};
    // Checks the number of boxes but not their order. The order must match kReceiverSettings both
    // here and in saveReceiver, or values would change places between settings.
    static_assert(std::extent_v<decltype(receiverBoxes)> == kReceiverSettings.size());
    const QStringList receiver = ReceiverSettingValues(m_ctx, kReceiverSettings);
    for (std::size_t i = 0; i < std::size(receiverBoxes); ++i)
        receiverBoxes[i]->setText(receiver[qsizetype(i)]);

    // Reports its own errors, so a protocol that fails to open does not disturb the caller.
    // btnLoadClick gives the same function to the progress dialog.
    showProtocol = [this](const QString& resourceId) {
        try {
            TdmLoadResourceProtocol protocol(m_ctx);
            protocol.ShowProtocol(resourceId, this);
        } catch (const std::exception& e) {
            ShowErrorText(ErrorMessage(e));
        }
    };
    // Set up here but started after a successful load, when the protocol button it points to
    // becomes visible.
    m_tmToolTip.setInterval(1000);
    m_tmToolTip.setSingleShot(true);
    connect(&m_tmToolTip, &QTimer::timeout, this, &TfrmLoadData::showBalloon);
    connect(ui->btnSelectDir, &QPushButton::clicked, this, &TfrmLoadData::btnSelectDirClick);
    connect(ui->btnLoad, &QPushButton::clicked, this, &TfrmLoadData::btnLoadClick);
    connect(ui->btnProtocol, &QPushButton::clicked, this, &TfrmLoadData::btnProtocolClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, [this] {
        closeBalloon();
        reject();
    });
    connect(ui->dtStateDate, &QDateEdit::dateChanged, this, &TfrmLoadData::dtStateDateChange);
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(ui->gbPeriod),
                       static_cast<QWidget*>(ui->gbDetail), static_cast<QWidget*>(ui->gbReceiver)})
        w->installEventFilter(this);
}

TfrmLoadData::~TfrmLoadData()
{
    closeBalloon();
}

// Read from the settings at each call, so the file search and the load order use the current
// territory code.
QString TfrmLoadData::prefix() const
{
    const QString code = GetParameter(m_ctx, QStringLiteral("OKTMO_CODE")).toString();
    return TerritoryPrefix(code, TerritoryLevel(code));
}

void TfrmLoadData::btnSelectDirClick()
{
    closeBalloon();
    QString start = ui->edtDirectory->text();
    // The remembered folder is the starting point only while the box is empty; otherwise the
    // choice starts from the folder shown.
    if (start.isEmpty())
        start = text::IniFile(m_ctx.appPath + QStringLiteral("DB.ini")).readString(u"APP", u"LastDir");
    selectDirectory(
        QFileDialog::getExistingDirectory(this, QStringLiteral("Выберите папку с файлами из ФНС"), start));
}

void TfrmLoadData::selectDirectory(const QString& folder)
{
    if (folder.isEmpty()) {
        ui->edtDirectory->clear();
        ui->btnLoad->setEnabled(false);
        return; // a cancelled choice keeps the folder remembered before
    }
    const QString path = QDir(folder).absolutePath() + QLatin1Char('/');
    const TLoadPeriod period = LoadPeriodOf(GetTaxFilesStateDate(path, prefix()));
    // Off until the folder proves usable, so the early return below cannot leave a load enabled
    // for the folder chosen before.
    ui->btnLoad->setEnabled(false);
    if (!period.stateDate.isValid()) {
        ui->edtDirectory->clear();
        return;
    }
    ui->edtDirectory->setText(QDir::toNativeSeparators(QDir(folder).absolutePath()));
    // A changed date calls dtStateDateChange, which writes the year as well. The lines below then
    // set the year and month from the period itself; month 12 is combo index 11.
    ui->dtStateDate->setDate(period.stateDate);
    ui->edtYear->setText(QString::number(period.year));
    ui->cbbMonth->setCurrentIndex(period.month - 1);
    // The date box keeps dates within its own range. If it did not take the date as given, the
    // load stays disabled, as it would run with another date.
    ui->btnLoad->setEnabled(ui->dtStateDate->date() == period.stateDate);
    if (!text::IniFile(m_ctx.appPath + QStringLiteral("DB.ini"))
             .writeString(u"APP", u"LastDir", ui->edtDirectory->text()))
        WriteLog(QStringLiteral("Не удалось записать LastDir в DB.ini"));
}

// Follows the January rule of LoadPeriodOf, so 05.01.2024 gives 2023. The month box is left as it
// is.
void TfrmLoadData::dtStateDateChange(const QDate& date)
{
    ui->edtYear->setText(QString::number(date.month() == 1 ? date.year() - 1 : date.year()));
}

void TfrmLoadData::detailChanged()
{
    ui->lblGroupOKVED->setEnabled(false);
    ui->cbbGroupOKVED->setEnabled(false);
}

// A file passes when it is found registered under its path and present CRC and no resource is
// recorded for it. The first one that does not pass, or cannot be read, ends the search. A folder
// with no files would give true, so btnLoadClick tests for that first.
bool TfrmLoadData::AllFilesControlled()
{
    const QString folder = QDir(ui->edtDirectory->text()).absolutePath() + QLatin1Char('/');
    for (const QString& name : TaxFileNames(folder, prefix())) {
        const QString path = folder + name;
        try {
            const QString crc = CRC32Text(FileCRC32(path));
            WriteLog(QStringLiteral("File \"%1\". CRC %2").arg(path, crc));
            if (FindLoadedFileId(m_ctx, path, crc).isEmpty() ||
                !FindLoadedFileResource(m_ctx, path, crc).isEmpty())
                return false;
        } catch (const std::exception& e) {
            WriteLog(ErrorMessage(e));
            return false;
        }
    }
    return true;
}

bool TfrmLoadData::periodIsFree()
{
    QString refusal;
    try {
        // The month is taken from the first two characters of the combo's text, so its entries
        // have to begin with a two-digit number: "05" gives 5. An empty refusal means that the
        // period is free.
        refusal = LoadedPeriodRefusal(m_ctx, ui->dtStateDate->date(), ui->edtYear->text().toInt(),
                                      ui->cbbMonth->currentText().left(2).toInt());
    } catch (const std::exception& e) {
        // A period that cannot be looked at is not known to be free.
        WriteLog(ErrorMessage(e));
        ShowErrorText(ErrorMessage(e));
        return false;
    }
    if (refusal.isEmpty())
        return true;
    QMessageBox::warning(this, kAttention, refusal);
    return false;
}

void TfrmLoadData::saveReceiver()
{
    const QLineEdit* const boxes[] = {ui->edtReceiverName, ui->edtFIO, ui->edtJobtitle, ui->edtPhone,
                                      ui->edtEmail};
    QStringList values;
    for (const QLineEdit* box : boxes)
        values << box->text();
    SaveReceiverSettings(m_ctx, kReceiverSettings, values);
}

// Copies the boxes into a plain order, so the load dialogs need not reach into this one. The
// folder gets its closing slash here, as in the file checks.
TLoadOrder TfrmLoadData::loadOrder() const
{
    TLoadOrder order;
    order.Folder = QDir(ui->edtDirectory->text()).absolutePath() + QLatin1Char('/');
    order.Prefix = prefix();
    order.Options.OwnOktmoCode = GetParameter(m_ctx, QStringLiteral("OKTMO_CODE")).toString();
    order.Options.OkvedDetail = ui->lvAgregateColumns->item(kOkved)->checkState() == Qt::Checked;
    order.Options.CategoryDetail = ui->lvAgregateColumns->item(kCategory)->checkState() == Qt::Checked;
    order.Options.StatusDetail = ui->lvAgregateColumns->item(kStatus)->checkState() == Qt::Checked;
    // The list starts at a length of two: index 0 gives 2 and index 3 gives 5.
    order.Options.GroupingLength = ui->cbbGroupOKVED->currentIndex() + 2;
    order.StateDate = ui->dtStateDate->date();
    order.Year = ui->edtYear->text().toInt();
    order.Month = ui->cbbMonth->currentText().left(2).toInt();
    order.ReceiverFio = ui->edtFIO->text();
    order.ReceiverJobTitle = ui->edtJobtitle->text();
    order.ReceiverPhone = ui->edtPhone->text();
    order.ReceiverEmail = ui->edtEmail->text();
    return order;
}

void TfrmLoadData::btnLoadClick()
{
    closeBalloon();
    // What interrupted loads left is removed by the load itself, under the database's load lock: here it
    // could remove a load another client is running.
    bool controlled = false;
    {
        TWaitCursor wait;
        const QString folder = QDir(ui->edtDirectory->text()).absolutePath() + QLatin1Char('/');
        if (TaxFileNames(folder, prefix()).isEmpty()) {
            QMessageBox::critical(
                this, kAttention,
                QStringLiteral("В указанной директории нет файлов из ФНС. Загрузка невозможна."));
            return;
        }
        controlled = AllFilesControlled();
    }
    if (!controlled) {
        QMessageBox::critical(this, kAttention,
                              QStringLiteral("Все либо часть файлов из указанной директории не были "
                                             "отконтролированы на формат\r\nили уже были загружены. Загрузка "
                                             "невозможна."));
        return;
    }
    // Saved before the period is looked at, so the receiver's details are kept even if the load is
    // refused next.
    saveReceiver();
    if (!periodIsFree())
        return;

    if (SimpleLoadingChosen(GetParameter(m_ctx, QStringLiteral("SIMPLE_LOADING")).toString())) {
        // Its result is Rejected however it ends: the dialog offers no protocol after it.
        TfrmSimpleLoading loading(m_ctx, loadOrder(), m_recoding, this);
        loading.exec();
        // Told however the dialog ended, so listeners do not depend on its result code.
        m_ctx.resourcesChanged.notify();
        return;
    }
    TfrmLoadProgress progress(m_ctx, loadOrder(), m_recoding, this);
    progress.showProtocol = showProtocol;
    const int result = progress.exec();
    m_ctx.resourcesChanged.notify();
    if (result == QDialog::Accepted) {
        // Kept for btnProtocolClick, which does nothing while the id is empty. The button shows
        // and the balloon's timer starts from here.
        m_resourceId = progress.loadedResourceId();
        ui->btnCancel->setText(QStringLiteral("Закрыть"));
        ui->btnProtocol->setVisible(true);
        m_tmToolTip.start();
    }
}

void TfrmLoadData::btnProtocolClick()
{
    closeBalloon();
    if (showProtocol && !m_resourceId.isEmpty())
        showProtocol(m_resourceId);
}

void TfrmLoadData::showBalloon()
{
    closeBalloon();
    m_balloon = ShowBalloonHint(
        ui->btnProtocol, kAttention,
        QStringLiteral("Настоятельно рекомендуем открыть протокол загрузки и сохранить его в файле.##В "
                       "дальнейшем сохраненный протокол можно будет просмотреть,##используя пункт главного "
                       "меню \"Мониторинг|Открыть\".##"),
        TBalloonIcon::Warning);
}

// Stops the timer first, so that a balloon still due does not appear after the user has acted.
// Deleting a null pointer has no effect, so it may be called with none shown.
void TfrmLoadData::closeBalloon()
{
    m_tmToolTip.stop();
    delete m_balloon.data();
}

bool TfrmLoadData::eventFilter(QObject* watched, QEvent* event)
{
    // The press is not consumed: the base class decides, and the click still does its usual work.
    if (event->type() == QEvent::MouseButtonPress)
        closeBalloon();
    return QDialog::eventFilter(watched, event);
}

// Gets the keys that the focused child did not handle itself; the base class then deals with Esc
// and Enter.
void TfrmLoadData::keyPressEvent(QKeyEvent* event)
{
    closeBalloon();
    QDialog::keyPressEvent(event);
}

void TfrmLoadData::changeEvent(QEvent* event)
{
    // Takes the balloon away when another window becomes active, because it would stand over it. A
    // timer still running is left alone.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && m_balloon)
        delete m_balloon.data();
    QDialog::changeEvent(event);
}
