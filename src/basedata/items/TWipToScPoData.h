// The data work of the make, subcontract or buy switch (TfrmWipToSCPo): the three lists of
// items by supply kind, each with its current row, the six switches with their questions, and
// the search by code. No widget in here; every question goes through the data module's operator.
#pragma once
#include <QString>
#include <QVector>
#include <array>

namespace tarn {

class TdmUpdata;

namespace basedata {

class TWipToScPoData {
public:
    static constexpr const char* Section = "frmWipToSCPo";
    static constexpr const char* MenuCode = "WIPTOSC";
    // The three lists, in the order the form shows them.
    enum Kind { Make = 0, Sub = 1, Buy = 2 };

    struct Item {
        int id = 0;
        QString code;
        QString name;
        QString model;
    };
    struct List {
        QVector<Item> rows;
        int current = 0; // -1 on an empty list
        const Item* currentItem() const { return current >= 0 && current < rows.size() ? &rows[current] : nullptr; }
    };

    explicit TWipToScPoData(TdmUpdata& dm);

    // Reads one list or all: made in house, subcontracted (only the ones switched here while
    // `scAll` is ticked) and purchased (only the ones switched here). Kinds are compared in any
    // letter case. Each list starts on its first row.
    void Load(Kind kind);
    void LoadAll();
    void SetScAll(bool ticked);
    bool ScAll() const { return scAll_; }
    const List& Items(Kind kind) const { return lists_[kind]; }
    void SetCurrent(Kind kind, int row);

    // Switches the current item of `from` to `to` after the question of that pair; marks it
    // WipToScPo 'Y'. Both lists are read again: the target on the switched item, the source on
    // the row that followed it (its first row when the switched one was the last). Needs the
    // edit right of the form's opening (MSG01 without it). False when nothing was switched.
    bool Switch(Kind from, Kind to);
    // The question of a switch, with the item's code.
    static QString Question(Kind from, Kind to, const QString& code);

    // "查找": the first list holding the exact code is put on it; the lists searched before it
    // go to their first row. False after "请输入要转换的物料编码" or when no list holds it.
    bool Find(const QString& code);

private:
    static QString SourceType(Kind kind);
    bool Locate(Kind kind, int id, const QString& code);

    TdmUpdata& dm_;
    std::array<List, 3> lists_;
    bool scAll_ = true;
    bool canEdit_ = false;
};

} // namespace basedata
} // namespace tarn
