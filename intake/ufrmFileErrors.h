#pragma once

#include "intake/uCheckResults.h"
#include "intake/udmCheckProtocol.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <array>
#include <memory>

class QAction;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class TDbContext;
struct TReferenceBooks;
struct TCheckFindings;

namespace Ui {
class TfrmFileErrors;
}

// The results of a check: one tab per kind of finding. The user names the unknown codes and saves each
// tab into its book; a bad money value opens the file at its document.
class TfrmFileErrors : public QDialog
{
    Q_OBJECT
public:
    // books: the program's shared books, where the codes the user adds go; without them (null) nothing
    // can be added.
    TfrmFileErrors(TDbContext& ctx, TReferenceBooks* books, QWidget* owner);
    ~TfrmFileErrors() override;

    void fill(const TCheckFindings& findings);
    // A tab whose book the check did not look codes up in.
    void markNotChecked(TResultTab tab);

    QTreeWidget* list(TResultTab tab) const;
    QAction* action(const QString& name) const;
    // Recomputes which actions are enabled, the total and the close button's caption.
    void updateActions();

    // What the tabs hold, for the protocol; and the protocol's preview (or its editor).
    TProtocolRows protocolRows() const;
    void ShowCheckProtocol();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::vector<TResultRow> rows(TResultTab tab) const;
    bool complete(TResultTab tab) const;
    void addRow(TResultTab tab, const QStringList& columns);
    void setCount(TResultTab tab);
    void nameCode(TResultTab tab);
    void nameOkato(QTreeWidgetItem& item);
    void nameOktmo(QTreeWidgetItem& item);
    void nameOkved(QTreeWidgetItem& item);
    void editFile();
    void save(TResultTab tab);
    void saveAll();

    std::unique_ptr<Ui::TfrmFileErrors> ui;
    TDbContext& m_ctx;
    TReferenceBooks* m_books;
    std::array<QAction*, 7> m_edit{};
    std::array<QAction*, 7> m_save{};
    QAction* actSaveAll = nullptr;

    void showBalloon();
    void closeBalloon();
    QAction* actProtocol = nullptr;
    QTimer tmToolTip;
    QPointer<QWidget> m_balloon;
};
