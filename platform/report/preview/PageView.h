#pragma once

#include "platform/report/prepared/PreparedReport.h"

#include <QAbstractScrollArea>
#include <QRect>

#include <memory>
#include <vector>

namespace report {

class PagePainter;

// Prepared pages one under another, at a zoom or fitted to the width or to a whole page.
// The report is not owned and must outlive the view or be replaced first.
class PageView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    enum class Fit
    {
        None,
        Width,
        Page
    };

    explicit PageView(QWidget* parent = nullptr);
    ~PageView() override;

    void setReport(const PreparedReport* report);
    int pageCount() const;
    int currentPage() const { return m_current; }
    void goToPage(int page);

    double zoom() const { return m_zoom; }
    void setZoom(double zoom); // 1 is the paper's own size
    Fit fit() const { return m_fit; }
    void setFit(Fit fit);

    // An item drawn marked (what the find found); -1 for none.
    void setHighlight(int page, int item);

signals:
    void currentPageChanged(int page);
    void zoomChanged(double zoom);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    double pixelsPerMm() const;
    void relayout();
    void updateCurrent();
    QRect pageRect(int page) const; // in viewport coordinates

    const PreparedReport* m_report = nullptr;
    std::unique_ptr<PagePainter> m_painter;
    double m_zoom = 1;
    Fit m_fit = Fit::Width;
    std::vector<QRect> m_pages; // in content coordinates
    int m_current = 0;
    int m_highlightPage = -1, m_highlightItem = -1;
};

} // namespace report
