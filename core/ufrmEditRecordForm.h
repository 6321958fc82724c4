#pragma once

#include <QDialog>
#include <QString>

#include <memory>
#include <vector>

namespace Ui {
class TfrmEditRecordForm;
}
class TDbContext;
namespace fb {
class DataSet;
}
namespace grid {
class FieldLink;
}

// The select the cliches are read with: the editor's select upper-cased and cut before its WHERE, with
// its GROUP BY put back, so that it runs over the whole table. Unchanged without a WHERE.
QString ClichesSelectText(const QString& selectSql);
// An editor's tooltip from hints.ini: the caption in bold, after the icon when one is given (an image
// source), over the text, "##" in the text a line break; empty when the caption or the text is empty.
QString HintToolTip(const QString& caption, const QString& text, const QString& iconSource = {});

// The card in which one row of a list is added or changed. A descendant lays its data-aware editors
// (grid::DbLineEdit and the others, each naming its field) on pnlPanel(); each time the card is shown it
// binds every one of them to the data set, lists only rows in force in its lookups (through each lookup's
// own view, never the shared rows' own state), fills the cliches and the tooltips and focuses the first
// editor.
//
// The data set is the list's, put into insert or edit state before exec(). Save posts and accepts; a post
// the server refuses goes to the application's error handler and the card stays open with the row as
// typed. Every other way out cancels the edit and rejects.
class TfrmEditRecordForm : public QDialog
{
    Q_OBJECT
public:
    // ctx: the program's settings and folder; a card shown outside the program (null) takes every setting
    // as absent.
    TfrmEditRecordForm(TDbContext* ctx, QWidget* owner, bool noCliches, fb::DataSet& dataSet);
    ~TfrmEditRecordForm() override;

    fb::DataSet& dataSet() const { return m_dataSet; }
    bool noCliches() const { return m_noCliches; }
    QWidget* pnlPanel() const;

    void reject() override;

protected:
    // Descendants with checks of their own override it and call it once the checks pass. Throws what the
    // post throws.
    virtual void actSaveExecute();
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void ApplyLookupFilters();
    void LoadCliches();
    void FocusFirstEditor();
    void LoadTooltips();
    void saveClicked();
    std::vector<grid::FieldLink*> editors() const;

    std::unique_ptr<Ui::TfrmEditRecordForm> ui;
    fb::DataSet& m_dataSet;
    TDbContext* m_ctx;
    bool m_noCliches;
};
