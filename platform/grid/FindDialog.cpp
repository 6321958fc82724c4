/*
 * Collects a search request in a form and hands it to the grid, which does the searching. The
 * constructor builds the widgets and wires the search button to findNext(), which reads the form
 * afresh on each call, fills a FindOptions and passes it to DataGrid::find(). The combo boxes
 * carry their meaning by index, so the order of their items is tied to the code that reads them.
 */
#include "platform/grid/FindDialog.h"

#include "platform/grid/DataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace grid {

FindDialog::FindDialog(DataGrid* grid) : QDialog(grid), m_grid(grid)
{
    setWindowTitle(QStringLiteral("Поиск"));
    m_text = new QLineEdit(this);
    m_where = new QComboBox(this);
    m_where->addItems({QStringLiteral("В текущей колонке"), QStringLiteral("Во всех колонках")});
    m_match = new QComboBox(this);
    // findNext() casts the index to FindOptions::Match, so entries and enumerators must keep one
    // order; the direction list below is bound to its own enum in the same way.
    m_match->addItems({QStringLiteral("С любой частью поля"), QStringLiteral("Поле целиком"),
                       QStringLiteral("С начала поля")});
    m_direction = new QComboBox(this);
    m_direction->addItems({QStringLiteral("Вниз"), QStringLiteral("Вверх"), QStringLiteral("Везде")});
    m_case = new QCheckBox(QStringLiteral("С учетом регистра"), this);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Текст:"), m_text);
    form->addRow(QStringLiteral("Где искать:"), m_where);
    form->addRow(QStringLiteral("Совпадение:"), m_match);
    form->addRow(QStringLiteral("Направление:"), m_direction);
    form->addRow(QString(), m_case);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* next = buttons->addButton(QStringLiteral("Найти далее"), QDialogButtonBox::AcceptRole);
    next->setDefault(true);
    buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
    // The click leads to the search alone: accept() is left unconnected, since it would hide the
    // dialog after the first search.
    connect(next, &QPushButton::clicked, this, &FindDialog::findNext);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void FindDialog::findNext()
{
    FindOptions options;
    options.text = m_text->text();
    options.allColumns = m_where->currentIndex() == 1;
    options.match = static_cast<FindOptions::Match>(m_match->currentIndex());
    options.direction = static_cast<FindOptions::Direction>(m_direction->currentIndex());
    options.caseSensitive = m_case->isChecked();
    // With no text the call ends silently, before the grid is asked and without the message below.
    if (options.text.isEmpty())
        return;
    if (!m_grid->find(options))
        QMessageBox::information(this, windowTitle(),
                                 QStringLiteral("Текст \"%1\" не найден.").arg(options.text));
}

} // namespace grid
