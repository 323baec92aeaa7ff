// Typed access to the arguments of a call, for the methods behind a Handler.
#pragma once
#include "platform/rpc/Protocol.h"

namespace tarn::rpc {

// Reads the arguments of one call by position with type checks; a missing argument or a
// value of the wrong type throws CallError(BadArguments) naming the position.
class ArgReader {
public:
    explicit ArgReader(const QVariantList& args) : args_(args) {}
    ArgReader(QVariantList&&) = delete; // keeps a reference: the list must outlive the reader
    void requireCount(qsizetype count) const;
    QString string(qsizetype index) const;
    int integer(qsizetype index) const; // 32-bit integer, range checked
    qint64 int64(qsizetype index) const;
    double number(qsizetype index) const;
    bool boolean(qsizetype index) const;
    QByteArray bytes(qsizetype index) const;
private:
    const QVariant& at(qsizetype index) const;
    const QVariantList& args_;
};

} // namespace tarn::rpc
