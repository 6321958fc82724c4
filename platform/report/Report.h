#pragma once

#include "platform/report/prepared/PreparedReport.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

namespace report {

class DataSource;
struct Template;

// A report: a template, the data sets it is given by name, and its variables. What the rest of
// the program uses of the engine; the renderer, the preview and the editor stay behind it.
// Errors are Error exceptions naming the object or file at fault.
class Report
{
public:
    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // Reads and checks the template; its variables become the report's. The file name is set.
    void loadFromFile(const QString& path);
    void saveToFile(const QString& path) const;
    // The template's file; the editor saves there. Setting it alone keeps the template.
    void setFileName(const QString& path);
    const QString& fileName() const;
    const Template& reportTemplate() const;
    void setTemplate(const Template& t);

    // The data sets the template is written for, and the declaring of one more.
    QStringList dataSetNames() const;
    void addDataSet(const QString& name);
    // Gives the report the rows of a data set under the name its template uses.
    void setDataSource(const QString& name, std::shared_ptr<DataSource> source);

    void clearVariables();
    void addCategory(const QString& name);
    // The value is an expression: a text is given quoted ('Город N', inner quotes doubled).
    void setVariable(const QString& name, const QString& expression);
    // Numbers and dates show in this locale; the system's by default.
    void setLocale(const QLocale& locale);

    // maxPages 0: all pages.
    PreparedReport prepare(int maxPages = 0) const;
    void exportToPdf(const QString& path) const;

    // Modal; a missing file is rendered as an empty report.
    void showPreview(QWidget* parent = nullptr);
    // Modal; opens the file, or a new empty template (A4 portrait, 10 mm margins) that saves
    // under the file name. A template that does not read opens as text, to be mended.
    void design(QWidget* parent = nullptr);

    // A saved prepared report (.fp3) in the preview, modally.
    static void showPrepared(const QString& path, QWidget* parent = nullptr);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace report
