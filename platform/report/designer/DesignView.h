#pragma once

#include "platform/report/designer/DesignDocument.h"
#include "platform/report/designer/DesignEdits.h"
#include "platform/report/designer/SheetLayout.h"
#include "platform/report/prepared/PreparedReport.h"

#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <optional>
#include <vector>

namespace report {

class ReportData;

// The page the designer draws on: the bands as titled strips in the order they print, their
// objects as they print. Objects are selected by click, rubber band, Ctrl and Shift; moved by
// the mouse and the arrow keys; resized by their handles; a band's height by its lower edge.
// The mouse snaps to whole millimetres unless Alt is held. Every change goes to the document.
class DesignView : public QWidget
{
    Q_OBJECT

public:
    DesignView(DesignDocument& doc, const ReportData& data, QString baseDir, QWidget* parent = nullptr);

    int page() const { return m_page; }
    void setPage(int page);
    double zoom() const { return m_zoom; }
    void setZoom(double zoom); // 0.5 .. 4
    void fitWidth(int width);

    const std::vector<ItemRef>& selectedItems() const { return m_items; }
    const std::optional<BandRef>& selectedBand() const { return m_band; }
    void selectItems(const std::vector<ItemRef>& items);
    void selectBand(const BandRef& band);
    // The band new objects go to: the one selected, or that of the first selected object, or the first.
    std::optional<BandRef> currentBand() const;
    const SheetLayout& layout() const { return m_layout; }

    // Where a sheet point (mm) is on the widget, and back.
    QPoint toView(QPointF mm) const;
    QPointF toSheet(QPointF pixel) const;
    QRectF itemSheetRect(const ItemRef& ref) const;

    void align(AlignEdge edge);
    void removeSelection();
    void copySelection();
    void cutSelection();
    void paste();
    void addItem(const Item& item);

    QSize sizeHint() const override;

signals:
    void selectionChanged();
    // A double click on a text: its content is to be edited.
    void textActivated(const ItemRef& item);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    enum class Mode
    {
        None,
        Move,
        Resize,
        Rubber,
        BandHeight
    };

    double pixelsPerMm() const;
    void rebuild();
    const Template& shown() const { return m_dragged ? *m_dragged : m_doc.model(); }
    std::optional<ItemRef> itemAt(QPointF mm) const;
    int handleAt(QPointF pixel) const;
    std::vector<QRectF> handles(const QRectF& rect) const; // pixels
    int bandEdgeAt(QPointF pixel) const;
    void dragTo(QPointF mm, bool free);
    void keepSelectionValid();

    DesignDocument& m_doc;
    const ReportData& m_data;
    QString m_baseDir;
    int m_page = 0;
    double m_zoom = 1;
    SheetLayout m_layout;
    PreparedReport m_sheet;

    std::vector<ItemRef> m_items;
    std::optional<BandRef> m_band;
    std::vector<Item> m_clipboard;

    Mode m_mode = Mode::None;
    QPointF m_pressMm;
    QPoint m_pressPixel, m_mousePixel;
    int m_handle = -1, m_strip = -1;
    QRectF m_pressRect;
    ItemRef m_pressItem;
    std::optional<Template> m_dragged;
    std::vector<ItemRef> m_draggedItems;
    bool m_dragMoved = false;
};

} // namespace report
