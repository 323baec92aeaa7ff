// The report designer: page setup, the list of bands, the objects of the selected band, the
// properties of the selected object, and the page laid out as it will print. Saving goes to
// the save handler (the print control stores the template in its row and file) or to a file.
#pragma once
#include "platform/report/TemplateEditor.h"
#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

namespace tarn {
class Operator;
}

namespace tarn::report {

class DataSource;
class DesignCanvas;

class ReportDesigner : public QDialog {
    Q_OBJECT
public:
    using SaveHandler = std::function<bool(const Template& tmpl, QString* error)>;

    explicit ReportDesigner(Operator& op, QWidget* parent = nullptr);
    ~ReportDesigner() override;

    // The template to design; `name` shows in the caption.
    void setTemplate(const Template& tmpl, const QString& name = {});
    const Template& currentTemplate() const { return editor_.tmpl(); }
    bool isModified() const { return editor_.isModified(); }
    TemplateEditor& editor() { return editor_; }

    // Data for the preview and for the dataset names offered; may be null.
    void setDataSource(const DataSource* data);
    void setSaveHandler(SaveHandler handler) { saveHandler_ = std::move(handler); }
    // The file saved to when there is no save handler.
    void setFilePath(const QString& path) { filePath_ = path; }
    const QString& filePath() const { return filePath_; }

public slots:
    bool save();
    bool saveAs();
    void open();
    void newTemplate();
    void preview();
    void check();
    void addBand();   // of the type chosen next to the button
    void removeBand();
    void moveBandUp();
    void moveBandDown();
    void addObject(); // of the type chosen next to the button
    void removeObject();
    void loadImage();
    void clearImage();

signals:
    void saved();

protected:
    void reject() override;

private:
    void buildUi();
    QWidget* buildPagePanel();
    QWidget* buildBandPanel();
    QWidget* buildObjectPanel();
    QWidget* buildPropertyPanel();
    void connectProperties();

    void refreshAll();
    void refreshBandList();
    void refreshObjectList();
    void loadPage();
    void loadBand();
    void loadObject();
    void templateChanged(); // after an edit: canvas, list captions, caption
    void selectionChanged(); // after the canvas picked something
    void updateCaption();
    bool saveTo(const QString& path);
    // Asks to save a modified template; false when the operator cancels.
    bool confirmDiscard();

    Operator& op_;
    TemplateEditor editor_;
    const DataSource* data_ = nullptr;
    SaveHandler saveHandler_;
    QString filePath_;
    QString name_;
    bool loading_ = false;

    DesignCanvas* canvas_ = nullptr;
    QScrollArea* canvasScroll_ = nullptr;
    QComboBox* zoom_ = nullptr;
    // page
    QComboBox* paper_ = nullptr;
    QDoubleSpinBox* paperW_ = nullptr;
    QDoubleSpinBox* paperH_ = nullptr;
    QComboBox* orientation_ = nullptr;
    QDoubleSpinBox* margins_[4] = {};
    // bands
    QListWidget* bandList_ = nullptr;
    QComboBox* newBandType_ = nullptr;
    QComboBox* bandType_ = nullptr;
    QDoubleSpinBox* bandHeight_ = nullptr;
    QComboBox* bandDataset_ = nullptr;
    QLineEdit* bandGroupBy_ = nullptr;
    QCheckBox* bandNewPage_ = nullptr;
    QWidget* bandProps_ = nullptr;
    // objects
    QListWidget* objectList_ = nullptr;
    QComboBox* newObjectType_ = nullptr;
    QWidget* objectProps_ = nullptr;
    QLabel* objType_ = nullptr;
    QLineEdit* objName_ = nullptr;
    QDoubleSpinBox* geometry_[4] = {}; // x, y, w, h
    QPlainTextEdit* objText_ = nullptr;
    QComboBox* fieldPicker_ = nullptr; // puts "[dataset.field]" into the text
    QFontComboBox* fontFamily_ = nullptr;
    QDoubleSpinBox* fontSize_ = nullptr;
    QCheckBox* bold_ = nullptr;
    QCheckBox* italic_ = nullptr;
    QCheckBox* underline_ = nullptr;
    QComboBox* align_ = nullptr;
    QComboBox* valign_ = nullptr;
    QCheckBox* wrap_ = nullptr;
    QCheckBox* frame_[4] = {}; // left, top, right, bottom
    QDoubleSpinBox* lineWidth_ = nullptr;
    QLineEdit* format_ = nullptr;
    QComboBox* symbology_ = nullptr;
    QCheckBox* showText_ = nullptr;
    QCheckBox* keepAspect_ = nullptr;
    QPushButton* loadImage_ = nullptr;
    QPushButton* clearImage_ = nullptr;
};

} // namespace tarn::report
