/*
 * Builds the filter rows of a list window and the balloon shown over a changed filter. A choice in
 * the drop-down first fills the name editor and then runs the caller's callback. The drop-down's
 * events also go to the given filter, where TChangeBalloon::ends can tell when to close the
 * balloon.
 */
#include "analysis/uFilterPanel.h"

#include "core/uCommonProcs_NamedQuery.h"
#include "core/uCommonProcs_System.h"
#include "platform/fb/DataSet.h"
#include "platform/grid/DbLookupCombo.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

TFilterBox AddFilterBox(QGridLayout* layout, int row, const TFilterBoxSpec& declared, QObject* eventFilter,
                        std::function<void(grid::DbLookupCombo*)> changed)
{
    // The layout must already sit on a widget, which becomes the parent and so the owner of the
    // new ones.
    QWidget* panel = layout->parentWidget();
    layout->addWidget(new QLabel(declared.Label, panel), row, 0);
    auto* combo = new grid::DbLookupCombo(panel);
    combo->setObjectName(declared.Combo);
    combo->setKeyField(declared.KeyField);
    combo->setListFields(declared.Columns.join(QLatin1Char(';')));
    combo->setColumnTitles(declared.Titles);
    combo->setMinimumWidth(170);
    combo->installEventFilter(eventFilter);
    auto* name = new QLineEdit(panel);
    name->setObjectName(declared.NameEdit);
    name->setReadOnly(true);
    layout->addWidget(combo, row, 1);
    layout->addWidget(name, row, 2);
    // name is the context object, so the connection ends when the editor is destroyed.
    QObject::connect(combo, &QComboBox::currentIndexChanged, name,
                     [combo, name, changed = std::move(changed)] {
                         name->setText(combo->chosenValue(QStringLiteral("NAME")).toString());
                         // A long name is shown from its beginning.
                         name->setCursorPosition(0);
                         // An empty callback is allowed; calling it would throw.
                         if (changed)
                             changed(combo);
                     });
    return {combo, name};
}

void OpenFilterBook(TDbContext& ctx, grid::DbLookupCombo* combo, fb::DataSet& book, const QString& query,
                    bool activeOnly)
{
    OpenNamedDataSet(ctx, book, query, {});
    combo->setListDataSet(&book);
    if (activeOnly && book.fieldIndex(QStringLiteral("IS_ACTIVE")) >= 0)
        combo->setListFilter(QStringLiteral("IS_ACTIVE = 1"));
}

void TChangeBalloon::show(QWidget* box)
{
    close();
    m_wnd = ShowBalloonHint(box, QStringLiteral("Изменено"),
                            QStringLiteral("Для вступления изменений в силу необходимо обновить список "
                                           "нажатием кнопки \"Обновить\""),
                            TBalloonIcon::Info);
}

void TChangeBalloon::close()
{
    // The QPointer is null when the balloon has already been deleted elsewhere, and deleting null
    // does nothing.
    delete m_wnd.data();
    m_wnd = nullptr;
}

bool TChangeBalloon::ends(const QEvent* event)
{
    // The cast to a key event holds only after the type has been checked.
    return event->type() == QEvent::FocusOut ||
           (event->type() == QEvent::KeyRelease &&
            static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape);
}
