#pragma once

#include "platform/report/data/ReportData.h"
#include "platform/report/prepared/PreparedReport.h"

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace report {

class DesignDocument;
class DesignView;
class PageView;
class PropertyPanel;
struct Item;
struct ItemRef;
struct Template;

// The report designer: the template's page to draw on (bands and objects, edited with the mouse,
// the keyboard and a property panel, every change undoable), the fields and variables the report
// is given (dragged onto a band), and the template's XML on a second tab, checked as it is typed,
// with a preview of the first pages. Both tabs show one template. Shown modally by its caller.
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
    // Writes the template to the file, asking first when it does not check; false when not
    // written. A template saved untouched is written byte for byte as it was read.
    bool save();

    // Checks and previews the text now (it is also done shortly after each change); a text that
    // checks becomes the template the page shows.
    void check();
    bool checkPassed() const { return m_passed; }
    const QString& checkMessage() const { return m_message; }
    int errorLine() const { return m_errorLine; }
    PageView* preview() const { return m_preview; }
    QTreeWidget* structure() const { return m_structure; }
    QTreeWidget* dataTree() const { return m_fields; }

    const Template& model() const;
    DesignDocument* document() const { return m_doc.get(); }
    DesignView* view() const { return m_view; }
    PropertyPanel* properties() const { return m_properties; }
    QTabWidget* tabs() const { return m_tabs; }
    // The whole report rendered with the designer's data, as "Предпросмотр" shows it.
    PreparedReport prepare(int maxPages = 0) const;

    void done(int result) override; // asks about unsaved changes

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildTools();
    void fillData();
    void fillStructure(const Template& t);
    void insert(QTreeWidgetItem* item);
    void insertText(const QString& text);
    void insertItem(int kind);
    void insertBand(int kind, bool detail);
    void insertPicture();
    void editText(const ItemRef& ref);
    void columnsAsFields();
    void showPreview();
    void modelChanged();
    void goToLine(int line);
    void markError(int line);
    void updateTitle();
    Template withDefaults(Template t) const;

    QString m_fileName;
    ReportData m_data;
    QStringList m_defaultDataSets;
    std::unique_ptr<DesignDocument> m_doc;
    QTabWidget* m_tabs = nullptr;
    QScrollArea* m_scroll = nullptr;
    DesignView* m_view = nullptr;
    PropertyPanel* m_properties = nullptr;
    QPlainTextEdit* m_editor = nullptr;
    QTreeWidget* m_structure = nullptr;
    QTreeWidget* m_fields = nullptr;
    PageView* m_preview = nullptr;
    QLabel* m_status = nullptr;
    QComboBox* m_zoom = nullptr;
    bool m_shown = false;
    QTimer m_timer;
    PreparedReport m_prepared;
    bool m_passed = false;
    bool m_fromText = false;  // the text is being taken into the template: not written back
    bool m_fromModel = false; // the text is being written from the template: not taken back
    QString m_message;
    int m_errorLine = 0;
    QString m_prologue;        // what stands before <report> in the file (declaration, comments)
    QString m_originalText;    // as read, to be saved byte for byte when untouched
    QByteArray m_originalBytes;
};

} // namespace report
