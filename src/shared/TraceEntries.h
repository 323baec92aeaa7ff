#pragma once
// Entries through which the stock-document lists hand a received line to the trace
// windows of the quality subsystem. The lists open a trace form by class through the
// shell and then call it through one of these; a form that cannot trace says nothing.

#include <QString>
#include <QtGlobal>

namespace tarn {

// Follows the material of one item received on one stock document forward to its consumers.
class TraceForwardEntry {
public:
    virtual ~TraceForwardEntry() = default;
    virtual void traceDocumentItem(const QString& docCode, const QString& itemCode) = 0;
};

// Shows the material tree of one received line: the operate type of its source document
// ('PO', 'SC', 'WIP', ...), the source line and the root line the tree starts from.
class MaterialTreeEntry {
public:
    virtual ~MaterialTreeEntry() = default;
    virtual void traceMaterialTree(const QString& operateType, qint64 sourceLineId, qint64 rootLineId) = 0;
};

} // namespace tarn
