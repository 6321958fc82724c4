/*
 * Builds a tree of documents from an ini file and produces the ticked ones one after another.
 * FormCreate fills the tree once, a change of any item re-evaluates the OK button through
 * updateOK, and btnOKClick passes a count and a local host object to RunMonitoringDocuments. The
 * host turns a document number into a tree item, a caption or a message box. Parameter questions
 * take another path, through asker, which TdmReports is given for each run.
 */
#include "analysis/ufrmMonitoring.h"

#include "analysis/uMonitoringRun.h"
#include "analysis/uMonitoringTree.h"
#include "analysis/udmReports.h"
#include "core/uCommonProcs_Dialogs.h"
#include "core/uCommonProcs_Files.h"
#include "core/uCommonProcs_Reports.h"
#include "core/uCommonProcs_Select.h"
#include "core/uVetlanApplication.h"
#include "core/uVetlanState.h"
#include "platform/text/IniFile.h"
#include "ui_ufrmMonitoring.h"

#include <QFileInfo>
#include <QTreeWidgetItemIterator>

namespace {

// The selection dialogs of the program, and its boxes.
class TDialogAsker : public IMonitoringAsker
{
public:
    TDialogAsker(TVetlanState& state, QWidget* parent) : m_state(state), m_parent(parent) {}

    QString ask(const TParameterQuestion& p) override
    {
        return AskParameterQuestion(m_state.ctx, m_state.books, p, m_parent);
    }
    void showMessage(const QString& text, const QString& caption) override { ShowMessageBox(text, caption); }

private:
    TVetlanState& m_state;
    QWidget* m_parent;
};

// Recursive: a null parent puts the nodes at the top level of the tree, otherwise they go under
// that parent. A node without children ends the recursion.
void addNodes(QTreeWidgetItem* parent, QTreeWidget* tree, const std::vector<TMonitoringNode>& nodes)
{
    for (const TMonitoringNode& node : nodes) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, node.caption);
        if (node.checkable) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
        } else {
            // Qt gives a new item the user-checkable flag by default, so it has to be taken off
            // here. tickedItems tests this flag as well as the check state.
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        }
        addNodes(item, tree, node.children);
    }
}

} // namespace

TfrmMonitoring::TfrmMonitoring(TVetlanState& state, QWidget* parent)
    : QDialog(parent), asker(std::make_unique<TDialogAsker>(state, this)), m_state(state),
      ui(std::make_unique<Ui::TfrmMonitoring>())
{
    ui->setupUi(this);
    QFont heading = ui->lblHeading->font();
    heading.setBold(true);
    ui->lblHeading->setFont(heading);
    connect(ui->btnOK, &QPushButton::clicked, this, &TfrmMonitoring::btnOKClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A tick changes by a click and by the space key alike.
    connect(ui->tvReports, &QTreeWidget::itemChanged, this, &TfrmMonitoring::updateOK);
    FormCreate();
}

TfrmMonitoring::~TfrmMonitoring() = default;

void TfrmMonitoring::FormCreate()
{
    const text::IniFile ini(ResolvePathNoCase(ReportsPath(m_state.ctx) + QStringLiteral("Monitoring.ini")));
    // The callback tells the tree builder whether a caption has a document behind it, which is so
    // when its .sql file exists.
    const std::vector<TMonitoringNode> tree = BuildMonitoringTree(ini, [this](const QString& caption) {
        return QFileInfo(MonitoringDocumentFile(m_state.ctx, caption, QStringLiteral(".sql"))).isFile();
    });
    {
        // The itemChanged connection is already in place, so without the blocker the texts and
        // check states set here would call updateOK, and its walk of the tree, over and over.
        const QSignalBlocker quiet(ui->tvReports);
        addNodes(nullptr, ui->tvReports, tree);
    }
    ui->btnOK->setEnabled(false);
    // With no items topLevelItem(0) would be null, so an empty tree stops here with OK disabled.
    if (ui->tvReports->topLevelItemCount() == 0)
        return;
    ui->tvReports->expandAll();
    ui->tvReports->setFocus();
    QTreeWidgetItem* first = ui->tvReports->topLevelItem(0);
    ui->tvReports->setCurrentItem(first);
    ui->tvReports->scrollToItem(first, QAbstractItemView::PositionAtTop);
}

QList<QTreeWidgetItem*> TfrmMonitoring::tickedItems() const
{
    QList<QTreeWidgetItem*> ticked;
    // The iterator visits a parent before its children, which gives the display order. The tree
    // keeps ownership of the items returned.
    for (QTreeWidgetItemIterator it(ui->tvReports); *it; ++it)
        if (((*it)->flags() & Qt::ItemIsUserCheckable) && (*it)->checkState(0) == Qt::Checked)
            ticked << *it;
    return ticked;
}

void TfrmMonitoring::updateOK()
{
    ui->btnOK->setEnabled(!tickedItems().isEmpty());
}

void TfrmMonitoring::showButtons(bool shown)
{
    ui->btnOK->setVisible(shown);
    ui->btnCancel->setVisible(shown);
}

void TfrmMonitoring::btnOKClick()
{
    class TRun : public IMonitoringRunHost
    {
    public:
        TRun(TfrmMonitoring& window, TdmReports& dm)
            : m_window(window), m_dm(dm), m_items(window.tickedItems())
        {
        }
        int count() const { return int(m_items.size()); }

        void select(int document) override
        {
            m_window.ui->tvReports->setCurrentItem(m_items[document]);
            m_window.ui->tvReports->scrollToItem(m_items[document]);
        }
        bool ask(const QString& question) override
        {
            return AskConfirmation(question, QStringLiteral("Вопрос"));
        }
        void produce(int document) override { m_dm.RunMonitoringReport(m_items[document]->text(0)); }
        void inform(const QString& text) override
        {
            // When no exception occurs, this is the one place in the run that shows the buttons
            // again, and it does so before the box opens.
            m_window.showButtons(true);
            ShowInformationBox(text, QStringLiteral("Сообщение"));
        }

    private:
        TfrmMonitoring& m_window;
        TdmReports& m_dm;
        QList<QTreeWidgetItem*> m_items;
    };

    showButtons(false);
    try {
        auto dm = std::make_unique<TdmReports>(m_state.ctx, *asker, this);
        // The run holds a reference to the report module, so it is declared after it and destroyed
        // before it.
        TRun run(*this, *dm);
        RunMonitoringDocuments(run.count(), run);
    } catch (const std::exception& e) {
        // The window stays usable after a failed document: its buttons back, the module gone.
        showButtons(true);
        HandleException(this, e);
    }
}

TMenuRows MonitoringMenuRows(TVetlanState& state)
{
    return {{QStringLiteral("actDocMonitoring"),
             [&state](QObject*) {
                 // The dialog lives for one call, so each opening reads the ini file anew and
                 // starts with no ticks. The row keeps a reference to state, which must outlive
                 // it.
                 TfrmMonitoring dialog(state, state.mainWindow());
                 dialog.exec();
             },
             {},
             {}}};
}
