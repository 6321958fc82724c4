/*
 * Ties template, data and variables to the renderer, preview, designer and PDF export. Loading
 * fills the private state, callers add sources and variables, and prepare() renders the result
 * that both export and preview start from. The preview can render again from a changed copy of the
 * template, while the designer works from the file name.
 */
#include "platform/report/Report.h"

#include "platform/report/data/ReportData.h"
#include "platform/report/designer/DesignerWindow.h"
#include "platform/report/export/PdfExporter.h"
#include "platform/report/model/Template.h"
#include "platform/report/preview/PreviewWindow.h"
#include "platform/report/render/Renderer.h"
#include "platform/report/storage/PreparedFile.h"
#include "platform/report/storage/TemplateXml.h"

#include <QApplication>
#include <QFileInfo>
#include <QPageSize>

namespace report {

// Kept out of the header so that users of Report need not include the engine's own headers.
struct Report::Private
{
    Template t = Template::newEmpty();
    ReportData data;
    QString fileName;

    RenderOptions options(int maxPages) const
    {
        RenderOptions o;
        o.maxPages = maxPages;
        // With no file name the base directory stays empty.
        o.baseDir = fileName.isEmpty() ? QString() : QFileInfo(fileName).absolutePath();
        // Only the last suffix is dropped: "stock.list.fr3" gives the title "stock.list".
        o.title = QFileInfo(fileName).completeBaseName();
        return o;
    }
};

Report::Report() : d(std::make_unique<Private>()) {}

// Defined here because unique_ptr needs the complete Private type to delete it.
Report::~Report() = default;

void Report::loadFromFile(const QString& path)
{
    // Read into a local first, so a throw leaves the current template, file name and variables
    // untouched.
    Template t = readTemplateFile(path);
    d->t = std::move(t);
    d->fileName = path;
    // Variables of the former template go, but the data sources stay, so they may be set before or
    // after loading.
    d->data.clearVariables();
    for (const Variable& v : d->t.variables) {
        // The category must come first: setVariable() files a new variable under the category
        // named last.
        d->data.addCategory(v.category);
        d->data.setVariable(v.name, v.expression);
    }
}

void Report::saveToFile(const QString& path) const
{
    writeTemplateFile(d->t, path);
}

void Report::setFileName(const QString& path)
{
    d->fileName = path;
}

const QString& Report::fileName() const
{
    return d->fileName;
}

const Template& Report::reportTemplate() const
{
    return d->t;
}

void Report::setTemplate(const Template& t)
{
    // Replaces the template alone; its variables are not copied into the data as loadFromFile()
    // does.
    d->t = t;
}

QStringList Report::dataSetNames() const
{
    return d->t.dataSets;
}

void Report::addDataSet(const QString& name)
{
    // Names are compared without case, as the source lookup does, so "Items" and "ITEMS" are
    // declared once.
    if (!d->t.dataSets.contains(name, Qt::CaseInsensitive))
        d->t.dataSets << name;
}

void Report::setDataSource(const QString& name, std::shared_ptr<DataSource> source)
{
    d->data.setSource(name, std::move(source));
}

void Report::clearVariables()
{
    d->data.clearVariables();
}

void Report::addCategory(const QString& name)
{
    d->data.addCategory(name);
}

void Report::setVariable(const QString& name, const QString& expression)
{
    d->data.setVariable(name, expression);
}

void Report::setLocale(const QLocale& locale)
{
    d->data.setLocale(locale);
}

PreparedReport Report::prepare(int maxPages) const
{
    // Renders afresh on each call, so changes to sources or variables show in the next result.
    return render(d->t, d->data, d->options(maxPages));
}

void Report::exportToPdf(const QString& path) const
{
    PdfExporter().write(prepare(), path);
}

void Report::showPreview(QWidget* parent)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PreparedReport prepared;
    // The override cursor is application-wide and stacked, so it must be restored on the error
    // path as well.
    try {
        prepared = prepare();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    PreviewWindow preview(std::move(prepared), parent);
    // The dialog holds one layout, so the first page stands for all; a template without pages uses
    // the defaults of Page.
    const Page first = d->t.pages.empty() ? Page() : d->t.pages.front();
    const QPageLayout layout(
        QPageSize(first.paper, QPageSize::Millimeter),
        first.orientation == Orientation::Portrait ? QPageLayout::Portrait : QPageLayout::Landscape,
        QMarginsF(first.marginLeft, first.marginTop, first.marginRight, first.marginBottom),
        QPageLayout::Millimeter);
    // A new paper, orientation or margins apply to every page of the template.
    preview.setRebuild(layout, [this](const QPageLayout& chosen) {
        // Works on a copy, so a layout chosen in the preview does not alter the report's template.
        Template t = d->t;
        const QMarginsF m = chosen.margins(QPageLayout::Millimeter);
        QSizeF paper = chosen.pageSize().size(QPageSize::Millimeter);
        // Paper is stored upright and the orientation carries the turn: 297 x 210 becomes 210 x
        // 297.
        if (paper.width() > paper.height())
            paper.transpose();
        for (Page& p : t.pages) {
            p.paper = paper;
            p.orientation = chosen.orientation() == QPageLayout::Portrait ? Orientation::Portrait
                                                                          : Orientation::Landscape;
            p.marginLeft = m.left();
            p.marginTop = m.top();
            p.marginRight = m.right();
            p.marginBottom = m.bottom();
        }
        return render(t, d->data, d->options(0));
    });
    // Blocks until the window closes, which keeps "this" valid for the rebuild callback.
    preview.exec();
}

void Report::design(QWidget* parent)
{
    // The template's declared data sets come first; only when it declares none are the names of
    // the given sources offered.
    QStringList defaults = d->t.dataSets;
    if (defaults.isEmpty())
        defaults = d->data.sourceNames();
    DesignerWindow designer(d->fileName, d->data, defaults, parent);
    designer.exec();
}

void Report::showPrepared(const QString& path, QWidget* parent)
{
    // Needs no Report object, since a prepared file already holds the rendered result.
    PreviewWindow preview(loadPrepared(path), parent);
    preview.setWindowTitle(QStringLiteral("Просмотр отчёта — %1").arg(QFileInfo(path).fileName()));
    preview.exec();
}

} // namespace report
