#pragma once

#include <QPainterPath>
#include <QString>
#include <QWidget>

namespace os {

// A balloon tooltip pointing at a control: a title with an icon over a text. It stays until
// its owner deletes it.
class BalloonTip : public QWidget
{
    Q_OBJECT
public:
    enum class Icon
    {
        None,
        Info,
        Warning,
        Error
    };

    BalloonTip(QWidget* control, const QString& title, const QString& text, Icon icon);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPainterPath outline() const;

    QString m_title;
    QString m_text;
    Icon m_icon;
    int m_tailX; // where the tail's tip touches the top edge
};

} // namespace os
