#pragma once

#include "core/uDbContext.h"
#include "core/uMenuTable.h"
#include "platform/fb/DataSet.h"
#include "platform/fb/Database.h"

#include <QPointer>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QMainWindow;
class QMdiArea;
class QMdiSubWindow;
class QWidget;

// The reference books the whole program shares: a row one window adds shows in every other.
struct TReferenceBooks
{
    fb::DataSet fibdsNhiKBK, fibdsNhiOKVED, fibdsNhiOKTMO, fibdsNhiTaxPayerCategories,
        fibdsNhiTaxBenefitPayerCategories, fibdsNhiTaxPayerStatuses, fibdsNhiPercents, fibdsNhiColumns,
        fibdsNhiTaxTypes;

    std::array<fb::DataSet*, 9> all();
    // Opens each over its named query; the column descriptions are read-only.
    void open(TDbContext& ctx);
    void close();
};

// The facts of the login; written on the GUI thread by the start-up.
struct TLoginFacts
{
    bool LoggedInByDialog = false;
    // TerritoryLevel of the setting OKTMO_CODE, set whenever the territory is shown.
    int MunicipalityLevel = 0;
    // CurrentFormatSettings at the start.
    QStringList SavedFormatSettings;
    // What a reconnect and the server's services log in with.
    fb::ConnectParams params;
};

// The questions the summary entries put for a filter their caller did not give; each returns empty
// when cancelled. The program's are the selection dialogs; a test puts its own answers here.
struct TSvodQuestions
{
    std::function<QString()> resource; // a resource ID
    std::function<QString()> kbk;      // a КБК ID
    std::function<QString()> district; // the ОКТМО code of a municipal or city district
    std::function<QString()> okved;    // an ОКВЭД code
    // A parameter of an additional summary by its name (RESOURCE_ID, KBK_CODE...).
    std::function<QString(const QString& parameter)> additional;
    // A month holding debtors, listed by the query given: one of its resources' ID.
    std::function<QString(const QString& choiceQuery)> debtorResource;
};

// An MDI window that holds a connection of its own to the program's database: a restore counts it as
// the program's, not another user's.
class IOwnConnection
{
public:
    virtual ~IOwnConnection() = default;
    virtual fb::Database& ownConnection() = 0;
};

// What the windows share: made once by the main block, outliving every window it is given to.
class TVetlanState
{
public:
    TVetlanState();
    ~TVetlanState();
    TVetlanState(const TVetlanState&) = delete;
    TVetlanState& operator=(const TVetlanState&) = delete;

    TDbContext ctx;
    TReferenceBooks books;
    TLoginFacts login;
    TMenuTable menu;

    // The host of the MDI windows: the main window's area, set by it.
    QPointer<QMdiArea> mdiArea;
    // Shows a window as a maximised MDI child, destroyed when closed; the owner of its dialogs is the
    // main window.
    QMdiSubWindow* ShowMdiChild(QWidget* window);
    QWidget* mainWindow() const;
    // The attachment IDs of the open MDI windows' own connections.
    std::vector<std::int64_t> ownAttachments() const;
    // Set by the main window: shows the territory of the settings and sets MunicipalityLevel.
    std::function<void()> RefreshRegion;

    TAccessFacts accessFacts() const;
    // Applies the menu's access rules.
    void updateActions() const { menu.update(accessFacts()); }

    // For a restore: every MDI child closed, the books closed, the connection closed. False when a
    // child window stays open.
    [[nodiscard]] bool CloseConnection();
    // After a restore: connected again, the books reopened, the territory shown again.
    void OpenConnection();

    // Seams: the summaries' questions, and the menu "Дополнительные своды и выборки", built once the
    // main window is shown.
    TSvodQuestions svodQuestions;
    std::function<void(QMainWindow&)> buildAdditionalSvodsMenu;
};
