/*
 * Paints the icon anew on each call, once for each of seven sizes, with the corners and the letter
 * scaled from the size.
 */
#include "core/uVetlanIcon.h"

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

QIcon VetlanIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        QLinearGradient fill(0, 0, 0, size);
        fill.setColorAt(0, QColor(0x2E8B57));
        fill.setColorAt(1, QColor(0x1E5B3A));
        QPainterPath tile;
        // At size 16 the tile spans 0.5 to 15.5 with a corner radius of 3.2, and the font below is
        // 12 pixels.
        tile.addRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
        painter.fillPath(tile, fill);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(size * 3 / 4);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("В"));
        // The painter must let go of the pixmap before it is handed to the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
