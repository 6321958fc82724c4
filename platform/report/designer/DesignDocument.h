#pragma once

#include "platform/report/model/Template.h"

#include <QObject>
#include <QString>
#include <QUndoStack>

#include <functional>
#include <vector>

namespace report {

// Where a band stands in a template: its page, and for the bands of a data band the path of data
// band indices (page.data[path[0]].details[path[1]]...) and the group they belong to.
struct BandRef
{
    int page = 0;
    BandKind kind = BandKind::Title;
    std::vector<int> data;
    int group = -1;
    bool operator==(const BandRef&) const = default;
};

struct ItemRef
{
    BandRef band;
    int index = 0;
    bool operator==(const ItemRef&) const = default;
};

Band* findBand(Template& t, const BandRef& ref);
const Band* findBand(const Template& t, const BandRef& ref);
DataBand* findData(Template& t, int page, const std::vector<int>& path);
const DataBand* findData(const Template& t, int page, const std::vector<int>& path);
Item* findItem(Template& t, const ItemRef& ref);
const Item* findItem(const Template& t, const ItemRef& ref);

// The template the designer edits. The view and the panels show it; every change is a command
// on its undo stack that swaps the whole template, so that undo restores exactly what was.
class DesignDocument : public QObject
{
    Q_OBJECT

public:
    explicit DesignDocument(Template t, QObject* parent = nullptr);

    const Template& model() const { return m_t; }
    QUndoStack* undoStack() { return &m_undo; }

    // Applies `change` to a copy and pushes it when it changed anything. Changes with the same
    // merge id in a row (a drag, arrow keys) are undone as one.
    void edit(const QString& caption, const std::function<void(Template&)>& change, int mergeId = -1);
    // The whole template anew (the XML was edited).
    void replace(const QString& caption, const Template& t);

signals:
    void changed();

private:
    friend class SwapCommand;
    void set(const Template& t);

    Template m_t;
    QUndoStack m_undo;
};

} // namespace report
