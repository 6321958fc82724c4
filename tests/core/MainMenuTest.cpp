/*
 * Compares the main window's menu, built without any connection, with the expected titles, order
 * and separators, then checks which commands are enabled. The bar and its menus are walked from
 * the top down, by position for the main entries and by title for the submenus. A last pass goes
 * over the window's own named actions, whether or not a menu shows them.
 */
#include "core/uVetlanState.h"
#include "core/ufrmVetlanMain.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace {

// A separator becomes a dash, so its place in the menu is compared along with the titles.
QStringList titles(const QList<QAction*>& actions)
{
    QStringList out;
    for (const QAction* a : actions)
        out << (a->isSeparator() ? QStringLiteral("—") : a->text());
    return out;
}

// Looks only at the menu's direct entries and gives null when none with that title opens a
// submenu.
QMenu* submenu(const QMenu* menu, const QString& title)
{
    for (QAction* a : menu->actions())
        if (a->menu() && a->text() == title)
            return a->menu();
    return nullptr;
}

} // namespace

// The whole menu is there from the start; what no window answers yet is disabled.
TEST(MainMenuTest, EveryEntryIsThereAndOnlyWhatRunsIsEnabled)
{
    TVetlanState state;
    TfrmVetlanMain window(state);
    const auto* bar = window.findChild<QMenuBar*>(QStringLiteral("mmMainMenu"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(titles(bar->actions()),
              (QStringList{"Информационные ресурсы", "Мониторинг", "Документы", "Справочники", "Сервис",
                           "Администрирование", "Справка", "Окно", "Выход"}));
    // The positions used below follow the order just checked: 0 is "Информационные ресурсы", 1
    // "Мониторинг", 3 "Справочники". A new entry in the bar shifts them.
    const QList<QAction*> top = bar->actions();
    EXPECT_FALSE(top[5]->isVisible()); // "Администрирование" only for SYSDBA, and nobody is connected

    const QMenu* resources = top[0]->menu();
    EXPECT_EQ(titles(resources->actions()),
              (QStringList{"Просмотр данных", "—", "Прием файлов ФНС", "Проверка файлов ФНС",
                           "Загрузка данных", "—", "Загрузка должников", "—", "Удаление должников", "—",
                           "Выгрузка ОКТМО для ФНС", "—", "Информация о предоставленных налоговых льготах",
                           "Выгрузка информации о налоговых льготах для ФНС"}));
    const QMenu* monitoring = top[1]->menu();
    EXPECT_EQ(titles(monitoring->actions()),
              (QStringList{"Своды и выборки", "Динамика", "Перекрестный анализ", "Местные бюджеты",
                           "Дополнительные своды и выборки", "—", "Открыть..."}));
    const QMenu* svods = submenu(monitoring, QStringLiteral("Своды и выборки"));
    ASSERT_NE(svods, nullptr);
    EXPECT_EQ(titles(svods->actions()),
              (QStringList{"Бюджетная классификация", "Экономическая деятельность",
                           "Статусы налогоплательщиков", "Категории налогоплательщиков", "Задолженность"}));
    const QMenu* kbk = submenu(svods, QStringLiteral("Бюджетная классификация"));
    // These sizes count every action in the submenu, so a separator counts as well.
    EXPECT_EQ(kbk->actions().size(), 7);
    EXPECT_EQ(submenu(svods, QStringLiteral("Экономическая деятельность"))->actions().size(), 8);
    EXPECT_EQ(submenu(monitoring, QStringLiteral("Перекрестный анализ"))->actions().size(), 18);
    EXPECT_EQ(submenu(monitoring, QStringLiteral("Местные бюджеты"))->actions().size(), 8);
    EXPECT_EQ(titles(top[3]->menu()->actions()),
              (QStringList{"КБК", "ОКВЭД2(2014)", "ОКТМО", "Категории налогоплательщиков",
                           "Льготные категории налогоплательщиков", "Статусы налогоплательщиков",
                           "Проценты отчислений в бюджеты", "Описание полей", "Виды налогов"}));

    // Hidden, yet it must exist: the pointer is used without a check.
    EXPECT_FALSE(window.menuAction(QStringLiteral("actSvodChargeEnterMRGO_KBK_Ex"))->isVisible());
    EXPECT_EQ(window.menuAction(QStringLiteral("actSvodEnterRatingKBK"))->toolTip(),
              QStringLiteral("Бюджетная классификация - рейтинг налоговых доходов по КБК"));
    // The full list of enabled commands. An action that gets a window of its own has to be added
    // here, or the loop below fails.
    const QStringList running{"actPrmParameters", "actOpenSavedReport", "actExit"};
    int actions = 0;
    // Only actions owned directly by the window are taken. Those without a name and those that
    // merely open a menu are passed over, since they run nothing.
    for (QAction* a : window.findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (a->objectName().isEmpty() || a->menu())
            continue;
        ++actions;
        EXPECT_EQ(a->isEnabled(), running.contains(a->objectName())) << a->objectName().toStdString();
    }
    // Keeps the loop from passing merely because it found few actions or none.
    EXPECT_GT(actions, 70);
    // An unknown name gives null and no error.
    EXPECT_EQ(window.menuAction(QStringLiteral("nothing")), nullptr);
}
