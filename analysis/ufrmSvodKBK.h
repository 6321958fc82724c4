#pragma once

#include "core/ufrmGrid.h"

#include <QPointer>
#include <QString>

#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;

class TVetlanState;

// A summary of one resource by КБК: by КБК, or one КБК by districts, settlements, ОКВЭД, statuses or
// categories. Read-only; a filter not given at creation stays off for the window's life. Its drill-downs
// open further summaries through the entries.
class TfrmSvodKBK : public TfrmGrid
{
    Q_OBJECT
public:
    // Opens the summary before it returns; a failure is logged and shown, and the window stays.
    TfrmSvodKBK(TVetlanState& state, QWidget* parent, const QString& resourceId, const QString& kbkId,
                const QString& oktmoCode, const QString& okvedGroup, const QString& queryName,
                const QString& caption, int level);
    ~TfrmSvodKBK() override;

    void alGridUpdate() override;
    void SetFRVariables() override;
    // The report variables of the summary, after the list's own: (name, quoted text).
    std::vector<std::pair<QString, QString>> SvodVariables() const;
    // The caption of the report data set: the caption, or its ends around "..." when it is long.
    static QString ReportUserName(const QString& caption);

    QString ResourceId, KbkId, OktmoCode, OkvedGroup, QueryName, SvodCaption;
    int Level = 0;
    fb::DataSet fibdsSvod, fibdsNhiKBK, fibdsNhiRajony, fibdsOKATO;
    QComboBox *cbbKBK, *cbbOKTMO;
    QLineEdit *edtKBKName, *edtOKTMOName;
    QLabel *lblSvodName, *lblResource, *stbPanel0, *stbPanel1;

    // The workbook's title and its "КБК=…"/"ОКТМО=…" lines, for the filters the window was given.
    QString ExportTitle() const;
    QStringList ExportFilterLines() const;

protected:
    void actRefreshExecute() override;
    void Act_ToExcelExecute() override;
    void Act_ToOpenOfficeCalcExecute() override;

private:
    void buildPanel();
    void addDrillDowns();
    void ShowFilterValues();
    void StartOpening(bool logSteps);
    void FormatGrid();
    void readFilters();
    QString KbkIdByCode(const QString& code) const;
    QString rowText(const QString& column) const;
    QString rowKbk() const;
    void balloon(QComboBox* combo);
    void closeBalloon();
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool m_opening = false;
    TVetlanState& m_state;
    QPointer<QWidget> BalloonWnd;
};
