#pragma once

// The resources viewer as the benchmarks open it.

#include "core/uDbContext.h"
#include "intake/ufrmResources.h"

#include <QApplication>
#include <QTreeWidget>

#include <chrono>
#include <memory>

namespace bench {

// The first month of a new viewer shown: the milliseconds from the choice of its node to the painted
// grid.
inline double openMonth(TDbContext& ctx, QApplication& app, std::unique_ptr<TfrmResources>& viewer)
{
    viewer = std::make_unique<TfrmResources>(ctx);
    viewer->resize(1200, 800);
    viewer->show();
    app.processEvents();
    QTreeWidget& tree = *viewer->tvResources();
    QTreeWidgetItem* month = tree.topLevelItem(0)->child(0);
    const auto start = std::chrono::steady_clock::now();
    tree.setCurrentItem(month);
    app.processEvents();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace bench
