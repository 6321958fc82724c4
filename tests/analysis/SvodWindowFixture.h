#pragma once

// A generated month loaded once per suite, and the main window whose menu opens the summaries; the
// entries' questions are answered by the test.
#include "LoadedMonth.h"
#include "TestFiles.h"
#include "VetlanDbFixture.h"
#include "analysis/uSvods.h"
#include "core/uCommonProcs_Crypt.h"
#include "core/uCommonProcs_Log.h"
#include "core/uVetlanState.h"
#include "core/ufrmVetlanMain.h"
#include "tools/taxgen/TaxMonthGenerator.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <memory>

// Answers the entries' questions, remembering which were put.
struct TAnswers
{
    QString resource, kbk, district, okved;
    QStringList asked;
    explicit TAnswers(TSvodQuestions& questions)
    {
        const auto answer = [this](const char* question, QString TAnswers::*value) {
            return [this, question, value] {
                asked << QString::fromLatin1(question);
                return this->*value;
            };
        };
        questions = {answer("resource", &TAnswers::resource), answer("kbk", &TAnswers::kbk),
                     answer("district", &TAnswers::district), answer("okved", &TAnswers::okved)};
        // The month of the debtors: the loaded one's answer, its choice named.
        questions.debtorResource = [this](const QString& choice) {
            asked << QStringLiteral("debtor resource ") + choice;
            return resource;
        };
    }
};

template <class TWindow> class SvodWindowTest : public DemoDbFixture
{
protected:
    static void SetUpTestSuite()
    {
        DemoDbFixture::SetUpTestSuite();
        s_work = std::make_unique<QTemporaryDir>();
        TDbContext ctx;
        ASSERT_TRUE(ConnectInstalled(ctx, s_work->filePath(QStringLiteral("app/")), databasePath()));
        taxgen::TOptions options;
        options.Documents = 400;
        s_resource = GenerateAndLoadMonth(ctx, s_work->filePath(QStringLiteral("month")), options).resourceId;
    }
    static void TearDownTestSuite()
    {
        s_work.reset();
        VetlanDbFixture::TearDownTestSuite();
    }

    void SetUp() override
    {
        VetlanDbFixture::SetUp();
        QDir(ctx.queryDir()).removeRecursively();
        ASSERT_TRUE(ConnectInstalled(state.ctx, ctx.appPath, databasePath()));
        SetLogFileName(ctx.appPath + QStringLiteral("Logs/Log.log"));
        // The summaries' rows with the territory's rules, as the main menu joins them.
        TMenuRows rows = SvodKbkMenuRows(state);
        AddTerritoryRules(rows);
        main.BindMenu(rows);
        main.resize(1200, 800);
        main.show();
    }
    void TearDown() override
    {
        state.mdiArea->closeAllSubWindows();
        SetLogFileName({});
    }

    // The active summary window when it is of that class.
    template <class T = TWindow> T* activeSvod() const
    {
        QMdiSubWindow* sub = state.mdiArea->currentSubWindow();
        return sub ? qobject_cast<T*>(sub->widget()) : nullptr;
    }

    static inline std::unique_ptr<QTemporaryDir> s_work;
    static inline QString s_resource;
    TVetlanState state;
    TfrmVetlanMain main{state};
    TAnswers answers{state.svodQuestions};
};
