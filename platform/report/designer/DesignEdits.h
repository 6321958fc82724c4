#pragma once

#include "platform/report/designer/DesignDocument.h"
#include "platform/report/designer/SheetLayout.h"

#include <QPointF>
#include <QRectF>

#include <vector>

// The designer's edits as plain functions on the template, each what one command does. Positions
// are the sheet's millimetres (SheetLayout); objects stay in the units of their bands.
namespace report {

class DataSource;

enum class AlignEdge
{
    Left,
    Right,
    Top,
    Bottom,
    SameWidth,
    SameHeight
};

// Moves the objects by (dx, dy) mm; an object whose top comes into another band of its page
// moves into that band (with `snap`, to a whole millimetre of it). Returns where they are now.
std::vector<ItemRef> moveItems(Template& t, const SheetLayout& layout, const std::vector<ItemRef>& items,
                               QPointF delta, bool snap);

// Gives an object its place and size on the sheet, within its own band.
void setItemRect(Template& t, const SheetLayout& layout, const ItemRef& ref, const QRectF& sheetRect);

// Lines the objects up with the first one.
void alignItems(Template& t, const SheetLayout& layout, const std::vector<ItemRef>& items, AlignEdge edge);

// Removes the objects; indices of the others in their bands shift.
void removeItems(Template& t, std::vector<ItemRef> items);

// Appends the objects to a band; returns where they are.
std::vector<ItemRef> addItems(Template& t, const BandRef& band, const std::vector<Item>& items);

// A new object of the kind, as the toolbar adds it to a band.
Item newItem(ItemKind kind, BandKind band);

// The bands the toolbar adds. `near` says which data band a header, footer, group or detail is
// for (the band selected); a page band comes once per page. Returns the new band, or nothing
// when the template already has it or there is no data band to add it to.
std::optional<BandRef> addBand(Template& t, int page, BandKind kind, const std::optional<BandRef>& near,
                               bool detail = false);

// Removes a band; a data band goes with its header, footer, groups and details.
void removeBand(Template& t, const BandRef& band);

// A data set's or variable's name as an expression writes it (quoted unless plain), and a field.
QString quotedName(const QString& name);
QString fieldExpression(const QString& dataSet, const QString& field);

// A column set as the texts it prints, one per field where its cells stand, so that each column
// can be sized and moved on its own: titles, fields or their totals, as its part is.
std::vector<Item> columnsAsTexts(const Item& columns, const DataSource& source, const QString& dataSet,
                                 double bandWidth);

} // namespace report
