// The designer and the preview, driven through their widgets (offscreen).
#include "ReportFixtures.h"
#include "ScriptedOperator.h"
#include "platform/report/DesignCanvas.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportPreview.h"
#include "platform/sheet/ZipArchive.h"
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace tarn;
using namespace tarn::report;
using namespace tarn::report::fixtures;

namespace {

template <class T>
T* Find(QWidget& w, const char* name)
{
    T* child = w.findChild<T*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

void Click(QWidget& w, const char* button)
{
    Find<QAbstractButton>(w, button)->click();
}

void SendMouse(QWidget* target, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, pos, target->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
}

// Builds title + master data with one field object through the widgets.
void DesignSmallReport(ReportDesigner& d)
{
    Find<QComboBox>(d, "newBandType")->setCurrentIndex(0); // title
    Click(d, "btnAddBand");
    Find<QComboBox>(d, "newBandType")->setCurrentIndex(3); // master data
    Click(d, "btnAddBand");
    Find<QComboBox>(d, "bandDataset")->setCurrentText(QStringLiteral("Lines"));
    Find<QDoubleSpinBox>(d, "bandHeight")->setValue(7);
    Find<QComboBox>(d, "newObjectType")->setCurrentIndex(1); // field
    Click(d, "btnAddObject");
    Find<QPlainTextEdit>(d, "objText")->setPlainText(QStringLiteral("[qty]"));
    Find<QDoubleSpinBox>(d, "objX")->setValue(12.5);
    Find<QDoubleSpinBox>(d, "objW")->setValue(33);
    Find<QDoubleSpinBox>(d, "fontSize")->setValue(11);
    Find<QCheckBox>(d, "fontBold")->setChecked(true);
    Find<QComboBox>(d, "align")->setCurrentIndex(2);
    Find<QCheckBox>(d, "frameBottom")->setChecked(true);
    Find<QLineEdit>(d, "format")->setText(QStringLiteral("#,##0.00"));
}

} // namespace

TEST(ReportDesignerForm, BuildsATemplateThroughItsWidgets)
{
    tarn::test::ScriptedOperator op;
    ReportDesigner d(op);
    DesignSmallReport(d);

    const Template& t = d.currentTemplate();
    ASSERT_EQ(t.bands.size(), 2u);
    EXPECT_EQ(t.bands[0].type, BandType::Title);
    EXPECT_EQ(t.bands[1].type, BandType::MasterData);
    EXPECT_EQ(t.bands[1].dataset, QStringLiteral("Lines"));
    EXPECT_DOUBLE_EQ(t.bands[1].height, 7);
    ASSERT_EQ(t.bands[1].objects.size(), 1u);
    const ReportObject& ob = t.bands[1].objects[0];
    EXPECT_EQ(ob.type, ObjectType::Field);
    EXPECT_EQ(ob.text, QStringLiteral("[qty]"));
    EXPECT_DOUBLE_EQ(ob.x, 12.5);
    EXPECT_DOUBLE_EQ(ob.w, 33);
    EXPECT_DOUBLE_EQ(ob.font.size, 11);
    EXPECT_TRUE(ob.font.bold);
    EXPECT_EQ(ob.align, HAlign::Right);
    EXPECT_EQ(ob.frame, int(FrameBottom));
    EXPECT_EQ(ob.format, QStringLiteral("#,##0.00"));
    EXPECT_TRUE(d.isModified());
    EXPECT_TRUE(d.windowTitle().endsWith(QStringLiteral(" *")));
    EXPECT_EQ(Find<QListWidget>(d, "objectList")->item(0)->text(), QStringLiteral("字段：[qty]"));

    // Picking the title band shows its (empty) object list; removing works on the selection.
    Find<QListWidget>(d, "bandList")->setCurrentRow(0);
    EXPECT_EQ(Find<QListWidget>(d, "objectList")->count(), 0);
    EXPECT_FALSE(Find<QWidget>(d, "objText")->isEnabled() && Find<QWidget>(d, "objText")->parentWidget()->isEnabled());
    Click(d, "btnRemoveBand");
    ASSERT_EQ(d.currentTemplate().bands.size(), 1u);
    EXPECT_EQ(d.currentTemplate().bands[0].type, BandType::MasterData);
    Click(d, "btnRemoveObject"); // nothing selected in the band yet: nothing happens
    EXPECT_EQ(d.currentTemplate().bands[0].objects.size(), 1u);
    Find<QListWidget>(d, "objectList")->setCurrentRow(0);
    Click(d, "btnRemoveObject");
    EXPECT_TRUE(d.currentTemplate().bands[0].objects.empty());
}

TEST(ReportDesignerForm, SavesThroughTheHandlerOrToAFileAndLoadsTheSame)
{
    QTemporaryDir dir;
    tarn::test::ScriptedOperator op;
    Template stored;
    {
        ReportDesigner d(op);
        DesignSmallReport(d);
        d.setSaveHandler([&stored](const Template& t, QString*) {
            stored = t;
            return true;
        });
        Click(d, "btnSave");
        EXPECT_EQ(stored, d.currentTemplate());
        EXPECT_FALSE(d.isModified());

        d.setSaveHandler([](const Template&, QString* error) {
            *error = QStringLiteral("磁盘已满");
            return false;
        });
        Find<QDoubleSpinBox>(d, "objY")->setValue(1);
        Click(d, "btnSave");
        EXPECT_EQ(op.lastText(), QStringLiteral("保存失败：磁盘已满"));
        EXPECT_TRUE(d.isModified());
        Find<QDoubleSpinBox>(d, "objY")->setValue(0);
    }

    const QString path = dir.filePath(QStringLiteral("订单"));
    {
        ReportDesigner d(op);
        d.setTemplate(stored, QStringLiteral("Om_xiaoshoudingdan.rmf"));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("报表设计 - Om_xiaoshoudingdan.rmf"));
        op.answerText(path);
        Click(d, "btnSaveAs"); // the suffix is added
        ASSERT_TRUE(QFile::exists(path + QStringLiteral(".trp")));
        EXPECT_EQ(*Template::loadFile(path + QStringLiteral(".trp")), stored);
    }
    {
        ReportDesigner d(op);
        op.answerText(path + QStringLiteral(".trp"));
        Click(d, "btnOpen");
        EXPECT_EQ(d.currentTemplate(), stored);
        EXPECT_FALSE(d.isModified());
        EXPECT_EQ(Find<QListWidget>(d, "bandList")->count(), 2);
        // The first band is selected on loading; its properties are shown.
        EXPECT_EQ(Find<QComboBox>(d, "bandType")->currentIndex(), 0);
    }
}

TEST(ReportDesignerForm, AsksBeforeClosingOverChanges)
{
    tarn::test::ScriptedOperator op;
    ReportDesigner d(op);
    d.show();
    Find<QComboBox>(d, "newBandType")->setCurrentIndex(3);
    Click(d, "btnAddBand");

    op.answerChoose(2); // cancel: stays open
    Click(d, "btnClose");
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(op.lastText(), QStringLiteral("报表已修改，是否保存？"));

    op.answerChoose(1); // do not save
    Click(d, "btnClose");
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

TEST(ReportDesignerForm, CanvasPicksAndDragsObjects)
{
    tarn::test::ScriptedOperator op;
    ReportDesigner d(op);
    DataSource data;
    data.addDataset(QStringLiteral("Lines"), LinesData(3));
    d.setDataSource(&data);
    DesignSmallReport(d);
    auto* canvas = Find<DesignCanvas>(d, "designCanvas");
    const double ppm = canvas->pixelsPerMm();

    // Select nothing, then click inside the field object (band 1 lies below band 0 and two captions).
    d.editor().select(-1);
    const auto layout = d.editor().designLayout();
    const ReportObject ob = d.currentTemplate().bands[1].objects[0];
    const QPointF inside((10 + ob.x + 2) * ppm + 12, (layout[1].top + 1) * ppm + 12);
    SendMouse(canvas, QEvent::MouseButtonPress, inside, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(d.editor().currentBand(), 1);
    EXPECT_EQ(d.editor().currentObject(), 0);
    EXPECT_EQ(Find<QListWidget>(d, "bandList")->currentRow(), 1);

    // Drag 10 mm right and 1 mm down; the position snaps to half millimetres.
    SendMouse(canvas, QEvent::MouseMove, inside + QPointF(10 * ppm, 1 * ppm), Qt::NoButton, Qt::LeftButton);
    SendMouse(canvas, QEvent::MouseButtonRelease, inside + QPointF(10 * ppm, 1 * ppm), Qt::LeftButton, Qt::NoButton);
    EXPECT_NEAR(d.currentTemplate().bands[1].objects[0].x, ob.x + 10, 0.26);
    EXPECT_NEAR(d.currentTemplate().bands[1].objects[0].y, 1, 0.26);
    EXPECT_NEAR(Find<QDoubleSpinBox>(d, "objX")->value(), ob.x + 10, 0.26);

    // Fields of the data are offered by name.
    auto* picker = Find<QComboBox>(d, "fieldPicker");
    const int qty = picker->findText(QStringLiteral("Lines.qty"));
    ASSERT_GT(qty, 0);
    Find<QPlainTextEdit>(d, "objText")->clear();
    emit picker->activated(qty);
    EXPECT_EQ(d.currentTemplate().bands[1].objects[0].text, QStringLiteral("Lines.qty"));

    // The check names what the data does not have.
    Find<QPlainTextEdit>(d, "objText")->setPlainText(QStringLiteral("[nosuch]"));
    Click(d, "btnCheck");
    EXPECT_TRUE(op.lastText().contains(QStringLiteral("未知名称“nosuch”"))) << op.lastText().toStdString();
}

// Saved as a workbook, a report is one sheet with its pages as pictures, one under the other,
// and the workbook is opened for the operator.
TEST(ReportPreviewForm, SavesAWorkbookOfPagePicturesAndOpensIt)
{
    DataSource data;
    data.addDataset(QStringLiteral("Lines"), LinesData(60));
    Template t;
    t.name = QStringLiteral("清单");
    t.bands.push_back(MakeBand(BandType::MasterData, 8, {FieldObject(QStringLiteral("no"))}));
    tarn::test::ScriptedOperator op;
    ReportPreview pv(op);
    pv.setReport(Prepare(t, data));
    ASSERT_EQ(pv.pageCount(), 2);
    QStringList opened;
    pv.openFile = [&](const QString& path) { opened << path; };

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("清单.xlsx"));
    op.answerText(path);
    Click(pv, "btnSave");
    EXPECT_FALSE(op.lastText().startsWith(QStringLiteral("保存失败"))) << op.lastText().toStdString();
    EXPECT_EQ(opened, QStringList{path});
    // A name typed without a suffix under the workbook's filter is a workbook too.
    const QString bare = dir.filePath(QStringLiteral("清单二"));
    op.answerFileToWrite(bare, QStringLiteral("Excel 工作簿 (*.xlsx)"));
    Click(pv, "btnSave");
    EXPECT_EQ(opened, (QStringList{path, bare + QStringLiteral(".xlsx")}));

    sheet::detail::ZipArchive book;
    QString error;
    ASSERT_TRUE(book.open(path, &error)) << error.toStdString();
    EXPECT_TRUE(book.contains(QStringLiteral("xl/worksheets/sheet1.xml")));
    EXPECT_FALSE(book.contains(QStringLiteral("xl/worksheets/sheet2.xml")));
    EXPECT_FALSE(book.contains(QStringLiteral("xl/drawings/drawing2.xml")));
    int pictures = 0;
    QList<int> rows;   // the row of each picture's top left corner
    ASSERT_TRUE(book.parseXml(QStringLiteral("xl/drawings/drawing1.xml"), [&](QXmlStreamReader& xml) {
        bool inFrom = false;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("pic"))
                ++pictures;
            else if (xml.name() == QLatin1String("from"))
                inFrom = true;
            else if (inFrom && xml.name() == QLatin1String("row")) {
                rows << xml.readElementText().toInt();
                inFrom = false;
            }
        }
    }, &error)) << error.toStdString();
    EXPECT_EQ(pictures, 2);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], 0);
    EXPECT_GT(rows[1], 40) << "the second page under the first";
}

TEST(ReportPreviewForm, NavigatesZoomsAndSaves)
{
    DataSource data;
    data.addDataset(QStringLiteral("Lines"), LinesData(100));
    Template t;
    t.name = QStringLiteral("清单");
    t.bands.push_back(MakeBand(BandType::MasterData, 8, {FieldObject(QStringLiteral("no"))}));
    const PreparedReport r = Prepare(t, data);
    ASSERT_EQ(r.pageCount(), 3);

    tarn::test::ScriptedOperator op;
    ReportPreview pv(op);
    pv.resize(900, 700);
    pv.show();
    pv.setReport(r);
    auto* label = Find<QLabel>(pv, "pageLabel");
    EXPECT_EQ(label->text(), QStringLiteral("第 1 / 3 页"));
    EXPECT_FALSE(Find<QWidget>(pv, "btnPrev")->isEnabled());
    Click(pv, "btnNext");
    EXPECT_EQ(pv.currentPage(), 1);
    EXPECT_EQ(label->text(), QStringLiteral("第 2 / 3 页"));
    Click(pv, "btnLast");
    EXPECT_EQ(pv.currentPage(), 2);
    EXPECT_FALSE(Find<QWidget>(pv, "btnNext")->isEnabled());
    Click(pv, "btnPrev");
    EXPECT_EQ(pv.currentPage(), 1);
    Click(pv, "btnFirst");
    EXPECT_EQ(pv.currentPage(), 0);

    auto* view = Find<QLabel>(pv, "pageView");
    auto* scroll = pv.findChild<QScrollArea*>();
    Click(pv, "btnZoomPage");
    EXPECT_EQ(pv.zoomMode(), ReportPreview::Zoom::WholePage);
    EXPECT_LE(view->pixmap().deviceIndependentSize().height(), scroll->viewport()->height());
    Click(pv, "btnZoomWidth");
    EXPECT_NEAR(view->pixmap().deviceIndependentSize().width(), scroll->viewport()->width() - 32, 2);
    Click(pv, "btnZoom100");
    EXPECT_NEAR(view->pixmap().deviceIndependentSize().width(), 210 * pv.logicalDpiX() / 25.4, 1);

    QTemporaryDir dir;
    op.answerText(dir.filePath(QStringLiteral("清单")));
    Click(pv, "btnExportPdf");
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("清单.pdf"))));

    const QString saved = dir.filePath(QStringLiteral("清单.trpp"));
    op.answerText(saved);
    Click(pv, "btnSave");
    ASSERT_TRUE(QFile::exists(saved));
    // A name typed without a suffix takes the format of the filter chosen: the first, the
    // prepared report, when none was.
    op.answerFileToWrite(dir.filePath(QStringLiteral("清单二")), QStringLiteral("PDF 文件 (*.pdf)"));
    Click(pv, "btnSave");
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("清单二.pdf"))));
    op.answerText(dir.filePath(QStringLiteral("清单三")));
    Click(pv, "btnSave");
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("清单三.trpp"))));
    ReportPreview other(op);
    op.answerText(saved);
    Click(other, "btnOpen");
    EXPECT_EQ(other.pageCount(), 3);
    EXPECT_EQ(AllTexts(other.report()), AllTexts(r));

    op.answerText(dir.filePath(QStringLiteral("清单.pdf"))); // not a prepared report
    Click(other, "btnOpen");
    EXPECT_TRUE(op.lastText().startsWith(QStringLiteral("无法打开文件"))) << op.lastText().toStdString();
    EXPECT_EQ(other.pageCount(), 3);

    Click(pv, "btnClose");
    EXPECT_EQ(pv.result(), QDialog::Accepted);
}
