/*
 * Writes one value into a chosen column of the grid's selected rows. The dialog lists the columns
 * that may be set, shows the editor that suits the chosen one and starts it with the current row's
 * value. On confirmation the typed text is turned into a field value and SetSelectedRecords posts
 * it row by row. Text that does not convert keeps the dialog open with nothing posted; once the
 * walk has run, the dialog closes even if a post was refused.
 */
#include "core/ufrmEditManyRecords.h"

#include "core/uCommonProcs_DialogWindows.h"
#include "core/uCommonProcs_Dialogs.h"
#include "core/ufrmGrid.h"
#include "platform/fb/DataSet.h"
#include "platform/fb/Error.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DataView.h"
#include "platform/grid/ValueText.h"
#include "ui_ufrmEditManyRecords.h"

#include <QLocale>

namespace {

// The locale's group separators and blanks go, its decimal point becomes ".".
QString plainNumber(QString text, const QLocale& locale)
{
    // Group separators must go before the decimal point is replaced. With "." for groups and ","
    // for decimals, "1.234,5" becomes "1234,5" and then "1234.5"; in the other order the new point
    // would be removed as well.
    if (!locale.groupSeparator().isEmpty())
        text.remove(locale.groupSeparator());
    // Catches blanks typed between groups that are not the locale's own separator character, such
    // as a plain space where the locale has a non-breaking one.
    text.removeIf([](QChar c) { return c.isSpace(); });
    return text.replace(locale.decimalPoint(), QStringLiteral("."));
}

} // namespace

TManyValueKind ManyValueKind(const fb::Column& field)
{
    switch (grid::fieldKind(field)) {
    case grid::FieldKind::Exact:
    case grid::FieldKind::Float:
        return TManyValueKind::Number;
    case grid::FieldKind::Date:
    case grid::FieldKind::Time:
    case grid::FieldKind::Timestamp:
        return TManyValueKind::Date;
    // Flags land here too, so they are typed as text and ManyRecordsValue parses them.
    default:
        return TManyValueKind::Text;
    }
}

std::vector<int> ManyRecordsColumns(const grid::DataGrid& grid)
{
    std::vector<int> columns;
    const grid::DataView* view = grid.view();
    fb::DataSet* ds = grid.dataSet();
    if (!view || !ds || !ds->isActive())
        return columns;
    for (int c : grid.visibleColumns()) {
        const int field = grid.columnField(c);
        // The index test comes first, because a column without a field has nothing to look up in
        // the data set.
        if (field < 0 || grid.column(c).readOnly ||
            grid::fieldKind(ds->field(field)) == grid::FieldKind::Bytes)
            continue;
        if (ds->field(field).name.compare(ds->keyField(), Qt::CaseInsensitive) == 0 ||
            !ds->isUpdateTableColumn(field))
            continue;
        columns.push_back(c);
    }
    return columns;
}

std::optional<fb::Value> ManyRecordsValue(const fb::Column& field, const QString& text, const QLocale& locale)
{
    switch (grid::fieldKind(field)) {
    case grid::FieldKind::Exact: {
        // Two steps can fail: the text may be no decimal number, or the number may not fit the
        // field's scale. Both give nullopt, and edit() tells them apart for its message.
        const auto number = grid::parseDecimal(plainNumber(text, locale));
        return number ? grid::exactFieldValue(*number, field.scale) : std::nullopt;
    }
    case grid::FieldKind::Float:
        if (const auto number = grid::parseDouble(plainNumber(text, locale)))
            return fb::Value(*number);
        return std::nullopt;
    case grid::FieldKind::Bool:
        if (const auto flag = grid::parseBool(text.trimmed()))
            return fb::Value(*flag);
        return std::nullopt;
    case grid::FieldKind::Date:
        if (const auto date = grid::parseDate(text.trimmed()))
            return fb::Value(*date);
        return std::nullopt;
    case grid::FieldKind::Time:
        if (const auto time = grid::parseTime(text.trimmed()))
            return fb::Value(*time);
        return std::nullopt;
    case grid::FieldKind::Timestamp:
        if (const auto stamp = grid::parseTimestamp(text.trimmed()))
            return fb::Value(*stamp);
        return std::nullopt;
    default:
        // Text is taken as typed, without trimming, and is never refused; an empty edit gives an
        // empty string here, not nullopt.
        return fb::Value(text);
    }
}

TManyRecordsResult SetSelectedRecords(grid::DataView& view, int field, const fb::Value& value)
{
    TManyRecordsResult result;
    fb::DataSet* ds = view.dataSet();
    // Rows are found again by key, so without a key field nothing is changed and the result stays
    // at zero.
    const int key = view.fieldIndex(view.keyField());
    if (!ds || key < 0)
        return result;
    // The keys are gathered before the first post, while the selection's row numbers still hold.
    std::vector<fb::Value> keys;
    for (int row : view.selectedRows()) {
        if (IsProtectedRow(*ds, row))
            ++result.skipped;
        else
            keys.push_back(ds->rowValue(row, key));
    }
    // Protected rows are not part of the total: five selected rows with one protected give a total
    // of 4 and 1 skipped.
    result.total = static_cast<int>(keys.size());
    TWaitCursor wait;
    for (const fb::Value& id : keys) {
        // Both positions have to move, since edit() works on the data set's current row, not the
        // view's. A row that cannot be reached is passed over and not counted as changed.
        if (!view.locate(view.keyField(), id, {true, false}) || !view.syncDataSetCurrent())
            continue;
        try {
            ds->edit();
            ds->setValue(field, value);
            ds->post();
            ++result.changed;
        } catch (const fb::Error& e) {
            // The shared data set is not left in edit state for every window that shows it.
            if (ds->state() == fb::DataSet::State::Edit)
                ds->cancel();
            // Rows posted before the refusal are not undone here, and changed still counts them.
            result.refused = e.text();
            break;
        }
    }
    return result;
}

TfrmEditManyRecords::TfrmEditManyRecords(QWidget* owner, grid::DataGrid& grid)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmEditManyRecords>()), m_grid(grid)
{
    ui->setupUi(this);
    const QString selected = grid.selectedField();
    for (int c : ManyRecordsColumns(grid)) {
        // The grid's column number is kept as item data, because the combo's own index differs
        // from it as soon as a column is left out.
        ui->cbbColumns->addItem(QString(grid.column(c).caption).replace(u'|', u' '), c);
        if (!selected.isEmpty() && grid.column(c).fieldName.compare(selected, Qt::CaseInsensitive) == 0)
            ui->cbbColumns->setCurrentIndex(ui->cbbColumns->count() - 1);
    }
    // Called before the signals are connected, so choosing the initial column above does not run
    // it as well.
    showEditor();
    connect(ui->cbbColumns, &QComboBox::currentIndexChanged, this, &TfrmEditManyRecords::showEditor);
    connect(ui->cbNull, &QCheckBox::toggled, this, &TfrmEditManyRecords::showEditor);
    connect(ui->btnEdit, &QPushButton::clicked, this, &TfrmEditManyRecords::edit);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmEditManyRecords::~TfrmEditManyRecords() = default;

int TfrmEditManyRecords::chosenColumn() const
{
    return ui->cbbColumns->currentIndex() < 0 ? -1 : ui->cbbColumns->currentData().toInt();
}

void TfrmEditManyRecords::showEditor()
{
    // One editor at most is visible afterwards, and edit() relies on that to know which one to
    // read. With no column, or with the null box ticked, all three stay hidden.
    ui->edtValue->hide();
    ui->dtValue->hide();
    ui->ceValue->hide();
    ui->edtValue->clear();
    ui->ceValue->clear();
    const int column = chosenColumn();
    ui->btnEdit->setEnabled(column >= 0);
    if (column < 0 || ui->cbNull->isChecked())
        return;
    const grid::DataView& view = *m_grid.view();
    const int field = m_grid.columnField(column);
    const fb::Column& f = m_grid.dataSet()->field(field);
    // Without a current row the editors start as for a null value.
    const fb::Value current =
        view.currentPosition() >= 0 ? view.value(view.currentPosition(), field) : fb::Value();
    switch (ManyValueKind(f)) {
    case TManyValueKind::Text:
        ui->edtValue->setText(current.toString());
        ui->edtValue->setCursorPosition(0); // a long name reads from its start
        ui->edtValue->show();
        break;
    case TManyValueKind::Number:
        ui->ceValue->setText(current.isNull() ? QString()
                                              : grid::displayText(current, QString(), QLocale::system()));
        ui->ceValue->show();
        break;
    case TManyValueKind::Date: {
        // One widget serves three kinds of field, so its format hides the part that the field does
        // not hold.
        const grid::FieldKind kind = grid::fieldKind(f);
        ui->dtValue->setDisplayFormat(kind == grid::FieldKind::Date ? QStringLiteral("dd.MM.yyyy")
                                      : kind == grid::FieldKind::Time
                                          ? QStringLiteral("HH:mm:ss")
                                          : QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        // A null time starts at 00:00:00, a null date or timestamp at midnight today.
        if (kind == grid::FieldKind::Time)
            ui->dtValue->setTime(current.isNull() ? QTime(0, 0) : current.toTime());
        else
            ui->dtValue->setDateTime(current.isNull() ? QDateTime(QDate::currentDate(), QTime(0, 0))
                                     : kind == grid::FieldKind::Date
                                         ? QDateTime(current.toDate(), QTime(0, 0))
                                         : current.toDateTime());
        ui->dtValue->show();
        break;
    }
    }
}

void TfrmEditManyRecords::edit()
{
    const int column = chosenColumn();
    if (column < 0)
        return;
    const int field = m_grid.columnField(column);
    const fb::Column& f = m_grid.dataSet()->field(field);
    // A default Value is null, and it stays so when the null box is ticked.
    fb::Value value;
    if (!ui->cbNull->isChecked()) {
        const grid::FieldKind kind = grid::fieldKind(f);
        // isVisibleTo asks whether the editor itself was shown, whatever the state of the dialog's
        // own window.
        if (ui->dtValue->isVisibleTo(this))
            value = kind == grid::FieldKind::Date   ? fb::Value(ui->dtValue->date())
                    : kind == grid::FieldKind::Time ? fb::Value(ui->dtValue->time())
                                                    : fb::Value(ui->dtValue->dateTime());
        else {
            QLineEdit* edit = ui->ceValue->isVisibleTo(this) ? ui->ceValue : ui->edtValue;
            const auto typed = ManyRecordsValue(f, edit->text(), QLocale::system());
            if (!typed) {
                // True when the text is a proper number that the field cannot hold, such as one
                // with a fraction for a whole-number field; the message then names that problem
                // instead of saying it is no number.
                const bool number =
                    kind == grid::FieldKind::Exact &&
                    grid::parseDecimal(plainNumber(edit->text(), QLocale::system())).has_value();
                ShowMessageBox(kind == grid::FieldKind::Bool ? QStringLiteral("Введите 1 или 0.")
                               : number
                                   ? grid::exactFieldProblem(f, edit->text())
                                   : QStringLiteral("Значение \"%1\" не является числом.").arg(edit->text()),
                               QStringLiteral("Внимание"));
                edit->setFocus();
                return;
            }
            value = *typed;
        }
    }
    const TManyRecordsResult r = SetSelectedRecords(*m_grid.view(), field, value);
    QStringList lines;
    // Without refused or skipped rows no message appears. With one of five rows protected and the
    // rest posted, it reports 4 of 4 changed and 1 skipped.
    if (!r.refused.isEmpty() || r.skipped > 0)
        lines << QStringLiteral("Изменено записей: %1 из %2.").arg(r.changed).arg(r.total);
    if (r.skipped > 0)
        lines << QStringLiteral("Записи с кодом \"0\" не изменяются, пропущено: %1.").arg(r.skipped);
    if (!r.refused.isEmpty())
        ShowErrorText(r.refused + QLatin1Char('\n') + lines.join(QLatin1Char('\n')));
    else if (!lines.isEmpty())
        ShowMessageBox(lines.join(QLatin1Char('\n')), QStringLiteral("Внимание"));
    // Reached after a refusal too, since earlier rows may already be posted and the caller has to
    // learn of it.
    accept();
}
