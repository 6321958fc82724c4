/*
 * Fills the control protocol report from lists of rows and shows it. setData turns each list into
 * a data source with the names in protocolSets, then sets the receiver variables.
 * PrepareProtocolReport and ShowProtocolReport take the data step as a callback, so they work for
 * any report with a template; the class methods pass setData to them. In both, the template is
 * loaded before the callback runs.
 */
#include "intake/udmCheckProtocol.h"

#include "core/EVetlan.h"
#include "core/uCommonProcs_Files.h"
#include "core/uCommonProcs_Reports.h"
#include "core/uCommonProcs_Settings.h"
#include "intake/udmLoadResourceProtocol.h"
#include "platform/report/Error.h"
#include "platform/report/data/TableDataSource.h"

#include <QFileInfo>

#include <memory>

namespace {

// Where a field's value comes from: the row's caption (0), a sub-item (1..3), nothing, or the file
// name of a caption that is a path.
constexpr int kEmpty = -1;
constexpr int kFileName = -2;

struct TProtocolField
{
    const char* name;
    // An index into the row, or one of the negative constants above.
    int source;
};

struct TProtocolSet
{
    const char* name;
    std::vector<TProtocolField> fields;
};

// In page order. The settlement of an ОКАТО row is given under both NAME and SETTLEMENT_NAME.
const std::array<TProtocolSet, 7>& protocolSets()
{
    // setData pairs these sets with the row lists by index, so their order must match that of
    // TProtocolRows.
    static const std::array<TProtocolSet, 7> sets = {{
        {"frxds_OKATO", {{"OKATO_CODE", 0}, {"OKTMO_CODE", 2}, {"NAME", 1}, {"SETTLEMENT_NAME", 1}}},
        {"frxds_OKTMO", {{"OKATO_CODE", kEmpty}, {"OKTMO_CODE", 0}, {"NAME", 1}}},
        {"frxds_OKVED",
         {{"OKVED_CODE", 0}, {"OKVED_NAME", 2}, {"PARENT_OKVED_CODE", 1}, {"PARENT_OKVED_NAME", kEmpty}}},
        {"frxds_KBK", {{"KBK_CODE", 0}, {"KBK_NAME", 1}}},
        {"frxds_Category", {{"CATEGORY_CODE", 0}, {"CATEGORY_NAME", 1}}},
        {"frxds_Status", {{"STATUS_CODE", 0}, {"STATUS_NAME", 1}}},
        {"frxds_Money", {{"FILE", kFileName}, {"IDDOC", 1}, {"ATTRIBUTE", 2}, {"ERROR", 3}}},
    }};
    return sets;
}

QString valueOf(const QStringList& row, int source)
{
    // The column still exists in the data source, only with an empty value.
    if (source == kEmpty)
        return {};
    if (source == kFileName)
        return QFileInfo(row.value(0)).fileName();
    // QStringList::value gives an empty string past the end, so a row with fewer sub-items is no
    // error.
    return row.value(source);
}

} // namespace

TdmCheckProtocol::TdmCheckProtocol(TDbContext& ctx) : m_ctx(ctx) {}

QString TdmCheckProtocol::templatePath() const
{
    return ResolvePathNoCase(ReportsPath(m_ctx) + QStringLiteral("ControlProtocol.fr3"));
}

void TdmCheckProtocol::setData(const TProtocolRows& rows)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TProtocolSet& set = protocolSets()[i];
        QStringList columns;
        for (const TProtocolField& f : set.fields)
            columns << QString::fromLatin1(f.name);
        auto source = std::make_shared<report::TableDataSource>(columns);
        for (const QStringList& row : rows[i]) {
            std::vector<report::Value> values;
            // Goes through the fields in the order used for the columns, which is what puts each
            // value under its name.
            for (const TProtocolField& f : set.fields)
                values.emplace_back(valueOf(row, f.source));
            source->addRow(std::move(values));
        }
        const QString name = QString::fromLatin1(set.name);
        m_report.addDataSet(name);
        m_report.setDataSource(name, std::move(source));
    }
    SetReceiverVariables(m_ctx, m_report);
}

void PrepareProtocolReport(report::Report& report, const QString& templatePath,
                           const std::function<void()>& setData)
{
    // Checked before loading, so a missing template gives the user a message with its path and
    // leaves the report untouched.
    if (!QFileInfo(templatePath).isFile())
        throw EVetlan(QStringLiteral("Не найден файл отчета ") + templatePath);
    report.loadFromFile(templatePath);
    setData();
}

void ShowProtocolReport(TDbContext& ctx, report::Report& report, const QString& templatePath,
                        const std::function<void()>& setData, QWidget* parent)
{
    // The OPEN_REP_CONSTR parameter chooses between the preview and the editor. Only the preview
    // path throws for a missing template; the editor opens without one.
    if (!SettingIsTrue(GetParameter(ctx, QStringLiteral("OPEN_REP_CONSTR")))) {
        PrepareProtocolReport(report, templatePath, setData);
        report.showPreview(parent);
        return;
    }
    if (QFileInfo(templatePath).isFile()) {
        try {
            report.loadFromFile(templatePath);
        } catch (const report::Error&) {
            // The editor shows the file as text, to be mended there.
        }
    }
    // Set even when loading failed or was skipped, so that the report carries the template's path
    // when the editor opens.
    report.setFileName(templatePath);
    setData();
    report.design(parent);
}

void TdmCheckProtocol::prepare(const TProtocolRows& rows)
{
    // The lambda holds rows by reference, which is sound because the callback runs before this
    // call returns.
    PrepareProtocolReport(m_report, templatePath(), [&] { setData(rows); });
}

void TdmCheckProtocol::ShowCheckProtocol(const TProtocolRows& rows, QWidget* parent)
{
    ShowProtocolReport(
        m_ctx, m_report, templatePath(), [&] { setData(rows); }, parent);
}
