// Vouchers of the companion finance program's open period copied into its voucher table
// (`account`) over the companion connection of TdmFinance: the open period and the re-import
// switch read from `ztInfo`, every account mapped through `iteminfo`, voucher numbers after
// the period's highest. Each voucher's rows go in one companion transaction and its import
// count in one company transaction committed right after; a failure rolls back both, stops
// the run and names the voucher. One run at a time in this program.
#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace tarn {
class TdmFinance;
class TdmUpdata;
namespace db { class Connection; }
}

namespace tarn::finance {

class CompanionImport {
public:
    struct Period {
        bool connected = false;
        bool initialised = false; // qykjnf is not 1900
        int year = 0;
        int month = 0;
        bool again = false; // bz3 = 1: a voucher may be imported again
    };
    struct Result {
        QStringList messages; // in the order shown
        int imported = 0;
        int skipped = 0;
        bool closeForm = false; // the form closes after the messages
    };

    static constexpr const char* NotConnectedText =
        "没有连接到财务系统，需要在基础资料的系统参数设置中修改801070，写入需要导入的财务库帐套名称，然后才能导入凭证！";
    static constexpr const char* NotInitialisedText =
        "财务系统没有进行初始化，请先设置开始做账期间，并维护会计科目，确保内部账务系统科目与外部财务系统科目一致，然后才能导入！";
    static constexpr const char* NoPeriodText = "地球很危险，还是回火星吧！";
    static constexpr const char* UnmappedHead = "在要导入的凭证中含有部分科目编码:";
    static constexpr const char* UnmappedTail = "，没有对应的财务科目编码，请先在Tarn财务系统中设置，然后才能导入！";
    static constexpr const char* NotInitialisedRunText = "财务系统没有进行初始化，请先设置开始做账期间，然后才能导入";
    static constexpr const char* ConfirmText =
        "确定要向财务系统导入数据吗？请在导入时不要维护财务系统的凭证！继续导入？";
    static constexpr const char* PeriodChangedText =
        "财务系统的会计期已经修改，请重新进入本模块，系统会自动选择对应的会计期凭证！";
    static constexpr const char* SkippedText =
        "因为财务系统已经设置了不可以重复导入会记凭证，因此已经导过的凭证没有再次导入！";
    static constexpr const char* DoneText =
        "导入完成，请在Tarn财务系统的凭证维护模块中，检查导入的数据，并设置现金流量及部门或项目的核算信息";
    // Messages of this system's own (section frmCredIMPCW): a run under way, a voucher failed.
    static constexpr const char* Section = "frmCredIMPCW";

    CompanionImport(TdmUpdata& dm, TdmFinance& fn) : dm_(dm), fn_(fn) {}

    // Connects to the companion database and reads its open period.
    Period Open();
    // The vouchers dated in the period (every state), by key.
    QList<int> Vouchers(const Period& period);
    // Imports the vouchers ticked, in their order; `confirm` asks the operator the question.
    Result Import(const Period& opened, const QList<int>& ticked, const std::function<bool(const QString&)>& confirm);

    // The companion tables this import reads and writes, for a demo or a test database that
    // stands in for the companion program's own.
    static void CreateCompanionTables(db::Connection& conn);

private:
    Period ReadPeriod();

    TdmUpdata& dm_;
    TdmFinance& fn_;
};

} // namespace tarn::finance
