#pragma once

#include "core/uCommonProcs_NamedQuery.h"

#include <QString>
#include <QStringList>

class QWidget;
class TDbContext;

namespace report {
class Report;
}

// The reports folder: <program folder>/Reports/, spelled in any case, with a trailing "/".
QString ReportsPath(const TDbContext& ctx);

// Shows the template over the named data set, which the template sees as "DataSet"; with the
// setting OPEN_REP_CONSTR "true" opens the template editor instead, also on a file that is not
// there yet. False, with nothing shown, when the template is missing (not in designer mode)
// or the data set did not open. The preview and the editor are modal over `parent`.
[[nodiscard]] bool RunReport(TDbContext& ctx, QWidget* parent, const QString& file, const QString& name,
                             const TParamValues& values, bool decipher);

// The template of the file into the report, or, when there is no such file, an empty one (A4, 10 mm
// margins) named after it, which the editor saves there. For the editor (designer) a file that does not
// read stays named only, to be mended there; else it throws report::Error.
void LoadReportTemplate(report::Report& report, const QString& path, bool designer);

// The names of a list's own reports: the files <caption> - <name>.fr3 of the reports folder,
// sorted by name.
QStringList ListReportNames(const TDbContext& ctx, const QString& caption);
// Offers a list's own reports in TfrmDeleteReport and deletes the one chosen; true when a file
// was deleted.
[[nodiscard]] bool DeleteReportFile(const TDbContext& ctx, const QString& caption);

// Extracts the entries matching the mask (Windows wildcards; "*.*" is every file) into the
// folder, or, when it is blank, into the folder of the reference file. An entry that would be
// written outside the folder (an absolute name, a ".." step, a link) is skipped and logged. An
// archive that does not open is reported into `messages`, or in a message box without them,
// and gives false; a fault while extracting throws EVetlan.
[[nodiscard]] bool ExtractArchive(const QString& archive, const QString& referenceFile,
                                  const QString& password, const QString& mask, QStringList* messages,
                                  const QString& folder);

// At the end of start-up: while Reports/Monitoring.ini is missing, extracts into the reports
// folder the archives that the query GetFilesReports names. The result of the last extraction;
// false when none is named or found.
bool UnpackReports(TDbContext& ctx);
