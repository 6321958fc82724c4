#pragma once

#include "platform/report/data/ReportData.h"
#include "platform/report/prepared/PreparedReport.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QTimer>

class QLabel;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace report {

class PageView;
struct Template;

// The template editor: the XML of a template with its structure, the fields and variables the
// report is given (a double click inserts one), a preview of the first pages with the current
// data, checked as the text changes, and saving back to the file. Shown modally by its caller.
class DesignerWindow : public QDialog
{
    Q_OBJECT

public:
    // Opens the file when it exists, else a new empty template to be saved under its name.
    // Data sets of `defaultDataSets` stand in for a template that declares none.
    DesignerWindow(const QString& fileName, ReportData data, QStringList defaultDataSets,
                   QWidget* parent = nullptr);
    ~DesignerWindow() override;

    QString text() const;
    void setText(const QString& text);
    bool isModified() const;
    // Writes the text to the file, asking first when it does not check; false when not written.
    bool save();

    // Checks and previews the text now (it is also done shortly after each change).
    void check();
    bool checkPassed() const { return m_passed; }
    const QString& checkMessage() const { return m_message; }
    int errorLine() const { return m_errorLine; }
    PageView* preview() const { return m_preview; }
    QTreeWidget* structure() const { return m_structure; }
    QTreeWidget* dataTree() const { return m_fields; }

    void done(int result) override; // asks about unsaved changes

private:
    void fillData();
    void fillStructure(const Template& t);
    void insert(QTreeWidgetItem* item);
    void insertText(const QString& text);
    void goToLine(int line);
    void markError(int line);
    void updateTitle();

    QString m_fileName;
    ReportData m_data;
    QStringList m_defaultDataSets;
    QPlainTextEdit* m_editor = nullptr;
    QTreeWidget* m_structure = nullptr;
    QTreeWidget* m_fields = nullptr;
    PageView* m_preview = nullptr;
    QLabel* m_status = nullptr;
    QTimer m_timer;
    PreparedReport m_prepared;
    bool m_passed = false;
    QString m_message;
    int m_errorLine = 0;
};

} // namespace report
