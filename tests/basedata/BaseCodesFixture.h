// Fixture of the units and code-list tests: a connected data module whose operator (key 7,
// session 3) has the edit right of the function, the shipped operation texts, and the
// session at 2024-05-20 09:00.
#pragma once
#include "DmTest.h"
#include "platform/db/Query.h"
#include "shared/TGlobalParams.h"
#include <QSet>
#include <functional>
#include <memory>

namespace tarn::test {

class BaseCodesTest : public DmTest {
public:
    // A long run's progress hook that cancels the run on its worker once some rows are
    // written and some are not; `at` gets the rows done then.
    static std::function<bool(qint64, qint64)> CancelPartWay(qint64& at)
    {
        return [&at](qint64 done, qint64 total) {
            if (done == 0 || done >= total)
                return false;
            at = done;
            return true;
        };
    }
protected:
    void SetUp() override
    {
        DmTest::SetUp();
        if (IsSkipped())
            return;
        TGlobalParams& gp = dm->GlobalParams();
        gp.SetCanEdit(true);
        gp.SetUserID(7);
        gp.SetLoginLogID(3);
        gp.SetReportDir(SourcePath(QStringLiteral("resources/Report")) + QLatin1Char('/'));
        SetSessionTime(*dm, QDateTime(QDate(2024, 5, 20), QTime(9, 0)));
    }
    int count(const QString& sql, const QVariantList& values = {}) { return c().scalar(sql, values).toInt(); }
    // The rows of a query, each as its values joined by '/'.
    QStringList rows(const QString& sql)
    {
        QStringList out;
        db::Query q = c().query(sql);
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < q.record().count(); ++i)
                fields << q.value(i).toString();
            out << fields.join(QLatin1Char('/'));
        }
        return out;
    }
    // The operation log of the session.
    QSet<QString> logs()
    {
        QSet<QString> out;
        db::Query q = c().query(QStringLiteral("SELECT COMMENT FROM LoginLogDetail WHERE LoginID = 3"));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // The texts shown to the operator since the last call.
    QStringList shown()
    {
        const QStringList texts = op.texts();
        op.clear();
        return texts;
    }
    QString msg(const char* section, const char* key) const
    {
        return dm->GetMsg(QString::fromLatin1(section), QString::fromLatin1(key));
    }
};

// The same with the data object of a form, made after the session is set up.
template <class Data>
class BaseCodesDataTest : public BaseCodesTest {
protected:
    void SetUp() override
    {
        BaseCodesTest::SetUp();
        if (!IsSkipped())
            data = std::make_unique<Data>(*dm);
    }
    std::unique_ptr<Data> data;
};

} // namespace tarn::test
