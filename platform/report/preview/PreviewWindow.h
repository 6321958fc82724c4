#pragma once

#include "platform/report/prepared/PreparedReport.h"

#include <QDialog>
#include <QPageLayout>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QSpinBox;
class QToolBar;

namespace report {

class Exporter;
class PageView;

// The preview of prepared pages: zoom, pages, find, print, page setup, export, and the saving
// and opening of prepared reports. Shown modally by its caller.
class PreviewWindow : public QDialog
{
    Q_OBJECT

public:
    // Renders the report again for a page layout the user chose; empty for a saved report.
    using Rebuild = std::function<PreparedReport(const QPageLayout&)>;

    explicit PreviewWindow(PreparedReport report, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    void setRebuild(const QPageLayout& current, Rebuild rebuild);
    const PreparedReport& report() const { return m_report; }
    PageView* view() const { return m_view; }

    // Marks the next text that holds `text` (case ignored) after the marked one; false when
    // there is none.
    bool findNext(const QString& text);

    void printTo(QPrinter& printer);
    bool openPrepared(const QString& path);

private:
    void setReport(PreparedReport report);
    void print();
    void pageSetup();
    void open();
    void save();
    void exportTo(const Exporter& exporter);
    void find();
    void updatePage(int page);

    PreparedReport m_report;
    PageView* m_view = nullptr;
    QToolBar* m_tools = nullptr;
    QComboBox* m_zoom = nullptr;
    QSpinBox* m_page = nullptr;
    QLabel* m_pages = nullptr;
    QLineEdit* m_findText = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    QPageLayout m_layout;
    Rebuild m_rebuild;
    int m_foundPage = 0, m_foundItem = -1;
};

} // namespace report
