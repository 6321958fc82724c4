#pragma once

#include <QByteArray>
#include <QColor>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The template model: plain data, read and written by the storage, compiled by the renderer.
// Lengths are millimetres; fonts are written "family,size,bold,italic,underline" where any part
// may be left out and is then inherited from the band, the page or the report.
namespace report {

enum class ItemKind
{
    Text,
    Line,
    Rect,
    Picture,
    Columns // one text per field of a data set, laid out across the width
};

enum class HAlign
{
    Left,
    Center,
    Right
};

enum class VAlign
{
    Top,
    Center,
    Bottom
};

enum class Stretch
{
    None,
    Text, // grows to the height of its text, and the band with it
    Band  // takes the height of its band once the band has grown
};

enum class ColumnsPart
{
    Title,
    Value,
    Sum
};

struct Frame
{
    bool left = false, top = false, right = false, bottom = false;
    double width = 0.2;
    QColor color = Qt::black;
    bool any() const { return left || top || right || bottom; }
    bool operator==(const Frame&) const = default;
};

struct Item
{
    ItemKind kind = ItemKind::Text;
    QString name;
    double x = 0, y = 0;
    double w = -1; // -1: to the right edge of the band
    double h = 5;
    // text and columns
    QString text;
    QString font;
    QColor color = Qt::black;
    QColor fill; // invalid: none
    Frame frame;
    HAlign align = HAlign::Left;
    bool autoAlign = false; // columns without align: titles centred, numbers to the right
    VAlign valign = VAlign::Top;
    bool wrap = true;
    Stretch stretch = Stretch::None;
    QString format;
    bool expressions = true; // false: the text is printed as written, brackets included
    double padding = 0.5;    // left and right, inside the frame
    // line and rectangle
    double lineWidth = 0.2;
    // picture: a file beside the template, or the image bytes themselves
    QString file;
    QByteArray data;
    bool keepAspect = true;
    // columns
    ColumnsPart part = ColumnsPart::Value;
    QString dataSet; // empty: the data set of the band's data band
    QStringList skip;

    int line = 0; // in the template file; not written
    bool operator==(const Item& o) const;
};

enum class BandKind
{
    Title,
    PageHeader,
    PageFooter,
    Summary,
    Header, // column header of a data band
    Row,    // the data band's own row
    Footer,
    GroupHeader,
    GroupFooter
};

struct Band
{
    BandKind kind = BandKind::Row;
    double height = 5;
    QString font;
    bool repeat = false;   // header: again at the top of every page the data band continues on
    bool firstPage = true; // page header and footer: also on the first page
    bool newPage = false;  // row: each row after the first starts a page
    std::vector<Item> items;
    int line = 0;
    bool operator==(const Band& o) const;
};

struct Group
{
    QString condition;    // an expression: a new group starts when its value changes
    bool newPage = false; // each group after the first starts a page
    std::optional<Band> header, footer;
    int line = 0;
    bool operator==(const Group& o) const;
};

struct DataBand
{
    QString name;
    QString dataSet; // empty: the report's first data set
    // A detail band's rows are those whose detailFields equal the master row's masterFields;
    // without them the data source follows the master itself.
    QStringList masterFields, detailFields;
    bool printIfEmpty = false; // header and footer even when there are no rows
    Band row;                  // kind Row
    std::optional<Band> header, footer;
    std::vector<Group> groups; // outermost first
    std::vector<DataBand> details;
    int line = 0;
    bool operator==(const DataBand& o) const;
};

enum class Orientation
{
    Portrait,
    Landscape
};

struct Page
{
    QSizeF paper{210, 297}; // portrait width and height
    Orientation orientation = Orientation::Portrait;
    double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
    QString font;
    std::optional<Band> title, pageHeader, pageFooter, summary;
    std::vector<DataBand> data;
    int line = 0;

    QSizeF size() const { return orientation == Orientation::Portrait ? paper : paper.transposed(); }
    double bodyWidth() const { return size().width() - marginLeft - marginRight; }
    bool operator==(const Page& o) const;
};

struct Variable
{
    QString name;
    QString expression; // as a report variable is given: 'quoted text', a number, a field...
    QString category;
    bool operator==(const Variable&) const = default;
};

struct Template
{
    QString name; // the report's own name, for its windows; empty: the file's name
    QString font = QStringLiteral("DejaVu Sans,10");
    QStringList dataSets; // the data sets the template is written for
    std::vector<Variable> variables;
    std::vector<Page> pages;

    // An empty report: one A4 portrait page with 10 mm margins.
    static Template newEmpty();
    bool operator==(const Template& o) const;
};

// The object kinds and band kinds by their names in the file and in the editor. The one place
// where kinds are listed: the storage, the renderer and the editor all read it.
struct ItemKindInfo
{
    ItemKind kind;
    const char* tag;
    QString caption;
};
const std::vector<ItemKindInfo>& itemKinds();
const ItemKindInfo* itemKindByTag(QStringView tag);
const ItemKindInfo& itemKindInfo(ItemKind kind);

struct BandKindInfo
{
    BandKind kind;
    const char* tag;
    QString caption;
};
const std::vector<BandKindInfo>& bandKinds();
const BandKindInfo& bandKindInfo(BandKind kind);

// Paper names understood in the file.
std::optional<QSizeF> paperByName(QStringView name);
QString paperName(QSizeF size); // empty when it has no name

} // namespace report
