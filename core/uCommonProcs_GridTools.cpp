/*
 * Filters, sorts, formats and remembers the state of data grids. A filter command takes the grid's
 * active view, builds a condition from the current cell or the condition dialog and joins it to
 * the filter in force; a list of values goes to the view as a row predicate instead. Sorting works
 * through the grid's sort markers. Layout and font live in two ini files under a section name made
 * from the owning window and the grid, so saving and restoring must see the same names. Captions
 * can also gain names from a named query, matched by code.
 */
#include "core/uCommonProcs_GridTools.h"

#include "core/uCommonProcs_DialogWindows.h"
#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_Log.h"
#include "core/uCommonProcs_NamedQuery.h"
#include "core/uCommonProcs_Settings.h"
#include "core/uCommonProcs_Text.h"
#include "core/ufrmConditionFilter.h"
#include "core/ufrmGrid.h"
#include "platform/fb/DataSet.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/DataView.h"
#include "platform/grid/Error.h"
#include "platform/grid/GridLayout.h"
#include "platform/grid/ValueText.h"
#include "platform/text/IniFile.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMdiSubWindow>
#include <QPalette>
#include <QRegularExpression>
#include <QScreen>

#include <algorithm>
#include <memory>

namespace {

const QString kFilterCaption = QStringLiteral("Фильтр");
const QString kLayoutFile = QStringLiteral("Grids_Layout.ini");
const QString kFontFile = QStringLiteral("GridFonts.ini");
const QString kDefaultFontName = QStringLiteral("Tahoma");
// Also used when the stored size is outside 1 to 200.
constexpr int kDefaultFontSize = 8;
// The system colour "window text" as a colour value of the font file (negative: a system colour).
constexpr int kClWindowText = static_cast<int>(0x80000008u);

// Gives null, after logging the grid's object name, when the grid has no view or the view is not
// active; callers must test the result before using it.
grid::DataView* ActiveView(grid::DataGrid& grid)
{
    grid::DataView* view = grid.view();
    if (!view || !view->isActive()) {
        WriteLog(QStringLiteral("Grid tool on a grid without an open data set: ") + grid.objectName());
        return nullptr;
    }
    return view;
}

void ShowRefusedFilter(const QString& condition, const grid::Error& error)
{
    ShowMessageBox(QStringLiteral("Неверно задан фильтр. \"") + condition + QStringLiteral("\"\n") +
                       error.message(),
                   kFilterCaption);
}

// The filter in force with the condition added; a text the view refuses leaves that filter in force.
void AddFilterCondition(grid::DataGrid& grid, grid::DataView& view, const QString& condition)
{
    bool refused = false;
    grid::Error error(QString{});
    {
        // The inner block ends the TWaitCursor object's life before the message box opens, which
        // is why the error is copied out of the handler and shown later. The footer is
        // recalculated whether or not the view took the text.
        TWaitCursor wait;
        try {
            view.setFilterText(JoinedFilter(view.filterText(), condition));
        } catch (const grid::Error& e) {
            refused = true;
            error = e;
        }
        grid.recalcFooter();
    }
    if (refused)
        ShowRefusedFilter(condition, error);
}

// The window that owns the grid: the first widget up from it that is a window of its own or the contents
// of an MDI child.
const QWidget* OwnerForm(const grid::DataGrid& grid)
{
    // Without the QMdiSubWindow test the walk would climb past an MDI child to the main window,
    // and grids of different children would share its class and title in their section names.
    for (const QWidget* w = grid.parentWidget(); w; w = w->parentWidget())
        if (w->isWindow() || qobject_cast<const QMdiSubWindow*>(w->parentWidget()))
            return w;
    // Reached when the grid has no parent: it is then its own window.
    return &grid;
}

// The folder must end with a separator, since the two are simply joined. When no file matches in
// any letter case the joined path comes back unchanged, so a first save uses the spelling given
// here.
QString IniPath(const QString& folder, const QString& file)
{
    return ResolvePathNoCase(folder + file);
}

// Asked of the palette at each call, not cached, so a stored "window text" follows the palette of
// the moment.
QColor DefaultTextColor()
{
    return QApplication::palette().color(QPalette::Text);
}

QColor ColorOfValue(int value)
{
    // The default 0x80000008 is negative as an int and so comes in here; its low byte, 8, has no
    // case of its own and gives the text colour.
    if (value < 0) {
        // The few system colours a font may name; any other reads as window text.
        switch (value & 0xFF) {
        case 0x05:
            return QApplication::palette().color(QPalette::Base);
        case 0x0D:
            return QApplication::palette().color(QPalette::Highlight);
        case 0x0E:
            return QApplication::palette().color(QPalette::HighlightedText);
        case 0x12:
            return QApplication::palette().color(QPalette::ButtonText);
        default:
            return DefaultTextColor();
        }
    }
    // Red is in the lowest byte, then green, then blue: 255 is pure red, 0xFF0000 pure blue.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// The counterpart of ColorOfValue. A colour equal to the palette's text colour is stored as the
// system value, so it is not frozen to today's shade; another is packed with red lowest, RGB (1,
// 2, 3) becoming 1 + 512 + 196608 = 197121.
int ValueOfColor(const QColor& color)
{
    if (color == DefaultTextColor())
        return kClWindowText;
    return color.red() | color.green() << 8 | color.blue() << 16;
}

// Null counts as not one. Integers and doubles are compared as numbers, other types by their
// trimmed text, so " 1 " passes and "1.0" as text does not.
bool IsOne(const fb::Value& v)
{
    if (v.isNull())
        return false;
    if (v.type() == fb::Value::Type::Integer || v.type() == fb::Value::Type::Double)
        return v.toDouble() == 1;
    return v.toString().trimmed() == QLatin1String("1");
}

// The code must fill a whole level of a caption whose levels are parted by "|": "12" matches "12",
// "A|12", "12|B" and "A|12|B", but not "A|123".
bool MatchesCode(const QString& caption, const QString& code)
{
    const QString bar = QStringLiteral("|");
    return caption == code || caption.endsWith(bar + code) || caption.contains(bar + code + bar) ||
           caption.startsWith(code + bar);
}

// On a failed conversion the target is left as it was, so a caller's initial value serves as the
// default. The pointer may be null when just the check is wanted.
bool IsInteger(const QString& text, int* value)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok && value)
        *value = v;
    return ok;
}

} // namespace

// --- filter texts ---

QString QuotedFilterValue(const QString& value)
{
    // Inner apostrophes are doubled so that they cannot end the literal early: O'Neil becomes
    // 'O''Neil'.
    QString quoted = value;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString SelectionCondition(const QString& field, const QString& text)
{
    // A blank cell gives a comparison with NULL instead of with a quoted blank text.
    if (text.trimmed().isEmpty())
        return QStringLiteral("[") + field + QStringLiteral("] = NULL");
    return QStringLiteral("[") + field + QStringLiteral("]  = ") + QuotedFilterValue(text);
}

QString JoinedFilter(const QString& current, const QString& condition)
{
    // No brackets are put around either side, so a condition containing OR must bring its own, as
    // the SymbolCount text of ConditionFilterText does; otherwise AND would bind to just one of
    // its alternatives.
    return current.isEmpty() ? condition : current + QStringLiteral(" AND ") + condition;
}

bool ConditionInputComplete(TConditionKind kind, bool textField, const TConditionInput& in)
{
    const auto filled = [](const QString& s) {
        return !s.trimmed().isEmpty();
    };
    int n = 0;
    // Like, SymbolCount and Substr also demand a text field. Blank input counts as missing, and
    // Between needs both of its ends.
    switch (kind) {
    case TConditionKind::Greater:
        return filled(in.greater);
    case TConditionKind::Less:
        return filled(in.less);
    case TConditionKind::NotEqual:
        return filled(in.notEqual);
    case TConditionKind::Between:
        return filled(in.betweenFrom) && filled(in.betweenTo);
    case TConditionKind::Like:
        return filled(in.like) && textField;
    case TConditionKind::SymbolCount:
        return textField && IsInteger(in.symbolCount, &n) && n >= 0;
    case TConditionKind::Substr: {
        int from = 0;
        // Positions count from 1, hence the test for a start above 0.
        return textField && filled(in.substrText) && IsInteger(in.substrFrom, &from) && from > 0 &&
               IsInteger(in.substrCount, nullptr);
    }
    case TConditionKind::Spisok:
        return filled(in.spisok);
    }
    return false;
}

QString ConditionFilterText(TConditionKind kind, const QString& field, const TConditionInput& in,
                            int fieldChars, const QString& currentValue)
{
    // Brackets mark the name as a field in the filter text.
    const QString f = QStringLiteral("[") + field + QStringLiteral("]");
    switch (kind) {
    case TConditionKind::Greater:
        return f + QStringLiteral(" >") + QuotedFilterValue(in.greater);
    case TConditionKind::Less:
        return f + QStringLiteral(" <") + QuotedFilterValue(in.less);
    case TConditionKind::NotEqual:
        return f + QStringLiteral(" <>") + QuotedFilterValue(in.notEqual);
    case TConditionKind::Like: {
        QString typed = in.like;
        // Just the apostrophes are escaped here; a "%" or "_" the user types goes into the pattern
        // unchanged.
        typed.replace(QLatin1Char('\''), QLatin1String("''"));
        return f + QStringLiteral(" LIKE '%") + typed + QStringLiteral("%'");
    }
    case TConditionKind::Between:
        // Both ends are included, and the field name is repeated because the range is written as
        // two comparisons.
        return f + QStringLiteral(" >=") + QuotedFilterValue(in.betweenFrom) + QStringLiteral(" AND ") + f +
               QStringLiteral("<=") + QuotedFilterValue(in.betweenTo);
    case TConditionKind::SymbolCount: {
        // 0 keeps only the empty values; a field cannot hold more than its size, so more clauses would only
        // cost time on every row.
        int n = 0;
        IsInteger(in.symbolCount, &n);
        if (n < 0)
            return {};
        if (fieldChars > 0)
            n = std::min(n, fieldChars);
        QString text = QStringLiteral("(");
        // One pattern of underscores per length, longest first, then the empty value. For 2 the
        // text is ([F] LIKE '__' OR [F] LIKE '_' OR [F]=''), which keeps values of at most two
        // characters; an input of 10 on a field of 3 characters stops at three patterns.
        for (int k = n; k >= 1; --k)
            text += f + QStringLiteral(" LIKE '") + QString(k, QLatin1Char('_')) + QStringLiteral("' OR ");
        return text + f + QStringLiteral("='')");
    }
    case TConditionKind::Substr: {
        int from = 1;
        IsInteger(in.substrFrom, &from);
        int count = static_cast<int>(in.substrText.size());
        // When the typed text is as long as the whole current value and starts at 1, one character
        // more is compared, so longer values drop out. With "AB" typed on a cell "AB",
        // Substring([F],1,3)='AB' refuses "ABC"; on a cell "ABC" the length stays 2 and "ABC" is
        // kept.
        if (from == 1 && currentValue.size() == count)
            ++count;
        return QStringLiteral("Substring(") + f + QStringLiteral(",") + QString::number(from) +
               QStringLiteral(",") + QString::number(count) + QStringLiteral(")=") +
               QuotedFilterValue(in.substrText);
    }
    // A list has no filter text: FilterByCondition turns it into a TFilterSpisok before it would
    // get here.
    case TConditionKind::Spisok:
        return {};
    }
    return {};
}

QStringList SpisokItems(const QString& memoText)
{
    static const QRegularExpression blanks(QStringLiteral("[ \\t\\r\\n]+"));
    QString text = memoText.trimmed();
    // Runs of blanks, tabs and line breaks shrink to one blank, which then becomes a comma, so
    // items may be parted by any of these: "101 102" and a line break before "103" give three
    // items.
    text.replace(blanks, QStringLiteral(" "));
    text.replace(QLatin1Char(' '), QLatin1Char(','));
    QStringList parts;
    SplitText(text, QLatin1Char(','), parts);
    QStringList items;
    // "101, 102" gives an empty item between the comma and the blank: it would let every empty value in.
    for (const QString& part : parts)
        if (!part.trimmed().isEmpty())
            items << part.trimmed();
    return items;
}

TFilterSpisok::TFilterSpisok(QString fieldName, QStringList values)
    : m_fieldName(std::move(fieldName)), m_spisok(std::move(values))
{
    // The binary search in FilterBySpisok relies on this order; both must compare without regard
    // to case, or present values could be missed.
    std::sort(m_spisok.begin(), m_spisok.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
}

void TFilterSpisok::FilterBySpisok(const fb::DataSet& dataSet, int row, bool& accept) const
{
    const int field = m_fieldName.isEmpty() ? -1 : dataSet.fieldIndex(m_fieldName);
    // With no field name, or one the data set does not have, the row is let through, so the list
    // hides nothing.
    if (field < 0) {
        accept = true;
        return;
    }
    QString text = dataSet.rowValue(row, field).toString();
    // Items from SpisokItems hold no blanks, so blanks are taken out of the value too: a stored
    // "12 345" is found by the item "12345".
    text.remove(QLatin1Char(' '));
    accept =
        std::binary_search(m_spisok.begin(), m_spisok.end(), text, [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
}

// --- filters on a grid ---

void FilterBySelection(grid::DataGrid& grid)
{
    grid::DataView* view = ActiveView(grid);
    const QString field = grid.selectedField();
    // A negative position means there is no current row to take a value from.
    if (!view || field.isEmpty() || view->currentPosition() < 0)
        return;
    const QString text = grid::literalText(view->value(view->currentPosition(), view->fieldIndex(field)));
    AddFilterCondition(grid, *view, SelectionCondition(field, text));
}

void FilterByCondition(grid::DataGrid& grid)
{
    grid::DataView* view = ActiveView(grid);
    if (!view)
        return;
    const fb::DataSet& ds = *view->dataSet();
    std::vector<TConditionField> fields;
    // An index into the fields vector, not a grid column, since columns without a field are
    // skipped below: if column 0 has none, column 1 becomes entry 0. It stays -1 when no column
    // shows the selected field.
    int selected = -1;
    const QString current = grid.selectedField();
    for (int c = 0; c < grid.columnCount(); ++c) {
        const int field = grid.columnField(c);
        if (field < 0)
            continue;
        const fb::Column& column = ds.field(field);
        TConditionField choice;
        choice.caption = grid.column(c).caption;
        choice.fieldName = column.name;
        choice.isText = grid::isStringField(column);
        choice.chars = grid::fieldCharLength(column);
        // Without a current row the value stays empty; ConditionFilterText uses it to choose the
        // Substr length.
        if (view->currentPosition() >= 0)
            choice.currentValue = grid::literalText(view->value(view->currentPosition(), field));
        if (selected < 0 && column.name.compare(current, Qt::CaseInsensitive) == 0)
            selected = static_cast<int>(fields.size());
        fields.push_back(std::move(choice));
    }

    TfrmConditionFilter dialog(QApplication::activeWindow());
    dialog.SetFields(std::move(fields), selected);
    // Accepting is not enough: a field must be chosen and its input complete, as the texts built
    // below rely on that.
    if (dialog.exec() != QDialog::Accepted || !dialog.Field() || !dialog.ApplyEnabled())
        return;
    const TConditionField field = *dialog.Field();
    const TConditionInput input = dialog.Input();
    // This kind leaves early because it sets a row predicate and has no text to join to the
    // current filter.
    if (dialog.Kind() == TConditionKind::Spisok) {
        TWaitCursor wait;
        // The list object lives as long as the view keeps this filter.
        auto spisok = std::make_shared<TFilterSpisok>(field.fieldName, SpisokItems(input.spisok));
        view->setRecordFilter([spisok](const fb::DataSet& d, int row) {
            bool accept = false;
            spisok->FilterBySpisok(d, row, accept);
            return accept;
        });
        grid.recalcFooter();
        return;
    }
    AddFilterCondition(
        grid, *view,
        ConditionFilterText(dialog.Kind(), field.fieldName, input, field.chars, field.currentValue));
}

void ClearGridFilter(grid::DataGrid& grid)
{
    // Takes the view directly, not through ActiveView, so a grid without a view is passed over
    // with no log entry.
    grid::DataView* view = grid.view();
    if (!view)
        return;
    TWaitCursor wait;
    view->clearFilter();
    grid.recalcFooter();
}

// --- sort ---

std::vector<grid::ColumnSort> TitleSortAfterClick(const grid::DataGrid& grid, int column)
{
    std::vector<grid::ColumnSort> sort;
    // Markers on columns that no longer have a field are dropped before the click is applied.
    for (const grid::ColumnSort& m : grid.sortMarkers())
        if (grid.columnField(m.column) >= 0)
            sort.push_back(m);
    const auto it = std::find_if(sort.begin(), sort.end(),
                                 [column](const grid::ColumnSort& m) { return m.column == column; });
    // Clicks on one title cycle through ascending, descending and unsorted. From {2 up, 5 up}, a
    // click on 2 gives {5 up, 2 down}, as the turned marker moves to the end; the next click
    // leaves {5 up}.
    if (it == sort.end()) {
        sort.push_back({column, true});
    } else if (it->ascending) {
        sort.erase(it);
        sort.push_back({column, false});
    } else {
        sort.erase(it);
    }
    return sort;
}

void SortByTitleClick(grid::DataGrid& grid, int column)
{
    // A column without a field has nothing to sort by, so its click leaves the markers alone.
    if (grid.columnField(column) < 0)
        return;
    TWaitCursor wait;
    grid.setSortMarkers(TitleSortAfterClick(grid, column));
}

void ReapplyGridSort(grid::DataGrid& grid)
{
    if (grid.sortMarkers().empty())
        return;
    TWaitCursor wait;
    grid.applySort();
}

void RefreshKeepingPosition(fb::DataSet& dataSet)
{
    TWaitCursor wait;
    dataSet.close();
    dataSet.open();
}

// --- layouts and fonts ---

QString GridSectionName(const grid::DataGrid& grid, int format)
{
    // The name joins format, window, title and grid, as in "2frmOrders.Orders.grdMain" for format
    // 2 and class TfrmOrders, where mid(1) drops the leading "T". A changed window title leads to
    // another section, so the title must be set before restoring and be the same when saving.
    const QWidget* owner = OwnerForm(grid);
    // A list window names itself: its class is not yet known to the base when the layout is restored.
    const QString form = qobject_cast<const TfrmGrid*>(owner)
                             ? owner->objectName()
                             : QString::fromLatin1(owner->metaObject()->className()).mid(1);
    return QString::number(format) + form + QLatin1Char('.') + owner->windowTitle() + QLatin1Char('.') +
           grid.objectName();
}

void SaveGridLayout(grid::DataGrid& grid, int format, const QString& folder)
{
    // Format 0 is not stored, neither layout nor font.
    if (format == 0)
        return;
    TWaitCursor wait;
    text::IniFile ini(IniPath(folder, kLayoutFile));
    if (!grid::GridLayout::save(grid, ini, GridSectionName(grid, format)))
        WriteLog(QStringLiteral("Grid layout not saved: cannot write ") + ini.fileName());
    // The font goes to its own file and is saved even when the layout could not be written.
    SaveGridFont(grid, format, folder);
}

// The result speaks for the layout alone; the font is applied in either case, with defaults where
// nothing is stored.
bool RestoreGridLayout(grid::DataGrid& grid, int format, const QString& folder)
{
    // The font first: it sets the row height its text needs, which a saved row height then replaces.
    RestoreGridFont(grid, format, folder);
    const text::IniFile ini(IniPath(folder, kLayoutFile));
    // Restoring the sort markers sorts the view by them: no separate sort is needed after.
    return grid::GridLayout::restore(grid, ini, GridSectionName(grid, format));
}

void SetMoneyMasks(grid::DataGrid& grid)
{
    const fb::DataSet* ds = grid.dataSet();
    if (!ds)
        return;
    for (int c = 0; c < grid.columnCount(); ++c) {
        const int field = grid.columnField(c);
        // Firebird holds exact decimals as scaled integers with a negative scale, -2 for
        // NUMERIC(15,2); whole numbers have scale 0 and keep their format.
        if (field < 0 || grid::fieldKind(ds->field(field)) != grid::FieldKind::Exact ||
            ds->field(field).scale >= 0)
            continue;
        // The column is copied, changed and set back as a whole, so its other settings are kept.
        grid::GridColumn column = grid.column(c);
        column.displayFormat = kMoneyMask;
        grid.setColumn(c, column);
    }
}

void FitTextColumns(grid::DataGrid& grid)
{
    const fb::DataSet* ds = grid.dataSet();
    if (!ds)
        return;
    const QScreen* screen = grid.screen();
    // The cap is half the screen's usable width but at least 100: 960 on a screen 1920 wide, 640
    // when no screen is known.
    const int most = std::max(100, (screen ? screen->availableGeometry().width() : 1280) / 2);
    const QFontMetrics title(grid.titleFont());
    for (int c : grid.visibleColumns()) {
        const int field = grid.columnField(c);
        if (field < 0 || !grid::isStringField(ds->field(field)))
            continue;
        int width = grid.contentsWidth(c);
        const QStringList levels = grid.column(c).caption.split(u'|');
        // Only the last level of a caption is measured, and by its longest word, not its full
        // length: for "Address|Street and house" the words "Street", "and" and "house" compete,
        // with 12 pixels added.
        for (const QString& word : levels.last().split(u' ', Qt::SkipEmptyParts))
            width = std::max(width, title.horizontalAdvance(word) + 12);
        // The cap comes last, so neither a long value nor a long title word can push a column past
        // it.
        grid.setShownColumnWidth(c, std::min(width, most));
    }
}

void SaveGridFont(grid::DataGrid& grid, int format, const QString& folder)
{
    if (format == 0)
        return;
    text::IniFile ini(IniPath(folder, kFontFile));
    const QString section = GridSectionName(grid, format);
    const QFont font = grid.gridFont();
    // The chain stops at the first failed write, so the keys after it are not written and one log
    // line covers them all. The size is rounded to whole points, 8.25 becoming 8.
    const bool written = ini.writeString(section, u"FontName", font.family()) &&
                         ini.writeInteger(section, u"Size", qRound(font.pointSizeF())) &&
                         ini.writeInteger(section, u"Color", ValueOfColor(grid.textColor())) &&
                         ini.writeBool(section, u"Bold", font.bold()) &&
                         ini.writeBool(section, u"Italic", font.italic()) &&
                         ini.writeBool(section, u"Underline", font.underline()) &&
                         ini.writeBool(section, u"StrikeOut", font.strikeOut());
    if (!written)
        WriteLog(QStringLiteral("Grid font not saved: cannot write ") + ini.fileName());
}

void RestoreGridFont(grid::DataGrid& grid, int format, const QString& folder)
{
    // Qt fonts carry no character set: Cyrillic comes with every Unicode font.
    const text::IniFile ini(IniPath(folder, kFontFile));
    const QString section = GridSectionName(grid, format);
    QFont font = grid.gridFont();
    // A missing section or key gives the default name, and so does a name stored blank.
    const QString name = ini.readString(section, u"FontName", kDefaultFontName).trimmed();
    font.setFamily(name.isEmpty() ? kDefaultFontName : name);
    const int size = ini.readInteger(section, u"Size", kDefaultFontSize);
    // Qt reports -1 as the point size of a font set in pixels, and setPointSize needs a value
    // above 0; such a stored size falls back to 8.
    font.setPointSize(size > 0 && size <= 200 ? size : kDefaultFontSize);
    if (ini.readBool(section, u"Bold", false))
        font.setBold(true);
    if (ini.readBool(section, u"Italic", false))
        font.setItalic(true);
    if (ini.readBool(section, u"Underline", false))
        font.setUnderline(true);
    if (ini.readBool(section, u"StrikeOut", false))
        font.setStrikeOut(true);
    grid.setGridFont(font);
    // With no colour stored the default value leads ColorOfValue to the palette's text colour.
    grid.setTextColor(ColorOfValue(ini.readInteger(section, u"Color", kClWindowText)));
}

// --- indicator names ---

void ApplyColumnNamesToTitles(QStringList& captions, const std::vector<std::pair<QString, QString>>& names)
{
    const int n = static_cast<int>(names.size());
    // The entry used last. The search goes on from it because a code may occur more than once in
    // the list: with (1,A), (2,B), (1,C), the captions "1", "2", "1" become "A|1", "B|2", "C|1",
    // where a search from the start would give A twice.
    int previous = -1;
    for (QString& caption : captions) {
        int found = -1;
        for (int i = previous + 1; i < n && found < 0; ++i)
            if (MatchesCode(caption, names[i].first))
                found = i;
        // Captions may stand in another order than the names, so the entries already passed are
        // tried next, nearest first and the last used one included.
        for (int i = previous; i >= 0 && found < 0; --i)
            if (MatchesCode(caption, names[i].first))
                found = i;
        // An unmatched caption stays as it is and does not move the search position.
        if (found < 0)
            continue;
        const auto& [code, name] = names[found];
        // The name becomes a level above its code: "G|12" with the name "Weight" turns into
        // "G|Weight|12".
        caption.replace(code, name + QLatin1Char('|') + code);
        previous = found;
    }
}

void ApplyColumnNames(TDbContext& ctx, grid::DataGrid& grid)
{
    if (IsOne(GetParameter(ctx, QStringLiteral("LOAD_COLUMN_NAMES"))))
        return;
    fb::DataSet ds;
    OpenNamedDataSet(ctx, ds, QStringLiteral("NhiColumns"), {});
    // If the query gave no open data set, or lacks either column, the captions stay unchanged.
    if (!ds.isActive())
        return;
    const int code = ds.fieldIndex(QStringLiteral("CODE")), name = ds.fieldIndex(QStringLiteral("NAME"));
    if (code < 0 || name < 0)
        return;
    std::vector<std::pair<QString, QString>> names;
    // Row order matters: ApplyColumnNamesToTitles walks this list in step with the captions.
    for (int r = 0; r < ds.totalRowCount(); ++r)
        names.emplace_back(ds.rowValue(r, code).toString(), ds.rowValue(r, name).toString());
    QStringList captions;
    // Columns without a field and hidden ones are gathered too, so that an index in captions
    // equals the grid's column number below.
    for (int c = 0; c < grid.columnCount(); ++c)
        captions << grid.column(c).caption;
    ApplyColumnNamesToTitles(captions, names);
    // No events are served meanwhile: a window closed from the queue would leave this on a freed grid.
    for (int c = 0; c < grid.columnCount(); ++c)
        if (captions[c] != grid.column(c).caption)
            grid.setColumnCaption(c, captions[c]);
}
