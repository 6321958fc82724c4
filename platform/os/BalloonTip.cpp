/*
 * Shows a tooltip-like balloon with a title, an optional icon and a text, its tail pointing at a
 * control. The constructor does all the measuring and placing: it sizes the window from the
 * wrapped texts, moves it onto the control's screen and cuts the window to its outline. Painting
 * then repeats the same fonts, wrapping and paddings, so a change to the layout must be made in
 * both places.
 */
#include "platform/os/BalloonTip.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace os {

namespace {

constexpr int kPadding = 8;
constexpr int kTail = 10;
constexpr int kIconSize = 16;
// Wide enough for the lines the callers break themselves: a longer one wraps.
constexpr int kMaxTextWidth = 680;

} // namespace

// The control's window becomes the parent and so owns the balloon. Without a control there is no
// parent and the balloon isn't moved.
BalloonTip::BalloonTip(QWidget* control, const QString& title, const QString& text, Icon icon)
    : QWidget(control ? control->window() : nullptr, Qt::ToolTip | Qt::FramelessWindowHint), m_title(title),
      m_text(text), m_icon(icon), m_tailX(kPadding + kTail)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Showing the balloon must not take the keyboard focus from the control.
    setAttribute(Qt::WA_ShowWithoutActivating);
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics titleMetrics(bold), textMetrics(font());
    const QRect titleRect =
        titleMetrics.boundingRect(QRect(0, 0, kMaxTextWidth, 1000), Qt::TextWordWrap, m_title);
    const QRect textRect =
        textMetrics.boundingRect(QRect(0, 0, kMaxTextWidth, 1000), Qt::TextWordWrap, m_text);
    const int iconWidth = m_icon == Icon::None ? 0 : kIconSize + kPadding;
    // The three vertical paddings lie above the title, between title and text, and below the text.
    // With an icon, a 100x16 title and a 200x32 text give a width of max(124, 200) + 16 = 216 and
    // a height of 16 + 32 + 24 + 10 = 82.
    const int width = std::max(titleRect.width() + iconWidth, textRect.width()) + 2 * kPadding;
    const int height = std::max(titleRect.height(), m_icon == Icon::None ? 0 : kIconSize) +
                       textRect.height() + 3 * kPadding + kTail;
    resize(width, height);
    // The tail points 10 pixels right and down from the control's top-left corner. The body stays on
    // the control's screen, moved left when it would pass the right edge.
    if (control) {
        const QPoint tip = control->mapToGlobal(QPoint(10, 10));
        QPoint topLeft = tip - QPoint(m_tailX, 0);
        if (const QScreen* screen = control->screen()) {
            const QRect area = screen->availableGeometry();
            // The left edge is applied last, so a balloon wider than the screen starts at the left
            // edge and runs over on the right.
            topLeft.setX(std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - width)));
        }
        // The tail moves against the body's shift: pushed 50 pixels left, the body has its tail at
        // 68 instead of 18 and still points at the same spot. The limits keep the tail's base
        // clear of the rounded corners. This must be settled before the mask is made, since
        // outline() reads m_tailX.
        m_tailX = std::clamp(tip.x() - topLeft.x(), kPadding + kTail, width - kPadding - 2 * kTail);
        move(topLeft);
    }
    // Without a compositor the translucent corners would show black: the shape cuts them off.
    setMask(QRegion(outline().toFillPolygon().toPolygon()));
}

// Serves both the window mask and the painting, so the two agree. The half pixels centre the
// one-pixel border on whole pixels, and the tail's base dips slightly into the body so that the
// union leaves no line between them.
QPainterPath BalloonTip::outline() const
{
    const QRectF body(0.5, kTail + 0.5, width() - 1, height() - kTail - 1);
    QPainterPath path;
    path.addRoundedRect(body, 6, 6);
    QPainterPath tail;
    tail.moveTo(m_tailX, 0.5);
    tail.lineTo(m_tailX - kTail + 2, kTail + 1);
    tail.lineTo(m_tailX + kTail + 4, kTail + 1);
    tail.closeSubpath();
    return path.united(tail);
}

void BalloonTip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(palette().color(QPalette::ToolTipText));
    p.setBrush(palette().color(QPalette::ToolTipBase));
    p.drawPath(outline());

    int x = kPadding;
    const int top = kTail + kPadding;
    if (m_icon != Icon::None) {
        const QStyle::StandardPixmap kind = m_icon == Icon::Info      ? QStyle::SP_MessageBoxInformation
                                            : m_icon == Icon::Warning ? QStyle::SP_MessageBoxWarning
                                                                      : QStyle::SP_MessageBoxCritical;
        style()->standardIcon(kind).paint(&p, QRect(x, top, kIconSize, kIconSize));
        x += kIconSize + kPadding;
    }
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    const QRect titleRect(x, top, width() - x - kPadding, 1000);
    const QRect drawnTitle = p.boundingRect(titleRect, Qt::TextWordWrap, m_title);
    p.drawText(titleRect, Qt::TextWordWrap, m_title);
    p.setFont(font());
    // The text starts below the taller of title and icon, and across the full width, not indented
    // past the icon.
    const int textTop = top + std::max(drawnTitle.height(), m_icon == Icon::None ? 0 : kIconSize) + kPadding;
    p.drawText(QRect(kPadding, textTop, width() - 2 * kPadding, height() - textTop), Qt::TextWordWrap,
               m_text);
}

} // namespace os
