/*
 * The dialog for designing report templates: page and band settings on the left, the canvas in the
 * middle, the objects and their properties on the right. The template and the selection live in
 * editor_, which the canvas works on too, and the widgets only mirror them. An edit goes from a
 * widget through connectProperties into the editor, and templateChanged then updates labels,
 * canvas and title. In the other direction the load and refresh methods fill the widgets from the
 * editor while loading_ is set, so that filling is not taken for editing. New, Open and closing
 * first pass through confirmDiscard.
 */
#include "platform/report/ReportDesigner.h"
#include "platform/os/Operator.h"
#include "platform/report/Barcode.h"
#include "platform/report/DataSource.h"
#include "platform/report/DesignCanvas.h"
#include "platform/report/Engine.h"
#include "platform/report/ReportPreview.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tarn::report {

namespace {

// The combo boxes for band types are filled in this order, and their index is used to look up the
// type here. After adding or moving an entry, adjust the bound 6 in the two lookups and the preset
// index 3 in buildBandPanel.
const BandType AllBandTypes[] = {BandType::Title,       BandType::PageHeader, BandType::GroupHeader,
                                 BandType::MasterData,  BandType::GroupFooter, BandType::Summary,
                                 BandType::PageFooter};
// The index of newObjectType_ looks up the type here, so addObject's bound of 4 must remain the
// last index.
const ObjectType AllObjectTypes[] = {ObjectType::Text, ObjectType::Field, ObjectType::Image, ObjectType::Line,
                                     ObjectType::Barcode};

QDoubleSpinBox* MmSpin(const char* name, double min, double max, QWidget* parent)
{
    auto* s = new QDoubleSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(min, max);
    s->setDecimals(1);
    s->setSingleStep(0.5);
    s->setSuffix(QStringLiteral(" mm"));
    // With tracking off, a typed value is reported only when it is complete. Otherwise typing 120
    // would put 1 and then 12 into the template on the way.
    s->setKeyboardTracking(false);
    return s;
}

QPushButton* Button(const QString& caption, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Push buttons in a dialog are auto-default, so without this Enter in an input field could
    // click one of them.
    b->setAutoDefault(false);
    return b;
}

QCheckBox* Check(const QString& caption, const char* name, QWidget* parent)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

QComboBox* Combo(const QStringList& items, const char* name, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    return c;
}

// The row text of a band in the list. It shows type, height and dataset, so templateChanged renews
// it after an edit.
QString BandItemText(const Band& b)
{
    QString s = QStringLiteral("%1 (%2 mm)").arg(BandTypeCaption(b.type)).arg(b.height);
    if (!b.dataset.isEmpty())
        s += QStringLiteral(" ") + b.dataset;
    return s;
}

// The row text of an object: its name, or else its text with line breaks and repeated spaces
// collapsed. A line shows its size instead, even if it has a name.
QString ObjectItemText(const ReportObject& ob)
{
    QString what = !ob.name.isEmpty() ? ob.name : ob.text.simplified();
    if (ob.type == ObjectType::Line)
        what = QStringLiteral("%1 × %2 mm").arg(ob.w).arg(ob.h);
    // Longer texts are cut to 23 characters plus an ellipsis, 24 in all.
    if (what.size() > 24)
        what = what.left(23) + QChar(0x2026);
    return QStringLiteral("%1：%2").arg(ObjectTypeCaption(ob.type), what);
}

} // namespace

// The order matters: buildUi creates the widgets that connectProperties connects, and the last two
// calls fill them. Filling after connecting does no harm, since the handlers ignore changes while
// loading_ is set. The operator is kept by reference and must outlive the dialog.
ReportDesigner::ReportDesigner(Operator& op, QWidget* parent) : QDialog(parent), op_(op)
{
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(1280, 800);
    buildUi();
    connectProperties();
    // Even without data this is needed, because it puts the special names such as PAGE# into the
    // field picker.
    setDataSource(nullptr);
    refreshAll();
}

ReportDesigner::~ReportDesigner() = default;

void ReportDesigner::buildUi()
{
    auto* top = new QHBoxLayout;
    auto* btnNew = Button(QStringLiteral("新建"), "btnNew", this);
    auto* btnOpen = Button(QStringLiteral("打开"), "btnOpen", this);
    auto* btnSave = Button(QStringLiteral("保存"), "btnSave", this);
    auto* btnSaveAs = Button(QStringLiteral("另存为"), "btnSaveAs", this);
    auto* btnPreview = Button(QStringLiteral("预览"), "btnPreview", this);
    auto* btnCheck = Button(QStringLiteral("检查"), "btnCheck", this);
    auto* btnClose = Button(QStringLiteral("关闭"), "btnClose", this);
    zoom_ = Combo({QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("150%"),
                   QStringLiteral("200%")},
                  "zoom", this);
    // Index 2 is 100%. It is set before the zoom signal is connected, at a point where the canvas
    // does not exist yet.
    zoom_->setCurrentIndex(2);
    for (QWidget* w : {static_cast<QWidget*>(btnNew), static_cast<QWidget*>(btnOpen), static_cast<QWidget*>(btnSave),
                       static_cast<QWidget*>(btnSaveAs), static_cast<QWidget*>(btnPreview),
                       static_cast<QWidget*>(btnCheck)})
        top->addWidget(w);
    top->addSpacing(16);
    top->addWidget(new QLabel(QStringLiteral("缩放"), this));
    top->addWidget(zoom_);
    top->addStretch(1);
    top->addWidget(btnClose);
    connect(btnNew, &QPushButton::clicked, this, &ReportDesigner::newTemplate);
    connect(btnOpen, &QPushButton::clicked, this, &ReportDesigner::open);
    connect(btnSave, &QPushButton::clicked, this, &ReportDesigner::save);
    connect(btnSaveAs, &QPushButton::clicked, this, &ReportDesigner::saveAs);
    connect(btnPreview, &QPushButton::clicked, this, &ReportDesigner::preview);
    connect(btnCheck, &QPushButton::clicked, this, &ReportDesigner::check);
    connect(btnClose, &QPushButton::clicked, this, &ReportDesigner::reject);

    auto* left = new QVBoxLayout;
    left->addWidget(buildPagePanel());
    left->addWidget(buildBandPanel(), 1);

    // The canvas gets the dialog's own editor_. Its signals carry nothing that is used here; the
    // handlers read the new state back from the editor.
    canvas_ = new DesignCanvas(editor_, this);
    canvasScroll_ = new QScrollArea(this);
    canvasScroll_->setWidget(canvas_);
    canvasScroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    canvasScroll_->setBackgroundRole(QPalette::Dark);
    connect(canvas_, &DesignCanvas::selectionChanged, this, &ReportDesigner::selectionChanged);
    // The change was made on the canvas, so only the fields, the list row and the title follow.
    // templateChanged would also refresh the canvas, which already knows.
    connect(canvas_, &DesignCanvas::objectChanged, this, [this] {
        loadObject();
        if (auto* item = objectList_->currentItem(); item && editor_.object())
            item->setText(ObjectItemText(*editor_.object()));
        updateCaption();
    });
    connect(zoom_, &QComboBox::currentIndexChanged, this, [this](int i) {
        // The factors must stand in the same order as the captions of zoom_. The bound also turns
        // index -1 into 0.
        const double zooms[] = {0.5, 0.75, 1.0, 1.5, 2.0};
        canvas_->setZoom(zooms[qBound(0, i, 4)]);
    });

    auto* right = new QVBoxLayout;
    right->addWidget(buildObjectPanel());
    auto* propScroll = new QScrollArea(this);
    // The property panel is created without a parent; the scroll area takes ownership of it here.
    propScroll->setWidget(buildPropertyPanel());
    propScroll->setWidgetResizable(true);
    propScroll->setFrameShape(QFrame::NoFrame);
    right->addWidget(propScroll, 1);

    auto* leftBox = new QWidget(this);
    leftBox->setLayout(left);
    leftBox->setFixedWidth(270);
    auto* rightBox = new QWidget(this);
    rightBox->setLayout(right);
    rightBox->setFixedWidth(320);

    auto* middle = new QHBoxLayout;
    middle->addWidget(leftBox);
    middle->addWidget(canvasScroll_, 1);
    middle->addWidget(rightBox);

    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(middle, 1);
}

QWidget* ReportDesigner::buildPagePanel()
{
    auto* box = new QGroupBox(QStringLiteral("页面设置"), this);
    auto* form = new QFormLayout(box);
    QStringList papers = PaperSizeNames();
    // The last paper name stands for a custom size and gets a caption of its own. Template code
    // uses the original name, so read it from PaperSizeNames() by index and not from the combo
    // box.
    papers.last() = QStringLiteral("自定义");
    paper_ = Combo(papers, "paper", box);
    paperW_ = MmSpin("paperWidth", 20, 2000, box);
    paperH_ = MmSpin("paperHeight", 20, 2000, box);
    orientation_ = Combo({QStringLiteral("纵向"), QStringLiteral("横向")}, "orientation", box);
    form->addRow(QStringLiteral("纸张"), paper_);
    form->addRow(QStringLiteral("宽度"), paperW_);
    form->addRow(QStringLiteral("高度"), paperH_);
    form->addRow(QStringLiteral("方向"), orientation_);
    const char* names[] = {"marginLeft", "marginTop", "marginRight", "marginBottom"};
    const QString captions[] = {QStringLiteral("左"), QStringLiteral("上"), QStringLiteral("右"), QStringLiteral("下")};
    auto* grid = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        margins_[i] = MmSpin(names[i], 0, 200, box);
        margins_[i]->setSuffix(QString());
        // Two label and field pairs per row: i = 3 goes to row 1 with its label in column 2 and
        // its field in column 3. The order left, top, right, bottom is repeated in
        // connectProperties and loadPage and must stay the same there.
        grid->addWidget(new QLabel(captions[i], box), i / 2, (i % 2) * 2);
        grid->addWidget(margins_[i], i / 2, (i % 2) * 2 + 1);
    }
    form->addRow(QStringLiteral("边距(mm)"), grid);
    return box;
}

QWidget* ReportDesigner::buildBandPanel()
{
    auto* box = new QGroupBox(QStringLiteral("栏"), this);
    auto* v = new QVBoxLayout(box);
    bandList_ = new QListWidget(box);
    bandList_->setObjectName(QStringLiteral("bandList"));
    v->addWidget(bandList_, 1);

    QStringList types;
    for (BandType t : AllBandTypes)
        types << BandTypeCaption(t);
    newBandType_ = Combo(types, "newBandType", box);
    // Index 3 in AllBandTypes is MasterData, offered first for a new band.
    newBandType_->setCurrentIndex(3);
    auto* addRow = new QHBoxLayout;
    addRow->addWidget(newBandType_, 1);
    auto* btnAdd = Button(QStringLiteral("新增栏"), "btnAddBand", box);
    addRow->addWidget(btnAdd);
    v->addLayout(addRow);
    auto* editRow = new QHBoxLayout;
    auto* btnRemove = Button(QStringLiteral("删除栏"), "btnRemoveBand", box);
    auto* btnUp = Button(QStringLiteral("上移"), "btnBandUp", box);
    auto* btnDown = Button(QStringLiteral("下移"), "btnBandDown", box);
    editRow->addWidget(btnRemove);
    editRow->addWidget(btnUp);
    editRow->addWidget(btnDown);
    v->addLayout(editRow);
    connect(btnAdd, &QPushButton::clicked, this, &ReportDesigner::addBand);
    connect(btnRemove, &QPushButton::clicked, this, &ReportDesigner::removeBand);
    connect(btnUp, &QPushButton::clicked, this, &ReportDesigner::moveBandUp);
    connect(btnDown, &QPushButton::clicked, this, &ReportDesigner::moveBandDown);

    // These fields have a common parent so that loadBand can disable them together when no band is
    // selected.
    bandProps_ = new QWidget(box);
    auto* form = new QFormLayout(bandProps_);
    form->setContentsMargins(0, 0, 0, 0);
    bandType_ = Combo(types, "bandType", bandProps_);
    bandHeight_ = MmSpin("bandHeight", 0, 1000, bandProps_);
    bandDataset_ = Combo({}, "bandDataset", bandProps_);
    // Editable, so a dataset can be named that the current data source does not have, or when
    // there is no source at all.
    bandDataset_->setEditable(true);
    bandGroupBy_ = new QLineEdit(bandProps_);
    bandGroupBy_->setObjectName(QStringLiteral("bandGroupBy"));
    bandNewPage_ = Check(QStringLiteral("每组从新页开始"), "bandNewPage", bandProps_);
    form->addRow(QStringLiteral("类型"), bandType_);
    form->addRow(QStringLiteral("高度"), bandHeight_);
    form->addRow(QStringLiteral("数据集"), bandDataset_);
    form->addRow(QStringLiteral("分组表达式"), bandGroupBy_);
    form->addRow(bandNewPage_);
    v->addWidget(bandProps_);
    return box;
}

QWidget* ReportDesigner::buildObjectPanel()
{
    auto* box = new QGroupBox(QStringLiteral("对象"), this);
    auto* v = new QVBoxLayout(box);
    objectList_ = new QListWidget(box);
    objectList_->setObjectName(QStringLiteral("objectList"));
    objectList_->setMaximumHeight(160);
    v->addWidget(objectList_);
    QStringList types;
    for (ObjectType t : AllObjectTypes)
        types << ObjectTypeCaption(t);
    newObjectType_ = Combo(types, "newObjectType", box);
    auto* row = new QHBoxLayout;
    row->addWidget(newObjectType_, 1);
    auto* btnAdd = Button(QStringLiteral("新增对象"), "btnAddObject", box);
    auto* btnRemove = Button(QStringLiteral("删除对象"), "btnRemoveObject", box);
    row->addWidget(btnAdd);
    row->addWidget(btnRemove);
    v->addLayout(row);
    connect(btnAdd, &QPushButton::clicked, this, &ReportDesigner::addObject);
    connect(btnRemove, &QPushButton::clicked, this, &ReportDesigner::removeObject);
    return box;
}

// Creates the fields for all kinds of objects at once. loadObject later enables those that the
// selected kind uses, so the layout does not change with the selection.
QWidget* ReportDesigner::buildPropertyPanel()
{
    objectProps_ = new QGroupBox(QStringLiteral("对象属性"));
    auto* form = new QFormLayout(objectProps_);
    objType_ = new QLabel(objectProps_);
    objType_->setObjectName(QStringLiteral("objType"));
    objName_ = new QLineEdit(objectProps_);
    objName_->setObjectName(QStringLiteral("objName"));
    form->addRow(QStringLiteral("类型"), objType_);
    form->addRow(QStringLiteral("名称"), objName_);
    const char* geoNames[] = {"objX", "objY", "objW", "objH"};
    const QString geoCaptions[] = {QStringLiteral("左"), QStringLiteral("上"), QStringLiteral("宽"), QStringLiteral("高")};
    for (int i = 0; i < 4; ++i) {
        // Left and top cannot go below 0, while width and height may be negative.
        geometry_[i] = MmSpin(geoNames[i], i < 2 ? 0 : -1000, 1000, objectProps_);
        form->addRow(geoCaptions[i], geometry_[i]);
    }
    objText_ = new QPlainTextEdit(objectProps_);
    objText_->setObjectName(QStringLiteral("objText"));
    objText_->setMaximumHeight(70);
    objText_->setToolTip(QStringLiteral("文本中用 [字段]、[数据集.字段]、[变量]、[PAGE#]、[TOTALPAGES]、[DATE]、"
                                        "[SUM(数据集.字段)] 插入数据"));
    form->addRow(QStringLiteral("文本/表达式"), objText_);
    fieldPicker_ = Combo({QStringLiteral("插入字段…")}, "fieldPicker", objectProps_);
    form->addRow(QString(), fieldPicker_);
    // activated comes only from the user's choice, so the setCurrentIndex(0) below does not lead
    // back here. Entry 0 is the prompt and inserts nothing.
    connect(fieldPicker_, &QComboBox::activated, this, [this](int index) {
        if (index <= 0)
            return;
        const QString name = fieldPicker_->itemText(index);
        fieldPicker_->setCurrentIndex(0);
        const bool plainExpression = editor_.object() && editor_.object()->type == ObjectType::Field;
        // The text of a field object is an expression as such and takes the bare name, for example
        // sales.qty. Other objects hold text with embedded parts and get [sales.qty]. The
        // insertion then reaches the template through the textChanged handler of objText_.
        objText_->insertPlainText(plainExpression ? name : QString(QLatin1Char('[') + name + QLatin1Char(']')));
        objText_->setFocus();
    });
    fontFamily_ = new QFontComboBox(objectProps_);
    fontFamily_->setObjectName(QStringLiteral("fontFamily"));
    fontSize_ = new QDoubleSpinBox(objectProps_);
    fontSize_->setObjectName(QStringLiteral("fontSize"));
    fontSize_->setRange(4, 96);
    fontSize_->setDecimals(1);
    fontSize_->setKeyboardTracking(false);
    form->addRow(QStringLiteral("字体"), fontFamily_);
    form->addRow(QStringLiteral("字号"), fontSize_);
    auto* styleRow = new QHBoxLayout;
    bold_ = Check(QStringLiteral("粗体"), "fontBold", objectProps_);
    italic_ = Check(QStringLiteral("斜体"), "fontItalic", objectProps_);
    underline_ = Check(QStringLiteral("下划线"), "fontUnderline", objectProps_);
    styleRow->addWidget(bold_);
    styleRow->addWidget(italic_);
    styleRow->addWidget(underline_);
    form->addRow(styleRow);
    align_ = Combo({QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")}, "align", objectProps_);
    valign_ = Combo({QStringLiteral("顶端"), QStringLiteral("居中"), QStringLiteral("底端")}, "valign", objectProps_);
    form->addRow(QStringLiteral("水平对齐"), align_);
    form->addRow(QStringLiteral("垂直对齐"), valign_);
    wrap_ = Check(QStringLiteral("自动换行"), "wrap", objectProps_);
    form->addRow(wrap_);
    auto* frameRow = new QHBoxLayout;
    const char* frameNames[] = {"frameLeft", "frameTop", "frameRight", "frameBottom"};
    const QString frameCaptions[] = {QStringLiteral("左"), QStringLiteral("上"), QStringLiteral("右"), QStringLiteral("下")};
    for (int i = 0; i < 4; ++i) {
        frame_[i] = Check(frameCaptions[i], frameNames[i], objectProps_);
        frameRow->addWidget(frame_[i]);
    }
    form->addRow(QStringLiteral("边框"), frameRow);
    lineWidth_ = MmSpin("lineWidth", 0, 10, objectProps_);
    // Finer than the other lengths: with the one decimal set by MmSpin, a width of 0.25 mm could
    // not be entered.
    lineWidth_->setDecimals(2);
    lineWidth_->setSingleStep(0.1);
    form->addRow(QStringLiteral("线宽"), lineWidth_);
    format_ = new QLineEdit(objectProps_);
    format_->setObjectName(QStringLiteral("format"));
    format_->setPlaceholderText(QStringLiteral("#,##0.00 或 yyyy-MM-dd"));
    form->addRow(QStringLiteral("显示格式"), format_);
    symbology_ = Combo(BarcodeSymbologyNames(), "symbology", objectProps_);
    showText_ = Check(QStringLiteral("显示条码文字"), "showText", objectProps_);
    form->addRow(QStringLiteral("条码类型"), symbology_);
    form->addRow(showText_);
    keepAspect_ = Check(QStringLiteral("保持图片比例"), "keepAspect", objectProps_);
    form->addRow(keepAspect_);
    auto* imageRow = new QHBoxLayout;
    loadImage_ = Button(QStringLiteral("载入图片"), "btnLoadImage", objectProps_);
    clearImage_ = Button(QStringLiteral("清除图片"), "btnClearImage", objectProps_);
    imageRow->addWidget(loadImage_);
    imageRow->addWidget(clearImage_);
    form->addRow(imageRow);
    connect(loadImage_, &QPushButton::clicked, this, &ReportDesigner::loadImage);
    connect(clearImage_, &QPushButton::clicked, this, &ReportDesigner::clearImage);
    return objectProps_;
}

// Connects each property widget to the editor. The three helpers take a function that changes one
// field, drop it while loading_ is set, and otherwise pass it to the editor and update the
// display. They are locals, so the connections capture them by value; a reference would dangle
// once this method returns.
void ReportDesigner::connectProperties()
{
    // Every edit goes to the editor unless the widgets are being filled from it.
    auto onObject = [this](auto change) {
        if (loading_)
            return;
        editor_.updateObject(change);
        templateChanged();
    };
    auto onBand = [this](auto change) {
        if (loading_)
            return;
        editor_.updateBand(change);
        templateChanged();
    };
    auto onPage = [this](auto change) {
        if (loading_)
            return;
        editor_.updatePage(change);
        templateChanged();
    };

    // Page.
    connect(paper_, &QComboBox::currentIndexChanged, this, [this, onPage](int i) {
        // Takes the paper's own name by index, as the combo box shows a different caption for the
        // custom entry.
        const QString name = PaperSizeNames().value(i);
        onPage([name](PageSetup& p) {
            p.size = name;
            // A custom size has no fixed measures, so width and height keep their last values as a
            // starting point.
            if (const auto size = PaperSize(name)) {
                p.width = size->first;
                p.height = size->second;
            }
        });
        // Shows the measures of the new paper, and lets width and height be edited only for a
        // custom size.
        loadPage();
    });
    connect(paperW_, &QDoubleSpinBox::valueChanged, this, [onPage](double v) { onPage([v](PageSetup& p) { p.width = v; }); });
    connect(paperH_, &QDoubleSpinBox::valueChanged, this, [onPage](double v) { onPage([v](PageSetup& p) { p.height = v; }); });
    connect(orientation_, &QComboBox::currentIndexChanged, this,
            [onPage](int i) { onPage([i](PageSetup& p) { p.landscape = i == 1; }); });
    // Pointers to members let one loop connect all four margins. The order must match margins_ as
    // built in buildPagePanel.
    double PageSetup::*marginFields[] = {&PageSetup::marginLeft, &PageSetup::marginTop, &PageSetup::marginRight,
                                         &PageSetup::marginBottom};
    for (int i = 0; i < 4; ++i) {
        // A copy for the lambda to capture; the array is gone by the time the signal comes.
        auto field = marginFields[i];
        connect(margins_[i], &QDoubleSpinBox::valueChanged, this,
                [onPage, field](double v) { onPage([v, field](PageSetup& p) { p.*field = v; }); });
    }

    // Band.
    connect(bandList_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (loading_)
            return;
        // The selection has to move first, because the three calls below read the current band and
        // object from the editor.
        editor_.select(row);
        refreshObjectList();
        loadBand();
        loadObject();
        canvas_->update();
    });
    connect(bandType_, &QComboBox::currentIndexChanged, this, [this, onBand](int i) {
        onBand([i](Band& b) { b.type = AllBandTypes[qBound(0, i, 6)]; });
        loadBand(); // the grouping fields apply to group bands only
    });
    connect(bandHeight_, &QDoubleSpinBox::valueChanged, this, [onBand](double v) { onBand([v](Band& b) { b.height = v; }); });
    connect(bandDataset_, &QComboBox::currentTextChanged, this,
            [onBand](const QString& s) { onBand([s](Band& b) { b.dataset = s.trimmed(); }); });
    connect(bandGroupBy_, &QLineEdit::textChanged, this,
            [onBand](const QString& s) { onBand([s](Band& b) { b.groupBy = s.trimmed(); }); });
    connect(bandNewPage_, &QCheckBox::toggled, this, [onBand](bool on) { onBand([on](Band& b) { b.newPage = on; }); });

    // Object.
    connect(objectList_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (loading_)
            return;
        // The band is passed along unchanged, so only the object within it is selected.
        editor_.select(editor_.currentBand(), row);
        loadObject();
        canvas_->update();
    });
    connect(objName_, &QLineEdit::textChanged, this,
            [onObject](const QString& s) { onObject([s](ReportObject& o) { o.name = s; }); });
    // Same order as geometry_ and as the values in loadObject: x, y, width, height.
    double ReportObject::*geoFields[] = {&ReportObject::x, &ReportObject::y, &ReportObject::w, &ReportObject::h};
    for (int i = 0; i < 4; ++i) {
        auto field = geoFields[i];
        connect(geometry_[i], &QDoubleSpinBox::valueChanged, this,
                [onObject, field](double v) { onObject([v, field](ReportObject& o) { o.*field = v; }); });
    }
    connect(objText_, &QPlainTextEdit::textChanged, this, [this, onObject] {
        // This signal carries no text, so it is read from the widget and copied into the change.
        const QString text = objText_->toPlainText();
        onObject([text](ReportObject& o) { o.text = text; });
    });
    connect(fontFamily_, &QFontComboBox::currentFontChanged, this, [onObject](const QFont& f) {
        // The default family is stored as an empty name, and loadObject turns an empty name back
        // into the default. Such an object thus follows DefaultFontFamily if that is changed.
        const QString family = f.family() == QLatin1String(DefaultFontFamily) ? QString() : f.family();
        onObject([family](ReportObject& o) { o.font.family = family; });
    });
    connect(fontSize_, &QDoubleSpinBox::valueChanged, this,
            [onObject](double v) { onObject([v](ReportObject& o) { o.font.size = v; }); });
    connect(bold_, &QCheckBox::toggled, this, [onObject](bool on) { onObject([on](ReportObject& o) { o.font.bold = on; }); });
    connect(italic_, &QCheckBox::toggled, this,
            [onObject](bool on) { onObject([on](ReportObject& o) { o.font.italic = on; }); });
    connect(underline_, &QCheckBox::toggled, this,
            [onObject](bool on) { onObject([on](ReportObject& o) { o.font.underline = on; }); });
    connect(align_, &QComboBox::currentIndexChanged, this,
            [onObject](int i) { onObject([i](ReportObject& o) { o.align = HAlign(qBound(0, i, 2)); }); });
    connect(valign_, &QComboBox::currentIndexChanged, this,
            [onObject](int i) { onObject([i](ReportObject& o) { o.valign = VAlign(qBound(0, i, 2)); }); });
    connect(wrap_, &QCheckBox::toggled, this, [onObject](bool on) { onObject([on](ReportObject& o) { o.wrap = on; }); });
    const int sides[] = {FrameLeft, FrameTop, FrameRight, FrameBottom};
    for (int i = 0; i < 4; ++i) {
        const int side = sides[i];
        connect(frame_[i], &QCheckBox::toggled, this, [onObject, side](bool on) {
            // Sets or clears the bit of this side only; the other three sides keep theirs.
            onObject([on, side](ReportObject& o) { o.frame = on ? (o.frame | side) : (o.frame & ~side); });
        });
    }
    connect(lineWidth_, &QDoubleSpinBox::valueChanged, this,
            [onObject](double v) { onObject([v](ReportObject& o) { o.lineWidth = v; }); });
    connect(format_, &QLineEdit::textChanged, this,
            [onObject](const QString& s) { onObject([s](ReportObject& o) { o.format = s; }); });
    connect(symbology_, &QComboBox::currentTextChanged, this,
            [onObject](const QString& s) { onObject([s](ReportObject& o) { o.symbology = s; }); });
    connect(showText_, &QCheckBox::toggled, this,
            [onObject](bool on) { onObject([on](ReportObject& o) { o.showText = on; }); });
    connect(keepAspect_, &QCheckBox::toggled, this,
            [onObject](bool on) { onObject([on](ReportObject& o) { o.keepAspect = on; }); });
}

// Replaces the template being edited and selects its first band, if it has one. The given name
// goes into the window title; when it is empty, the template's own name is used. Unsaved changes
// are not asked about here, so callers do that first.
void ReportDesigner::setTemplate(const Template& tmpl, const QString& name)
{
    editor_.setTemplate(tmpl);
    name_ = name.isEmpty() ? tmpl.name : name;
    if (!editor_.tmpl().bands.empty())
        editor_.select(0);
    refreshAll();
}

// Fills the dataset and field choices from the source, which may be null. Only the pointer is
// kept, and preview and check use it later, so the source must live on until it is replaced or the
// dialog is done.
void ReportDesigner::setDataSource(const DataSource* data)
{
    data_ = data;
    loading_ = true;
    // Clearing the list also clears the text, so it is saved and put back, even if the new source
    // has no such dataset. With loading_ set, the band itself is not touched.
    const QString current = bandDataset_->currentText();
    bandDataset_->clear();
    // The empty entry lets the user take the dataset off a band.
    bandDataset_->addItem(QString());
    if (data_)
        bandDataset_->addItems(data_->datasetNames());
    bandDataset_->setCurrentText(current);

    fieldPicker_->clear();
    fieldPicker_->addItem(QStringLiteral("插入字段…"));
    if (data_)
        for (const QString& name : data_->datasetNames())
            if (const Dataset* ds = data_->dataset(name))
                for (const QString& column : ds->columns())
                    fieldPicker_->addItem(name + QLatin1Char('.') + column);
    // These names belong to no dataset and are offered with or without a source.
    for (const char* special : {"PAGE#", "TOTALPAGES", "DATE", "TIME", "LINE#"})
        fieldPicker_->addItem(QLatin1String(special));
    loading_ = false;
}

// For changes that can affect everything, such as another template or a band added, removed or
// moved. Smaller edits use templateChanged, which keeps the lists as they are.
void ReportDesigner::refreshAll()
{
    refreshBandList();
    refreshObjectList();
    loadPage();
    loadBand();
    loadObject();
    canvas_->refresh();
    updateCaption();
}

void ReportDesigner::refreshBandList()
{
    // Clearing and refilling the list changes its current row. Without the flag the handler would
    // take that for a click and select another band in the editor.
    loading_ = true;
    bandList_->clear();
    for (const Band& b : editor_.tmpl().bands)
        bandList_->addItem(BandItemText(b));
    bandList_->setCurrentRow(editor_.currentBand());
    loading_ = false;
}

void ReportDesigner::refreshObjectList()
{
    // Guarded like the band list: the rows come and go while the editor's selection must hold
    // still.
    loading_ = true;
    objectList_->clear();
    if (const Band* b = editor_.band())
        for (const ReportObject& ob : b->objects)
            objectList_->addItem(ObjectItemText(ob));
    objectList_->setCurrentRow(editor_.currentObject());
    loading_ = false;
}

void ReportDesigner::loadPage()
{
    loading_ = true;
    const PageSetup& p = editor_.tmpl().page;
    const QStringList papers = PaperSizeNames();
    // A size name that is not in the list is shown as the last entry, the custom one. The
    // comparison ignores case, so "a4" finds A4.
    int paperIndex = int(papers.size()) - 1; // custom
    for (int i = 0; i < papers.size(); ++i)
        if (papers.at(i).compare(p.size, Qt::CaseInsensitive) == 0)
            paperIndex = i;
    paper_->setCurrentIndex(paperIndex);
    const bool custom = !PaperSize(p.size).has_value();
    // The spin box may round or limit the value it shows. As loading_ is set, that does not get
    // back into the template.
    paperW_->setValue(p.width);
    paperH_->setValue(p.height);
    paperW_->setEnabled(custom);
    paperH_->setEnabled(custom);
    orientation_->setCurrentIndex(p.landscape ? 1 : 0);
    const double values[] = {p.marginLeft, p.marginTop, p.marginRight, p.marginBottom};
    for (int i = 0; i < 4; ++i)
        margins_[i]->setValue(values[i]);
    loading_ = false;
}

void ReportDesigner::loadBand()
{
    loading_ = true;
    const Band* b = editor_.band();
    bandProps_->setEnabled(b != nullptr);
    // Without a selected band the fields show the defaults of an empty Band, so old values do not
    // remain visible in the disabled panel.
    const Band none;
    const Band& band = b ? *b : none;
    bandType_->setCurrentIndex(int(std::find(std::begin(AllBandTypes), std::end(AllBandTypes), band.type)
                                   - std::begin(AllBandTypes)));
    bandHeight_->setValue(band.height);
    bandDataset_->setCurrentText(band.dataset);
    bandGroupBy_->setText(band.groupBy);
    bandNewPage_->setChecked(band.newPage);
    const bool group = band.type == BandType::GroupHeader || band.type == BandType::GroupFooter;
    // The grouping expression is open for group headers and footers, the new-page option for
    // headers only. The values of disabled fields are still shown and stay in the band.
    bandGroupBy_->setEnabled(group);
    bandNewPage_->setEnabled(band.type == BandType::GroupHeader);
    loading_ = false;
}

// Fills the property fields from the selected object, or with defaults when there is none, and
// enables what its kind uses. It also runs after changes made on the canvas, so the fields follow
// an object while it is edited there.
void ReportDesigner::loadObject()
{
    loading_ = true;
    const ReportObject* o = editor_.object();
    objectProps_->setEnabled(o != nullptr);
    const ReportObject none;
    const ReportObject& ob = o ? *o : none;
    objType_->setText(o ? ObjectTypeCaption(ob.type) : QString());
    objName_->setText(ob.name);
    const double geo[] = {ob.x, ob.y, ob.w, ob.h};
    for (int i = 0; i < 4; ++i)
        geometry_[i]->setValue(geo[i]);
    // Setting the text again, even the same text, would move the cursor to the start and drop the
    // undo history of the field.
    if (objText_->toPlainText() != ob.text)
        objText_->setPlainText(ob.text);
    fontFamily_->setCurrentFont(QFont(ob.font.family.isEmpty() ? QString::fromLatin1(DefaultFontFamily) : ob.font.family));
    fontSize_->setValue(ob.font.size);
    bold_->setChecked(ob.font.bold);
    italic_->setChecked(ob.font.italic);
    underline_->setChecked(ob.font.underline);
    align_->setCurrentIndex(int(ob.align));
    valign_->setCurrentIndex(int(ob.valign));
    wrap_->setChecked(ob.wrap);
    const int sides[] = {FrameLeft, FrameTop, FrameRight, FrameBottom};
    for (int i = 0; i < 4; ++i)
        frame_[i]->setChecked(ob.frame & sides[i]);
    lineWidth_->setValue(ob.lineWidth);
    format_->setText(ob.format);
    // MatchFixedString ignores case. An unknown symbology is displayed as the first entry, but the
    // object keeps its own, as nothing is written while loading.
    const int sym = symbology_->findText(ob.symbology, Qt::MatchFixedString);
    symbology_->setCurrentIndex(sym >= 0 ? sym : 0);
    showText_->setChecked(ob.showText);
    keepAspect_->setChecked(ob.keepAspect);

    // Only what the kind of object uses.
    const bool text = ob.type == ObjectType::Text || ob.type == ObjectType::Field;
    const bool barcode = ob.type == ObjectType::Barcode;
    const bool image = ob.type == ObjectType::Image;
    objText_->setEnabled(ob.type != ObjectType::Line);
    // A barcode uses family, size and bold, and no other text style. The casts give the list one
    // element type, as the widgets are of different classes.
    for (QWidget* w : {static_cast<QWidget*>(fontFamily_), static_cast<QWidget*>(fontSize_),
                       static_cast<QWidget*>(bold_)})
        w->setEnabled(text || barcode);
    for (QWidget* w : {static_cast<QWidget*>(italic_), static_cast<QWidget*>(underline_), static_cast<QWidget*>(wrap_),
                       static_cast<QWidget*>(format_)})
        w->setEnabled(text);
    align_->setEnabled(text || image);
    valign_->setEnabled(text || image);
    for (QCheckBox* f : frame_)
        f->setEnabled(ob.type != ObjectType::Line);
    symbology_->setEnabled(barcode);
    showText_->setEnabled(barcode);
    keepAspect_->setEnabled(image);
    loadImage_->setEnabled(image);
    // Clearing is offered only if the object holds image bytes, so loadImage and clearImage call
    // loadObject to update this button.
    clearImage_->setEnabled(image && !ob.image.isEmpty());
    loading_ = false;
}

// Runs after an edit that leaves the lists' rows in place. It rewrites only the texts of the
// selected band and object, which keeps the selection and costs little while typing. When a row is
// added or removed, refresh the list first.
void ReportDesigner::templateChanged()
{
    if (const Band* b = editor_.band(); b && bandList_->item(editor_.currentBand()))
        bandList_->item(editor_.currentBand())->setText(BandItemText(*b));
    if (const ReportObject* o = editor_.object(); o && objectList_->item(editor_.currentObject()))
        objectList_->item(editor_.currentObject())->setText(ObjectItemText(*o));
    canvas_->refresh();
    updateCaption();
}

// The canvas has already put the new selection into the editor, so the lists and fields just
// follow. The flag covers the band list, whose handler would otherwise select again and could lose
// the object that was clicked.
void ReportDesigner::selectionChanged()
{
    loading_ = true;
    bandList_->setCurrentRow(editor_.currentBand());
    loading_ = false;
    refreshObjectList();
    loadBand();
    loadObject();
}

// Shows the template's name, or else the name of its file, and a star while there are unsaved
// changes. Call it whenever one of the three may have changed.
void ReportDesigner::updateCaption()
{
    QString caption = QStringLiteral("报表设计");
    if (!name_.isEmpty())
        caption += QStringLiteral(" - ") + name_;
    else if (!filePath_.isEmpty())
        caption += QStringLiteral(" - ") + QFileInfo(filePath_).fileName();
    if (editor_.isModified())
        caption += QStringLiteral(" *");
    setWindowTitle(caption);
}

void ReportDesigner::addBand()
{
    editor_.addBand(AllBandTypes[qBound(0, newBandType_->currentIndex(), 6)]);
    // A new band affects both lists, the canvas and all fields, so everything is loaded again.
    refreshAll();
}

void ReportDesigner::removeBand()
{
    if (!editor_.band())
        return;
    editor_.removeBand();
    refreshAll();
}

void ReportDesigner::moveBandUp()
{
    // The editor tells whether the band moved; if it did not, there is nothing to redraw.
    if (editor_.moveBand(-1))
        refreshAll();
}

void ReportDesigner::moveBandDown()
{
    if (editor_.moveBand(1))
        refreshAll();
}

void ReportDesigner::addObject()
{
    // An object belongs to a band, so without a selected one the user is asked to choose it first.
    if (!editor_.band()) {
        op_.showMessage(QStringLiteral("请先选择一个栏。"));
        return;
    }
    editor_.addObject(AllObjectTypes[qBound(0, newObjectType_->currentIndex(), 4)]);
    // The list has to contain the new row before templateChanged runs, because that looks up the
    // current object's row to set its text.
    refreshObjectList();
    loadObject();
    templateChanged();
}

void ReportDesigner::removeObject()
{
    if (!editor_.object())
        return;
    editor_.removeObject();
    // The list and fields are rebuilt first, so that templateChanged labels the row of whatever is
    // selected after the removal.
    refreshObjectList();
    loadObject();
    templateChanged();
}

void ReportDesigner::loadImage()
{
    if (!editor_.object())
        return;
    const auto path = op_.askFile(QStringLiteral("载入图片"), QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp *.gif)"), false);
    if (!path || path->isEmpty())
        return;
    QFile f(*path);
    // A file that cannot be opened gives no bytes, and these fail the image test below, so both
    // cases share one message.
    const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    if (QImage::fromData(bytes).isNull()) {
        op_.showError(QStringLiteral("无法读取图片 %1").arg(*path));
        return;
    }
    // The object keeps the file's bytes as they are; decoding above was only a test. The lambda
    // refers to the local bytes, so it must be run before this method ends.
    editor_.updateObject([&bytes](ReportObject& o) { o.image = bytes; });
    loadObject();
    templateChanged();
}

void ReportDesigner::clearImage()
{
    editor_.updateObject([](ReportObject& o) { o.image.clear(); });
    loadObject();
    templateChanged();
}

// The path and the modified mark change only after the file is written. After a failure the old
// path stays and the changes still count as unsaved.
bool ReportDesigner::saveTo(const QString& path)
{
    QString error;
    if (!editor_.tmpl().saveFile(path, &error)) {
        op_.showError(QStringLiteral("保存失败：%1").arg(error));
        return false;
    }
    filePath_ = path;
    editor_.setModified(false);
    updateCaption();
    emit saved();
    return true;
}

// With a save handler set, the template goes to it and no file is written. Otherwise the known
// path is used, or the user is asked for one. The result tells confirmDiscard whether it may go
// on.
bool ReportDesigner::save()
{
    if (saveHandler_) {
        QString error;
        if (!saveHandler_(editor_.tmpl(), &error)) {
            op_.showError(QStringLiteral("保存失败：%1").arg(error));
            return false;
        }
        editor_.setModified(false);
        updateCaption();
        emit saved();
        return true;
    }
    if (filePath_.isEmpty())
        return saveAs();
    return saveTo(filePath_);
}

bool ReportDesigner::saveAs()
{
    const auto path = op_.askFile(QStringLiteral("另存为"), QStringLiteral("报表模板 (*.trp);;所有文件 (*)"), true);
    if (!path || path->isEmpty())
        return false;
    QString target = *path;
    // A name without an ending gets the template's: "invoice" becomes "invoice.trp", while
    // "invoice.json" is left alone.
    if (QFileInfo(target).suffix().isEmpty())
        target += QStringLiteral(".trp");
    return saveTo(target);
}

// Returns true if the current template may be replaced or closed: it is unmodified, the user gave
// it up, or it was saved just now.
bool ReportDesigner::confirmDiscard()
{
    if (!editor_.isModified())
        return true;
    const int answer = op_.choose(QStringLiteral("报表已修改，是否保存？"),
                                  {QStringLiteral("保存"), QStringLiteral("不保存"), QStringLiteral("取消")});
    // The numbers follow the button order: 0 saves, 1 discards, and anything else counts as
    // cancel. A failed or cancelled save also returns false, so the work stays open.
    return answer == 1 || (answer == 0 && save());
}

void ReportDesigner::open()
{
    // Asked before the file dialog, so that a refusal leaves everything as it was.
    if (!confirmDiscard())
        return;
    const auto path = op_.askFile(QStringLiteral("打开"), QStringLiteral("报表模板 (*.trp *.json *.rmf);;所有文件 (*)"), false);
    if (!path || path->isEmpty())
        return;
    QString error;
    const auto loaded = Template::loadFile(*path, &error);
    // The template and path are replaced only after loading has succeeded; a bad file leaves the
    // current work in place.
    if (!loaded) {
        op_.showError(QStringLiteral("无法打开报表 %1：%2").arg(*path, error));
        return;
    }
    filePath_ = *path;
    // The file name is passed as the name, so the title shows it in place of the name inside the
    // template.
    setTemplate(*loaded, QFileInfo(*path).fileName());
}

void ReportDesigner::newTemplate()
{
    if (!confirmDiscard())
        return;
    // Must come before setTemplate, whose title update falls back to the file path when there is
    // no name. It also makes the next save ask for a file if no handler is set.
    filePath_.clear();
    setTemplate(Template(), QString());
}

void ReportDesigner::preview()
{
    const DataSource empty;
    ReportPreview dialog(op_, this);
    // Works on the template in the editor, so unsaved changes are included. Without a data source
    // the report is prepared from an empty one. exec() returns only when the preview is closed.
    dialog.setReport(Prepare(editor_.tmpl(), data_ ? *data_ : empty));
    dialog.exec();
}

void ReportDesigner::check()
{
    const DataSource empty;
    // Without a data source the template is checked against an empty one, as in preview.
    const auto problems = Validate(editor_.tmpl(), data_ ? *data_ : empty);
    if (problems.empty()) {
        op_.showMessage(QStringLiteral("没有发现问题。"), QStringLiteral("检查"));
        return;
    }
    QStringList lines;
    for (const Problem& p : problems)
        lines << p.toString();
    op_.showMessage(lines.join(QLatin1Char('\n')), QStringLiteral("检查"));
}

// Overrides the dialog's own reject, so the close button of the window and Escape ask about
// unsaved changes as well as btnClose. Returning without calling QDialog::reject keeps the dialog
// open.
void ReportDesigner::reject()
{
    if (!confirmDiscard())
        return;
    QDialog::reject();
}

} // namespace tarn::report
