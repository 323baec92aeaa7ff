// Keys of one table handed out from blocks reserved at once (ReserveKeyBlock): a reservation
// is a committed write of its own, which a posting that takes its keys one at a time pays for
// every key. Keys of a block that are never handed out are never given again.
#pragma once
#include <QString>
#include <utility>

namespace tarn {

namespace db { class Connection; }

class KeyBlock {
public:
    KeyBlock(QString table, QString keyField, int size) : table_(std::move(table)), keyField_(std::move(keyField)), size_(size) {}

    // The first of `count` consecutive keys, from the block while it holds them; 0 when none
    // could be reserved. On SQLite inside a transaction a new block is not kept: its
    // reservation goes back with a rollback, so its keys are only handed out to this caller.
    int Take(db::Connection& conn, int count = 1);
    // Outside a transaction: the block holds at least `count` keys afterwards (when any could
    // be reserved), so that a transaction to come takes them from memory.
    void Ensure(db::Connection& conn, int count);

private:
    QString table_;
    QString keyField_;
    int size_ = 1;
    int next_ = 0;
    int left_ = 0;
};

} // namespace tarn
