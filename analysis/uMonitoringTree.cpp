/*
 * Turns the sections of an ini file into a tree of documents in two passes. TTreeBuilder first
 * grows nodes that know their parents, since finding cycles needs the way up; finished then copies
 * them into plain TMonitoringNode values and settles which can be ticked. Captions are compared
 * exactly, case included. The order of sections counts: one read before another that lists it
 * stays a top-level node and can also appear there as a child.
 */
#include "analysis/uMonitoringTree.h"

#include "core/uCommonProcs_Log.h"
#include "platform/text/IniFile.h"

#include <QStringList>

#include <memory>

namespace {

struct TBuildNode
{
    QString caption;
    // Null for a top-level node.
    TBuildNode* parent = nullptr;
    // Held by pointer so that a node keeps its address while the vector grows: parent and the
    // references in fill rely on it.
    std::vector<std::unique_ptr<TBuildNode>> children;
};

class TTreeBuilder
{
public:
    explicit TTreeBuilder(const text::IniFile& ini) : m_ini(ini) {}

    std::vector<std::unique_ptr<TBuildNode>> build()
    {
        for (const QString& section : m_ini.readSections()) {
            if (anyNodeNamed(section))
                continue;
            m_roots.push_back(std::make_unique<TBuildNode>(TBuildNode{section}));
            // Filled only after it has joined m_roots, so that removeSecondLevel can see its
            // children.
            fill(*m_roots.back());
        }
        // The roots are moved out, so a builder serves for one call.
        return std::move(m_roots);
    }

private:
    static bool onPath(const TBuildNode* node, const QString& caption)
    {
        for (; node; node = node->parent)
            if (node->caption == caption)
                return true;
        return false;
    }
    static bool isAncestorOrSelf(const TBuildNode* candidate, const TBuildNode* node)
    {
        for (; node; node = node->parent)
            if (node == candidate)
                return true;
        return false;
    }
    static bool holds(const TBuildNode& node, const QString& caption)
    {
        if (node.caption == caption)
            return true;
        for (const auto& child : node.children)
            if (holds(*child, caption))
                return true;
        return false;
    }
    bool anyNodeNamed(const QString& caption) const
    {
        for (const auto& root : m_roots)
            if (holds(*root, caption))
                return true;
        return false;
    }
    // The first second-level node of that caption goes, unless the node being filled stands under it.
    void removeSecondLevel(const QString& caption, const TBuildNode& filling)
    {
        for (const auto& root : m_roots)
            for (auto it = root->children.begin(); it != root->children.end(); ++it)
                if ((*it)->caption == caption) {
                    // Erasing an ancestor would destroy the node that fill is still working on.
                    if (!isAncestorOrSelf(it->get(), &filling))
                        root->children.erase(it);
                    return;
                }
    }
    void fill(TBuildNode& node)
    {
        const QStringList keys = m_ini.readSection(node.caption);
        for (const QString& key : keys) {
            const QString caption = m_ini.readString(node.caption, key);
            // When A and B both list X, the X under A goes as B is read. A section that lists X
            // twice keeps the later one.
            removeSecondLevel(caption, node);
            // If A lists B and B lists A, the result is A, B, A, and the last A gets no children.
            const bool cycle = onPath(&node, caption);
            node.children.push_back(std::make_unique<TBuildNode>(TBuildNode{caption, &node}));
            if (!cycle)
                fill(*node.children.back());
        }
    }

    const text::IniFile& m_ini;
    std::vector<std::unique_ptr<TBuildNode>> m_roots;
};

TMonitoringNode finished(const TBuildNode& node, const std::function<bool(const QString&)>& hasQuery)
{
    TMonitoringNode result{node.caption};
    // hasQuery is asked only about captions that can be file names; the others keep checkable
    // false.
    if (IsMonitoringDocumentName(node.caption))
        result.checkable = hasQuery(node.caption);
    else
        WriteLog(
            QStringLiteral("Пункт «") + node.caption +
            QStringLiteral(
                "» файла Monitoring.ini не может быть документом: в имени есть \"/\", \"\\\" или \"..\""));
    for (const auto& child : node.children)
        result.children.push_back(finished(*child, hasQuery));
    return result;
}

} // namespace

bool IsMonitoringDocumentName(const QString& caption)
{
    return !caption.trimmed().isEmpty() && !caption.contains(QLatin1Char('/')) &&
           !caption.contains(QLatin1Char('\\')) && !caption.contains(QLatin1String(".."));
}

std::vector<TMonitoringNode> BuildMonitoringTree(const text::IniFile& ini,
                                                 const std::function<bool(const QString& caption)>& hasQuery)
{
    std::vector<TMonitoringNode> tree;
    // build returns its vector by value, so the loop can use it after the temporary builder is
    // gone.
    for (const auto& root : TTreeBuilder(ini).build())
        tree.push_back(finished(*root, hasQuery));
    return tree;
}
