/*
 * Base dialog of a card that edits the current row of a data set owned elsewhere. Each time the
 * program shows it, the editors are bound to the data set, lookups are narrowed to active entries,
 * line edits get earlier values to pick from, and the focus and tooltips are set. Saving checks
 * each editor, posts the row and closes; cancelling drops the edit. Problems with loading the
 * earlier values are logged and do not stop the card from opening.
 */
#include "core/ufrmEditRecordForm.h"

#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_Files.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_Settings.h"
#include "core/uDbContext.h"
#include "core/uVetlanApplication.h"
#include "platform/fb/DataSet.h"
#include "platform/grid/DbDateEdit.h"
#include "platform/grid/DbLineEdit.h"
#include "platform/grid/DbLookupCombo.h"
#include "platform/grid/DbNumberEdit.h"
#include "platform/text/IniFile.h"
#include "ui_ufrmEditRecordForm.h"

#include <QApplication>
#include <QBuffer>
#include <QHash>
#include <QPixmap>
#include <QRegularExpression>
#include <QShowEvent>
#include <QStyle>

namespace {

// A card shown outside the program (a test, a tool) takes every setting as absent.
bool settingNotFalse(TDbContext* ctx, const QString& code)
{
    return !ctx || SettingIsNotFalse(GetParameter(*ctx, code));
}

// The information icon of the tooltips' titles, as an image the tooltip's rich text can show.
QString infoIconSource()
{
    // Drawn on the first call and kept for the rest of the run; it needs a running QApplication
    // for the style.
    static const QString source = [] {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QApplication::style()
            ->standardIcon(QStyle::SP_MessageBoxInformation)
            .pixmap(16, 16)
            .save(&buffer, "PNG");
        return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
    }();
    return source;
}

// Restores the cursor on every way out of a scope, exceptions included. Override cursors form a
// stack in Qt, so a copy would restore once too often; hence no copying.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

bool isEditing(const fb::DataSet& ds)
{
    return ds.state() == fb::DataSet::State::Insert || ds.state() == fb::DataSet::State::Edit;
}

} // namespace

// Turns the card's query into one over all rows by dropping its condition, so that values from
// other records can be offered.
QString ClichesSelectText(const QString& selectSql)
{
    // Whole words only: a column named ANYWHERE_X is no condition.
    static const QRegularExpression where(QStringLiteral("\\bWHERE\\b"));
    static const QRegularExpression groupBy(QStringLiteral("\\bGROUP\\s+BY\\b"));
    // The patterns are in capitals and match case, so the text is raised first. The result is in
    // capitals as well, even when there is no WHERE.
    const QString upper = selectSql.toUpper();
    const QRegularExpressionMatch w = where.match(upper);
    if (!w.hasMatch())
        return upper;
    // Everything from WHERE on is cut, and the text from GROUP BY on is put back. "select NAME
    // from T where ID = 5 group by NAME" keeps its SELECT and GROUP BY parts; an ORDER BY survives
    // only behind a GROUP BY.
    QString result = upper.left(w.capturedStart());
    const QRegularExpressionMatch g = groupBy.match(upper, w.capturedStart());
    if (g.hasMatch())
        result += QLatin1Char(' ') + upper.mid(g.capturedStart());
    return result;
}

QString HintToolTip(const QString& caption, const QString& text, const QString& iconSource)
{
    if (caption.isEmpty() || text.isEmpty())
        return {};
    // Escaping has to come before the line breaks are put in, or the breaks would be escaped too
    // and show as text.
    QString body = text.toHtmlEscaped();
    body.replace(QLatin1String("##"), QLatin1String("<br>"));
    const QString icon = iconSource.isEmpty()
                             ? QString()
                             : QStringLiteral("<img src=\"%1\">&nbsp;").arg(iconSource.toHtmlEscaped());
    // The arg call with several strings fills all places in one pass, so a "%1" inside a caption
    // or text is left as it is.
    return QStringLiteral("%1<b>%2</b><br>%3").arg(icon, caption.toHtmlEscaped(), body);
}

// The data set is held by reference and must outlive the dialog; ctx may be null. Editors are not
// bound here but on showing.
TfrmEditRecordForm::TfrmEditRecordForm(TDbContext* ctx, QWidget* owner, bool noCliches, fb::DataSet& dataSet)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmEditRecordForm>()), m_dataSet(dataSet), m_ctx(ctx),
      m_noCliches(noCliches)
{
    ui->setupUi(this);
    // Also the section that LoadTooltips reads in hints.ini and the name used in log lines.
    setObjectName(QStringLiteral("frmEditRecordForm"));
    connect(ui->btnSave, &QPushButton::clicked, this, &TfrmEditRecordForm::saveClicked);
    connect(ui->btnCancel, &QPushButton::clicked, this, &TfrmEditRecordForm::reject);
}

TfrmEditRecordForm::~TfrmEditRecordForm() = default;

QWidget* TfrmEditRecordForm::pnlPanel() const
{
    return ui->pnlPanel;
}

std::vector<grid::FieldLink*> TfrmEditRecordForm::editors() const
{
    std::vector<grid::FieldLink*> result;
    // The search covers the whole widget tree, so editors nested in panels or tabs are found as
    // well.
    for (QWidget* w : findChildren<QWidget*>())
        if (auto* link = dynamic_cast<grid::FieldLink*>(w))
            result.push_back(link);
    return result;
}

void TfrmEditRecordForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window coming back from being minimised keeps what is typed.
    if (!event->spontaneous())
        FormShow();
}

void TfrmEditRecordForm::FormShow()
{
    WaitCursor wait;
    for (grid::FieldLink* editor : editors())
        editor->setDataSet(&m_dataSet);
    ApplyLookupFilters();
    LoadCliches();
    FocusFirstEditor();
    LoadTooltips();
}

void TfrmEditRecordForm::ApplyLookupFilters()
{
    for (auto* lookup : findChildren<grid::DbLookupCombo*>()) {
        // Lists without an IS_ACTIVE field are left unfiltered.
        const fb::DataSet* list = lookup->listDataSet();
        if (list && list->isActive() && list->fieldIndex(QStringLiteral("IS_ACTIVE")) >= 0)
            lookup->setListFilter(QStringLiteral("IS_ACTIVE = 1"));
    }
}

void TfrmEditRecordForm::LoadCliches()
{
    std::vector<grid::DbLineEdit*> edits;
    for (auto* edit : findChildren<grid::DbLineEdit*>()) {
        // Old items are cleared from every edit first, so none remain when the loading below is
        // skipped or fails.
        edit->setMruItems({});
        if (!edit->isReadOnly() && edit->isEnabled())
            edits.push_back(edit);
    }
    // The second query borrows the card's database, transaction and text, so all of them must be
    // there.
    if (m_noCliches || edits.empty() || !m_dataSet.isActive() || m_dataSet.selectSql().trimmed().isEmpty() ||
        !m_dataSet.database() || !m_dataSet.transaction())
        return;
    // A convenience: whatever goes wrong, the card opens without them.
    try {
        if (!settingNotFalse(m_ctx, QStringLiteral("LOAD_CLICHES")))
            return;
        // A data set of its own leaves the card's current row and edit state alone.
        fb::DataSet cliches;
        cliches.setDatabase(*m_dataSet.database());
        cliches.setTransaction(*m_dataSet.transaction());
        cliches.setSelectSql(ClichesSelectText(m_dataSet.selectSql()));
        cliches.open();
        for (grid::DbLineEdit* edit : edits) {
            // An edit whose field the query does not return simply gets no items.
            const int field = cliches.fieldIndex(edit->dataField());
            if (field < 0)
                continue;
            QStringList items;
            items.reserve(cliches.totalRowCount());
            for (int row = 0; row < cliches.totalRowCount(); ++row)
                items << cliches.rowValue(row, field).toString();
            edit->setMruItems(items);
        }
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("Cliches not loaded for ") + objectName() + QStringLiteral(": ") +
                 ErrorMessage(e));
    }
}

void TfrmEditRecordForm::FocusFirstEditor()
{
    // The focus chain runs in tab order.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        // Number and date editors are passed over, so the focus may skip the first field in tab
        // order. The chain is circular, so coming back to the dialog ends the search with the
        // focus unchanged.
        const bool candidate = qobject_cast<grid::DbLineEdit*>(w) || qobject_cast<grid::DbLookupCombo*>(w);
        if (candidate && w->isEnabled() && w->isVisibleTo(this) && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void TfrmEditRecordForm::LoadTooltips()
{
    try {
        if (!settingNotFalse(m_ctx, QStringLiteral("LOAD_TOOLTIPS")))
            return;
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("Tooltips not loaded for ") + objectName() + QStringLiteral(": ") +
                 ErrorMessage(e));
        return;
    }
    const TDbContext* ctx = m_ctx;
    // The folder and file name are joined without a separator, so the folder must end with one.
    const text::IniFile hints(ResolvePathNoCase((ctx && !ctx->appPath.isEmpty() ? ctx->appPath : AppPath()) +
                                                QStringLiteral("hints.ini")));
    const QString section = objectName();
    for (QWidget* w : findChildren<QWidget*>()) {
        const bool hinted = qobject_cast<grid::DbLineEdit*>(w) || qobject_cast<grid::DbNumberEdit*>(w) ||
                            qobject_cast<grid::DbLookupCombo*>(w) || qobject_cast<grid::DbDateEdit*>(w);
        if (!hinted || w->objectName().isEmpty())
            continue;
        const QString name = w->objectName();
        // An editor named edtName reads edtName_Caption and edtName_Text. If either is empty the
        // result is empty, which also clears a tooltip set earlier.
        w->setToolTip(HintToolTip(hints.readString(section, name + QStringLiteral("_Caption")),
                                  hints.readString(section, name + QStringLiteral("_Text")),
                                  infoIconSource()));
    }
}

void TfrmEditRecordForm::saveClicked()
{
    // A Qt slot must not let exceptions out, so errors from the post are caught here.
    try {
        actSaveExecute();
    } catch (const std::exception& e) {
        HandleException(this, e);
        // A refused post leaves the row being edited; one that went through (its refresh failed) is saved.
        if (!isEditing(m_dataSet))
            accept();
    }
}

void TfrmEditRecordForm::actSaveExecute()
{
    // All editors are checked before anything is posted; the first problem is shown, its editor
    // gets the focus and the card stays open.
    for (grid::FieldLink* editor : editors()) {
        const QString problem = editor->problem();
        if (!problem.isEmpty()) {
            ShowMessageBox(problem, QStringLiteral("Сообщение"));
            editor->editorWidget()->setFocus();
            return;
        }
    }
    m_dataSet.post();
    accept();
}

void TfrmEditRecordForm::reject()
{
    // Qt also calls reject() for Escape and for the window's close button, so those ways out drop
    // the edit too.
    m_dataSet.cancel();
    QDialog::reject();
}
