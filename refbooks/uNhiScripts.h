#pragma once

#include <QString>

#include <functional>

class TDbContext;

// A book's refresh with its update script of the query folder (the file is kept): the script runs first,
// so that the refreshed list shows what it changed. A script that fails is logged and rolled back, and
// the list is refreshed all the same; a file that cannot be opened is raised once the list is refreshed.
// What the script reports it left undone is shown in a box after the refresh.
void RefreshWithBookScript(TDbContext& ctx, const QString& fileName, const std::function<void()>& refresh);
