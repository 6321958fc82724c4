#pragma once

#include "TestFiles.h"
#include "VetlanDbFixture.h"
#include "core/uCommonProcs_Log.h"
#include "core/uVetlanState.h"
#include "core/ufrmVetlanMain.h"

#include <memory>

// A main window on the suite's database with its shared books open, as the running program has it; the
// log goes to the test's program folder.
class ProgramDbFixture : public VetlanDbFixture
{
protected:
    void SetUp() override
    {
        VetlanDbFixture::SetUp();
        SetLogFileName(ctx.appPath + QStringLiteral("Logs/Log.log"));
        execSql(QStringLiteral("delete from PARAMETERS where CODE in ('LOAD_CLICHES', 'LOAD_TOOLTIPS')"));
        main = std::make_unique<TfrmVetlanMain>(state);
        state.ctx.appPath = ctx.appPath;
        state.ctx.fibdbVetlan.connect({databasePath(), QStringLiteral("SYSDBA"), QStringLiteral("x"), {}});
        state.books.open(state.ctx);
    }
    void TearDown() override
    {
        main.reset();
        SetLogFileName({});
    }

    QString log() { return ReadCp1251File(LogFileName()); }

    TVetlanState state;
    std::unique_ptr<TfrmVetlanMain> main;
};
