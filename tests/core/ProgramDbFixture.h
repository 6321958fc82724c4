#pragma once

#include "TestFiles.h"
#include "VetlanDbFixture.h"
#include "core/uCommonProcs_Log.h"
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
        main = std::make_unique<TfrmVetlanMain>();
        main->ctx.appPath = ctx.appPath;
        main->ctx.fibdbVetlan.connect({databasePath(), QStringLiteral("SYSDBA"), QStringLiteral("x"), {}});
        main->OpenReferenceDataSets();
    }
    void TearDown() override
    {
        main.reset();
        SetLogFileName({});
    }

    QString log() { return ReadCp1251File(LogFileName()); }

    std::unique_ptr<TfrmVetlanMain> main;
};
