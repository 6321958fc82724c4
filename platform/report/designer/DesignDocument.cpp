/*
 * Turns index references into pointers inside a template, and changes of the template into undo
 * commands. A change is made on a copy; the command keeps the template before and after, and
 * pushing it runs redo, which stores the new one through set and emits changed. The pointers hold
 * only until the lists they point into are altered, so look them up again after an edit.
 */
#include "platform/report/designer/DesignDocument.h"

#include <QUndoCommand>

namespace report {

namespace {

// T is Template or const Template, so one body serves both overloads. Each index goes one level
// down: {1, 0} ends at page.data[1].details[0]. An empty path or an index out of range gives null.
template <typename T, typename D>
D* dataAt(T& t, int page, const std::vector<int>& path)
{
    if (page < 0 || page >= int(t.pages.size()) || path.empty())
        return nullptr;
    auto* list = &t.pages[page].data;
    D* d = nullptr;
    for (int index : path) {
        if (index < 0 || index >= int(list->size()))
            return nullptr;
        d = &(*list)[index];
        list = &d->details;
    }
    return d;
}

template <typename T, typename B>
B* bandAt(T& t, const BandRef& ref)
{
    if (ref.page < 0 || ref.page >= int(t.pages.size()))
        return nullptr;
    auto& page = t.pages[ref.page];
    auto slot = [](auto& optional) -> B* { return optional ? &*optional : nullptr; };
    // Page bands are settled first, since they need no data path; the kinds after them hang on a
    // data band.
    switch (ref.kind) {
    case BandKind::Title:
        return slot(page.title);
    case BandKind::PageHeader:
        return slot(page.pageHeader);
    case BandKind::PageFooter:
        return slot(page.pageFooter);
    case BandKind::Summary:
        return slot(page.summary);
    default:
        break;
    }
    auto* d = findData(t, ref.page, ref.data);
    if (!d)
        return nullptr;
    switch (ref.kind) {
    // The row is a plain member, so it is there whenever its data band is.
    case BandKind::Row:
        return &d->row;
    case BandKind::Header:
        return slot(d->header);
    case BandKind::Footer:
        return slot(d->footer);
    case BandKind::GroupHeader:
    case BandKind::GroupFooter:
        if (ref.group < 0 || ref.group >= int(d->groups.size()))
            return nullptr;
        return ref.kind == BandKind::GroupHeader ? slot(d->groups[ref.group].header)
                                                 : slot(d->groups[ref.group].footer);
    default:
        return nullptr;
    }
}

} // namespace

DataBand* findData(Template& t, int page, const std::vector<int>& path)
{
    return dataAt<Template, DataBand>(t, page, path);
}

const DataBand* findData(const Template& t, int page, const std::vector<int>& path)
{
    return dataAt<const Template, const DataBand>(t, page, path);
}

Band* findBand(Template& t, const BandRef& ref)
{
    return bandAt<Template, Band>(t, ref);
}

const Band* findBand(const Template& t, const BandRef& ref)
{
    return bandAt<const Template, const Band>(t, ref);
}

Item* findItem(Template& t, const ItemRef& ref)
{
    Band* b = findBand(t, ref.band);
    return b && ref.index >= 0 && ref.index < int(b->items.size()) ? &b->items[ref.index] : nullptr;
}

const Item* findItem(const Template& t, const ItemRef& ref)
{
    const Band* b = findBand(t, ref.band);
    return b && ref.index >= 0 && ref.index < int(b->items.size()) ? &b->items[ref.index] : nullptr;
}

class SwapCommand : public QUndoCommand
{
public:
    SwapCommand(DesignDocument& doc, const QString& caption, Template before, Template after, int mergeId)
        : QUndoCommand(caption), m_doc(doc), m_before(std::move(before)), m_after(std::move(after)),
          m_mergeId(mergeId)
    {
    }

    void redo() override { m_doc.set(m_after); }
    void undo() override { m_doc.set(m_before); }
    int id() const override { return m_mergeId; }
    bool mergeWith(const QUndoCommand* other) override
    {
        // The earlier command keeps its own before and takes the later after, so one undo goes
        // back past the whole run. The stack asks this only for equal ids other than -1.
        m_after = static_cast<const SwapCommand*>(other)->m_after;
        return true;
    }

private:
    DesignDocument& m_doc;
    Template m_before, m_after;
    int m_mergeId;
};

DesignDocument::DesignDocument(Template t, QObject* parent) : QObject(parent), m_t(std::move(t)) {}

void DesignDocument::edit(const QString& caption, const std::function<void(Template&)>& change, int mergeId)
{
    Template after = m_t;
    change(after);
    // Without a difference there is no undo step and no changed signal.
    if (after == m_t)
        return;
    // m_t is still the old template here. The push runs redo, so changed goes out before edit
    // returns.
    m_undo.push(new SwapCommand(*this, caption, m_t, std::move(after), mergeId));
}

void DesignDocument::replace(const QString& caption, const Template& t)
{
    if (t == m_t)
        return;
    // An id of -1 keeps the command out of merging.
    m_undo.push(new SwapCommand(*this, caption, m_t, t, -1));
}

void DesignDocument::set(const Template& t)
{
    m_t = t;
    emit changed();
}

} // namespace report
