// The help topics shipped with the client (resources/help): every form the client opens by a
// menu code has its topic, and the help index links every topic and nothing that is missing.
#include "ScriptedOperator.h"
#include "basedata/BasedataForms.h"
#include "customs/CustomsForms.h"
#include "finance/FinanceForms.h"
#include "inventory/InventoryForms.h"
#include "planning/PlanningForms.h"
#include "production/ProductionForms.h"
#include "purchasing/PurchasingForms.h"
#include "quality/QualityForms.h"
#include "sales/SalesForms.h"
#include "shared/FormRegistry.h"
#include "shared/TdmUpdata.h"
#include "shell/ShellForms.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace tarn;

namespace {

// The source tree is found through TARN_SOURCE_DIR, read at run time. When the variable is unset
// the path is empty and "resources" is looked for under the current directory.
QString ResourcesDir()
{
    return QDir(QString::fromLocal8Bit(qgetenv("TARN_SOURCE_DIR"))).filePath(QStringLiteral("resources"));
}

TEST(HelpTopics, EveryRegisteredFormHasItsTopic)
{
    // The forms the client registers at its start.
    FormRegistry registry;
    RegisterShellForms(registry);
    // The braced list compiles only while every module's RegisterForms has the same signature. A
    // new module must be added here too, or its forms go unchecked.
    for (auto* registerForms : {&basedata::RegisterForms, &sales::RegisterForms, &planning::RegisterForms,
                                &purchasing::RegisterForms, &production::RegisterForms, &inventory::RegisterForms,
                                &quality::RegisterForms, &finance::RegisterForms, &customs::RegisterForms})
        registerForms(registry);
    test::ScriptedOperator op;
    const TdmUpdata dm(op, ResourcesDir()); // the resources folder is the program folder's image
    // With an empty registry the loop below would pass without checking anything.
    ASSERT_FALSE(registry.Codes().isEmpty());
    for (const QString& code : registry.Codes()) {
        const FormEntry* form = registry.Find(code);
        // A form without a keyword of its own is looked up by its menu code.
        const QString keyword = form->helpKeyword.isEmpty() ? code : form->helpKeyword;
        EXPECT_TRUE(QFileInfo(dm.HelpTopicPath(keyword)).isFile()) << "no help topic for " << keyword.toStdString();
    }
}

TEST(HelpTopics, TheIndexLinksEveryTopic)
{
    const QDir help(QDir(ResourcesDir()).filePath(QStringLiteral("help")));
    QFile index(help.filePath(QStringLiteral("前言/简介.htm")));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(index.readAll());
    QSet<QString> linked;
    const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
    for (auto m = href.globalMatch(html); m.hasNext();) {
        // Links are relative to the index's own folder, so "../X.htm" means X.htm directly under
        // help. Every double-quoted href is taken as a file path, so a web address or a "#part"
        // suffix would count as broken.
        const QFileInfo target(QFileInfo(index).dir().filePath(m.next().captured(1)));
        EXPECT_TRUE(target.isFile()) << "broken link " << target.filePath().toStdString();
        // The canonical path removes the ".." steps, so that it equals the path of the same file
        // listed below.
        linked << target.canonicalFilePath();
    }
    // Only the top level of help is listed. Topics in subfolders, the index itself among them,
    // need no link.
    for (const QFileInfo& topic : help.entryInfoList({QStringLiteral("*.htm")}, QDir::Files))
        EXPECT_TRUE(linked.contains(topic.canonicalFilePath())) << "not in the index: " << topic.fileName().toStdString();
}

} // namespace
