#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace text {
class IniFile;
}

// One node of the tree of documents: its caption is the document's name.
struct TMonitoringNode
{
    QString caption;
    bool checkable = false; // it has a query file, so it can be ticked and run
    std::vector<TMonitoringNode> children;
    bool operator==(const TMonitoringNode&) const = default;
};

// Whether a caption can name the files of a document: one that would step out of the reports folder
// ("/", "\" or "..") cannot.
bool IsMonitoringDocumentName(const QString& caption);

// The tree of Monitoring.ini: each section, in file order, that is no node's caption yet becomes a
// top-level node; a section's lines, in order, are the node's children, a child naming a section gets
// that section's lines in turn. Before a child is added, the first node of the second level with its
// caption is removed, so a document appears once there. A caption already on the path from the root
// is a leaf, and no node on that path is removed: a cyclic file gives a finite tree.
// hasQuery says whether a document's query file exists; a caption that is no document name gets no
// check box and a log line. A missing file gives an empty tree.
std::vector<TMonitoringNode> BuildMonitoringTree(const text::IniFile& ini,
                                                 const std::function<bool(const QString& caption)>& hasQuery);
