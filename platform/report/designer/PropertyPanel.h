#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

class QLabel;
class QTableWidget;
class QTableWidgetItem;

namespace report {

class DesignDocument;
class DesignView;
struct Template;

// The attributes of what is selected (an object, a band, or else the page and the report), as
// the template file has them, each with a fitting editor. A value is set through the template's
// reader: what it would refuse in a file is refused here with its message.
class PropertyPanel : public QWidget
{
    Q_OBJECT

public:
    PropertyPanel(DesignDocument& doc, DesignView& view, QStringList dataSets, QWidget* parent = nullptr);

    // Sets an attribute of the selection as its editor does; false (and the reader's message
    // shown) when the value is refused. An empty value leaves the attribute out.
    bool setValue(const QString& attribute, const QString& value);
    QString value(const QString& attribute) const; // as written; empty when left out
    QStringList attributes() const;
    QString message() const;
    QTableWidget* table() const { return m_table; }

    // The kinds of editors; the delegate asks.
    enum class Editor
    {
        Text,
        Number,
        Font,
        Color,
        Choice,
        DataSet
    };
    struct Row
    {
        int element;        // which element of the selection (see the .cpp)
        QString attribute;  // as in the file; "#text" for an object's content
        QString caption;
        Editor editor;
        QStringList choices;
        QString shownDefault;
    };
    const Row* rowAt(int row) const;
    const QStringList& dataSets() const { return m_dataSets; }

private:
    void fill();
    void commit(QTableWidgetItem* cell);
    void pick(int row);
    const void* element(const Template& t, int which) const;

    DesignDocument& m_doc;
    DesignView& m_view;
    QStringList m_dataSets;
    QTableWidget* m_table = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_message = nullptr;
    std::vector<Row> m_rows;
    bool m_filling = false;
};

} // namespace report
