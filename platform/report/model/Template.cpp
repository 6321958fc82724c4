/*
 * Compares templates by value, builds the smallest one, and translates kinds and paper sizes to
 * and from their names. Equality descends from the template through pages, bands, groups and
 * items, each level relying on the operators of the level below. The operators compare their own
 * double fields with a small tolerance and leave out the line numbers the model keeps. The lookups
 * walk fixed tables.
 */
#include "platform/report/model/Template.h"

#include <cmath>

namespace report {

namespace {

// The tolerance is absolute: 0.1 + 0.2 equals 0.3 although the two doubles differ in their last
// bits, while a difference of 0.01 still counts.
bool same(double a, double b)
{
    return std::abs(a - b) < 1e-9;
}

} // namespace

// A field added to Item must be added here too, or a change to it goes unnoticed when templates
// are compared. The source line is left out, so an item that only moved within the file stays
// equal.
bool Item::operator==(const Item& o) const
{
    return kind == o.kind && name == o.name && same(x, o.x) && same(y, o.y) && same(w, o.w) && same(h, o.h) &&
           text == o.text && font == o.font && color == o.color && fill == o.fill && frame == o.frame &&
           align == o.align && autoAlign == o.autoAlign && valign == o.valign && wrap == o.wrap &&
           stretch == o.stretch && format == o.format && expressions == o.expressions &&
           same(padding, o.padding) && same(lineWidth, o.lineWidth) && file == o.file && data == o.data &&
           keepAspect == o.keepAspect && part == o.part && dataSet == o.dataSet && skip == o.skip;
}

bool Band::operator==(const Band& o) const
{
    return kind == o.kind && same(height, o.height) && font == o.font && repeat == o.repeat &&
           firstPage == o.firstPage && newPage == o.newPage && items == o.items;
}

bool Group::operator==(const Group& o) const
{
    return condition == o.condition && newPage == o.newPage && header == o.header && footer == o.footer;
}

// Details are data bands themselves, so this recurses through the vector comparison to any depth;
// the order of groups and details counts.
bool DataBand::operator==(const DataBand& o) const
{
    return name == o.name && dataSet == o.dataSet && masterFields == o.masterFields &&
           detailFields == o.detailFields && printIfEmpty == o.printIfEmpty && row == o.row &&
           header == o.header && footer == o.footer && groups == o.groups && details == o.details;
}

bool Page::operator==(const Page& o) const
{
    return paper == o.paper && orientation == o.orientation && same(marginLeft, o.marginLeft) &&
           same(marginTop, o.marginTop) && same(marginRight, o.marginRight) &&
           same(marginBottom, o.marginBottom) && font == o.font && title == o.title &&
           pageHeader == o.pageHeader && pageFooter == o.pageFooter && summary == o.summary && data == o.data;
}

bool Template::operator==(const Template& o) const
{
    return name == o.name && font == o.font && dataSets == o.dataSets && variables == o.variables && pages == o.pages;
}

Template Template::newEmpty()
{
    Template t;
    t.pages.emplace_back();
    return t;
}

const std::vector<ItemKindInfo>& itemKinds()
{
    static const std::vector<ItemKindInfo> kinds = {
        {ItemKind::Text, "text", QStringLiteral("Текст")},
        {ItemKind::Line, "line", QStringLiteral("Линия")},
        {ItemKind::Rect, "rect", QStringLiteral("Прямоугольник")},
        {ItemKind::Picture, "picture", QStringLiteral("Рисунок")},
        {ItemKind::Columns, "columns", QStringLiteral("Колонки набора данных")},
    };
    return kinds;
}

// The match is case-sensitive, and an unknown tag gives null. The pointer refers into the static
// table, so it stays valid and must not be deleted.
const ItemKindInfo* itemKindByTag(QStringView tag)
{
    for (const ItemKindInfo& info : itemKinds())
        if (tag == QLatin1String(info.tag))
            return &info;
    return nullptr;
}

const ItemKindInfo& itemKindInfo(ItemKind kind)
{
    for (const ItemKindInfo& info : itemKinds())
        if (info.kind == kind)
            return info;
    return itemKinds().front();
}

// Tags are not unique: "header" and "footer" each stand for a data band's and a group's band, so a
// tag settles the kind only together with its place.
const std::vector<BandKindInfo>& bandKinds()
{
    static const std::vector<BandKindInfo> kinds = {
        {BandKind::Title, "title", QStringLiteral("Заголовок отчёта")},
        {BandKind::PageHeader, "pageHeader", QStringLiteral("Верхний колонтитул")},
        {BandKind::PageFooter, "pageFooter", QStringLiteral("Нижний колонтитул")},
        {BandKind::Summary, "summary", QStringLiteral("Итог отчёта")},
        {BandKind::Header, "header", QStringLiteral("Заголовок данных")},
        {BandKind::Row, "data", QStringLiteral("Данные")},
        {BandKind::Footer, "footer", QStringLiteral("Подвал данных")},
        {BandKind::GroupHeader, "header", QStringLiteral("Заголовок группы")},
        {BandKind::GroupFooter, "footer", QStringLiteral("Подвал группы")},
    };
    return kinds;
}

const BandKindInfo& bandKindInfo(BandKind kind)
{
    for (const BandKindInfo& info : bandKinds())
        if (info.kind == kind)
            return info;
    // Keeps the reference valid for a kind without a row, which would then pass for a title; a new
    // kind needs its row above.
    return bandKinds().front();
}

namespace {

struct Paper
{
    const char* name;
    double width, height;
};

constexpr Paper kPapers[] = {{"A3", 297, 420}, {"A4", 210, 297}, {"A5", 148, 210}, {"Letter", 215.9, 279.4}};

} // namespace

std::optional<QSizeF> paperByName(QStringView name)
{
    for (const Paper& p : kPapers)
        if (name.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0)
            return QSizeF(p.width, p.height);
    return std::nullopt;
}

// The size must be in portrait order: 210 by 297 gives A4, while 297 by 210 matches no row and
// gives an empty string.
QString paperName(QSizeF size)
{
    for (const Paper& p : kPapers)
        if (same(size.width(), p.width) && same(size.height(), p.height))
            return QString::fromLatin1(p.name);
    return {};
}

} // namespace report
