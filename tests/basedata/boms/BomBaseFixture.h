// Fixture of the engineering BOM tests: the units fixture's session (operator 7 with the edit
// right, session 3), items P1 (product, WIP), S1, S2 (made parts), C1, C2 (bought parts) and
// an offcut item R1, and the tree model the form shows.
#pragma once
#include "BaseCodesFixture.h"
#include "basedata/boms/TBomBaseData.h"
#include "shared/TdmUpdata.h"
#include <QItemSelectionModel>
#include <QStandardItemModel>

namespace tarn::test {

class BomBaseTest : public BaseCodesDataTest<basedata::TBomBaseData> {
protected:
    static constexpr int P1 = 101, S1 = 102, S2 = 103, C1 = 104, C2 = 105, R1 = 106;

    void SetUp() override
    {
        BaseCodesDataTest::SetUp();
        if (IsSkipped())
            return;
        item(P1, "P1", "产品一", "WIP");
        item(S1, "S1", "部件一", "WIP");
        item(S2, "S2", "部件二", "WIP");
        item(C1, "C1", "零件一", "PO");
        item(C2, "C2", "零件二", "PO");
        item(R1, "R1", "边角料", "PO");
    }
    void item(int id, const char* code, const char* name, const char* source)
    {
        c().exec(QStringLiteral("INSERT INTO inv_items (ID, CODE, NAME, ITEM_SOURCE_TYPE, UNIT_OF_ISSUE, SPECIFICATION) "
                                "VALUES (?, ?, ?, ?, 'PCS', ?)"),
                 {id, QString::fromLatin1(code), QString::fromUtf8(name), QString::fromLatin1(source),
                  QString(QString::fromLatin1(code) + QStringLiteral("-spec"))});
    }
    // A node row written directly.
    void node(int id, int parent, int level, int itemId = 0, int createdBy = 0)
    {
        const QVariant code = itemId ? QVariant(c().scalar(QStringLiteral("SELECT CODE FROM inv_items WHERE ID = ?"), {itemId}))
                                     : QVariant();
        c().exec(QStringLiteral("INSERT INTO BOM_BILL_OF_MATERIALS (ID, PARENT, NAME, CURRENT_LEVEL_CODE, INV_ITEM_ID, "
                                "INV_ITEM_CODE, CREATED_BY, COMPONENT_QUANTITY, COMPONENT_YIELD_FACTOR, PRODUCT_QTY, "
                                "PLANNING_FACTOR) VALUES (?, ?, ?, ?, ?, ?, ?, 1, 1, 1, 1)"),
                 {id, parent, QStringLiteral("N%1").arg(id), level, itemId ? QVariant(itemId) : QVariant(), code,
                  createdBy ? QVariant(createdBy) : QVariant()});
    }
    QVariant col(int id, const char* column)
    {
        return c().scalar(QStringLiteral("SELECT %1 FROM BOM_BILL_OF_MATERIALS WHERE ID = ?").arg(QString::fromLatin1(column)), {id});
    }
    // Selects a node of the tree as the form does (its children read on first selection).
    void select(QStandardItem* n)
    {
        selection.setCurrentIndex(n->index(), QItemSelectionModel::ClearAndSelect);
        if (n->data(TdmUpdata::TreeStateRole).toInt() == 1)
            data->LoadTreeLevel(tree, n->index(), false);
        data->SelectNode(n->data(TdmUpdata::TreeKeyRole).toInt());
    }
    QStandardItem* find(int id)
    {
        const QModelIndexList hits = tree.match(tree.index(0, 0), TdmUpdata::TreeKeyRole, id, 1,
                                                Qt::MatchExactly | Qt::MatchRecursive);
        return hits.isEmpty() ? nullptr : tree.itemFromIndex(hits.first());
    }
    // Reads the top level and selects the node, reading the path down to it.
    QStandardItem* open(std::initializer_list<int> path)
    {
        tree.clear();
        data->LoadTreeLevel(tree, {}, true);
        QStandardItem* n = nullptr;
        for (int id : path) {
            n = find(id);
            select(n);
        }
        return n;
    }

    QStandardItemModel tree;
    QItemSelectionModel selection{&tree};
};

} // namespace tarn::test
