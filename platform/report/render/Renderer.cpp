/*
 * Turns a template and its bound data into prepared pages. The template is first compiled: fonts,
 * fields, variables and totals are resolved once, and bands refer to them by index. A pass then
 * walks the data bands row by row, lays out each band from the current row of every data set, and
 * places it on the page or breaks to a new one. The state shared on the way is the row cursors,
 * the totals and the position on the page, so what an expression gives depends on when its band is
 * laid out. When the total page count is shown, a counting pass comes before the real one.
 */
#include "platform/report/render/Renderer.h"

#include "platform/report/Error.h"
#include "platform/report/data/ReportData.h"
#include "platform/report/expr/DisplayFormat.h"
#include "platform/report/expr/TextTemplate.h"
#include "platform/report/model/Template.h"
#include "platform/report/render/ColumnsLayout.h"
#include "platform/report/render/FontSettings.h"
#include "platform/report/render/TextMeasurer.h"

#include <QDir>
#include <QHash>
#include <QImageReader>
#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <optional>

namespace report {

namespace {

// The measurer's own value, so that the heights reckoned here agree with where it places the
// lines.
constexpr double kPadV = TextMeasurer::kPadV;
// Tolerance in millimetres for sums of heights: a band that fills the page exactly must not move
// to the next one because of rounding.
constexpr double kEps = 1e-6;

// Thrown by newPage to leave all nested data bands at once when the wanted number of pages is
// reached. It is no error, and run keeps the pages made so far.
struct Stop
{
};

// An object of a band with everything resolved that does not change from row to row. It points
// into the template, which must stay alive while rendering.
struct CompiledItem
{
    const Item* item = nullptr;
    QString who;
    ItemKind kind = ItemKind::Text;
    QRectF rect; // within the band
    TextTemplate text;
    QString literal;
    // True as long as there is nothing to evaluate; the text is then taken from literal as it
    // stands.
    bool plainText = true;
    DisplayFormat format;
    int font = -1;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool wrap = true;
    Stretch stretch = Stretch::None;
    bool fillBand = false; // grows with its text and takes the band's height: a table's cell
    double padding = 0;
    // A fill of 0 is fully transparent, which is how an object without a fill colour is stored.
    QRgb color = 0xff000000, fill = 0;
    std::uint8_t sides = 0;
    double lineWidth = 0;
    QRgb lineColor = 0xff000000;
    // Index into the report's pictures, -1 for an object that is no picture.
    int picture = -1;
    bool keepAspect = true;
};

struct CompiledBand
{
    const Band* band = nullptr;
    QString who;
    double height = 0;
    std::vector<CompiledItem> items;
    std::vector<int> resetSlots; // totals shown here, started anew when the band's scope starts
};

struct CompiledData;

struct CompiledGroup
{
    const Group* group = nullptr;
    std::unique_ptr<Node> condition;
    std::optional<CompiledBand> header, footer;
    // The condition's value on the row before, compared with that of the current row to see where
    // a group ends.
    Value last;
};

// One data band with its nested ones. These are held by pointer because master, the scopes and the
// list of open headers keep plain pointers to them, which must survive a growing vector.
struct CompiledData
{
    const DataBand* d = nullptr;
    QString who;
    // Place of the data set in m_sources and m_cursor. Bands over the same data set share it and
    // so share the current row.
    int slot = -1;
    DataSource* source = nullptr;
    CompiledData* master = nullptr;
    CompiledBand row;
    std::optional<CompiledBand> header, footer;
    std::vector<CompiledGroup> groups;
    std::vector<std::unique_ptr<CompiledData>> details;
    // The columns at the same index in the two lists form one link between master and detail.
    std::vector<int> masterColumns, detailColumns;
    bool indexBuilt = false;
    // From the joined values of the detail columns to the rows that hold them.
    QHash<QString, std::vector<int>> index;
    std::vector<int> feeds; // total slots fed by its rows
    bool open = false;      // its header is on the page and repeats
};

struct CompiledPage
{
    const Page* page = nullptr;
    FontSettings font;
    std::optional<CompiledBand> title, pageHeader, pageFooter, summary;
    std::vector<std::unique_ptr<CompiledData>> data;
};

// The running state of one total. The slots are named by index everywhere, as the vector grows
// while the template is being compiled.
struct TotalSlot
{
    Aggregate fn = Aggregate::Sum;
    // Owned by the expression of the object that shows the total; null when COUNT counts rows.
    const Node* arg = nullptr;
    QString who;
    int line = 0;
    Value sum;
    qint64 count = 0;
    Value min, max;
};

struct CompiledVariable
{
    std::unique_ptr<Node> node;
    bool compiled = false;
    // Set while the variable is being evaluated, to catch one that leads back to itself.
    bool busy = false;
};

// Where an expression is being bound: the band it is shown in, and its data band.
struct Scope
{
    BandKind kind = BandKind::Row;
    CompiledData* owner = nullptr;
    CompiledPage* page = nullptr;
    // Receives the slots of the totals found in its objects. It is null for a group condition,
    // where a total is refused.
    CompiledBand* band = nullptr;
    QString who;
    int line = 0;
    bool inTotal = false;
};

// Compiles and renders one report, and serves as the context through which the expressions read
// fields, variables, system values and totals.
class Renderer : public EvalContext
{
public:
    // The time is taken once here, so the date and time are the same on all pages and in both
    // passes.
    Renderer(const Template& t, const ReportData& data, const RenderOptions& options)
        : m_t(t), m_data(data), m_options(options),
          m_now(options.now.isValid() ? options.now : QDateTime::currentDateTime())
    {
    }

    // The first pass runs only when some expression, perhaps inside a variable, uses the total
    // page count. It yields 0 for that count while it runs and leaves pages without items; their
    // number then feeds the second pass. With a page limit the count is at most that limit.
    PreparedReport run()
    {
        compile();
        if (m_usesTotalPages) {
            m_counting = true;
            try {
                pass();
            } catch (const Stop&) {
                // The editor's preview of the first pages: the count is of those.
            }
            m_totalPages = int(m_out.pages.size());
            m_counting = false;
        }
        try {
            pass();
        } catch (const Stop&) {
        }
        m_out.fonts = m_measure.fonts();
        m_out.pictures = m_pictures;
        m_out.title = m_t.name.isEmpty() ? m_options.title : m_t.name;
        // The result is moved out, so the object has done its work after one call.
        return std::move(m_out);
    }

    // EvalContext
    Value field(const Node& n) override
    {
        DataSource* s = m_sources[n.index];
        const int row = m_cursor[n.index];
        // A cursor of -1 marks a data band printed without rows. Its fields, like those of any
        // data set with no row there, give null instead of reading out of range.
        if (row < 0 || row >= s->rowCount())
            return {};
        return s->value(row, n.column);
    }

    Value variable(const Node& n) override
    {
        CompiledVariable& v = m_variables[n.index];
        if (v.busy)
            throw ExpressionError{QStringLiteral("переменная «%1» ссылается сама на себя")
                                      .arg(m_data.variables()[n.index].name),
                                  n.position};
        // The flag is cleared by a destructor, so it is also cleared when the evaluation throws. A
        // variable a that uses b, which uses a, is caught at the second visit to a.
        v.busy = true;
        struct Release
        {
            bool& flag;
            ~Release() { flag = false; }
        } release{v.busy};
        return evaluate(v.node.get(), *this);
    }

    Value system(SystemValue value) override
    {
        switch (value) {
        case SystemValue::Page:
            return m_pageNo;
        case SystemValue::TotalPages:
            return m_totalPages;
        case SystemValue::Date:
            return m_now.date();
        case SystemValue::Time:
            return m_now.time();
        // The number of the row in the innermost data band that is running, counted from 1 in each
        // run, or 0 outside them all.
        case SystemValue::Line:
            return m_lines.empty() ? 0 : m_lines.back();
        case SystemValue::ReportName:
            return m_options.title;
        }
        return {};
    }

    // Reads the total as fed so far, so its value depends on how many rows came before the band
    // that shows it. Without any values the sum is 0, while the average, the least and the
    // greatest are null.
    Value aggregate(const Node& n) override
    {
        const TotalSlot& s = m_totals[n.index];
        switch (s.fn) {
        case Aggregate::Sum:
            return s.sum;
        case Aggregate::Count:
            return Value(s.count);
        case Aggregate::Avg:
            return s.count == 0 ? Value() : Value(s.sum.toReal() / double(s.count));
        case Aggregate::Min:
            return s.min;
        case Aggregate::Max:
            return s.max;
        }
        return {};
    }

private:
    // ---- errors

    [[noreturn]] void fail(Error::Kind kind, const QString& who, const QString& object, int line,
                           const QString& what) const
    {
        const QString where = line > 0 ? QStringLiteral("%1 (строка %2 шаблона)").arg(who).arg(line) : who;
        throw Error(kind, QStringLiteral("%1: %2").arg(where, what), object, line);
    }

    // Falls back to the tag of the object's kind so that an error about an unnamed object still
    // points somewhere.
    static QString objectName(const Item& it)
    {
        return it.name.isEmpty() ? QString::fromLatin1(itemKindInfo(it.kind).tag) : it.name;
    }

    static QString dataName(const DataBand& d) { return d.name.isEmpty() ? d.dataSet : d.name; }

    // ---- fonts

    FontSettings resolveFont(const FontSettings& parent, const QString& text, const QString& who,
                         const QString& object, int line) const
    {
        // Starts from the parent's font, so the parts missing from the text are inherited; a bad
        // text stops the rendering with the place where it stands.
        FontSettings f = parent;
        const QString problem = applyFontText(f, text);
        if (!problem.isEmpty())
            fail(Error::Kind::Template, who, object, line, problem);
        return f;
    }

    int fontIndex(const FontSettings& f)
    {
        PreparedFont p;
        p.family = f.family;
        p.pointSize = f.size;
        p.bold = f.bold;
        p.italic = f.italic;
        p.underline = f.underline;
        return m_measure.addFont(p);
    }

    // ---- compiling

    int sourceSlot(DataSource* source)
    {
        // Data sets are told apart by address. Using one slot for each makes an expression that
        // names a data set see the row on which the data band over it stands.
        for (int i = 0; i < int(m_sources.size()); ++i)
            if (m_sources[i] == source)
                return i;
        m_sources.push_back(source);
        m_cursor.push_back(0);
        return int(m_sources.size()) - 1;
    }

    DataSource* findSource(const QString& name) const { return m_data.source(name); }

    // Takes the first data set named by the template that is bound, then the first one bound at
    // all. The empty name says there is none, and callers turn it into an error.
    QString defaultDataSet() const
    {
        for (const QString& name : m_t.dataSets)
            if (m_data.source(name))
                return name;
        const QStringList bound = m_data.sourceNames();
        return bound.isEmpty() ? QString() : bound.first();
    }

    void compile()
    {
        // All places are made before any binding. compileVariable holds a reference into this
        // vector while it binds variables used by the variable, so the vector must not grow then.
        m_variables.resize(m_data.variables().size());
        const FontSettings base = resolveFont(FontSettings{}, m_t.font, QStringLiteral("Отчёт"), {}, 0);
        for (const Page& p : m_t.pages) {
            auto cp = std::make_unique<CompiledPage>();
            cp->page = &p;
            cp->font = resolveFont(base, p.font, QStringLiteral("Страница"), {}, p.line);
            // Data bands first: totals of the summary and footers name them.
            for (const DataBand& d : p.data)
                cp->data.push_back(compileDataHead(d, nullptr, *cp));
            // Heads come first for the whole page and contents second, so that a total in one band
            // can find a band that stands later on the page.
            for (auto& d : cp->data)
                compileDataBands(*d, *cp);
            // These bands have no data band of their own. Their totals look for one by name, by
            // the fields used, or take the first on the page.
            auto pageBand = [&](const std::optional<Band>& b, std::optional<CompiledBand>& slot) {
                if (b)
                    slot = compileBand(*b, nullptr, *cp, bandKindInfo(b->kind).caption, cp->font);
            };
            pageBand(p.title, cp->title);
            pageBand(p.pageHeader, cp->pageHeader);
            pageBand(p.pageFooter, cp->pageFooter);
            pageBand(p.summary, cp->summary);
            m_pages.push_back(std::move(cp));
        }
    }

    // Finds the data set and the linking columns of a band and of those nested in it, without
    // looking at any object yet. The bands' contents wait for compileDataBands.
    std::unique_ptr<CompiledData> compileDataHead(const DataBand& d, CompiledData* master, CompiledPage& page)
    {
        auto cd = std::make_unique<CompiledData>();
        cd->d = &d;
        cd->master = master;
        const QString name = d.dataSet.isEmpty() ? defaultDataSet() : d.dataSet;
        cd->who = QStringLiteral("Полоса данных «%1»").arg(d.name.isEmpty() ? name : d.name);
        if (name.isEmpty())
            fail(Error::Kind::Data, cd->who, dataName(d), d.line,
                 QStringLiteral("отчёту не дан ни один набор данных"));
        cd->source = findSource(name);
        if (!cd->source)
            fail(Error::Kind::Data, cd->who, dataName(d), d.line,
                 QStringLiteral("набор данных «%1» не подключён к отчёту").arg(name));
        cd->slot = sourceSlot(cd->source);
        for (int i = 0; i < d.masterFields.size(); ++i) {
            const int m = master->source->columnIndex(d.masterFields[i]);
            const int c = cd->source->columnIndex(d.detailFields[i]);
            if (m < 0 || c < 0)
                fail(
                    Error::Kind::Data, cd->who, dataName(d), d.line,
                    QStringLiteral("нет поля связи «%1»").arg(m < 0 ? d.masterFields[i] : d.detailFields[i]));
            cd->masterColumns.push_back(m);
            cd->detailColumns.push_back(c);
        }
        if (!master && !d.masterFields.isEmpty())
            fail(Error::Kind::Template, cd->who, dataName(d), d.line,
                 QStringLiteral("поля связи бывают только у вложенной полосы данных"));
        for (const DataBand& detail : d.details)
            cd->details.push_back(compileDataHead(detail, cd.get(), page));
        return cd;
    }

    void compileDataBands(CompiledData& cd, CompiledPage& page)
    {
        const DataBand& d = *cd.d;
        // The data band's font is that of everything inside it.
        const FontSettings font = resolveFont(page.font, d.row.font, cd.who, dataName(d), d.line);
        // The row band gets the page's font, because compileBand applies the row's own font text
        // by itself. The headers, footers and groups below get the font with that text already
        // applied.
        cd.row = compileBand(d.row, &cd, page, cd.who, page.font);
        if (d.header)
            cd.header = compileBand(*d.header, &cd, page, cd.who + QStringLiteral(", заголовок"), font);
        if (d.footer)
            cd.footer = compileBand(*d.footer, &cd, page, cd.who + QStringLiteral(", подвал"), font);
        for (const Group& g : d.groups) {
            CompiledGroup cg;
            cg.group = &g;
            const QString who = cd.who + QStringLiteral(", группа");
            QString condition = g.condition.trimmed();
            // A condition written in brackets is parsed without them: [City] is read as City.
            if (condition.startsWith(QLatin1Char('[')) && condition.endsWith(QLatin1Char(']')))
                condition = condition.mid(1, condition.size() - 2);
            // The scope has no band, so a total inside the condition is refused; its value would
            // be needed before the group's rows are known.
            Scope scope{BandKind::GroupHeader, &cd, &page, nullptr, who, g.line};
            try {
                cg.condition = parseExpression(condition);
            } catch (const ExpressionError& e) {
                fail(Error::Kind::Expression, who, dataName(d), g.line,
                     QStringLiteral("условие «%1»: %2").arg(condition, e.message));
            }
            if (!cg.condition)
                fail(Error::Kind::Expression, who, dataName(d), g.line,
                     QStringLiteral("условие группы пусто"));
            bind(*cg.condition, scope, dataName(d));
            if (g.header)
                cg.header = compileBand(*g.header, &cd, page, who + QStringLiteral(", заголовок"), font);
            if (g.footer)
                cg.footer = compileBand(*g.footer, &cd, page, who + QStringLiteral(", подвал"), font);
            cd.groups.push_back(std::move(cg));
        }
        for (auto& detail : cd.details)
            compileDataBands(*detail, page);
    }

    // Compiles the objects of a band in the template's order, which is kept through layout to the
    // page. The owner is the data band whose rows it belongs to, or null for a band of the page.
    CompiledBand compileBand(const Band& b, CompiledData* owner, CompiledPage& page, const QString& who,
                             const FontSettings& parentFont)
    {
        CompiledBand cb;
        cb.band = &b;
        cb.who = who;
        cb.height = b.height;
        const FontSettings font = resolveFont(parentFont, b.font, who, {}, b.line);
        // Points at the local band, into which totals and columns objects write directly. The
        // scope must not be kept beyond this call.
        Scope scope{b.kind, owner, &page, &cb, who, b.line};
        const double width = page.page->bodyWidth();
        for (const Item& it : b.items) {
            // A columns object adds as many texts to the band as it has columns, where other
            // objects add one.
            if (it.kind == ItemKind::Columns)
                compileColumns(it, scope, font, width);
            else
                cb.items.push_back(compileItem(it, scope, font, width));
        }
        return cb;
    }

    CompiledItem compileItem(const Item& it, Scope& scope, const FontSettings& bandFont, double bandWidth)
    {
        CompiledItem ci;
        ci.item = &it;
        ci.who = QStringLiteral("Объект «%1»").arg(objectName(it));
        ci.kind = it.kind;
        // A negative width means the rest of the band: at x 10 in a band of 180 mm the object gets
        // 170.
        ci.rect = QRectF(it.x, it.y, it.w < 0 ? std::max(0.0, bandWidth - it.x) : it.w, it.h);
        ci.color = it.color.rgba();
        ci.fill = it.fill.isValid() ? it.fill.rgba() : 0;
        // For a line or rectangle the width and colour are its own; for other objects they
        // describe the frame.
        ci.lineWidth = it.kind == ItemKind::Line || it.kind == ItemKind::Rect ? it.lineWidth : it.frame.width;
        ci.lineColor =
            it.kind == ItemKind::Line || it.kind == ItemKind::Rect ? it.color.rgba() : it.frame.color.rgba();
        ci.sides = (it.frame.left ? PreparedItem::Left : 0) | (it.frame.top ? PreparedItem::Top : 0) |
                   (it.frame.right ? PreparedItem::Right : 0) | (it.frame.bottom ? PreparedItem::Bottom : 0);
        // A line may run to the left, so unlike a box its remaining width is not held at zero.
        if (it.kind == ItemKind::Line)
            ci.rect = QRectF(it.x, it.y, it.w < 0 ? bandWidth - it.x : it.w, it.h);
        if (it.kind == ItemKind::Text) {
            ci.font = fontIndex(resolveFont(bandFont, it.font, ci.who, objectName(it), it.line));
            ci.align = it.align;
            ci.valign = it.valign;
            ci.wrap = it.wrap;
            ci.stretch = it.stretch;
            ci.padding = it.padding;
            ci.format = DisplayFormat(it.format);
            if (it.expressions) {
                try {
                    ci.text = TextTemplate::parse(it.text);
                } catch (const ExpressionError& e) {
                    fail(Error::Kind::Expression, ci.who, objectName(it), it.line,
                         QStringLiteral("«%1»: %2").arg(it.text, e.message));
                }
                // A text without expressions is stored ready, so that layout does not go through
                // its parts for each row.
                ci.plainText = ci.text.isLiteral();
                ci.literal = ci.plainText && !ci.text.parts.empty() ? ci.text.parts[0].literal : QString();
                // Only the place named in errors differs from the band's scope. The band pointer
                // stays the same, so the totals in this text register with the real band.
                Scope itemScope = scope;
                itemScope.who = ci.who;
                itemScope.line = it.line;
                for (auto& part : ci.text.parts)
                    if (part.expression)
                        bind(*part.expression, itemScope, objectName(it));
            } else {
                ci.literal = it.text;
            }
        }
        // The picture is read once at compile time and its index used on all pages, however many
        // rows show it.
        if (it.kind == ItemKind::Picture) {
            ci.keepAspect = it.keepAspect;
            ci.picture = loadPicture(it, ci.who);
        }
        return ci;
    }

    // Data embedded in the template wins over a file name. A relative name is looked up from the
    // base directory, or from the current one when none is set, and an absolute name is used as it
    // is.
    int loadPicture(const Item& it, const QString& who)
    {
        QImage image;
        if (!it.data.isEmpty()) {
            image = QImage::fromData(it.data);
        } else {
            const QString path =
                QDir(m_options.baseDir.isEmpty() ? QStringLiteral(".") : m_options.baseDir).filePath(it.file);
            QImageReader reader(path);
            image = reader.read();
        }
        if (image.isNull())
            fail(Error::Kind::Data, who, objectName(it), it.line,
                 QStringLiteral("не удалось прочитать рисунок %1").arg(it.file));
        m_pictures.push_back(image);
        return int(m_pictures.size()) - 1;
    }

    // One text per field of the data set (layoutColumns); the format and the totals are for the
    // columns of fractional numbers (amounts).
    void compileColumns(const Item& it, Scope& scope, const FontSettings& bandFont, double bandWidth)
    {
        const QString who = QStringLiteral("Объект «%1»").arg(objectName(it));
        DataSource* source = nullptr;
        QString sourceName = it.dataSet;
        // The data set is the one named by the object, else that of the data band it stands in,
        // else that of the page's first data band, else the report's default. So a title in the
        // page header needs no name to match the table below it.
        if (!sourceName.isEmpty()) {
            source = findSource(sourceName);
        } else if (scope.owner) {
            source = scope.owner->source;
        } else if (!scope.page->data.empty()) {
            source = scope.page->data.front()->source;
        } else {
            sourceName = defaultDataSet();
            source = findSource(sourceName);
        }
        if (!source)
            fail(Error::Kind::Data, who, objectName(it), it.line,
                 sourceName.isEmpty()
                     ? QStringLiteral("отчёту не дан ни один набор данных")
                     : QStringLiteral("набор данных «%1» не подключён к отчёту").arg(sourceName));
        const int slot = sourceSlot(source);
        for (const ColumnCell& column : layoutColumns(*source, it, bandWidth)) {
            // Each column is compiled as an ordinary text from a changed copy of the object, so
            // fonts, frames and padding are handled in one place.
            Item cell = it;
            cell.kind = ItemKind::Text;
            cell.x = column.x;
            cell.w = column.w;
            CompiledItem ci = compileItem(cell, scope, bandFont, bandWidth);
            // The copy ends with this turn of the loop, so the compiled text must point back at
            // the template's object.
            ci.item = &it;
            // Integers of a list are codes, years and flags: shown as they are, never totalled.
            if (!column.fractional)
                ci.format = DisplayFormat();
            // In the totals row a column that is not fractional becomes a plain empty text. Its
            // cell still stands there with its frame and fill.
            ci.plainText = it.part == ColumnsPart::Title || (it.part == ColumnsPart::Sum && !column.fractional);
            ci.literal = it.part == ColumnsPart::Title ? source->columnTitle(column.column) : QString();
            ci.text = TextTemplate();
            if (!ci.plainText) {
                auto field = std::make_unique<Node>();
                field->kind = Node::Kind::Field;
                field->name = source->columnName(column.column);
                // The field is built with its binding in place, without a name to look up. When
                // bindTotal later binds the argument of SUM, this mark makes bind leave it alone.
                field->binding = Node::Binding::Field;
                field->index = slot;
                field->column = column.column;
                std::unique_ptr<Node> node = std::move(field);
                if (it.part == ColumnsPart::Sum) {
                    auto sum = std::make_unique<Node>();
                    sum->kind = Node::Kind::Call;
                    sum->op = QStringLiteral("SUM");
                    sum->args.push_back(std::move(node));
                    Scope sumScope = scope;
                    sumScope.who = who;
                    sumScope.line = it.line;
                    // Registers the sum as if it had been written in the template, so it follows
                    // the same rules on where totals are allowed and which band feeds them.
                    bindTotal(*sum, sumScope, objectName(it));
                    node = std::move(sum);
                }
                TextTemplate::Part part;
                part.expression = std::move(node);
                ci.text.parts.push_back(std::move(part));
            }
            // Any stretch wish turns into both growing with the text and filling the band, so that
            // all cells of a row end at the same height whichever text is the longest.
            if (it.stretch != Stretch::None) {
                ci.stretch = Stretch::Text;
                ci.fillBand = true;
            }
            if (it.autoAlign)
                ci.align = it.part == ColumnsPart::Title ? HAlign::Center
                                                         : (column.numeric ? HAlign::Right : HAlign::Left);
            scope.band->items.push_back(std::move(ci));
        }
    }

    // Ties the names in an expression to slots and columns, so that evaluation works with indexes.
    // It changes the nodes in place and fails on the first name it cannot find.
    void bind(Node& n, Scope& scope, const QString& object)
    {
        switch (n.kind) {
        case Node::Kind::Literal:
            return;
        case Node::Kind::Field: {
            if (n.binding == Node::Binding::Field) // made bound by the columns object
                return;
            DataSource* s = findSource(n.name);
            if (!s)
                fail(Error::Kind::Data, scope.who, object, scope.line,
                     QStringLiteral("нет набора данных «%1»").arg(n.name));
            const int column = s->columnIndex(n.field);
            if (column < 0)
                fail(Error::Kind::Data, scope.who, object, scope.line,
                     QStringLiteral("в наборе данных «%1» нет поля «%2»").arg(n.name, n.field));
            n.binding = Node::Binding::Field;
            n.index = sourceSlot(s);
            n.column = column;
            return;
        }
        case Node::Kind::Name: {
            // The report's variables are looked up before the system names, so a variable hides a
            // system value of the same name.
            const int v = m_data.variableIndex(n.name);
            if (v >= 0) {
                n.binding = Node::Binding::Variable;
                n.index = v;
                compileVariable(v, scope, object);
                return;
            }
            if (systemValueByName(n.name, &n.system)) {
                n.binding = Node::Binding::System;
                // Seen here even when the name stands inside a variable, as variables are bound
                // through the same function. This is what makes run add the counting pass.
                if (n.system == SystemValue::TotalPages)
                    m_usesTotalPages = true;
                return;
            }
            fail(Error::Kind::Expression, scope.who, object, scope.line,
                 QStringLiteral("неизвестная переменная «%1»").arg(n.name));
        }
        case Node::Kind::Call:
            // A total goes its own way, since its arguments are evaluated for each fed row and not
            // where it is shown. Any other call just has its arguments bound.
            if (isAggregateName(n.op, &n.aggregate)) {
                bindTotal(n, scope, object);
                return;
            }
            [[fallthrough]];
        case Node::Kind::Unary:
        case Node::Kind::Binary:
            for (auto& arg : n.args)
                bind(*arg, scope, object);
            return;
        }
    }

    void compileVariable(int index, Scope& scope, const QString& object)
    {
        CompiledVariable& v = m_variables[index];
        if (v.compiled)
            return;
        // Set before the binding, so that a variable naming itself does not recurse here without
        // end. The circle is reported later, when the variable is evaluated.
        v.compiled = true;
        const Variable& var = m_data.variables()[index];
        try {
            v.node = parseExpression(var.expression);
        } catch (const ExpressionError& e) {
            fail(Error::Kind::Expression, scope.who, object, scope.line,
                 QStringLiteral("значение переменной «%1» («%2»): %3")
                     .arg(var.name, var.expression, e.message));
        }
        if (v.node) {
            // A variable's own totals would belong to no band.
            Scope inner = scope;
            // The Title kind is one where bindTotal refuses totals, whatever band the variable is
            // used in.
            inner.kind = BandKind::Title;
            bind(*v.node, inner, object);
        }
    }

    // A total names a band of its own page.
    CompiledData* findDataBand(const CompiledPage& page, const QString& name) const
    {
        // Searches depth first with case ignored, and the first band of that name wins.
        for (const auto& d : page.data)
            if (CompiledData* found = findDataBand(*d, name))
                return found;
        return nullptr;
    }

    CompiledData* findDataBand(CompiledData& d, const QString& name) const
    {
        if (d.d->name.compare(name, Qt::CaseInsensitive) == 0)
            return &d;
        for (const auto& detail : d.details)
            if (CompiledData* found = findDataBand(*detail, name))
                return found;
        return nullptr;
    }

    // The first field of an expression, read from left to right through nested calls. In A.x * B.y
    // it is A.x, whose data set then decides which band feeds the total.
    static const Node* firstField(const Node* n)
    {
        if (!n)
            return nullptr;
        if (n->kind == Node::Kind::Field)
            return n;
        for (const auto& arg : n->args)
            if (const Node* f = firstField(arg.get()))
                return f;
        return nullptr;
    }

    CompiledData* bandBySource(CompiledData& d, DataSource* s) const
    {
        if (d.source == s)
            return &d;
        for (const auto& detail : d.details)
            if (CompiledData* found = bandBySource(*detail, s))
                return found;
        return nullptr;
    }

    // A total is fed by the rows of one data band and started anew where it is shown: in a
    // data band's footer for each run of that band, in a group footer for each group, in the
    // page footer for each page, in the summary once.
    void bindTotal(Node& n, Scope& scope, const QString& object)
    {
        // A slot holds one running state and is fed by plain row values, so a total of totals has
        // nothing to be fed from.
        if (scope.inTotal)
            fail(Error::Kind::Expression, scope.who, object, scope.line,
                 QStringLiteral("итоговая функция внутри итоговой функции"));
        const bool allowed = scope.kind == BandKind::Footer || scope.kind == BandKind::GroupFooter ||
                             scope.kind == BandKind::Summary || scope.kind == BandKind::PageFooter;
        if (!allowed || !scope.band)
            fail(Error::Kind::Expression, scope.who, object, scope.line,
                 QStringLiteral("итоговая функция %1 допустима только в подвале данных, подвале группы, "
                                "итоге отчёта и нижнем колонтитуле")
                     .arg(n.op));
        isAggregateName(n.op, &n.aggregate);
        CompiledData* target = nullptr;
        // COUNT(Band) and SUM(x, Band) name the band whose rows they count.
        const bool named = (n.aggregate == Aggregate::Count && n.args.size() == 1) || n.args.size() == 2;
        if (named) {
            const Node& band = *n.args.back();
            // The last argument must be a bare name. It is removed before the rest are bound, as
            // it is no variable; COUNT of a band is thereby left without an argument and counts
            // rows.
            if (band.kind != Node::Kind::Name || !(target = findDataBand(*scope.page, band.name)))
                fail(Error::Kind::Expression, scope.who, object, scope.line,
                     QStringLiteral("нет полосы данных «%1»")
                         .arg(band.kind == Node::Kind::Name ? band.name : QString()));
            n.args.pop_back();
        } else if ((scope.kind == BandKind::Footer || scope.kind == BandKind::GroupFooter) && scope.owner) {
            target = scope.owner;
        } else {
            // For the summary and the page footer: the first field's data set picks the band that
            // runs over it, nested ones included. When that finds nothing, the page's first data
            // band feeds the total.
            const Node* f = firstField(n.args.empty() ? nullptr : n.args[0].get());
            if (f) {
                DataSource* s = findSource(f->name);
                for (const auto& d : scope.page->data)
                    if (!target && s)
                        target = bandBySource(*d, s);
            }
            if (!target && !scope.page->data.empty())
                target = scope.page->data.front().get();
        }
        if (!target)
            fail(Error::Kind::Expression, scope.who, object, scope.line,
                 QStringLiteral("на странице нет полосы данных для итоговой функции %1").arg(n.op));
        if (n.aggregate != Aggregate::Count && n.args.empty())
            fail(Error::Kind::Expression, scope.who, object, scope.line,
                 QStringLiteral("у функции %1 нет аргумента").arg(n.op));
        Scope inner = scope;
        inner.inTotal = true;
        for (auto& arg : n.args)
            bind(*arg, inner, object);
        // The slot is made after the arguments are bound and points at a node on the heap, so
        // moving the object or the band later does not invalidate it.
        TotalSlot slot;
        slot.fn = n.aggregate;
        slot.arg = n.args.empty() ? nullptr : n.args[0].get();
        slot.who = scope.who;
        slot.line = scope.line;
        m_totals.push_back(slot);
        n.binding = Node::Binding::Aggregate;
        n.index = int(m_totals.size()) - 1;
        // The two lists decide the total's life: the target's rows feed it, and the band that
        // shows it says when it starts from zero. A sum in a page footer is thus fed by the rows
        // and cleared with each new page.
        target->feeds.push_back(n.index);
        scope.band->resetSlots.push_back(n.index);
    }

    // ---- one rendering pass

    void resetTotals(const std::vector<int>& ids)
    {
        // The sum starts as a number and not as null, so a total over no rows shows 0 and the
        // first addition can stay exact.
        for (int i : ids) {
            TotalSlot& s = m_totals[i];
            s.sum = Value(0);
            s.count = 0;
            s.min = s.max = Value();
        }
    }

    // Adds the current row to the totals of this band. It relies on the cursor standing on that
    // row and on being called once for it.
    void feed(CompiledData& d)
    {
        for (int i : d.feeds) {
            TotalSlot& s = m_totals[i];
            if (s.fn == Aggregate::Count && !s.arg) {
                ++s.count;
                continue;
            }
            Value v;
            try {
                v = evaluate(s.arg, *this);
            } catch (const ExpressionError& e) {
                fail(Error::Kind::Expression, s.who, {}, s.line, e.message);
            }
            // Nulls count nowhere: 10, null and 20 give a count of 2 and an average of 15.
            if (v.isNull())
                continue;
            ++s.count;
            if (s.fn == Aggregate::Sum || s.fn == Aggregate::Avg) {
                if (!v.isNumeric())
                    fail(Error::Kind::Expression, s.who, {}, s.line,
                         QStringLiteral("итог по нечисловому значению «%1»").arg(v.toText()));
                Value::Decimal r;
                // Decimals are added digit by digit while both sides are decimals and the result
                // fits, so 0.10 and 0.20 make exactly 0.30. Otherwise the sum becomes a real
                // number and stays one until the next reset.
                if (s.sum.type() == Value::Type::Number && v.type() == Value::Type::Number &&
                    addDecimal(s.sum.decimal(), v.decimal(), r))
                    s.sum = Value::number(r.digits, r.scale);
                else
                    s.sum = s.sum.toReal() + v.toReal();
            }
            if (s.min.isNull() || Value::compare(v, s.min) < 0)
                s.min = v;
            if (s.max.isNull() || Value::compare(v, s.max) > 0)
                s.max = v;
        }
    }

    // Makes all pages once. The output and the cursors start anew, as an earlier pass has left the
    // data sets on their last rows.
    void pass()
    {
        m_out = PreparedReport();
        m_pageNo = 0;
        m_current = -1;
        for (int& c : m_cursor)
            c = 0;
        for (auto& page : m_pages) {
            m_page = page.get();
            // The summary's totals are cleared before the first row and not when it is printed,
            // since by then all rows have been fed.
            if (m_page->summary)
                resetTotals(m_page->summary->resetSlots);
            newPage();
            if (m_page->title)
                printBand(*m_page->title);
            // The -1 says there is no master row for a top band.
            for (auto& d : m_page->data)
                runData(*d, -1);
            if (m_page->summary)
                printBand(*m_page->summary);
            finishPage();
        }
    }

    // Ends the current page if one is open and starts the next with its page header and the
    // headers that repeat. The limit is checked after the old page is finished, so the last page
    // wanted still gets its footer.
    void newPage()
    {
        if (m_current >= 0)
            finishPage();
        if (m_options.maxPages > 0 && int(m_out.pages.size()) >= m_options.maxPages)
            throw Stop();
        const Page& p = *m_page->page;
        m_out.pages.push_back(PreparedPage{p.size(), {}});
        m_current = int(m_out.pages.size()) - 1;
        ++m_pageNo;
        m_y = p.marginTop;
        // The footer's room is kept free on all pages, even on a first one that does not show it.
        // A page 297 mm high with a bottom margin of 10 and a footer of 8 ends at 279.
        m_bottom = p.size().height() - p.marginBottom - (m_page->pageFooter ? m_page->pageFooter->height : 0);
        if (m_page->pageFooter)
            resetTotals(m_page->pageFooter->resetSlots);
        // The page number runs through the whole report, so the firstPage choice concerns the
        // report's first page and not the first one of each template page.
        if (m_page->pageHeader && (m_pageNo > 1 || m_page->pageHeader->band->firstPage))
            emitBand(layout(*m_page->pageHeader));
        // These headers go out through emitBand without a check for room. printBand could find
        // none and start a page again from within this function.
        for (CompiledData* d : m_openData)
            if (d->header && d->header->band->repeat)
                emitBand(layout(*d->header));
        // Says that nothing but headers is on the page. A band that does not fit here is not sent
        // to another new page, which would be just as full.
        m_fresh = true;
    }

    // Puts the footer at its fixed place at the bottom, whatever position the rows reached. The
    // footer is laid out only now, so its totals hold the rows printed on this page. A second call
    // does nothing, as no page is open.
    void finishPage()
    {
        if (m_current < 0)
            return;
        if (m_page->pageFooter && (m_pageNo > 1 || m_page->pageFooter->band->firstPage)) {
            const Page& p = *m_page->page;
            m_y = p.size().height() - p.marginBottom - m_page->pageFooter->height;
            emitBand(layout(*m_page->pageFooter));
        }
        m_current = -1;
    }

    struct Laid
    {
        const CompiledBand* band;
        double height;
        std::vector<PreparedItem> items; // positions within the band
        std::vector<bool> toBottom;      // of each item: it takes the band's height, a table's cell
    };

    // The format applies to the values only; the words between them pass unchanged. An error in an
    // expression leaves here with the object's name and line.
    QString evaluateText(const CompiledItem& ci)
    {
        if (ci.plainText)
            return ci.literal;
        QString text;
        for (const auto& part : ci.text.parts) {
            if (!part.expression) {
                text += part.literal;
                continue;
            }
            try {
                text += ci.format.apply(evaluate(part.expression.get(), *this), m_data.locale());
            } catch (const ExpressionError& e) {
                fail(Error::Kind::Expression, ci.who, objectName(*ci.item), ci.item->line, e.message);
            }
        }
        return text;
    }

    // Evaluates the band for the current rows and page and measures it, without putting it
    // anywhere. The first loop fixes the texts and lets the band grow, and the second gives the
    // objects that follow the band its final height.
    Laid layout(const CompiledBand& b)
    {
        Laid laid{&b, b.height, {}, {}};
        laid.items.reserve(b.items.size());
        for (const CompiledItem& ci : b.items) {
            PreparedItem p;
            p.rect = ci.rect;
            p.lineWidth = ci.lineWidth;
            p.lineColor = ci.lineColor;
            p.sides = ci.sides;
            p.fill = ci.fill;
            p.color = ci.color;
            switch (ci.kind) {
            case ItemKind::Text:
            case ItemKind::Columns: {
                p.kind = PreparedItem::Kind::Text;
                p.font = ci.font;
                p.padding = ci.padding;
                p.align = ci.align == HAlign::Left     ? PreparedItem::Align::Left
                          : ci.align == HAlign::Center ? PreparedItem::Align::Center
                                                       : PreparedItem::Align::Right;
                // The lines are broken to the width between the two side paddings: a cell of 40 mm
                // with a padding of 2 has 36 for its text.
                p.lines = m_measure.breakLines(ci.font, evaluateText(ci), ci.rect.width() - 2 * ci.padding,
                                               ci.wrap);
                if (ci.stretch == Stretch::Text) {
                    // With lines of 4 mm three of them need 12 mm plus the padding above and
                    // below. The object grows to that but does not shrink under its height in the
                    // template.
                    const double needed = p.lines.size() * m_measure.lineHeight(ci.font) + 2 * kPadV;
                    p.rect.setHeight(std::max(ci.rect.height(), needed));
                    laid.height = std::max(laid.height, p.rect.bottom());
                }
                break;
            }
            case ItemKind::Line:
                p.kind = PreparedItem::Kind::Line;
                break;
            case ItemKind::Rect:
                p.kind = PreparedItem::Kind::Rect;
                p.sides = PreparedItem::Left | PreparedItem::Top | PreparedItem::Right | PreparedItem::Bottom;
                break;
            case ItemKind::Picture:
                p.kind = PreparedItem::Kind::Picture;
                p.picture = ci.picture;
                p.keepAspect = ci.keepAspect;
                break;
            }
            laid.items.push_back(std::move(p));
        }
        for (std::size_t i = 0; i < laid.items.size(); ++i) {
            PreparedItem& p = laid.items[i];
            const CompiledItem& ci = b.items[i];
            laid.toBottom.push_back((ci.stretch == Stretch::Band || ci.fillBand) &&
                                    ci.kind != ItemKind::Line);
            // In a row 5 mm high where one text grew to 13, the neighbouring cells become 13 too,
            // so their frames end on one line. This needs the height of the whole band and cannot
            // be done in the first loop.
            if (laid.toBottom.back())
                p.rect.setHeight(std::max(p.rect.height(), laid.height - p.rect.top()));
            if (p.kind != PreparedItem::Kind::Text)
                continue;
            // Lines are placed last, since a text set to the middle or bottom depends on the final
            // height of its rectangle.
            TextMeasurer::placeLines(p, m_measure.lineHeight(ci.font), ci.valign);
        }
        return laid;
    }

    // Copies the band's objects to the page at the current position and moves that position down.
    // It checks no room; printBand does that before calling it.
    void emitBand(const Laid& laid)
    {
        // The counting pass needs the pages' heights only.
        if (m_counting) {
            m_y += laid.height;
            return;
        }
        const double x = m_page->page->marginLeft;
        std::vector<PreparedItem>& items = m_out.pages[m_current].items;
        for (const PreparedItem& p : laid.items) {
            items.push_back(p);
            items.back().rect.translate(x, m_y);
        }
        m_y += laid.height;
    }

    // Prints the band where the page has room for it and for `keepWith` millimetres below it,
    // else on a new page. A band taller than a whole page's room is split across pages, so that
    // no line of it is lost past a page's end; it starts where it stands when every text of it
    // has its first line there.
    void printBand(const CompiledBand& b, CompiledData* rowOf = nullptr, double keepWith = 0)
    {
        Laid laid = layout(b);
        // At 270 of 279 a header of 6 that must keep 5 for its row would reach 281, so it goes to
        // a new page. A band higher than a fresh page can hold gains nothing by moving, and stays
        // if its texts can begin here.
        if (m_y + laid.height + keepWith > m_bottom + kEps && !m_fresh &&
            !(laid.height > freshRoom() + kEps && startsIn(laid, m_bottom - m_y))) {
            newPage();
            // Laid out again because its texts may show the page number or page totals, which have
            // just changed.
            laid = layout(b);
        }
        // Feeding waits until the page is settled. Before newPage the row would be counted in the
        // footer of the page it just left, and the reset of the new page's totals would then lose
        // it.
        if (rowOf)
            feed(*rowOf);
        // A page whose headers leave it no room takes the rest whole, as nothing would fit there.
        while (laid.height > m_bottom - m_y + kEps && m_bottom - m_y > kEps) {
            // Each turn fills the page to its end and goes on with the rest: 300 mm on pages with
            // room for 260 need at least two parts. The second condition stops the loop on a page
            // without any room, where cutting would make no progress.
            emitBand(cutTop(laid, m_bottom - m_y));
            newPage();
        }
        emitBand(laid);
        m_fresh = false;
    }

    // The most room a new page leaves under its page header and the headers that repeat.
    double freshRoom() const
    {
        // Uses the headers' heights from the template. Headers that grow with their text leave
        // less than this.
        double top = m_page->page->marginTop + (m_page->pageHeader ? m_page->pageHeader->height : 0);
        for (const CompiledData* d : m_openData)
            if (d->header && d->header->band->repeat)
                top += d->header->height;
        return m_bottom - top;
    }

    double lineTop(const PreparedItem& text, int line) const
    {
        // The top of a line within the band. For the number after the last line it gives the
        // bottom of the text.
        return text.rect.top() + text.textTop + line * m_measure.lineHeight(text.font);
    }

    // How many of the text's lines end above `bottom`.
    int linesAbove(const PreparedItem& text, double bottom) const
    {
        // A line counts only when it ends above the limit: lines of 4 mm starting at 0 give 2 for
        // a limit of 10.
        int k = 0;
        while (k < text.lines.size() && lineTop(text, k + 1) <= bottom + kEps)
            ++k;
        return k;
    }

    // Whether the band's part within `room` holds the first line of each text that begins in it,
    // and no part of a picture.
    bool startsIn(const Laid& laid, double room) const
    {
        for (const PreparedItem& p : laid.items) {
            // A line object may have a negative width or height, so its rectangle is put in order
            // before top and bottom are compared.
            const QRectF r = p.rect.normalized();
            // Objects that end within the room or begin below it do not stand in the way; only
            // those crossing the end are looked at.
            if (r.bottom() <= room + kEps || r.top() >= room - kEps)
                continue;
            if (p.kind == PreparedItem::Kind::Picture ||
                (p.kind == PreparedItem::Kind::Text && !p.lines.isEmpty() && lineTop(p, 0) < room - kEps &&
                 linesAbove(p, room) == 0))
                return false;
        }
        return true;
    }

    // Cuts off the top of a band that fits `room` and leaves the rest in `rest`. Each text keeps
    // the lines that fit and carries on with the others at the top of the rest; the part ends
    // under the lowest line kept, where the other objects are cut, each part keeping its frame
    // and fill, and the rest's table cells grow with its texts. A picture that does not fit moves
    // to the rest. Only when nothing fits (a line or picture taller than the room) is the band
    // cut at the room's end, whatever it crosses.
    Laid cutTop(Laid& rest, double room) const
    {
        // Finds the lowest place in the room where something ends whole: an object, or a line of
        // text with its padding. Lines of 4 mm from the top in a room of 10 put the cut a little
        // below 8, and the band's remaining part begins there.
        double cut = 0;
        for (const PreparedItem& p : rest.items) {
            const QRectF r = p.rect.normalized();
            if (r.bottom() <= room + kEps)
                cut = std::max(cut, r.bottom());
            else if (p.kind == PreparedItem::Kind::Text)
                if (const int k = linesAbove(p, room))
                    cut = std::max(cut, std::min(room, lineTop(p, k) + kPadV));
        }
        // Nothing ended within the room, so the cut is made at its very end. Without this the part
        // would have no height and printBand would start pages for ever.
        const bool forced = cut <= kEps;
        if (forced)
            cut = room;

        Laid part{rest.band, cut, {}, {}};
        Laid next{rest.band, rest.height - cut, {}, {}};
        for (std::size_t i = 0; i < rest.items.size(); ++i) {
            const PreparedItem& p = rest.items[i];
            auto keep = [&](const PreparedItem& q) {
                part.items.push_back(q);
                part.toBottom.push_back(rest.toBottom[i]);
            };
            // Moves an object up by the cut into the coordinates of the rest, and lets the rest
            // grow when the object reaches below it.
            auto carry = [&](PreparedItem q) {
                q.rect.translate(0, -cut);
                next.height = std::max(next.height, q.rect.normalized().bottom());
                next.items.push_back(std::move(q));
                next.toBottom.push_back(rest.toBottom[i]);
            };
            const QRectF r = p.rect.normalized();
            // A flat object such as a horizontal rule cannot be divided. One lying on the cut
            // stays with the upper part, where it closes what was printed.
            if (r.height() <= kEps) {
                if (r.top() <= cut + kEps)
                    keep(p);
                else
                    carry(p);
                continue;
            }
            if (r.bottom() <= cut + kEps) {
                keep(p);
                continue;
            }
            if (r.top() >= cut - kEps) {
                carry(p);
                continue;
            }
            PreparedItem above = p, below = p;
            if (p.kind == PreparedItem::Kind::Line) {
                // From (x, y) to (x + w, y + h), whichever way it goes.
                const QPointF a = p.rect.topLeft(), b = p.rect.bottomRight();
                // The point where the line meets the cut: from (0, 0) to (20, 10) with a cut at 4
                // it is (8, 4). The height is above kEps here, so the division has no zero. The
                // two halves are then chosen by whether the line runs down or up.
                const QPointF at = a + (b - a) * ((cut - a.y()) / (b.y() - a.y()));
                above.rect = a.y() < b.y() ? QRectF(a, at) : QRectF(at, b);
                below.rect = a.y() < b.y() ? QRectF(at, b) : QRectF(a, at);
            } else if (p.kind == PreparedItem::Kind::Picture && !forced) {
                // The picture goes whole to the top of the rest; carry takes the cut off again,
                // which makes its top 0.
                below.rect.moveTop(cut);
                carry(below);
                continue;
            } else {
                above.rect = QRectF(r.left(), r.top(), r.width(), cut - r.top());
                below.rect = QRectF(r.left(), cut, r.width(), r.bottom() - cut);
            }
            if (p.kind == PreparedItem::Kind::Text) {
                int k = linesAbove(p, cut);
                // In a forced cut the lines that begin above it stay in the upper part even though
                // they cross its end. The rest then starts with the line after them, so none is
                // printed twice.
                if (forced)
                    while (k < p.lines.size() && lineTop(p, k) < cut - kEps)
                        ++k;
                above.lines = p.lines.mid(0, k);
                below.lines = p.lines.mid(k);
                below.textTop = 0;
                if (!below.lines.isEmpty()) {
                    // The remaining lines keep their distance but start at least one padding below
                    // the new top, so they do not touch the frame drawn there.
                    const double top = forced ? lineTop(p, k) : std::max(lineTop(p, k), cut + kPadV);
                    below.textTop = top - cut;
                    // The added padding can push the last line out of the rectangle, which then
                    // grows to hold it.
                    below.rect.setBottom(
                        std::max(below.rect.bottom(), lineTop(below, int(below.lines.size())) + kPadV));
                }
            }
            keep(above);
            carry(below);
        }
        for (std::size_t i = 0; i < next.items.size(); ++i)
            if (next.toBottom[i])
                next.items[i].rect.setBottom(std::max(next.items[i].rect.bottom(), next.height));
        // The rest is replaced at the very end, as the loop above reads its objects by reference.
        rest = std::move(next);
        return part;
    }

    // Gives the rows a data band runs through, in the data set's own order. A band linked by
    // fields takes the rows that match the master row, and another band takes all.
    std::vector<int> rowsOf(CompiledData& d, int masterRow)
    {
        std::vector<int> rows;
        if (d.master && !d.masterColumns.empty()) {
            // The index is built at the first use and kept for both passes, so finding the details
            // of a master row does not scan the whole data set each time. A key that is not in it
            // gives no rows.
            if (!d.indexBuilt) {
                d.index.clear();
                for (int r = 0; r < d.source->rowCount(); ++r)
                    d.index[key(*d.source, r, d.detailColumns)].push_back(r);
                d.indexBuilt = true;
            }
            return d.index.value(key(*d.master->source, masterRow, d.masterColumns));
        }
        // A nested band without linking fields tells its data set where the master stands. The row
        // count is read after that call, so it reflects whatever the call changed.
        if (d.master)
            d.source->masterMoved(*d.master->source, masterRow);
        const int n = d.source->rowCount();
        rows.resize(n);
        for (int r = 0; r < n; ++r)
            rows[r] = r;
        return rows;
    }

    static QString key(const DataSource& s, int row, const std::vector<int>& columns)
    {
        QString k;
        for (int c : columns) {
            const Value v = s.value(row, c);
            // The separator keeps "ab" with "c" apart from "a" with "bc". The type is part of the
            // key as well, so a number 5 and a text 5 do not link.
            k += QString::number(int(v.type())) + v.toText() + QChar(0x1f);
        }
        return k;
    }

    Value groupValue(CompiledGroup& g, const CompiledData& d)
    {
        try {
            return evaluate(g.condition.get(), *this);
        } catch (const ExpressionError& e) {
            fail(Error::Kind::Expression, d.who + QStringLiteral(", группа"), dataName(*d.d), g.group->line,
                 e.message);
        }
    }

    // On the first row every level opens its first group, which starts no page of its own.
    void openGroups(CompiledData& d, std::size_t from, bool firstRow)
    {
        // Goes from the outer level to the inner one, starting at the level that changed. A
        // group's totals are cleared here, before its first row is fed.
        for (std::size_t g = from; g < d.groups.size(); ++g) {
            CompiledGroup& cg = d.groups[g];
            // A fresh page is not left empty for the sake of a group that wants a page of its own.
            if (cg.group->newPage && !firstRow && !m_fresh)
                newPage();
            if (cg.footer)
                resetTotals(cg.footer->resetSlots);
            // The row's height is kept free below the header, so that the header does not stand
            // alone at the foot of a page.
            if (cg.header)
                printBand(*cg.header, nullptr, d.row.height);
        }
    }

    void closeGroups(CompiledData& d, std::size_t downTo)
    {
        // Closes from the innermost level outwards, the reverse of the opening. The decrement
        // inside the condition lets the unsigned index reach level 0 without running below it.
        for (std::size_t g = d.groups.size(); g-- > downTo;)
            if (d.groups[g].footer)
                printBand(*d.groups[g].footer);
    }

    // Prints one run of a data band: its header, the rows with their groups and nested bands, and
    // its footer. It calls itself for each nested band after each row, so a detail band runs once
    // for every master row.
    void runData(CompiledData& d, int masterRow)
    {
        const std::vector<int> rows = rowsOf(d, masterRow);
        // Without rows nothing is printed, not even the header, unless the band asks for it.
        if (rows.empty() && !d.d->printIfEmpty)
            return;
        if (d.footer)
            resetTotals(d.footer->resetSlots);
        const int saved = m_cursor[d.slot];
        // The header may show fields, so the cursor stands on the first row before it is printed.
        // With no rows the -1 makes those fields null.
        m_cursor[d.slot] = rows.empty() ? -1 : rows.front();
        m_lines.push_back(0);
        if (d.header) {
            printBand(*d.header, nullptr, rows.empty() ? 0 : d.row.height);
            d.open = true;
            // The band joins the list only after its header is printed. If that header itself
            // moves to a new page, newPage does not repeat it there a second time.
            m_openData.push_back(&d);
        }
        for (std::size_t k = 0; k < rows.size(); ++k) {
            m_cursor[d.slot] = rows[k];
            m_lines.back() = int(k) + 1;
            if (!d.groups.empty()) {
                std::vector<Value> values;
                // The conditions are evaluated with the cursor on the new row and compared with
                // the values kept from the row before.
                for (CompiledGroup& g : d.groups)
                    values.push_back(groupValue(g, d));
                std::size_t changed = d.groups.size();
                if (k == 0) {
                    changed = 0;
                } else {
                    // Finds the outermost level whose value differs. With groups by city and then
                    // street, a new city gives level 0, and both are closed and opened even when
                    // the street's name is the same.
                    for (std::size_t g = 0; g < d.groups.size() && changed == d.groups.size(); ++g)
                        if (Value::compare(values[g], d.groups[g].last) != 0)
                            changed = g;
                }
                if (changed < d.groups.size()) {
                    if (k > 0) {
                        m_cursor[d.slot] = rows[k - 1];
                        --m_lines.back();
                        closeGroups(d, changed);
                        m_cursor[d.slot] = rows[k];
                        ++m_lines.back();
                    }
                    openGroups(d, changed, k == 0);
                }
                for (std::size_t g = 0; g < d.groups.size(); ++g)
                    d.groups[g].last = values[g];
            }
            if (k > 0 && d.d->row.newPage && !m_fresh)
                newPage();
            // Passing the band as rowOf makes printBand feed the totals with this row, at the
            // moment its page is known.
            printBand(d.row, &d);
            for (auto& detail : d.details) {
                runData(*detail, rows[k]);
                // A nested band over the same data set shares this cursor and moves it, so it is
                // set back before the next nested band or a footer reads it.
                m_cursor[d.slot] = rows[k];
            }
        }
        if (!rows.empty())
            closeGroups(d, 0);
        if (d.open) {
            // The header stops repeating before the footer is printed: a page begun for the footer
            // alone does not get the table's header.
            d.open = false;
            std::erase(m_openData, &d);
        }
        if (d.footer)
            printBand(*d.footer);
        m_lines.pop_back();
        // After its run a data set stays on its last row, as the summary sees it.
        if (rows.empty())
            m_cursor[d.slot] = saved;
    }

    const Template& m_t;
    const ReportData& m_data;
    RenderOptions m_options;
    QDateTime m_now;
    TextMeasurer m_measure;

    std::vector<std::unique_ptr<CompiledPage>> m_pages;
    std::vector<DataSource*> m_sources;
    // The current row of the data set at the same index in m_sources. It starts at 0, so a field
    // of a data set that no band runs over shows its first row.
    std::vector<int> m_cursor;
    std::vector<CompiledVariable> m_variables;
    std::vector<TotalSlot> m_totals;
    std::vector<QImage> m_pictures;
    bool m_usesTotalPages = false;
    bool m_counting = false;

    PreparedReport m_out;
    CompiledPage* m_page = nullptr;
    // Index of the open page in m_out, or -1 between pages.
    int m_current = -1;
    int m_pageNo = 0;
    int m_totalPages = 0;
    // The position and the end of the room for bands, in millimetres from the top of the paper.
    double m_y = 0, m_bottom = 0;
    bool m_fresh = true;
    // The data bands whose headers are in force, the outermost first, which is the order in which
    // a new page repeats them.
    std::vector<CompiledData*> m_openData;
    // One row number for each data band that is running, with the innermost at the back.
    std::vector<int> m_lines;
};

} // namespace

// The renderer lives for this one call, so no totals or cursors pass from one rendering to
// another. Faults in the template, its expressions or its data come out as Error.
PreparedReport render(const Template& t, const ReportData& data, const RenderOptions& options)
{
    return Renderer(t, data, options).run();
}

} // namespace report
